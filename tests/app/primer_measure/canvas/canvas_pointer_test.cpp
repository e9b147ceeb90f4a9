// Press, drag and release on the canvas: a short press is a tap for the tool's dispatcher, a
// vertex drag is one undo step, a second finger puts a drag back, the press-and-hold loupe of the
// draw tool, rubber bands, the point pin and its delete button, and the order of Esc.

#include <gtest/gtest.h>

#include <QPointingDevice>
#include <QToolButton>

#include "canvas_test_support.h"
#include "primer_measure/canvas/measure_side_bend.h"
#include "primer_measure/canvas/measure_view_math.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/maps/measure_map_layers.h"
#include "primer_measure/taps/measure_tap_actions.h"

namespace quillmark::testing {
namespace {

using primer::CanvasPointerEvent;
using primer::MeasureEditorTool;
using primer::MeasurePoint;

// Mouse events sent through QTest reach the canvas as a user's would, while pointerAt builds
// events that go straight to view->pointer(), where several pointer ids and a cancel can be played
// out step by step.
class CanvasPointer : public CanvasFixture {
  protected:
    // The tap handler is set per tool, not per view, and the recording one captures this fixture.
    // It must be emptied before the fixture goes, or a later tap would call into a destroyed
    // object. Emptying it is harmless for tests that never recorded.
    void TearDown() override {
        primer::setMeasureToolTapHandler(MeasureEditorTool::mapAlign, {});
        CanvasFixture::TearDown();
    }
    // Records the taps the dispatcher hands to the map alignment tool.
    void recordTaps() {
        primer::setMeasureToolTapHandler(
            MeasureEditorTool::mapAlign,
            [this](primer::MeasureEditorState&, MeasurePoint snapped, MeasurePoint raw) {
                // The raw point is kept, so the expected values do not depend on what snapping
                // does to a tap.
                taps.push_back(raw);
                (void)snapped;
                return framework::readyFuture();
            });
        // The handler is registered for this tool only, so the tool has to be active for taps to
        // reach it. A test that calls recordTaps need not choose a tool itself.
        state->tool = MeasureEditorTool::mapAlign;
    }
    // Positions are canvas pixels, so callers pass drawing points through at(). The move comes in
    // two steps, the middle and the end; tests that count move callbacks rely on exactly two.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        const QPoint mid = (from + to) / 2;
        QTest::mouseMove(view, mid);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }
    // The cancel flag is meant for pointerUp: it turns the lift into an abandoned gesture, whose
    // changes are taken back.
    static CanvasPointerEvent pointerAt(int id, QPoint position, bool cancel = false) {
        CanvasPointerEvent e;
        e.pointer = id;
        e.position = position;
        e.cancel = cancel;
        return e;
    }
    std::vector<MeasurePoint> taps;
};

TEST_F(CanvasPointer, ShortPressIsATapAtTheDrawingPoint) {
    recordTaps();
    // A release within 8 screen pixels of the press is a tap at the press's drawing point.
    QTest::mousePress(view, Qt::LeftButton, {}, at(40, 30));
    // An offset of (6, 5) is about 7.8 pixels, just inside the limit of 8. The release lies over
    // the drawing point (43, 32.5), so the expected (40, 30) shows that the press decides the
    // place.
    QTest::mouseMove(view, at(40, 30) + QPoint(6, 5));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(40, 30) + QPoint(6, 5));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], (MeasurePoint{40, 30}));
    // A release 9 pixels away is not.
    QTest::mousePress(view, Qt::LeftButton, {}, at(40, 30));
    QTest::mouseMove(view, at(40, 30) + QPoint(9, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(40, 30) + QPoint(9, 0));
    EXPECT_EQ(taps.size(), 1u);
}

// Every placed corner is an undo step of its own: two clicks, two steps.
TEST_F(CanvasPointer, DrawToolTapAddsADraftCorner) {
    state->tool = MeasureEditorTool::draw;
    QTest::mouseClick(view, Qt::LeftButton, {}, at(20, 20));
    QTest::mouseClick(view, Qt::LeftButton, {}, at(120, 20));
    EXPECT_EQ(editor->document.currentPoints, (std::vector<MeasurePoint>{{20, 20}, {120, 20}}));
    EXPECT_EQ(undoCount(), 2u);
}

// The corner belongs to a selected item, which makes it available for the drag. Five moves change
// it, yet the history gets a single entry, and one undo returns to the position before the press.
TEST_F(CanvasPointer, VertexDragMovesItAsOneUndoStep) {
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    state->tool = MeasureEditorTool::select;
    state->itemSelection() = {0};
    QTest::mousePress(view, Qt::LeftButton, {}, at(100, 0));
    for (int step = 1; step <= 5; ++step) QTest::mouseMove(view, at(100 + step * 10, 0 + step * 4));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(150, 20));
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{150, 20}));
    ASSERT_EQ(state->history.undoLabels.size(), 1u);
    EXPECT_EQ(state->history.undoLabels[0], primer::kUndoItemEdit);
    EXPECT_TRUE(editor->autosaveArmed());
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{100, 0}));
}

// The corner really leaves its place, to (130, 30), and comes back. What counts for the history is
// whether the end differs from the start, not whether anything moved in between.
TEST_F(CanvasPointer, DragThatEndsWhereItBeganRecordsNothing) {
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    state->tool = MeasureEditorTool::select;
    state->itemSelection() = {0};
    QTest::mousePress(view, Qt::LeftButton, {}, at(100, 0));
    QTest::mouseMove(view, at(130, 30));
    QTest::mouseMove(view, at(100, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(100, 0));
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{100, 0}));
    EXPECT_EQ(undoCount(), 0u);
}

