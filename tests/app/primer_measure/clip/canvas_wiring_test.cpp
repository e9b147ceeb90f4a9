// The commands reached through the canvas itself: a rectangle drag of the select tool, the
// paste tool's click, and the basePoint tool's click and target drag, with real mouse events on
// an offscreen canvas.

#include <gtest/gtest.h>

#include "primer_measure/clip/measure_area_pick.h"
#include "primer_measure/clip/measure_clip_commands.h"
#include "primer_measure/clip/measure_clip_install.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "tests/app/primer_measure/canvas/canvas_test_support.h"

namespace quillmark::testing {
namespace {

using primer::MeasureEditorTool;
using primer::MeasurePoint;

// The view's pointer is connected to the state after the handlers are installed, so a QTest mouse
// event takes the whole path from view to tool handler to drawing.
class ClipCanvas : public CanvasFixture {
  protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        editor->document.feetPerPixel = 1;
        // With snapping on, a click near a corner could be moved, and the exact points expected
        // below would not hold.
        editor->document.drawingStyle["snap"] = false;
        primer::installClipToolHandlers();
        primer::connectClipCanvas(view->pointer(), *state);
    }
    void TearDown() override {
        // Handlers are registered per tool, not per state, so they would outlast this test; an
        // empty function takes them out again.
        primer::setMeasureToolTapHandler(MeasureEditorTool::paste, {});
        primer::setMeasureToolTapHandler(MeasureEditorTool::basePoint, {});
        CanvasFixture::TearDown();
    }
    // The move through the midpoint makes this a drag with a path rather than a jump from press to
    // release.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }
    std::vector<std::string> labels() const { return state->history.undoLabels; }
};

TEST_F(ClipCanvas, BoxDragSelectsWithGroups) {
    items().push_back(plot({{10, 10}, {30, 10}, {30, 30}}));
    items().back().data["group"] = "a";
    items().push_back(plot({{200, 200}, {220, 200}, {220, 220}}));
    items().back().data["group"] = "a";
    items().push_back(plot({{60, 10}, {80, 10}, {80, 30}}));
    primer::selectTool(*state, MeasureEditorTool::select);
    // The box covers only the plot at 10..30. Its group "a" brings in the far plot at 200, while
    // the ungrouped one at 60..80 stays out.
    drag(at(0, 0), at(40, 40));  // rightwards: window
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{0, 1}));
    // A box over empty ground reports that nothing was found and keeps the earlier selection
    // instead of clearing it.
    drag(at(300, 300), at(250, 250));
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kAreaNothingFound));
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{0, 1}));
}

TEST_F(ClipCanvas, PasteClickAndBasePointDrag) {
    items().push_back(plot({{10, 10}, {30, 10}, {30, 30}, {10, 30}}));
    state->itemSelection() = {0};
    primer::copySelection(*state);
    primer::startPaste(*state);
    // The square spans 10..30, so its anchor is (20, 20). The click moves the copy by (100, 0),
    // and corner (10, 10) lands on (110, 10).
    QTest::mouseClick(view, Qt::LeftButton, {}, at(120, 20));
    ASSERT_EQ(items().size(), 2u);
    EXPECT_EQ(items()[1].points[0], (MeasurePoint{110, 10}));
    EXPECT_EQ(state->tool, MeasureEditorTool::move);

    // Move the copy by its base point: click the base, drag the target, release.
    primer::startBasePointMove(*state, false);
    ASSERT_EQ(state->tool, MeasureEditorTool::basePoint);
    QTest::mouseClick(view, Qt::LeftButton, {}, at(110, 10));
    ASSERT_EQ(state->basePointMove.basePoint, (MeasurePoint{110, 10}));
    // Only the release point counts as the target: from base (110, 10) to (160, 60) the copy moves
    // by (50, 50), wherever the drag began.
    drag(at(150, 150), at(160, 60));
    EXPECT_EQ(items()[1].points[0], (MeasurePoint{160, 60}));
    EXPECT_EQ(items()[0].points[0], (MeasurePoint{10, 10}));
    EXPECT_EQ(state->tool, MeasureEditorTool::pan);
    // Picking the base point adds no undo step of its own; the paste and the finished move add one
    // each.
    EXPECT_EQ(labels(), (std::vector<std::string>{primer::kUndoPaste, primer::kUndoBaseMove}));
}

}  // namespace
}  // namespace quillmark::testing
