// Road drags through the installed tools: moving a road across two plots (re-cut, net areas, one
// undo step), the magnet of the move, pulling an end along the road's axis, dropping network
// junctions onto the plots, and the road pen's point and width-handle drags.

#include <gtest/gtest.h>

#include <cmath>

#include "drag_fixture.h"
#include "freeform/roads/road_edit_sheet.h"
#include "freeform/roads/road_results.h"
#include "freeform/roads/road_selection.h"

namespace quillmark::testing {
namespace {

using namespace freeform;

// A vertical road 4 ft wide across the left half, from the top side to the bottom side; its
// outline in band order (left side along the centre line, then the right side back).
std::vector<PlotRecord> crossingRoadItems() {
    std::vector<PlotRecord> items = halvesBeforeRoads();
    RoadRecord road = bandRoad("ROAD_x", point(25, 0), point(25, 60), 4, std::nullopt);
    road.points = {point(23, 0), point(23, 60), point(27, 60), point(27, 0)};
    items.emplace_back(std::move(road));
    return items;
}

double xMin(const std::vector<BoundaryPoint>& points) {
    double least = INFINITY;
    for (const auto& p : points) least = std::min(least, p.x);
    return least;
}

class RoadDragTest : public DragFixture {
  protected:
    void selectRoadItem(int item) {
        selectRoad(ws(), item);
        pumpTurns();
        ASSERT_EQ(tool(), "road-edit");
    }
};

TEST_F(RoadDragTest, MovingARoadAcrossTwoPlotsRecutsThemWithOneUndoStep) {
    load(rectangle(crossingRoadItems()));
    rebuildRoadCutouts(ws());
    ASSERT_NEAR(plot(0).targetArea.value_or(-1), 3000 - 240, 0.5);
    ASSERT_NEAR(plot(1).targetArea.value_or(-1), 3000, 0.5);
    selectRoadItem(2);
    ws().mutableSettings().partMagnetEnabled = false;
    const std::string before = documentText();
    ASSERT_FALSE(ws().canUndo());

    // Grabbed at the road's middle and carried 50 ft to the right, in several steps.
    EXPECT_EQ(drag(25, 30, {{30, 30}, {50, 31}, {75, 30}}), DragClaim::claimed);

    EXPECT_EQ(xy(road(2).points),
              (std::vector<std::pair<double, double>>{{73, 0}, {73, 60}, {77, 60}, {77, 0}}));
    ASSERT_TRUE(road(2).centerline);
    EXPECT_EQ(xy(*road(2).centerline), (std::vector<std::pair<double, double>>{{75, 0}, {75, 60}}));
    EXPECT_NEAR(plot(0).targetArea.value_or(-1), 3000, 0.5);
    EXPECT_NEAR(plot(0).roadDeductionSqFt.value_or(-1), 0, 0.5);
    EXPECT_NEAR(plot(1).targetArea.value_or(-1), 3000 - 240, 0.5);
    EXPECT_NEAR(plot(1).roadDeductionSqFt.value_or(-1), 240, 0.5);

    // One undo entry for the whole drag: one undo brings back the document before it.
    ASSERT_TRUE(ws().canUndo());
    ws().undo();
    EXPECT_EQ(documentText(), before);
    EXPECT_FALSE(ws().canUndo());
}

TEST_F(RoadDragTest, AMovedRoadFollowsThePointerOrSnapsItsAnchorWithTheMagnet) {
    struct Case {
        const char* name;
        bool magnet;
        double zoom;
        std::pair<double, double> to;
        double leftSide;  // x of the road's left side afterwards
        double top;       // y of its top
    };
    // The road's outline centroid (the move handle) is (25, 30); plot corner (50, 60) is 0.1 ft
    // (one pixel at zoom 10) from where the pointer carries it in the last three cases.
    const std::vector<Case> cases = {
        {"magnet off: exactly the pointer's travel", false, 10, {50, 59.9}, 48, 29.9},
        {"magnet on: the anchor lands on the corner", true, 10, {50, 59.9}, 48, 30},
        {"magnet on, nothing in reach", true, 10, {40, 40}, 38, 10},
        {"magnet on at zoom 1: 15 px reach", true, 1, {45, 50}, 48, 30},
    };
    for (const Case& c : cases) {
        load(rectangle(crossingRoadItems()));
        selectRoadItem(2);
        ws().mutableSettings().partMagnetEnabled = c.magnet;
        ASSERT_EQ(drag(25, 30, {c.to}, c.zoom), DragClaim::claimed) << c.name;
        EXPECT_NEAR(xMin(road(2).points), c.leftSide, 1e-9) << c.name;
        EXPECT_NEAR(road(2).points[0].y, c.top, 1e-9) << c.name;
    }
}

TEST_F(RoadDragTest, PullingAnEndMovesItAlongTheAxisBetweenTheWidthAndTheLimit) {
    struct Case {
        const char* name;
        std::optional<double> width;
        std::pair<double, double> to;
        double endX;
        double halfWidth;
    };
    // A horizontal road from (15, 30) to (30, 30), well away from the plot sides; its far end is
    // pulled from (30, 30). At zoom 4 the move handle (22.5, 30) is out of the 5 ft reach.
    const std::vector<Case> cases = {
        {"outwards", 4, {36, 31}, 36, 2},
        {"sideways travel does not count", 4, {25, 50}, 25, 2},
        {"back past the origin stops at the width", 4, {5, 30}, 19, 2},
        {"a road without width: half widths of 1, stops at 2", std::nullopt, {0, 30}, 17, 1},
    };
    for (const Case& c : cases) {
        std::vector<PlotRecord> items = halvesBeforeRoads();
        RoadRecord record = bandRoad("ROAD_e", point(15, 30), point(30, 30), 4, std::nullopt);
        if (!c.width) {
            record.width.reset();
            record.leftOffset.reset();
            record.rightOffset.reset();
        }
        items.emplace_back(std::move(record));
        load(rectangle(std::move(items)));
        selectRoadItem(2);
        ASSERT_EQ(drag(30, 30, {c.to}, 4), DragClaim::claimed) << c.name;
        ASSERT_TRUE(road(2).centerline) << c.name;
        EXPECT_EQ(xy(*road(2).centerline),
                  (std::vector<std::pair<double, double>>{{15, 30}, {c.endX, 30}}))
            << c.name;
        EXPECT_DOUBLE_EQ(road(2).leftOffset.value_or(-1), c.halfWidth) << c.name;
        EXPECT_DOUBLE_EQ(road(2).rightOffset.value_or(-1), c.halfWidth) << c.name;
        double top = INFINITY;
        double bottom = -INFINITY;
        for (const auto& p : road(2).points) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        EXPECT_NEAR(bottom - top, 2 * c.halfWidth, 1e-9) << c.name;
    }
}

TEST_F(RoadDragTest, AnEndPulledAcrossAPlotIsDeductedAgainWhenTheDragEnds) {
    load(rectangle(crossingRoadItems()));
    rebuildRoadCutouts(ws());
    ASSERT_NEAR(plot(0).roadDeductionSqFt.value_or(-1), 240, 0.5);
    selectRoadItem(2);
    // The bottom end (25, 60) is pulled up to y = 40: the road no longer reaches the bottom
    // side, and the plot it crosses is deducted for 40 ft of it (no land comes back to the
    // plot's outline, so nothing waits for the user's decision).
    ASSERT_EQ(drag(25, 60, {{25, 50}, {25, 40}}), DragClaim::claimed);
    ASSERT_TRUE(road(2).centerline);
    EXPECT_EQ(xy(*road(2).centerline), (std::vector<std::pair<double, double>>{{25, 0}, {25, 40}}));
    EXPECT_NEAR(plot(0).roadDeductionSqFt.value_or(-1), 160, 0.5);
    EXPECT_NEAR(plot(0).targetArea.value_or(-1), 3000 - 160, 0.5);
    EXPECT_NEAR(plot(1).targetArea.value_or(-1), 3000, 0.5);
    EXPECT_EQ(roads().pendingNotice, nullptr);
    ws().undo();
    EXPECT_NEAR(plot(0).roadDeductionSqFt.value_or(-1), 240, 0.5);
    EXPECT_FALSE(ws().canUndo());
}

TEST_F(RoadDragTest, AnEndIsGrabbedOnlyWhereTheDrawnLineHasThatEnd) {
    struct Case {
        const char* name;
        bool smoothed;  // drawn through a third, middle point
        DragClaim claim;
        double endX;  // x of the stored far end afterwards
    };
    // A horizontal road from (15, 30) to (30, 30), its far end pressed at (30, 30) and carried to
    // (36, 30) at zoom 4 (the move handle (22.5, 30) is out of reach). A drawn line of three points
    // has no end at the stored line's last index, so that end offers no handle (none is drawn
    // there either) and the press leaves road editing.
    const std::vector<Case> cases = {
        {"drawn as stored", false, DragClaim::claimed, 36},
        {"drawn through a middle point", true, DragClaim::none, 30},
    };
    for (const Case& c : cases) {
        std::vector<PlotRecord> items = halvesBeforeRoads();
        RoadRecord record = bandRoad("ROAD_e", point(15, 30), point(30, 30), 4, std::nullopt);
        if (c.smoothed) {
            record.renderedCenterline = std::vector<RoadJunctionPoint>{
                {15, 30, {}, {}}, {22.5, 30, {}, {}}, {30, 30, {}, {}}};
        }
        items.emplace_back(std::move(record));
        load(rectangle(std::move(items)));
        selectRoadItem(2);
        EXPECT_EQ(drag(30, 30, {{36, 30}}, 4), c.claim) << c.name;
        ASSERT_TRUE(road(2).centerline) << c.name;
        EXPECT_EQ(xy(*road(2).centerline),
                  (std::vector<std::pair<double, double>>{{15, 30}, {c.endX, 30}}))
            << c.name;
    }
}

TEST_F(RoadDragTest, ADragBesideEveryHandleLeavesRoadEditing) {
    load(rectangle(crossingRoadItems()));
    selectRoadItem(2);
    const std::string before = documentText();
    // Far from the move handle and from both ends (and, at zoom 10, from every plot's corners and
    // label): road editing ends and nothing is moved.
    EXPECT_EQ(drag(80, 45, {{85, 50}}, 10), DragClaim::none);
    EXPECT_NE(tool(), "road-edit");
    EXPECT_EQ(ws().activeSubPlotIdx(), -1);
    EXPECT_EQ(documentText(), before);
    EXPECT_FALSE(ws().canUndo());
}

TEST_F(RoadDragTest, ADroppedJunctionLandsOnThePlotsAndMarksCrossingRoadsInvalid) {
    struct Case {
        const char* name;
        std::pair<double, double> grab;
        std::pair<double, double> drop;
        int road;   // item whose centre line is checked
        int index;  // centre-line index that moved
        std::pair<double, double> landed;
        bool invalid;
    };
    // NET1: ROAD_h (item 2) from (0, 30) to (50, 30) and ROAD_v (item 3) from (50, 0) to
    // (50, 30); the plots are the halves (0..50 and 50..100 across, 0..60 down).
    const std::vector<Case> cases = {
        {"shared junction onto the middle side", {50, 30}, {50.3, 45}, 3, 1, {50, 45}, false},
        {"an end dropped inside a plot goes to its nearest side",
         {0, 30},
         {20, 28},
         2,
         0,
         {0, 28},
         true},
        {"the first of two equally near sides wins", {0.5, 30}, {25, 29}, 2, 0, {50, 29}, false},
    };
    for (const Case& c : cases) {
        load(rectangle(roadFixtureItems()));
        startRoadNetworkEdit(ws(), "NET1");
        pumpTurns();
        ASSERT_EQ(tool(), "road-network") << c.name;
        ASSERT_EQ(drag(c.grab.first, c.grab.second, {{30, 20}, c.drop}), DragClaim::claimed)
            << c.name;
        ASSERT_TRUE(road(c.road).centerline) << c.name;
        const auto& line = *road(c.road).centerline;
        EXPECT_NEAR(line[static_cast<std::size_t>(c.index)].x, c.landed.first, 1e-9) << c.name;
        EXPECT_NEAR(line[static_cast<std::size_t>(c.index)].y, c.landed.second, 1e-9) << c.name;
        ASSERT_TRUE(roads().networkEdit) << c.name;
        EXPECT_EQ(roads().networkEdit->invalid, c.invalid) << c.name;
        EXPECT_FALSE(roads().networkEdit->activeDrag.has_value()) << c.name;
    }
    // Both roads of a shared junction follow it.
    load(rectangle(roadFixtureItems()));
    startRoadNetworkEdit(ws(), "NET1");
    ASSERT_EQ(drag(50, 30, {{50.3, 45}}), DragClaim::claimed);
    EXPECT_EQ(xy(*road(2).centerline), (std::vector<std::pair<double, double>>{{0, 30}, {50, 45}}));
    EXPECT_EQ(xy(*road(3).centerline), (std::vector<std::pair<double, double>>{{50, 0}, {50, 45}}));
    EXPECT_EQ(*roads().networkEdit->selectedJunctionKey, "50000,30000");
}

TEST_F(RoadDragTest, JunctionsAreGrabbedWithinTheirReachAndUndoIsTakenOncePerEdit) {
    struct Case {
        double x;
        bool touch;
        DragClaim claim;
    };
    // The junction (0, 30); a mouse reaches strictly within 22 px, touch 30.8 px (zoom 1).
    const std::vector<Case> cases = {
        {-21.9, false, DragClaim::claimed},
        {-22, false, DragClaim::none},
        {-30.7, true, DragClaim::claimed},
        {-30.9, true, DragClaim::none},
    };
    for (const Case& c : cases) {
        load(rectangle(roadFixtureItems()));
        startRoadNetworkEdit(ws(), "NET1");
        const DragClaim claim =
            ws().activeTool()->onDragStart(ws(), pointerAt(c.x, 30, c.x, 30, 1, c.touch));
        EXPECT_EQ(claim, c.claim) << c.x << (c.touch ? " touch" : " mouse");
        EXPECT_EQ(ws().canUndo(), c.claim == DragClaim::claimed) << c.x;
        if (claim == DragClaim::claimed)
            ws().activeTool()->onDragEnd(ws(), pointerAt(0, 30, 0, 30));
    }

    load(rectangle(roadFixtureItems()));
    const std::string before = documentText();
    startRoadNetworkEdit(ws(), "NET1");
    ASSERT_EQ(drag(50, 30, {{50.3, 45}}), DragClaim::claimed);
    ASSERT_EQ(drag(50, 0, {{52, 0.2}}), DragClaim::claimed);
    EXPECT_NE(documentText(), before);
    ws().undo();
    EXPECT_EQ(documentText(), before);
    EXPECT_FALSE(ws().canUndo());
}

TEST_F(RoadDragTest, ThePenMovesItsPointsAndWidthHandles) {
    ws().mutableSettings().partMagnetEnabled = false;
    switchRoadTool(ws(), "road-pen");
    roads().penSession = RoadPenSession{};
    RoadPenSession& pen = *roads().penSession;
    pen.step = "path";
    pen.pathStage = "drawing";
    pen.currentPoints = {{10, 10}, {40, 10}};
    pumpTurns();
    ASSERT_EQ(tool(), "road-pen");

    // A point drag: the grabbed point follows the pointer; the document is not touched.
    const std::string before = documentText();
    ASSERT_EQ(drag(40.5, 10, {{40, 15}, {40, 20}}), DragClaim::claimed);
    EXPECT_EQ(roads().penSession->currentPoints, (RoadPath{{10, 10}, {40, 20}}));
    EXPECT_EQ(roads().penSession->dragPoint, -1);
    EXPECT_EQ(documentText(), before);

    struct Case {
        const char* name;
        bool symmetric;
        std::pair<double, double> grab;
        std::pair<double, double> to;
        double left;
        double right;
    };
    // The path (10, 10) -> (40, 10): left normal (0, 1), handles (40, 14) and (40, 6).
    const std::vector<Case> cases = {
        {"left handle only", false, {40, 14}, {41, 17}, 7, 4},
        {"right handle only", false, {40, 6}, {40, 1}, 4, 9},
        {"onto the axis: half a foot", false, {40, 14}, {40, 10.1}, 0.5, 4},
        {"symmetric: both sides", true, {40, 6}, {39, 15}, 5, 5},
    };
    for (const Case& c : cases) {
        RoadPenSession& session = *roads().penSession;
        session.currentPoints = {{10, 10}, {40, 10}};
        session.step = "width";
        session.leftWidth = 4;
        session.rightWidth = 4;
        session.symmetric = c.symmetric;
        session.widthConfirmed = true;
        // At zoom 10 the handles (4 ft apart) are grabbed within 2 ft.
        ASSERT_EQ(drag(c.grab.first, c.grab.second, {c.to}, 10), DragClaim::claimed) << c.name;
        EXPECT_DOUBLE_EQ(roads().penSession->leftWidth, c.left) << c.name;
        EXPECT_DOUBLE_EQ(roads().penSession->rightWidth, c.right) << c.name;
        EXPECT_FALSE(roads().penSession->widthConfirmed) << c.name;
        EXPECT_EQ(roads().penSession->currentPoints, (RoadPath{{10, 10}, {40, 10}})) << c.name;
    }
}

TEST(RoadDragGeometry, AlongEdgeAndAnchorSnapRules) {
    ScenePlot plot;
    plot.points = {{0, 0}, {50, 0}, {50, 60}, {0, 60}};
    const std::vector<ScenePlot> plots = {plot};
    struct Case {
        PlanePoint a;
        PlanePoint b;
        bool along;
    };
    const std::vector<Case> cases = {
        {{0, 0}, {50, 0}, true},
        {{-0.25, 0}, {50, 0.1}, true},  // all but 0.25 ft within 0.2 ft
        {{-0.5, 0}, {50, 0}, false},    // 0.5 ft beyond the side
        {{10, 10}, {10, 10.2}, false},  // too short to tell
        {{10, 0.3}, {40, 0.3}, false},  // 0.3 ft off the side
    };
    for (const Case& c : cases) {
        EXPECT_EQ(segmentRunsAlongPlotEdge(c.a, c.b, plots), c.along)
            << c.a.x << "," << c.a.y << " - " << c.b.x << "," << c.b.y;
    }

    const std::vector<PlanePoint> boundary = {{0, 0}, {100, 0}};
    const std::vector<std::vector<PlanePoint>> lists = {
        std::vector<PlanePoint>{PlanePoint{10, 0}, PlanePoint{5, 5}}};
    // Radius 15 px at zoom 10: 1.5 ft, strictly.
    EXPECT_EQ(snapRoadAnchor({1, 0}, boundary, true, lists, 15, 10), (PlanePoint{0, 0}));
    EXPECT_EQ(snapRoadAnchor({1.5, 0}, boundary, true, lists, 15, 10), (PlanePoint{1.5, 0}));
    EXPECT_EQ(snapRoadAnchor({1, 0}, boundary, false, lists, 15, 10), (PlanePoint{1, 0}));
    EXPECT_EQ(snapRoadAnchor({5, 4}, boundary, true, lists, 15, 10), (PlanePoint{5, 5}));
    // An earlier candidate wins a tie.
    const std::vector<PlanePoint> near = {PlanePoint{4, 0}};
    const std::vector<std::vector<PlanePoint>> far = {std::vector<PlanePoint>{PlanePoint{6, 0}}};
    EXPECT_EQ(snapRoadAnchor({5, 0}, near, true, far, 15, 1), (PlanePoint{4, 0}));
}

}  // namespace
}  // namespace quillmark::testing