// The corner must return as soon as the second finger lands, not when the fingers lift. From then
// on the first finger's moves are part of a pinch and may not take up the old drag again.
TEST_F(CanvasPointer, SecondFingerPutsTheDragBack) {
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    state->tool = MeasureEditorTool::select;
    state->itemSelection() = {0};
    auto& pointer = view->pointer();
    pointer.pointerDown(pointerAt(1, at(100, 0)));
    pointer.pointerMove(pointerAt(1, at(140, 40)));
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{140, 40}));
    pointer.pointerDown(pointerAt(2, at(300, 300)));
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{100, 0})) << "the vertex is back";
    pointer.pointerMove(pointerAt(1, at(160, 60)));
    pointer.pointerUp(pointerAt(2, at(300, 300)));
    // The finger that began the drag lifts last and far from where it started; even then nothing
    // is stored.
    pointer.pointerUp(pointerAt(1, at(160, 60)));
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{100, 0})) << "lifting both changes nothing";
    EXPECT_EQ(undoCount(), 0u);
}

// A text keeps its anchor twice, as its only point and as x and y in its data. A move must change
// both.
TEST_F(CanvasPointer, CancelledItemDragIsUndone) {
    auto text = primer::makeMeasureItem("text", {{10, 10}}, {{"x", 10.0}, {"y", 10.0}});
    items().push_back(text);
    state->tool = MeasureEditorTool::move;
    auto& pointer = view->pointer();
    pointer.pointerDown(pointerAt(1, at(10, 10)));
    pointer.pointerMove(pointerAt(1, at(40, 10)));
    EXPECT_EQ(items()[0].points[0], (MeasurePoint{40, 10}));
    EXPECT_EQ(items()[0].data["x"], 40.0) << "a text's anchor moves with it";
    // The third argument marks the lift as cancelled, so the 30 pixels moved so far are taken back
    // and no undo step is made.
    pointer.pointerUp(pointerAt(1, at(40, 10), true));
    EXPECT_EQ(items()[0].points[0], (MeasurePoint{10, 10}));
    EXPECT_EQ(undoCount(), 0u);
}

// Items 0 and 1 are selected and item 2 comes along because it shares the group g1 with item 1.
// Each moves once by (10, 5); item 3 is neither selected nor grouped and stays.
TEST_F(CanvasPointer, MoveToolMovesTheSelectionWithItsGroups) {
    auto a = plot({{0, 0}, {10, 0}, {10, 10}});
    auto b = plot({{50, 50}, {60, 50}, {60, 60}});
    b.data["group"] = "g1";
    auto c = plot({{200, 200}, {210, 200}, {210, 210}});
    c.data["group"] = "g1";
    auto d = plot({{300, 0}, {310, 0}, {310, 10}});
    items() = {a, b, c, d};
    state->tool = MeasureEditorTool::move;
    state->itemSelection() = {0, 1};
    drag(at(8, 2), at(18, 7));
    EXPECT_EQ(items()[0].points[0], (MeasurePoint{10, 5}));
    EXPECT_EQ(items()[1].points[0], (MeasurePoint{60, 55}));
    EXPECT_EQ(items()[2].points[0], (MeasurePoint{210, 205})) << "shares the group";
    EXPECT_EQ(items()[3].points[0], (MeasurePoint{300, 0}));
    EXPECT_EQ(undoCount(), 1u);
}

TEST_F(CanvasPointer, LabelDragAddsToTheLabelsOffset) {
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    // Only ox is stored, so the missing oy has to count as 0. The drag from (65, 35) to (75, 33)
    // then gives ox = 1 + 10 = 11 and oy = 0 - 2 = -2.
    items()[0].data["nativeLabels"] = {{"area", {{"ox", 1.0}}}};
    state->tool = MeasureEditorTool::move;
    view->gesture().labelDragMode = true;
    primer::PlacedLabel label;
    label.itemIndex = 0;
    label.key = "area";
    label.bounds = QRectF(60, 30, 20, 10);
    auto& context = primer::measureTapContext(*state);
    auto& pointer = view->pointer();
    // The test supplies the hit box itself just before the press. The box is in drawing pixels and
    // holds the press point (65, 35).
    context.labelHitBoxes = {label};
    pointer.pointerDown(pointerAt(1, at(65, 35)));
    pointer.pointerMove(pointerAt(1, at(70, 32)));
    // The second move is measured from the press, not added to the first: summing both moves would
    // give an ox of 1 + 5 + 10 = 16 instead of 11.
    pointer.pointerMove(pointerAt(1, at(75, 33)));
    pointer.pointerUp(pointerAt(1, at(75, 33)));
    EXPECT_EQ(items()[0].data["nativeLabels"]["area"]["ox"], 11.0);
    EXPECT_EQ(items()[0].data["nativeLabels"]["area"]["oy"], -2.0);
    EXPECT_EQ(items()[0].points[0], (MeasurePoint{0, 0})) << "the plot stays";
    ASSERT_EQ(state->history.undoLabels.size(), 1u);
    EXPECT_EQ(state->history.undoLabels[0], primer::kUndoLabelMove);
}

TEST_F(CanvasPointer, HeldPressShowsTheLoupeAndPlacesWhereItPoints) {
    state->tool = MeasureEditorTool::draw;
    QTest::mousePress(view, Qt::LeftButton, {}, at(50, 50));
    // The loupe waits on a single timer of 350 ms. Right after the press the timer runs but no
    // magnifier point exists; pumpUntil lets the event loop run so that it can fire.
    QTimer& timer = view->pointer().magnifierTimer();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 350);
    EXPECT_FALSE(view->gesture().magnifierPoint.has_value());
    ASSERT_TRUE(pumpUntil([&] { return view->gesture().magnifierPoint.has_value(); }));
    auto* loupe = view->findChild<QWidget*>("measure-loupe");
    ASSERT_NE(loupe, nullptr);
    EXPECT_TRUE(loupe->isVisible());
    // After the hold the point follows the finger, also beyond 8 pixels, and the view stays.
    QTest::mouseMove(view, at(60, 55));
    QTest::mouseMove(view, at(70, 58));
    EXPECT_EQ(*view->gesture().magnifierPoint, (MeasurePoint{70, 58}));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(70, 58));
    // The corner goes where the loupe pointed at the release, (70, 58), not to the press at (50,
    // 50). This is the reverse of a short tap.
    EXPECT_EQ(editor->document.currentPoints, (std::vector<MeasurePoint>{{70, 58}}));
    EXPECT_EQ(state->viewTransform(), kView);
    EXPECT_FALSE(loupe->isVisible());
}

