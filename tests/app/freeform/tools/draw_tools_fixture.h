#pragma once
// A workspace built from the thirteen groups with the outline tools installed, in a window with a
// navigator (for the dialogs), with toasts that stay until read and helpers for pointer values.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/tools/draw_tools_install.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::freeform::drawtest {

// A pointer at a plan point with the view at `zoom` and no pan; press and current positions agree.
inline CanvasPointerEvent pointerAt(double x, double y, double zoom = 1, bool touch = false) {
    CanvasPointerEvent p;
    p.planPoint = {x, y};
    p.pressPlanPoint = {x, y};
    p.screenPoint = {x * zoom, y * zoom};
    p.pressScreenPoint = p.screenPoint;
    p.zoom = zoom;
    p.isTouch = touch;
    return p;
}

// A drag pointer: pressed at (px, py), now at (x, y).
inline CanvasPointerEvent dragPointer(double px, double py, double x, double y, double zoom = 1) {
    CanvasPointerEvent p = pointerAt(x, y, zoom);
    p.pressPlanPoint = {px, py};
    p.pressScreenPoint = {px * zoom, py * zoom};
    return p;
}

inline ProjectDocument documentWith(std::vector<std::pair<double, double>> points,
                                    std::optional<bool> polyline = std::nullopt) {
    ProjectDocument document;
    int i = 0;
    for (const auto& [x, y] : points) {
        BoundaryPoint p;
        p.x = x;
        p.y = y;
        p.id = "p" + std::to_string(i++);
        document.points.push_back(std::move(p));
    }
    document.polylineCommandActive = polyline;
    return document;
}

class DrawToolsTest : public quillmark::testing::KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        groups = freeformCommandGroups();
        installDrawingTools(groups);
        FreeformWorkspaceOptions options = quillmark::testing::fastOptions();
        options.toastLifetime = std::chrono::seconds(60);
        options.autosaveDelay = std::chrono::seconds(60);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<MemoryProjectStore>(), options);
        ws().setView(1, 0, 0);
    }
    void TearDown() override {
        delete canvas;
        canvas = nullptr;
        KitFixture::TearDown();
        workspace->dispose();
        workspace.reset();
    }
    FreeformWorkspace& ws() { return *workspace; }
    CanvasTool& tool() { return *ws().activeTool(); }
    std::string toolId() const {
        return workspace->activeTool() ? workspace->activeTool()->id(*workspace) : "none";
    }
    void load(ProjectDocument document, FreeformWorkflow phase = FreeformWorkflow::drawing) {
        ws().loadDocument(std::move(document), phase);
        ws().setView(1, 0, 0);
    }
    // Shows a canvas of the workspace, so that taps have a build context for their dialogs.
    void showCanvas() {
        canvas = place(new FreeformCanvasWidget(ws()), QRect(0, 0, 400, 300));
        quillmark::testing::pumpTurns();
    }
    std::vector<std::string> toasts(ToastKind kind) const {
        std::vector<std::string> out;
        for (const auto& t : workspace->toasts())
            if (t.kind == kind) out.push_back(t.text);
        return out;
    }
    std::size_t undoDepth() const { return workspace->undoHistory().undoStack().size(); }

    CommandGroupList groups;
    std::unique_ptr<FreeformWorkspace> workspace;
    FreeformCanvasWidget* canvas = nullptr;
};

}  // namespace quillmark::freeform::drawtest
