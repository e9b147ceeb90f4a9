// The drags of the Map Splice canvas and its view buttons: moving the selected sheet (one undo
// step) unless it is locked, hidden or the sheets are bound, panning, pinching within the zoom
// limits, and dragging a wizard point.
#include "map_splice_fixture.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// Gestures reach the workspace in two ways: direct dragStart, dragMove and dragEnd calls with
// screen coordinates, or synthesized touch events sent to the canvas widget. The tests then read
// pan, zoom, sheet placement, stroke points and undo depth back from the workspace. Both helpers
// work through the fixture's state pointer, so openStarted() has to run first; it also creates
// sheets 1 and 2, which the loads fill.
class MapSpliceGesturesTest : public MapSpliceFixture {
  protected:
    // Loads both sheets and answers their scale questions, so that the canvas is on top.
    void loadBoth() {
        load(1, "one.png", 1);
        load(2, "two.png", 2);
        // The loop is bounded so that a dialog which refuses to close fails the assertion below
        // instead of hanging the test.
        for (int i = 0; i < 4 && dialogPage(); ++i) press("sheet-scale-confirm");
        ASSERT_EQ(dialogPage(), nullptr);
    }
    void drag(SheetPoint fromWorld, SheetPoint byScreen) {
        // Converted once, before the drag begins: onScreen() reads the present pan, which a
        // panning drag changes on the way.
        const SheetPoint from = onScreen(fromWorld);
        state->dragStart(from);
        // Moves take absolute pointer positions, not increments. For {30, 10} they lie 15, 5 and
        // then 30, 10 from the start, so the total is 30, 10 and not 45, 15.
        state->dragMove({from.x + byScreen.x / 2, from.y + byScreen.y / 2});
        state->dragMove({from.x + byScreen.x, from.y + byScreen.y});
        state->dragEnd();
        pumpTurns();
    }
};

TEST_F(MapSpliceGesturesTest, ADragMovesTheSelectedSheetOnlyWhenItMayMove) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    s.updateProject([](SpliceProject& p) { p.selectedId = 2; });
    // A copy in world coordinates. The blocked cases shift the pan, but drag() converts this point
    // anew, so it still lands on the sheet's centre.
    const SheetPoint inside = s.project().findSheet(2)->center;

    struct Case {
        const char* name;
        std::function<void(SpliceProject&)> block;
    };
    const std::vector<Case> blocked = {
        {"bound", [](SpliceProject& p) { p.bound = true; }},
        {"locked", [](SpliceProject& p) { p.findSheet(2)->locked = true; }},
        {"hidden", [](SpliceProject& p) { p.findSheet(2)->visible = false; }},
    };
    for (const Case& c : blocked) {
        SCOPED_TRACE(c.name);
        // All three conditions are cleared before one is set, so that a case cannot pass because
        // of the block left by the case before it.
        s.updateProject([&](SpliceProject& p) {
            p.bound = false;
            p.findSheet(2)->locked = false;
            p.findSheet(2)->visible = true;
            c.block(p);
        });
        const SheetPoint centre = s.project().findSheet(2)->center;
        const SheetPoint pan = s.project().pan;
        const std::size_t undo = s.undoStack().size();
        drag(inside, {30, 10});
        // The view pans instead; the sheet and the history stay.
        EXPECT_EQ(s.project().findSheet(2)->center, centre);
        // Pan is kept in screen pixels, so the drag distance is added without dividing by the
        // zoom, unlike the sheet movement checked further down.
        EXPECT_NEAR(s.project().pan.x, pan.x + 30, 1e-9);
        EXPECT_NEAR(s.project().pan.y, pan.y + 10, 1e-9);
        EXPECT_EQ(s.undoStack().size(), undo);
    }

    // The last blocked case left the sheet hidden, so the blocks are lifted once more before the
    // drag that must move it.
    s.updateProject([](SpliceProject& p) {
        p.bound = false;
        p.findSheet(2)->locked = false;
        p.findSheet(2)->visible = true;
        // A free transform moves with the centre.
        p.findSheet(2)->affine = p.findSheet(2)->placement();
    });
    // A copy, because the drag changes the sheet in place and the old centre and transform are
    // needed for comparison.
    const SpliceSheetLayer before = *s.project().findSheet(2);
    const std::size_t undo = s.undoStack().size();
    const double zoom = s.project().zoom;
    drag(inside, {30, 10});
    const SpliceSheetLayer& moved = *s.project().findSheet(2);
    // Sheet centres are in world units: at zoom 2, a drag of 30 pixels would move the sheet by 15.
    EXPECT_NEAR(moved.center.x - before.center.x, 30 / zoom, 1e-9);
    EXPECT_NEAR(moved.center.y - before.center.y, 10 / zoom, 1e-9);
    ASSERT_TRUE(moved.affine);
    EXPECT_NEAR(moved.affine->tx - before.affine->tx, 30 / zoom, 1e-9);
    EXPECT_NEAR(moved.affine->ty - before.affine->ty, 10 / zoom, 1e-9);
    // The drag made two moves, yet the history grows by a single step.
    EXPECT_EQ(s.undoStack().size(), undo + 1);
    EXPECT_EQ(s.gesture(), SpliceDrag::none);
}