// Nine pixels is past the tap limit of 8, so the press is neither a hold nor a tap: the timer
// stops, the hover point is cleared and the release adds no corner.
TEST_F(CanvasPointer, EarlyMoveCancelsTheLoupe) {
    state->tool = MeasureEditorTool::draw;
    QTest::mousePress(view, Qt::LeftButton, {}, at(50, 50));
    QTest::mouseMove(view, at(50, 50) + QPoint(9, 0));
    EXPECT_FALSE(view->pointer().magnifierTimer().isActive());
    EXPECT_FALSE(view->gesture().hoverPoint.has_value());
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(50, 50) + QPoint(9, 0));
    EXPECT_TRUE(editor->document.currentPoints.empty());
}

// With three points in the draft a press near the first corner means closing the plot. Were that
// corner picked for dragging, the plot could not be closed by tapping it.
TEST_F(CanvasPointer, DraftVertexPickSkipsTheClosingCorner) {
    state->tool = MeasureEditorTool::draw;
    editor->document.currentPoints = {{0, 0}, {100, 0}, {100, 100}};
    auto& pointer = view->pointer();
    pointer.pointerDown(pointerAt(1, at(2, 2)));
    EXPECT_FALSE(state->activeVertex.has_value()) << "the first corner is left to the close";
    pointer.pointerUp(pointerAt(1, at(2, 2)));
    // The release above belongs to closing, so the draft and the active corner are set afresh
    // before the second half.
    state->activeVertex.reset();
    editor->document.currentPoints = {{0, 0}, {100, 0}, {100, 100}};
    pointer.pointerDown(pointerAt(1, at(102, 3)));
    ASSERT_TRUE(state->activeVertex.has_value());
    // The press at (102, 3) is about 3.6 drawing pixels from corner 1, near enough to pick it. A
    // picked corner also keeps the loupe's timer from starting.
    EXPECT_EQ(*state->activeVertex, std::make_pair(primer::kPlotDraftTarget, std::size_t{1}));
    EXPECT_FALSE(pointer.magnifierTimer().isActive());
    pointer.pointerUp(pointerAt(1, at(102, 3)));
    EXPECT_EQ(editor->document.currentPoints.size(), 3u) << "picking a corner adds none";
}

TEST_F(CanvasPointer, PinDeleteButtonIsNoTap) {
    state->tool = MeasureEditorTool::draw;
    editor->document.currentPoints = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    state->activeVertex = std::make_pair(primer::kPlotDraftTarget, std::size_t{2});
    // The active corner was set directly in the state, so the view has to be refreshed before the
    // pin and its button appear.
    view->refresh();
    auto* remove = view->findChild<QToolButton*>("corner-pin-delete");
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isVisible());
    QTest::mouseClick(remove, Qt::LeftButton);
    // Corner 2, (100, 100), is gone and no new one was added. Had the click also counted as a draw
    // tap on the canvas, a fourth point and a second undo entry would show here.
    EXPECT_EQ(editor->document.currentPoints,
              (std::vector<MeasurePoint>{{0, 0}, {100, 0}, {0, 100}}));
    EXPECT_FALSE(remove->isVisible());
    ASSERT_EQ(state->history.undoLabels.size(), 1u);
    EXPECT_EQ(state->history.undoLabels[0], primer::kCornerDeleteLabel);
}

// The corner moves by the finger's travel: (20, 10) canvas pixels are (10, 5) drawing pixels,
// giving (110, 105). If it jumped to the finger instead, it would land 30 drawing pixels lower.
TEST_F(CanvasPointer, PinDragKeepsTheVertexOffsetFromTheFinger) {
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    state->activeVertex = std::make_pair(std::size_t{0}, std::size_t{2});
    view->refresh();
    auto* pin = view->findChild<QWidget*>("corner-pin");
    ASSERT_NE(pin, nullptr);
    // Grab the pin 60 canvas pixels (30 drawing pixels) below its tip and drag it; the pin
    // follows the vertex, so each position is given on the canvas.
    const QPoint grab = at(100, 100) + QPoint(0, 60);
    QTest::mousePress(pin, Qt::LeftButton, {}, pin->mapFromParent(grab));
    EXPECT_TRUE(view->gesture().pinDragging);
    QTest::mouseMove(pin, pin->mapFromParent(grab + QPoint(20, 10)));
    EXPECT_EQ(items()[0].points[2], (MeasurePoint{110, 105}));
    QTest::mouseMove(pin, pin->mapFromParent(grab + QPoint(40, 20)));
    QTest::mouseRelease(pin, Qt::LeftButton, {}, pin->mapFromParent(grab + QPoint(40, 20)));
    EXPECT_EQ(items()[0].points[2], (MeasurePoint{120, 110}));
    EXPECT_FALSE(view->gesture().pinDragging);
    EXPECT_EQ(undoCount(), 1u);
}

