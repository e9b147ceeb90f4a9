// Move Point of the Rescaler: its entry check, the pick radius, unlocking with a confirmation and
// dragging an overlay point with an immediate re-fit as one undo step.
#include <QLabel>

#include "rescaler_fixture.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// Tests of picking and moving one control point after matching. The helpers run in order:
// matched() prepares two maps with point pairs, then enterOn() opens Move Point on one map. A
// different order would stop at the entry check, which wants equal counts of at least two points.
class RescalerMovePointTest : public RescalerFixture {
  protected:
    // Two maps loaded and matched on three points; the view one to one at the origin.
    void matched(std::size_t overlayCount = 3) {
        load(1, "base.png", 1);
        load(2, "overlay.png", 2);
        state->updateProject([overlayCount](SheetProject& p) {
            p.zoom = 1;
            p.pan = {300, 300};
            p.matching.baseId = 1;
            p.matching.overlayId = 2;
            p.matching.basePoints = {{20, 20}, {180, 20}, {100, 90}};
            p.matching.overlayPoints = {{25, 22}, {182, 18}, {101, 88}};
            // resize cuts from the end: the default 3 keeps the sets paired, while 2 leaves three
            // base points against two overlay points, the unequal case that the entry check
            // refuses.
            p.matching.overlayPoints.resize(overlayCount);
        });
    }
    // Answers the map choice by the button key built from the id, so map 2 is "move-point-map-2".
    // The assertion ends this helper alone; a calling test runs on after it fails.
    void enterOn(std::int64_t mapId) {
        state->startMovePoint();
        press(("move-point-map-" + std::to_string(mapId)).c_str());
        ASSERT_EQ(state->tool(), RescTool::refine);
    }
};

TEST_F(RescalerMovePointTest, NeedsEqualCountsOfAtLeastTwoPoints) {
    RescalerState& s = openScreen();
    matched(2);
    s.startMovePoint();
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("আগে “পয়েন্ট মেলান” দিয়ে অন্তত ২টি matching point সম্পন্ন করুন।"));
    press("sheet-message-ok");
    // The refusal leaves the tool as it was before the attempt.
    EXPECT_EQ(s.tool(), RescTool::move);
}

TEST_F(RescalerMovePointTest, ThePickRadiusIsStrictlyTwentyEightPixels) {
    RescalerState& s = openScreen();
    s.updateProject([](SheetProject& p) {
        p.zoom = 2;
        p.pan = {10, 10};
    });
    // Canvas points on screen at (10 + 2x, 10 + 2y).
    const std::vector<SheetPoint> points = {{20, 0}, {13.5, 0}, {0, 10}};
    struct Case {
        QPointF tap;
        int expected;
    };
    // With zoom 2 and pan 10 the points show at (50, 10), (37, 10) and (10, 30). In the first case
    // the second point, at 27 pixels, is in range too, so index 2 proves that the nearest wins and
    // not the first one in range.
    const std::vector<Case> cases = {
        {{10, 10}, 2},   // 40, 27 and 20 pixels away: the nearest wins
        {{10, 58}, -1},  // exactly 28 from point 3 is not within
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.nearestControlPoint(c.tap, points), c.expected) << c.tap.y();
    }
    // Equal distances: the earlier point.
    EXPECT_EQ(s.nearestControlPoint({10 + 27 + 10, 10}, {{13.5, -5}, {13.5, 5}}), 0);
}

