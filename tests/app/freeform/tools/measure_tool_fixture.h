/*
 * Calls the measuring tool directly instead of sending mouse events. Loading puts a small plan
 * into the workspace at a fixed view; a tap then turns a plan point into a pointer event and hands
 * it to the active tool, and any dialog that results is read through the navigator's top route.
 * Load first, since caption positions and tap distances depend on the document and zoom. Answers
 * come back from the document's numeric inputs, and toasts are counted from a mark set at the end
 * of each load.
 */
#pragma once
// A window with a navigator, a Freeform workspace built from the thirteen groups with the
// measuring tool installed, and the workspace's canvas on the home page, so that dialogs opened
// by canvas taps can be found and answered by their control keys.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/keys.h"
#include "framework/text_field.h"
#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/prompts/measurement_prompt.h"
#include "freeform/prompts/measurement_prompt_texts.h"
#include "freeform/store/project_store.h"
#include "freeform/tools/measure_caption_geometry.h"
#include "freeform/tools/measure_input_tool.h"
#include "tests/app/freeform/tools/field_typing.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::testing {

class MeasureToolFixture : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
        freeform::installMeasurementPromptServices({});
        // This pending start is reached through the class, not an instance, so it outlives a
        // workspace. It is cleared here and again in TearDown so that a half-made diagonal cannot
        // reach the next test.
        freeform::MeasureInputTool::pendingDiagonalStart().reset();
        groups = freeform::freeformCommandGroups();
        // Must come before the workspace is built, because the constructor is given these groups.
        freeform::installMeasureInputTool(groups);
        FreeformWorkspaceOptions options = fastOptions();
        // Long enough that a toast is still listed when toastTexts looks for it.
        options.toastLifetime = std::chrono::minutes(5);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<freeform::MemoryProjectStore>(), options);
        canvas = place(new freeform::FreeformCanvasWidget(*workspace), QRect(0, 0, 600, 500));
        pumpTurns();
    }
    // Order matters: dialogs go first, then the canvas, which was built on the workspace, and the
    // workspace last.
    void TearDown() override {
        while (nav->routeCount() > 1) nav->pop();
        pumpTurns();
        delete canvas;
        workspace->dispose();
        workspace.reset();
        freeform::MeasureInputTool::pendingDiagonalStart().reset();
        KitFixture::TearDown();
    }

    FreeformWorkspace& ws() { return *workspace; }

    static freeform::BoundaryPoint corner(double x, double y, const std::string& id) {
        freeform::BoundaryPoint p;
        p.x = x;
        p.y = y;
        p.id = id;
        return p;
    }

    // The boundary in the inputting phase with lengths in feet, seen at zoom 4 without pan.
    void load(const std::vector<std::pair<double, double>>& points, const char* method,
              std::optional<std::string> entryMode,
              std::initializer_list<std::pair<const char*, double>> inputs = {},
              std::function<void(freeform::ProjectDocument&)> extra = {}) {
        freeform::ProjectDocument document;
        int i = 0;
        for (const auto& [x, y] : points) {
            // Ids follow the order of the points, so the side from the first corner is styled
            // under "edge_P0".
            document.points.push_back(corner(x, y, "P" + std::to_string(i++)));
        }
        document.inputUnit = "ft";
        document.measurementMethod = method;
        document.diagonalEntryMode = std::move(entryMode);
        document.manualDiagonalConfirmed = false;
        for (const auto& [key, value] : inputs) document.numericInputs[key] = value;
        // Runs after the defaults and inputs are set, so a test can override any of them.
        if (extra) extra(document);
        ws().loadDocument(std::move(document), FreeformWorkflow::inputting);
        ws().updateSettings([](freeform::WorkspaceSettings& s) { s.displayLengthUnit = "ft"; });
        pumpTurns();
        // Set after the turns, so that nothing they do to the view remains. At zoom 4 a reach of
        // 22 px is 5.5 plan units.
        ws().setView(4, 0, 0);
        markToasts();
    }
    void loadSquare(const char* method, std::optional<std::string> entryMode,
                    std::initializer_list<std::pair<const char*, double>> inputs = {},
                    std::function<void(freeform::ProjectDocument&)> extra = {}) {
        // A 40 by 30 rectangle: side 0 runs along y = 0, side 1 along x = 40, and side 3 closes
        // the outline.
        load({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, method, std::move(entryMode), inputs,
             std::move(extra));
    }

    // Press and current points are equal, so the event shows no movement. With zoom 4 and no pan,
    // plan point (32, 7) becomes screen point (128, 28).
    freeform::CanvasPointerEvent pointerAt(freeform::PlanePoint p, bool touch = false) const {
        freeform::CanvasPointerEvent pointer;
        pointer.planPoint = {p.x, p.y};
        pointer.pressPlanPoint = pointer.planPoint;
        pointer.zoom = workspace->zoom();
        pointer.screenPoint = {p.x * pointer.zoom + workspace->panX(),
                               p.y * pointer.zoom + workspace->panY()};
        pointer.pressScreenPoint = pointer.screenPoint;
        pointer.isTouch = touch;
        return pointer;
    }
    // A failed assertion leaves only this helper; the calling test runs on.
    void tap(freeform::PlanePoint p, bool touch = false) {
        ASSERT_NE(ws().activeTool(), nullptr);
        ASSERT_EQ(ws().activeTool()->id(ws()), "measure-input");
        ws().activeTool()->onTap(ws(), pointerAt(p, touch));
        pumpTurns();
    }

    // The centre of side i's caption box as the caption layer places it.
    freeform::PlanePoint captionCentre(int side) {
        const auto boundary = freeform::workspaceBoundaryGeometry(ws());
        const auto points = freeform::drawnBoundaryPoints(ws().document());
        const auto style = freeform::edgeLabelStyleFor(ws(), side);
        const auto placement = freeform::sideCaptionPlacement(
            boundary, side, points, freeform::annotationSizingOf(ws(), ws().zoom()), false, style);
        EXPECT_TRUE(placement.has_value());
        if (!placement) return {};
        // The placement leaves out the style's own offset, so it is added here: an offsetY of -12
        // moves the centre 12 plan units towards smaller y.
        return {placement->centreX + *style.offsetX, placement->centreY + *style.offsetY};
    }

    // The home page is the first route, so exactly two routes mean one dialog.
    bool dialogOpen() const { return nav->routeCount() == 2; }
    QWidget* dialog() const { return dialogOpen() ? nav->currentRoute()->page() : nullptr; }
    template <class W = QWidget>
    W* control(const QString& key) const {
        // Null both when no dialog is open and when the key is not found, so tests can also check
        // that a control is absent.
        QWidget* page = dialog();
        return page ? framework::findByKey<W>(page, key) : nullptr;
    }
    // The plain title of the open measurement dialog.
    QString title() const {
        auto* label = control<QLabel>("measure-title");
        return label ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : QString();
    }
    // The title the measurement dialog of `key` shows for the current document.
    QString titleOf(const std::string& key) {
        const auto parsed = freeform::parseMeasurementKey(key);
        if (!parsed) return QStringLiteral("<bad key>");
        return QTextDocumentFragment::fromHtml(
                   QString::fromStdString(
                       freeform::measurementPromptTexts(ws().document(), *parsed).title))
            .toPlainText();
    }
    void type(const QString& key, const QString& text) {
        auto* field = control<framework::TextField>(key);
        ASSERT_NE(field, nullptr) << key.toStdString();
        quillmark::testing::typeIntoField(field, text);
    }
    void press(const QString& key) {
        auto* button = control<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        // Qt ignores click() on a disabled button, so the dialog then stays as it was.
        button->click();
        pumpTurns();
    }
    void closeDialog() {
        while (nav->routeCount() > 1) nav->pop();
        pumpTurns();
    }

    std::vector<std::string> toastTexts(ToastKind kind) const {
        std::vector<std::string> texts;
        for (const auto& toast : workspace->toasts()) {
            // Relies on ids rising with each toast: with the mark at 3, ids 3 and 4 give only the
            // text of 4.
            if (toast.id > toastMark_ && toast.kind == kind) texts.push_back(toast.text);
        }
        return texts;
    }
    void markToasts() {
        const auto& toasts = workspace->toasts();
        // An empty list keeps the old mark, so toasts counted as seen earlier stay excluded.
        toastMark_ = toasts.empty() ? toastMark_ : toasts.back().id;
    }
    double input(const std::string& key) const {
        const auto& inputs = workspace->document().numericInputs;
        const auto found = inputs.find(key);
        // -1 stands for "nothing stored", which a stored 0 is not mistaken for.
        return found == inputs.end() ? -1.0 : found->second;
    }
    std::size_t undoDepth() const { return workspace->undoHistory().undoStack().size(); }

    // Declared before the workspace, so it is destroyed after it.
    freeform::CommandGroupList groups;
    std::unique_ptr<FreeformWorkspace> workspace;
    // Deleted by TearDown; a test that deletes it early must set it to null.
    freeform::FreeformCanvasWidget* canvas = nullptr;

  private:
    int toastMark_ = 0;
};

}  // namespace quillmark::testing