TEST_F(CanvasPointer, RubberBandsDecideWindowOrCrossing) {
    state->tool = MeasureEditorTool::select;
    std::vector<std::tuple<std::vector<MeasurePoint>, bool, bool>> polygons;
    std::vector<std::pair<QRectF, bool>> boxes;
    auto& pointer = view->pointer();
    // The callbacks only record what the canvas hands over, so the shape and the mode are checked
    // without any item being selected.
    pointer.onSelectInPolygon = [&](const std::vector<MeasurePoint>& path, bool fence,
                                    bool crossing) {
        polygons.emplace_back(path, fence, crossing);
    };
    pointer.onSelectInRect = [&](const QRectF& rect, bool crossing) {
        boxes.emplace_back(rect, crossing);
    };
    // The press is the lower right corner and the release the upper left, yet the rectangle
    // arrives with its corners in order. The direction survives only in the crossing flag.
    drag(at(100, 100), at(50, 80));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, QRectF(QPointF(50, 80), QPointF(100, 100)));
    EXPECT_TRUE(boxes[0].second) << "dragged leftwards: crossing";

    state->selectionShape = "lasso";
    pointer.pointerDown(pointerAt(1, at(100, 100)));
    pointer.pointerMove(pointerAt(1, at(101, 100)));  // 2 screen px: too close to add
    EXPECT_EQ(state->selectionPath.size(), 1u);
    pointer.pointerMove(pointerAt(1, at(110, 100)));
    // The path now holds the press and two added points. Each lies 20 screen pixels from the one
    // before, while the skipped one was only 2 away.
    pointer.pointerMove(pointerAt(1, at(110, 110)));
    EXPECT_EQ(state->selectionPath.size(), 3u);
    pointer.pointerUp(pointerAt(1, at(110, 110)));
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_FALSE(std::get<2>(polygons[0])) << "the first point went right: window";
    EXPECT_TRUE(state->selectionPath.empty());

    // A lasso shorter than 12 screen pixels selects nothing.
    pointer.pointerDown(pointerAt(1, at(100, 100)));
    // Three drawing pixels are 6 screen pixels, half of the required length, so the lift must not
    // call the callback again.
    pointer.pointerMove(pointerAt(1, at(97, 100)));
    pointer.pointerUp(pointerAt(1, at(97, 100)));
    EXPECT_EQ(polygons.size(), 1u);
}

// Esc works in two stages: the first press empties the selection and remembers it but keeps the
// tool, the second returns to the pan tool. The second finds an empty selection and must not
// overwrite the remembered one with it.
TEST_F(CanvasPointer, EscapeFirstClearsTheSelectionThenTheTool) {
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    items().push_back(plot({{200, 0}, {300, 0}, {300, 100}}));
    state->tool = MeasureEditorTool::select;
    state->itemSelection() = {0, 1};
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(state->itemSelection().empty());
    EXPECT_EQ(state->tool, MeasureEditorTool::select);
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kEscapeSelectionCleared));
    EXPECT_EQ(state->previousItemSelection, (std::set<std::size_t>{0, 1}));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(state->tool, MeasureEditorTool::pan);
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kEscapeCancelled));
    EXPECT_EQ(state->previousItemSelection, (std::set<std::size_t>{0, 1}))
        << "the remembered selection survives the second Esc";
}

// The bulges are keyed by side number and have to go together with the points; left behind, they
// would bend the sides of the next draft.
TEST_F(CanvasPointer, EscapeDiscardsTheDraftAndAutosaves) {
    state->tool = MeasureEditorTool::draw;
    editor->document.currentPoints = {{0, 0}, {10, 0}, {10, 10}};
    editor->document.nativeDraftBulge = {{"1", 0.4}};
    view->pointer().cancelOnEscape();
    EXPECT_TRUE(editor->document.currentPoints.empty());
    EXPECT_TRUE(editor->document.nativeDraftBulge.empty());
    EXPECT_EQ(state->tool, MeasureEditorTool::pan);
    EXPECT_TRUE(editor->autosaveArmed());
}

// The item is still selected, so without the drag this Esc would only clear the selection. During
// a drag it puts the corner back and leaves the tool at once.
TEST_F(CanvasPointer, EscapeMidDragPutsTheVertexBack) {
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    state->tool = MeasureEditorTool::select;
    state->itemSelection() = {0};
    auto& pointer = view->pointer();
    pointer.pointerDown(pointerAt(1, at(100, 0)));
    pointer.pointerMove(pointerAt(1, at(130, 30)));
    pointer.cancelOnEscape();
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{100, 0}));
    EXPECT_EQ(state->tool, MeasureEditorTool::pan) << "a drag in progress skips the first step";
    // The finger is still down when Esc ends the drag. Its later lift finds nothing to finish, so
    // neither the corner nor the history changes.
    pointer.pointerUp(pointerAt(1, at(130, 30)));
    EXPECT_EQ(undoCount(), 0u);
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{100, 0}));
}

TEST_F(CanvasPointer, EscapeIsIgnoredWhileBusyAndAbandonsAPlacement) {
    state->tool = MeasureEditorTool::draw;
    editor->document.currentPoints = {{0, 0}};
    // While the editor is busy, Esc must leave the draft alone. The same call works again once the
    // flag is cleared.
    editor->busy = true;
    view->pointer().cancelOnEscape();
    EXPECT_EQ(editor->document.currentPoints.size(), 1u);
    editor->busy = false;
    std::vector<std::optional<MeasurePoint>> completed;
    state->pendingMapPlacement = primer::PendingMapPlacement{
        0, 0, 10, 10, [&completed](std::optional<MeasurePoint> p) { completed.push_back(p); }};
    view->pointer().cancelOnEscape();
    ASSERT_EQ(completed.size(), 1u);
    // The waiting caller is always answered: an abandoned placement completes once, with no point,
    // and is then removed from the state.
    EXPECT_FALSE(completed[0].has_value());
    EXPECT_FALSE(state->pendingMapPlacement.has_value());
}

