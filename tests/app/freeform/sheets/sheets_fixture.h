/*
 * Takes a test from a plan position to the sheet offered there and on to running one of its rows.
 * A test loads a document, sets the zoom, asks for the sheet and presses a row by key. This path
 * bypasses mouse and panel: the providers are asked directly and the row's function is called with
 * the canvas as context. Building again replaces both workspace and canvas, so references taken
 * earlier must not be used afterwards.
 */
#pragma once
// A window with a navigator and a Freeform workspace built from the thirteen groups with the
// measuring tool, the partition tools, the road commands and the object sheets installed, and
// its canvas on the home page (the context the sheet actions open their dialogs from).

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/keys.h"
#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/document/project_document.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/prompts/measurement_prompt.h"
#include "freeform/sheets/object_sheet.h"
#include "freeform/sheets/object_sheets_install.h"
#include "freeform/store/project_store.h"
#include "freeform/tools/measure_input_tool.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/tools/road_edit_tool.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::testing {

class SheetsFixture : public KitFixture {
  protected:
    // The prompt services and the pending diagonal start are not held by the workspace, so a fresh
    // build would not clear them; they are reset first to keep tests independent.
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
        freeform::installMeasurementPromptServices({});
        freeform::MeasureInputTool::pendingDiagonalStart().reset();
        build();
    }
    // Open routes are popped and the loop pumped while canvas and workspace still exist, since
    // panels and dialogs may refer to them. The base class comes last because the navigator is its
    // own.
    void TearDown() override {
        while (nav->routeCount() > 1) nav->pop();
        pumpTurns();
        dropWorkspace();
        freeform::MeasureInputTool::pendingDiagonalStart().reset();
        KitFixture::TearDown();
    }

    // (Re)builds the workspace; `prepare` may add to the groups after the standard installs.
    void build(freeform::ObjectSheetHooks hooks = {},
               std::function<void(const freeform::CommandGroupList&)> prepare = {}) {
        dropWorkspace();
        freeform::CommandGroupList groups = freeform::freeformCommandGroups();
        freeform::installMeasureInputTool(groups);
        freeform::installPartitionTools(groups);
        freeform::installRoadCommands(groups);
        freeform::installObjectSheets(groups, std::move(hooks));
        // Runs before the workspace is constructed from the groups, so added providers take part.
        // An empty function is skipped, as calling it would throw.
        if (prepare) prepare(groups);
        FreeformWorkspaceOptions options = fastOptions();
        // Long enough that a toast is still listed when a test reads it.
        options.toastLifetime = std::chrono::minutes(5);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<freeform::MemoryProjectStore>(), options);
        canvas = place(new freeform::FreeformCanvasWidget(*workspace), QRect(0, 0, 600, 500));
        pumpTurns();
    }
    // The canvas goes first because it was built on a reference to the workspace. Null pointers
    // are accepted, so the first build and repeated calls work.
    void dropWorkspace() {
        delete canvas;
        canvas = nullptr;
        if (workspace) workspace->dispose();
        workspace.reset();
    }

    FreeformWorkspace& ws() { return *workspace; }
    // Sets the view once a freshly loaded document's fit has run, so the view stays.
    void setZoom(double zoom, double panX = 0, double panY = 0) {
        pumpTurns();
        ws().setView(zoom, panX, panY);
        pumpTurns();
        // Fails if a late fit or a limit changed the requested zoom, on which pixel radii depend:
        // 25 px are 2.5 ft at zoom 10.
        EXPECT_EQ(ws().zoom(), zoom);
    }

    static freeform::BoundaryPoint vertex(double x, double y, std::optional<std::string> id = {}) {
        freeform::BoundaryPoint p;
        p.x = x;
        p.y = y;
        p.id = std::move(id);
        return p;
    }

    // Takes plan coordinates, so the pan plays no part.
    freeform::CanvasPointerEvent pointerAt(double x, double y, bool touch = false) const {
        return planPointer(x, y, workspace->zoom(), touch);
    }
    // Asking is not a pure read: a provider may select what it picked, as the road sheet does when
    // it switches the tool to road-edit.
    std::optional<freeform::ObjectSheet> sheetAt(double x, double y, bool touch = false) {
        return freeform::firstObjectSheet(ws(), pointerAt(x, y, touch));
    }

    static std::vector<std::string> labelsOf(const freeform::ObjectSheet& sheet) {
        std::vector<std::string> labels;
        for (const auto& action : sheet.actions) labels.push_back(action.label);
        return labels;
    }
    static std::vector<std::string> keysOf(const freeform::ObjectSheet& sheet) {
        std::vector<std::string> keys;
        for (const auto& action : sheet.actions) keys.push_back(action.key);
        return keys;
    }
    // Runs the action of `key` as the panel would, with the canvas as its context.
    void press(const freeform::ObjectSheet& sheet, const std::string& key) {
        // A failed assertion here leaves only this helper, and the calling test carries on.
        const auto found = std::find_if(sheet.actions.begin(), sheet.actions.end(),
                                        [&](const auto& a) { return a.key == key; });
        ASSERT_NE(found, sheet.actions.end()) << key;
        ASSERT_TRUE(static_cast<bool>(found->action)) << key;
        found->action(canvas);
        pumpTurns();
    }

    std::string tool() const {
        return workspace->activeTool() ? workspace->activeTool()->id(*workspace) : "none";
    }
    std::string lastToast() const {
        return workspace->toasts().empty() ? "" : workspace->toasts().back().text;
    }
    // Needs at least one toast, as back() on an empty list is undefined.
    ToastKind lastToastKind() const { return workspace->toasts().back().kind; }
    // Compare it with a depth taken after loading rather than with a fixed number.
    std::size_t undoDepth() const { return workspace->undoHistory().undoStack().size(); }

    std::unique_ptr<FreeformWorkspace> workspace;
    // Deleted and nulled by dropWorkspace, before the workspace it draws from.
    freeform::FreeformCanvasWidget* canvas = nullptr;
};

}  // namespace quillmark::testing