TEST_F(RescalerMovePointTest, UnlockingAsksAndMovesTheHighlight) {
    RescalerState& s = openScreen();
    matched();
    enterOn(2);
    EXPECT_FALSE(s.refinePointIndex());
    // The positions are read once and reused for all three taps; that works because unlocking
    // changes the highlighted index and moves no point.
    const std::vector<SheetPoint> points = s.refinePoints();
    ASSERT_EQ(points.size(), 3u);
    // Indices count from 0 but the dialog counts from 1, so points[1] is announced as point ২.
    s.onCanvasTap(onScreen(points[1]));
    EXPECT_TRUE(dialogText("sheet-confirm-message").startsWith(QStringLiteral("Point ২ unlock")));
    press("sheet-confirm-cancel");
    // A cancelled question leaves no point unlocked, so the next tap on the same point has to ask
    // again.
    EXPECT_FALSE(s.refinePointIndex());
    s.onCanvasTap(onScreen(points[1]));
    press("sheet-confirm-ok");
    EXPECT_EQ(s.refinePointIndex(), std::optional<int>(1));
    // Tapping another point while one is unlocked asks as well, and confirming moves the unlock
    // from index 1 to index 0 instead of adding a second one.
    s.onCanvasTap(onScreen(points[0]));
    press("sheet-confirm-ok");
    EXPECT_EQ(s.refinePointIndex(), std::optional<int>(0));
    const auto markers = s.matchMarkers();
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_TRUE(markers[0].highlighted);
    EXPECT_FALSE(markers[1].highlighted);
    EXPECT_EQ(markers[0].color, 0xFF2563EBu);
    EXPECT_EQ(framework::findByKey<QLabel>(screen, "resc-move-point-hint")->text(),
              QString::fromUtf8("Point ১ unlocked · এখন point-টি ধরে drag করুন"));
}

TEST_F(RescalerMovePointTest, DraggingAnOverlayPointMovesItsTargetAndRefitsAsOneUndoStep) {
    RescalerState& s = openScreen();
    load(1, "base.png", 1);
    load(2, "overlay.png", 2);
    s.updateProject([](SheetProject& p) {
        p.zoom = 1;
        p.pan = {300, 300};
        p.matching.baseId = 1;
        p.matching.overlayId = 2;
        p.matching.basePoints = {{20, 20}, {180, 80}};
        p.matching.overlayPoints = {{30, 10}, {170, 90}};
        // The fit comes before entering the tool, so each overlay point already lies on its
        // target: a similarity has four unknowns and two point pairs give exactly four equations.
        fitMatching(p, RescAlignMode::similarity);
    });
    enterOn(2);
    // Taken before the drag as the baseline, since the drag shifts the target itself.
    const SheetPoint target = matchTargets(s.project())[1];
    s.onCanvasTap(onScreen(s.refinePoints()[1]));
    press("sheet-confirm-ok");
    ASSERT_EQ(s.refinePointIndex(), std::optional<int>(1));
    // Counted after the unlock, so the difference later on belongs to the drag alone.
    const std::size_t undoBefore = s.undoStack().size();

    const QPointF start = onScreen(s.refinePoints()[1]);
    s.onCanvasDragStart(start);
    // Each call carries the previous and the new position. The steps of 4 and 6 pixels add up to
    // 10 map units at zoom 1, and both belong to one undo step.
    s.onCanvasDrag(start, start + QPointF(4, 0));
    s.onCanvasDrag(start + QPointF(4, 0), start + QPointF(10, 0));
    s.onCanvasDragEnd();
    EXPECT_EQ(s.undoStack().size(), undoBefore + 1);
    const auto& offsets = s.project().matching.targetOffsets;
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_NEAR(offsets[1].x, 10, 1e-9);
    EXPECT_NEAR(offsets[1].y, 0, 1e-9);
    // The offset is kept per point, so the target that was not dragged stays where it was.
    EXPECT_EQ(offsets[0], (SheetPoint{0, 0}));
    // Two points in similarity mode: the overlay point lands on its moved target.
    const SheetPoint landed = s.refinePoints()[1];
    EXPECT_NEAR(landed.x, target.x + 10, 1e-6);
    EXPECT_NEAR(landed.y, target.y, 1e-6);

    // A press away from the unlocked point pans instead.
    const SheetPoint panBefore = s.project().pan;
    // (5, 5) is far outside the 28 pixel radius of the unlocked point, so this drag falls through
    // to panning. The pan is in screen pixels and grows by 25 - 5 = 20, without an undo step.
    s.onCanvasDragStart({5, 5});
    s.onCanvasDrag({5, 5}, {25, 5});
    s.onCanvasDragEnd();
    EXPECT_EQ(s.undoStack().size(), undoBefore + 1);
    EXPECT_NEAR(s.project().pan.x, panBefore.x + 20, 1e-9);
}

}  // namespace
}  // namespace quillmark::sheets