TEST_F(CanvasPointer, MapPlacementFollowsAndCompletesOnRelease) {
    std::vector<std::optional<MeasurePoint>> completed;
    state->tool = MeasureEditorTool::mapPlace;
    state->pendingMapPlacement = primer::PendingMapPlacement{
        0, 0, 10, 10, [&completed](std::optional<MeasurePoint> p) { completed.push_back(p); }};
    // The callback runs once, at the release and with the release point, although the drag also
    // sends two moves.
    drag(at(20, 20), at(60, 40));
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], (MeasurePoint{60, 40}));
}

// A map waiting for its place: a press puts its corner under the pointer, a drag carries it and
// the lift places it there, and with that the waiting ends as by any other way: the tool is the
// hand again and the panels and tools are free.
TEST_F(CanvasPointer, LiftingAfterADragPlacesTheMapAndLeavesThePlacement) {
    auto placed = primer::awaitMapPlacement(*state, {140, 40}, QSizeF(50, 30));
    ASSERT_EQ(state->tool, MeasureEditorTool::mapPlace);
    // Read after the placement has begun, so the later comparison shows that the lift leaves this
    // text as it was.
    const QString hint = state->statusHint();
    drag(at(20, 20), at(60, 40));
    ASSERT_TRUE(placed.isCompleted());
    EXPECT_EQ(placed.value(), std::optional<MeasurePoint>(MeasurePoint{60, 40}));
    EXPECT_FALSE(state->pendingMapPlacement.has_value());
    EXPECT_FALSE(state->mapPlacementPending());
    EXPECT_EQ(state->tool, MeasureEditorTool::pan);
    // Placed, not cancelled: the hint says nothing of a cancel.
    EXPECT_EQ(state->statusHint(), hint);
    primer::selectTool(*state, MeasureEditorTool::line);
    EXPECT_EQ(state->tool, MeasureEditorTool::line);
}