TEST_F(MapSpliceGesturesTest, ZoomStaysWithinItsLimitsAndKeepsTheCentre) {
    SpliceWorkspace& s = openStarted();
    // The view starts exactly at the lower zoom limit, so the next step out has nowhere to go and
    // must leave both zoom and centre alone.
    s.updateProject([](SpliceProject& p) {
        p.zoom = 0.0001;
        p.pan = {12, 34};
    });
    const SheetPoint centre{s.canvasSize().width() / 2, s.canvasSize().height() / 2};
    const SheetPoint worldAtCentre = screenToWorld(centre, s.project().pan, s.project().zoom);
    s.zoomOutStep();
    EXPECT_DOUBLE_EQ(s.project().zoom, 0.0001);
    const SheetPoint after = screenToWorld(centre, s.project().pan, s.project().zoom);
    // The tolerance is wider than elsewhere because dividing by a zoom of 0.0001 enlarges rounding
    // errors ten thousandfold.
    EXPECT_NEAR(after.x, worldAtCentre.x, 1e-6);
    EXPECT_NEAR(after.y, worldAtCentre.y, 1e-6);

    // A pinch keeps the world point under the fingers and never passes 64.
    s.updateProject([](SpliceProject& p) { p.zoom = 2; });
    const SheetPoint focus{100, 80};
    const SheetPoint under = screenToWorld(focus, s.project().pan, s.project().zoom);
    s.dragStart(focus, 2);
    EXPECT_EQ(s.gesture(), SpliceDrag::pinch);
    // A scale of 1000 on zoom 2 asks for 2000 and is cut to 64. The pan has to be worked out from
    // the cut value, or the point under the fingers would drift.
    s.dragMove(focus, 1000);
    EXPECT_DOUBLE_EQ(s.project().zoom, 64);
    const SheetPoint stays = screenToWorld(focus, s.project().pan, s.project().zoom);
    EXPECT_NEAR(stays.x, under.x, 1e-9);
    EXPECT_NEAR(stays.y, under.y, 1e-9);
    s.dragEnd();
}

// Fingers on the canvas itself: one finger pans the view, a second one turns the touch into a
// pinch about the point between them, and lifting them ends it.
TEST_F(MapSpliceGesturesTest, TwoFingersOnTheCanvasPinchAboutThePointBetweenThem) {
    SpliceWorkspace& s = openStarted();
    loadBoth();
    auto* canvas = framework::findByKey<QWidget>(screen, "splice-canvas");
    ASSERT_NE(canvas, nullptr);
    QPointingDevice* finger = QTest::createTouchDevice();
    // At zoom 1 and pan 0, screen and world coordinates coincide. With no sheet selected, one
    // finger has nothing to move and pans the view.
    s.updateProject([](SpliceProject& p) {
        p.zoom = 1;
        p.pan = {0, 0};
        p.selectedId = std::nullopt;
    });
    // The temporary touch sequence sends its event when the statement ends, so each statement here
    // is one event and fingers chained in it arrive together.
    QTest::touchEvent(canvas, finger).press(0, QPoint(100, 100), canvas);
    QTest::touchEvent(canvas, finger).move(0, QPoint(140, 100), canvas);
    EXPECT_EQ(s.gesture(), SpliceDrag::pan);
    EXPECT_NEAR(s.project().pan.x, 40, 1e-9);

    QTest::touchEvent(canvas, finger).move(0, QPoint(140, 100), canvas).press(1, QPoint(240, 100),
                                                                             canvas);
    EXPECT_EQ(s.gesture(), SpliceDrag::pinch);
    // Taken after the one-finger pan of 40: the middle of 140 and 240 is 190, which lies over
    // world x 150. At zoom 2, keeping it under x 240 needs a pan of 240 - 300 = -60.
    const SheetPoint under = screenToWorld({190, 100}, s.project().pan, s.project().zoom);
    // Twice as far apart, their middle moved to (240, 100).
    QTest::touchEvent(canvas, finger).move(0, QPoint(140, 100), canvas).move(1, QPoint(340, 100),
                                                                             canvas);
    EXPECT_DOUBLE_EQ(s.project().zoom, 2);
    const SheetPoint now = screenToWorld({240, 100}, s.project().pan, s.project().zoom);
    EXPECT_NEAR(now.x, under.x, 1e-9);
    EXPECT_NEAR(now.y, under.y, 1e-9);
    QTest::touchEvent(canvas, finger).release(0, QPoint(140, 100), canvas).release(
        1, QPoint(340, 100), canvas);
    EXPECT_EQ(s.gesture(), SpliceDrag::none);
    EXPECT_DOUBLE_EQ(s.project().zoom, 2);
}

