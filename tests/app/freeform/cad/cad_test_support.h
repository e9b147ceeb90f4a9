#pragma once
// A real Freeform workspace over a memory store with the drawing tools and the CAD command
// group, opened in the drawing phase with the "draw" tool active.

#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "freeform/cad/cad_command_group.h"
#include "freeform/cad/cad_commands.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::testing {

struct CadHarness {
    WorkspaceHarness base{true, fastOptions()};
    std::unique_ptr<FreeformWorkspace> workspace;

    explicit CadHarness(freeform::ProjectDocument document = {},
                        FreeformWorkflow phase = FreeformWorkflow::drawing) {
        auto group = std::make_shared<RecordingGroup>("g", base.log);
        group->toolList = standardTools(base.log);
        workspace = std::make_unique<FreeformWorkspace>(
            freeform::CommandGroupList{group, std::make_shared<freeform::CadCommandGroup>()},
            base.store, fastOptions());
        workspace->loadDocument(std::move(document), phase);
    }
    FreeformWorkspace& ws() { return *workspace; }
    std::string tool() const {
        return workspace->activeTool() ? workspace->activeTool()->id(*workspace) : "none";
    }
    std::string lastToast() const {
        return workspace->toasts().empty() ? "" : workspace->toasts().back().text;
    }
    ToastKind lastToastKind() const { return workspace->toasts().back().kind; }
    bool key(int code, bool down = true) { return workspace->handleToolKey({code, down}); }
};

}  // namespace quillmark::testing