TEST_F(CanvasPointer, MapMoveTakesTheTopmostLayerInsideItsTurnedRectangle) {
    primer::MeasureMapLayer lower;
    lower.x = 0;
    lower.y = 0;
    lower.drawWidth = 200;
    lower.drawHeight = 100;
    primer::MeasureMapLayer upper = lower;
    upper.rotationDeg = 30;
    // Later layers lie on top, so index 1 wins at the common centre although both contain it.
    editor->mapLayers = {lower, upper};
    struct Case {
        MeasurePoint p;
        std::optional<std::size_t> layer;
    };
    // (100, 50) is the centre of both; (195, 5) is a corner the turned layer leaves out.
    const std::vector<Case> cases = {{{100, 50}, 1}, {{195, 5}, 0}, {{250, 50}, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(primer::mapLayerUnder(*state, c.p), c.layer) << c.p.first << "," << c.p.second;
    }
    // A hidden layer cannot be grabbed, so the same point now reaches the layer beneath it.
    editor->mapLayers[1].visible = false;
    EXPECT_EQ(primer::mapLayerUnder(*state, {100, 50}), std::optional<std::size_t>(0));
}

TEST_F(CanvasPointer, BendDragBulgesTheSideAsOneUndoStep) {
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    state->tool = MeasureEditorTool::bend;
    state->bendTarget = primer::MeasureSideRef{0, 0};
    // Side 0 runs along y = 0; its normal points to -y, so the grip of a straight side is (50, 0).
    struct Case {
        MeasurePoint end;
        std::optional<double> bulge;  // none: straight
    };
    // The bulge is the height over half the side's length of 100: 25 / 50 = 0.5, and 20 to the
    // other side gives -0.4. A height of 2.5 is snapped to straight while 3.5 stays, as 0.07. The
    // last would be 10 and is held at 2.
    const std::vector<Case> cases = {
        {{50, -25}, 0.5},   {{50, -2.5}, std::nullopt},  // 5 screen pixels from the side
        {{50, -3.5}, 0.07}, {{50, 20}, -0.4},           {{50, -500}, 2.0},
    };
    auto& pointer = view->pointer();
    for (const auto& c : cases) {
        // Each case starts from a straight side and an empty history; otherwise the grip would sit
        // on the previous bulge and the undo count would add up.
        items()[0].data.erase("edgeBulge");
        state->history.clear();
        const auto grip = primer::bendHandle(*state);
        ASSERT_TRUE(grip.has_value());
        // The press lands 5 drawing pixels along the side from the grip, which is still close
        // enough to hold it. That offset does not alter the height, so the bulge is unaffected.
        pointer.pointerDown(pointerAt(1, at(grip->second.first + 5, grip->second.second)));
        ASSERT_TRUE(state->bendDragging);
        pointer.pointerMove(pointerAt(1, at(c.end.first, c.end.second)));
        pointer.pointerUp(pointerAt(1, at(c.end.first, c.end.second)));
        EXPECT_FALSE(state->bendDragging);
        const auto& data = items()[0].data;
        if (c.bulge) {
            ASSERT_TRUE(data.contains("edgeBulge")) << c.end.second;
            EXPECT_NEAR(data["edgeBulge"]["0"].get<double>(), *c.bulge, 1e-9) << c.end.second;
            ASSERT_EQ(state->history.undoLabels.size(), 1u);
            EXPECT_EQ(state->history.undoLabels[0], primer::kUndoBend);
        } else {
            // A side that ends straight has no key at all, not a bulge of zero. The data then
            // equals that before the drag, which is why no undo step follows.
            EXPECT_FALSE(data.contains("edgeBulge")) << c.end.second;
            EXPECT_EQ(undoCount(), 0u) << "nothing changed";
        }
    }
}

// The side had no bulge before the press, so putting it back means removing the key. The bending
// finger lifts first here, and neither lift may bring the bulge back.
TEST_F(CanvasPointer, PinchDuringABendPutsTheSideBack) {
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    state->tool = MeasureEditorTool::bend;
    state->bendTarget = primer::MeasureSideRef{0, 0};
    auto& pointer = view->pointer();
    pointer.pointerDown(pointerAt(1, at(50, 0)));
    pointer.pointerMove(pointerAt(1, at(50, -30)));
    EXPECT_TRUE(items()[0].data.contains("edgeBulge"));
    pointer.pointerDown(pointerAt(2, at(300, 300)));
    pointer.pointerUp(pointerAt(1, at(50, -30)));
    pointer.pointerUp(pointerAt(2, at(300, 300)));
    EXPECT_FALSE(items()[0].data.contains("edgeBulge"));
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(CanvasPointer, DraggingTheLastDraftCornerOntoTheFirstClosesThePlot) {
    state->tool = MeasureEditorTool::draw;
    editor->document.currentPoints = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {-40, 40}};
    int finished = 0;
    // The callback only counts, so the draft is still there afterwards and the snapped corner can
    // be checked.
    view->pointer().onFinishPlot = [&finished] { ++finished; };
    state->activeVertex = std::make_pair(primer::kPlotDraftTarget, std::size_t{4});
    view->refresh();
    auto* pin = view->findChild<QWidget*>("corner-pin");
    ASSERT_TRUE(pin != nullptr && pin->isVisible());
    const QPoint grab = at(-40, 40) + QPoint(0, 40);
    QTest::mousePress(pin, Qt::LeftButton, {}, pin->mapFromParent(grab));
    // Moved by (40, -40) drawing pixels the corner lands on the first one and snaps to it.
    const QPoint onFirst = grab + QPoint(80, -80);
    QTest::mouseMove(pin, pin->mapFromParent(onFirst));
    QTest::mouseRelease(pin, Qt::LeftButton, {}, pin->mapFromParent(onFirst));
    // The last corner now has the very coordinates of the first, which is what finishes the plot.
    // The move itself is one undo step.
    EXPECT_EQ(editor->document.currentPoints.back(), (MeasurePoint{0, 0}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(undoCount(), 1u);
}

TEST_F(CanvasPointer, PanTapPicksAMapLayerByItsBorder) {
    primer::MeasureMapLayer layer;
    layer.drawWidth = 200;
    layer.drawHeight = 100;
    editor->mapLayers = {layer};
    // At 2 canvas pixels per drawing pixel the border band is 7 drawing pixels either side.
    struct Case {
        MeasurePoint p;
        bool picked;
    };
    // The layer spans 200 by 100. (5, 50) is 5 inside the left border and (-6, 50) is 6 outside,
    // both within the band of 7; (-8, 50) and (100, 92) are 8 away. The centre is no border, so
    // tapping it picks nothing.
    const std::vector<Case> cases = {
        {{100, 50}, false}, {{5, 50}, true},    {{-6, 50}, true},
        {{-8, 50}, false},  {{100, 106}, true}, {{100, 92}, false},
    };
    for (const auto& c : cases) {
        // Cleared for each tap, so a layer picked by an earlier case cannot pass for a hit.
        state->selectedMapLayer.reset();
        QTest::mouseClick(view, Qt::LeftButton, {}, at(c.p.first, c.p.second));
        EXPECT_EQ(state->selectedMapLayer.has_value(), c.picked) << c.p.first << "," << c.p.second;
    }
}

TEST_F(CanvasPointer, BasePointTargetFollowsAndIsHandedOverOnRelease) {
    state->tool = MeasureEditorTool::basePoint;
    state->basePointMove.basePoint = MeasurePoint{10, 10};
    std::vector<MeasurePoint> targets;
    view->pointer().onBasePointTarget = [&targets](MeasurePoint p) { targets.push_back(p); };
    QTest::mousePress(view, Qt::LeftButton, {}, at(10, 10));
    QTest::mouseMove(view, at(40, 30));
    // While the button is held the picked points are the base point and the current pointer, and
    // each move replaces the second one. The callback hears nothing until the release.
    EXPECT_EQ(state->pickedPoints, (std::vector<MeasurePoint>{{10, 10}, {40, 30}}));
    QTest::mouseMove(view, at(60, 70));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(60, 70));
    EXPECT_EQ(targets, (std::vector<MeasurePoint>{{60, 70}}));
}

TEST_F(CanvasPointer, ModelWindowNeedsEightPixelsEachWay) {
    state->tool = MeasureEditorTool::modelWindow;
    std::vector<QRectF> windows;
    view->pointer().onModelWindow = [&windows](const QRectF& r) { windows.push_back(r); };
    // 3 drawing pixels high is 6 screen pixels: too low.
    QTest::mousePress(view, Qt::LeftButton, {}, at(10, 10));
    QTest::mouseMove(view, at(60, 13));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(60, 13));
    EXPECT_TRUE(windows.empty());
    // A window that is too small keeps the tool active, so the user can draw another at once. Its
    // width of 100 screen pixels does not make up for the low height.
    EXPECT_EQ(state->tool, MeasureEditorTool::modelWindow);
    QTest::mousePress(view, Qt::LeftButton, {}, at(60, 40));
    QTest::mouseMove(view, at(10, 10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(10, 10));
    ASSERT_EQ(windows.size(), 1u);
    // Dragged from the lower right to the upper left, the window still arrives with its corners in
    // order. Only an accepted window ends the tool.
    EXPECT_EQ(windows[0], QRectF(QPointF(10, 10), QPointF(60, 40)));
    EXPECT_EQ(state->tool, MeasureEditorTool::pan);
}

TEST_F(CanvasPointer, RightClickOpensTheContextPressExceptWhileDrawing) {
    std::vector<QPointF> presses;
    view->pointer().onContextPress = [&presses](QPointF p) { presses.push_back(p); };
    for (MeasureEditorTool tool : {MeasureEditorTool::select, MeasureEditorTool::draw,
                                   MeasureEditorTool::line, MeasureEditorTool::pan}) {
        state->tool = tool;
        QTest::mousePress(view, Qt::RightButton, {}, QPoint(300, 200));
        QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(300, 200));
    }
    // Four tools are tried but only select and pan report. The position is in canvas pixels, as
    // clicked, not in drawing pixels.
    EXPECT_EQ(presses, (std::vector<QPointF>{QPointF(300, 200), QPointF(300, 200)}));
}

TEST_F(CanvasPointer, PinchZoomsAboutTheFingersAndEditsNothing) {
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    state->tool = MeasureEditorTool::select;
    state->itemSelection() = {0};
    QPointingDevice* device = QTest::createTouchDevice();
    const QPoint a = at(100, 0);
    const QPoint b = at(100, 0) + QPoint(100, 0);
    const QPoint centre = (a + b) / 2;
    const auto before = *primer::canvasToDrawing(state->viewTransform(), centre);
    QTest::touchEvent(view, device).press(0, a);
    // The first finger has to be listed as stationary, so that the event carries both touch points
    // while the second one lands.
    QTest::touchEvent(view, device).stationary(0).press(1, b);
    EXPECT_TRUE(view->gesture().multiTouch);
    // The fingers spread to twice their distance about the same centre.
    QTest::touchEvent(view, device).move(0, a - QPoint(50, 0)).move(1, b + QPoint(50, 0));
    QTest::touchEvent(view, device).release(0, a - QPoint(50, 0)).release(1, b + QPoint(50, 0));
    // The fingers were 100 canvas pixels apart and are now 200, so the scale doubles from 2 to 4.
    // The drawing point under their centre has to stay the same, or the view would slide while
    // zooming.
    EXPECT_NEAR(primer::measureViewScale(*state), 4.0, 1e-9);
    const auto after = *primer::canvasToDrawing(state->viewTransform(), centre);
    EXPECT_NEAR(after.first, before.first, 1e-9);
    EXPECT_NEAR(after.second, before.second, 1e-9);
    // The first finger landed exactly on this corner of a selected plot and so could have begun a
    // corner drag; the second finger must end that.
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{100, 0})) << "the grabbed corner stays";
    EXPECT_EQ(undoCount(), 0u);
    EXPECT_FALSE(view->gesture().multiTouch);
    EXPECT_TRUE(view->gesture().activePointers.empty());
}