// A second finger while an erase stroke is drawn ends the stroke as if released; the pinch then
// zooms and leaves the stroke as it was.
TEST_F(MapSpliceGesturesTest, ASecondFingerEndsAStrokeAndThenZooms) {
    SpliceWorkspace& s = openStarted();
    loadBoth();
    auto* canvas = framework::findByKey<QWidget>(screen, "splice-canvas");
    ASSERT_NE(canvas, nullptr);
    s.updateProject([](SpliceProject& p) { p.selectedId = 1; });
    s.setToolForTest(SplTool::brush);
    pumpTurns();
    ASSERT_FALSE(s.eraseTargets().empty());
    // The target is taken from the workspace's own list, not assumed to be the selected sheet.
    const std::int64_t target = s.eraseTargets().front();
    const std::size_t masks = s.project().findSheet(target)->masks.size();
    const SheetPoint start = onScreen(s.project().findSheet(target)->center);
    const QPoint a(qRound(start.x), qRound(start.y));
    QPointingDevice* finger = QTest::createTouchDevice();
    QTest::touchEvent(canvas, finger).press(0, a, canvas);
    QTest::touchEvent(canvas, finger).move(0, a + QPoint(20, 0), canvas);
    ASSERT_EQ(s.gesture(), SpliceDrag::stroke);
    // The mask is already in the project while the finger is still down, holding the press and the
    // one move as its two points.
    ASSERT_EQ(s.project().findSheet(target)->masks.size(), masks + 1);
    const std::vector<SheetPoint> drawn = s.project().findSheet(target)->masks.back().points;
    ASSERT_EQ(drawn.size(), 2u);

    const double zoom = s.project().zoom;
    QTest::touchEvent(canvas, finger).move(0, a + QPoint(20, 0), canvas).press(1, a + QPoint(60, 0),
                                                                               canvas);
    EXPECT_EQ(s.gesture(), SpliceDrag::pinch);
    // The fingers go from 40 to 80 pixels apart, a factor of 2. Finger 0 also moves back to its
    // start, which would add a point if the stroke were still open.
    QTest::touchEvent(canvas, finger).move(0, a, canvas).move(1, a + QPoint(80, 0), canvas);
    // The starting zoom comes from the opened view, so the expected value is clamped in case
    // doubling it passes a limit.
    EXPECT_DOUBLE_EQ(s.project().zoom, clampViewZoom(zoom * 2));
    EXPECT_EQ(s.project().findSheet(target)->masks.back().points, drawn);
    QTest::touchEvent(canvas, finger).release(0, a, canvas).release(1, a + QPoint(80, 0), canvas);
    EXPECT_EQ(s.gesture(), SpliceDrag::none);
    EXPECT_EQ(s.project().findSheet(target)->masks.size(), masks + 1);
}

TEST_F(MapSpliceGesturesTest, AWizardPointFollowsTheDragWithoutAnUndoStep) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    s.startJointMatching();
    press("align-two-points");
    ASSERT_EQ(s.tool(), SplTool::wizard);
    // Without snapping, the points stay at exactly the coordinates given, which the checks after
    // the drag rely on.
    s.updateProject([](SpliceProject& p) { p.snap = false; });
    s.placeWizardPoint({60, 30});
    s.placeWizardPoint({150, 70});
    ASSERT_EQ(s.jointDraft()->reference.size(), 2u);
    // Counted after both points are placed, so the comparison at the end covers the drag alone.
    const std::size_t undo = s.undoStack().size();
    const double zoom = s.project().zoom;

    // Grabbed a few pixels away from marker 2, moved by 20 screen pixels.
    const SheetPoint marker = onScreen({150, 70});
    s.dragStart({marker.x + 4, marker.y});
    EXPECT_EQ(s.gesture(), SpliceDrag::point);
    EXPECT_EQ(s.draggedPointIndex(), 1);
    EXPECT_TRUE(s.wizardMarkers()[1].highlighted);
    // The marker goes to the pointer itself and the grab offset of 4 pixels is not kept: the
    // pointer travels 20 pixels, but the point ends 24 from its old place, or 12 world units at
    // zoom 2.
    s.dragMove({marker.x + 24, marker.y});
    s.dragEnd();
    EXPECT_NEAR(s.jointDraft()->reference[1].point.x, 150 + 24 / zoom, 1e-6);
    EXPECT_NEAR(s.jointDraft()->reference[0].point.x, 60, 1e-9);
    EXPECT_EQ(s.undoStack().size(), undo);
    // The index counts from zero, so 1 was the second marker; -1 means that no point is held.
    EXPECT_EQ(s.draggedPointIndex(), -1);
}

}  // namespace
}  // namespace quillmark::sheets