TEST_F(CanvasPointer, CutHandleDragGoesToTheCutToolAndShowsTheEnd) {
    state->tool = MeasureEditorTool::cut;
    state->cut.item = 0;
    state->cut.lineStart = MeasurePoint{0, 50};
    state->cut.lineEnd = MeasurePoint{100, 50};
    std::vector<std::string> calls;
    auto& pointer = view->pointer();
    // The press callback decides who owns the drag: a handle number sends the moves to the cut
    // tool, no value leaves them to the view. Here only points beyond x = 90 count as a handle.
    pointer.onCutHandlePress = [&](MeasurePoint p) -> std::optional<int> {
        calls.push_back("press");
        if (p.first > 90) return 1;
        return std::nullopt;
    };
    pointer.onCutHandleDrag = [&](MeasurePoint p) {
        calls.push_back("drag");
        state->cut.lineEnd = p;
    };
    pointer.onCutHandleRelease = [&] { calls.push_back("release"); };
    drag(at(100, 50), at(120, 80));
    // One press, one call for each of the two moves that drag() sends, and one release.
    EXPECT_EQ(calls, (std::vector<std::string>{"press", "drag", "drag", "release"}));
    EXPECT_EQ(state->cut.lineEnd, (MeasurePoint{120, 80}));
    EXPECT_FALSE(view->gesture().cutHandle.has_value());
    EXPECT_EQ(state->viewTransform(), kView) << "a held handle does not pan";
    // Beside every handle the finger pans the view.
    calls.clear();
    drag(at(40, 20), at(60, 30));
    EXPECT_EQ(calls, (std::vector<std::string>{"press"}));
    EXPECT_NE(state->viewTransform(), kView);
}

TEST_F(CanvasPointer, PointToolTapOnACornerOffersItsDeletion) {
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    state->tool = MeasureEditorTool::point;
    int asked = 0;
    // The question is answered with yes at once, so the test needs no dialog and can count how
    // often it was asked.
    primer::measureTapContext(*state).confirmPointDelete = [&asked] {
        ++asked;
        return framework::readyFuture(true);
    };
    QTest::mouseClick(view, Qt::LeftButton, {}, at(101, 1));
    EXPECT_EQ(asked, 1);
    // The deletion follows the answer's future, so it may come only after the event loop has run.
    ASSERT_TRUE(pumpUntil([&] { return items()[0].points.size() == 3; }));
    // Dragging the corner instead moves it and asks nothing.
    drag(at(100, 100), at(130, 120));
    EXPECT_EQ(asked, 1);
    // With (100, 0) deleted, the corner (100, 100) has moved up from index 2 to 1, and that is the
    // one dragged here.
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{130, 120}));
}


// A held press opens the context press after 500 ms in every tool but the draw tools; its
// release then taps nothing.
TEST_F(CanvasPointer, LongPressOpensTheContextPressExceptWhileDrawing) {
    std::vector<QPointF> presses;
    view->pointer().onContextPress = [&presses](QPointF p) { presses.push_back(p); };
    QTimer& timer = view->pointer().longPressTimer();
    struct Case {
        MeasureEditorTool tool;
        bool opens;
    };
    for (const Case c : {Case{MeasureEditorTool::pan, true}, Case{MeasureEditorTool::select, true},
                         Case{MeasureEditorTool::mapAlign, true},
                         Case{MeasureEditorTool::modelWindow, true},
                         Case{MeasureEditorTool::draw, false}, Case{MeasureEditorTool::line, false}}) {
        // Adds the tool's name to every failure below, since all tools run through the same
        // checks.
        SCOPED_TRACE(primer::measureToolName(c.tool));
        presses.clear();
        taps.clear();
        if (c.tool == MeasureEditorTool::mapAlign) {
            // Selects the map alignment tool as well. It is the only tool here whose taps are
            // recorded, so it is the case that can show a release wrongly taken for a tap.
            recordTaps();
        } else {
            state->tool = c.tool;
        }
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 200));
        EXPECT_EQ(timer.isActive(), c.opens);
        if (c.opens) {
            EXPECT_EQ(timer.interval(), 500);
            ASSERT_TRUE(pumpUntil([&] { return !presses.empty(); }));
            EXPECT_EQ(presses, (std::vector<QPointF>{QPointF(300, 200)}));
        } else {
            // Longer than the 500 ms of the other tools, so a context press that was merely late
            // would be seen.
            QTest::qWait(600);
            EXPECT_TRUE(presses.empty()) << "the draw tools hold for the loupe";
        }
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, 200));
        EXPECT_TRUE(taps.empty()) << "the release of a long press is no tap";
        EXPECT_FALSE(view->gesture().longPressed);
        // In the draw tools the release after a hold can place a point. Both drafts are emptied so
        // that the next tool starts clean.
        editor->document.currentPoints.clear();
        editor->document.nativeLineDraft.clear();
    }
    // The model window tool was among the cases; its half-begun window must not outlive the long
    // press.
    EXPECT_FALSE(view->gesture().modelWindowRect.has_value());
}

TEST_F(CanvasPointer, LongPressNeedsAStillSinglePrimaryPress) {
    std::vector<QPointF> presses;
    view->pointer().onContextPress = [&presses](QPointF p) { presses.push_back(p); };
    auto& pointer = view->pointer();
    QTimer& timer = pointer.longPressTimer();
    state->tool = MeasureEditorTool::select;
    // Within the 8-pixel slop the timer keeps running; beyond it the press is a drag.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 200));
    // The offset (6, 5) is about 7.8 pixels and keeps the hold alive, while the (9, 0) that
    // follows ends it.
    QTest::mouseMove(view, QPoint(306, 205));
    EXPECT_TRUE(timer.isActive());
    QTest::mouseMove(view, QPoint(309, 200));
    EXPECT_FALSE(timer.isActive());
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(309, 200));
    // A second finger makes it a pinch.
    pointer.pointerDown(pointerAt(1, QPoint(300, 200)));
    EXPECT_TRUE(timer.isActive());
    pointer.pointerDown(pointerAt(2, QPoint(400, 300)));
    EXPECT_FALSE(timer.isActive());
    pointer.pointerUp(pointerAt(2, QPoint(400, 300)));
    pointer.pointerUp(pointerAt(1, QPoint(300, 200)));
    // A right click opens at once and starts no timer; an early release stops it.
    QTest::mousePress(view, Qt::RightButton, {}, QPoint(300, 200));
    EXPECT_FALSE(timer.isActive());
    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(300, 200));
    // This one comes from the right click. The count is still one at the end, so none of the
    // interrupted presses opened anything.
    EXPECT_EQ(presses.size(), 1u);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_FALSE(timer.isActive());
    // Esc while held ends it too.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(timer.isActive());
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(CanvasPointer, LongPressOnACornerPutsItBackAndRecordsNothing) {
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    state->tool = MeasureEditorTool::select;
    state->itemSelection() = {0};
    int presses = 0;
    view->pointer().onContextPress = [&presses](QPointF) { ++presses; };
    // The corner follows a small move at once, but a long press means the menu.
    QTest::mousePress(view, Qt::LeftButton, {}, at(100, 0));
    QTest::mouseMove(view, at(100, 0) + QPoint(4, 4));
    // Four canvas pixels each way are 2 drawing pixels. The distance of about 5.7 canvas pixels is
    // below the limit of 8, so the corner already moves while the hold timer still runs.
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{102, 2}));
    ASSERT_TRUE(pumpUntil([&] { return presses == 1; }));
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{100, 0}));
    // Moves after it and the release change nothing.
    QTest::mouseMove(view, at(140, 40));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(140, 40));
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{100, 0}));
    EXPECT_EQ(undoCount(), 0u);
    EXPECT_EQ(state->viewTransform(), kView);
    // The next press is an ordinary drag again.
    QTest::mousePress(view, Qt::LeftButton, {}, at(100, 0));
    QTest::mouseMove(view, at(120, 10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(120, 10));
    EXPECT_EQ(items()[0].points[1], (MeasurePoint{120, 10}));
    // Exactly one step, from this drag; the long press before it left none.
    EXPECT_EQ(undoCount(), 1u);
}

TEST_F(CanvasPointer, LongPressEndsARubberBandUnselected) {
    items().push_back(plot({{0, 0}, {10, 0}, {10, 10}}));
    state->tool = MeasureEditorTool::select;
    std::vector<QRectF> boxes;
    view->pointer().onSelectInRect = [&boxes](const QRectF& r, bool) { boxes.push_back(r); };
    int presses = 0;
    view->pointer().onContextPress = [&presses](QPointF) { ++presses; };
    QTest::mousePress(view, Qt::LeftButton, {}, at(-20, -20));
    // The band exists from the press on, before any move, so the long press has something to
    // remove.
    EXPECT_TRUE(view->gesture().selectionRect.has_value());
    ASSERT_TRUE(pumpUntil([&] { return presses == 1; }));
    EXPECT_FALSE(view->gesture().selectionRect.has_value());
    QTest::mouseMove(view, at(60, 60));
    // Had the band gone on, it would reach from (-20, -20) to (60, 60) and enclose the whole plot.
    // The empty results therefore show that it ended and was not merely drawn beside the item.
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(60, 60));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(state->itemSelection().empty());
}

}  // namespace
}  // namespace quillmark::testing
