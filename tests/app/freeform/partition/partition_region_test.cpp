/*
 * Checks the plane geometry under the partition tools without a workspace: which region a set of
 * options selects, how its sides are sampled along curves, and how areas and vertex lists are kept
 * consistent when vertices go. The boundary is a 100 x 100 square whose side 0 can be bent into a
 * parabola. Sub-plots are laid against that side by taking vertices from the same curve the code
 * under test evaluates. Expected point counts therefore depend on the sampling density of the
 * curves, and change with it.
 */
#include "freeform/partition/partition_region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "freeform/geometry/plot_outline.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {
namespace {

// Side i runs from corner i to the next one, so side 0 goes from (0, 0) to (100, 0).
const std::vector<PlanePoint> kMain{{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// Drawn and exact corners are equal, so a result does not depend on which of them is read. With
// curved set only side 0 bends; the negative sagitta takes it out of the square, which is why the
// collapse test below finds more area than the straight polygon has.
BoundaryGeometry mainGeometry(bool curved) {
    BoundaryGeometry g;
    g.drawnPoints = kMain;
    g.exactPoints = kMain;
    if (curved) {
        EdgeCurve curve;
        curve.type = CurveType::parabolic;
        curve.sagitta = -8;
        g.curves[0] = curve;
    }
    return g;
}

// Point at fraction t of side 0, from corner 0 towards corner 1. The curve is dereferenced
// unchecked, so g must come from mainGeometry(true).
PlanePoint onSide0(const BoundaryGeometry& g, double t) {
    return g.edgeCurve(0, kMain[0], kMain[1], true)->pointAt(t);
}

SubPlot plotOf(std::vector<PlanePoint> points, std::string id, bool road = false) {
    SubPlot plot;
    plot.points = std::move(points);
    plot.id = std::move(id);
    plot.isRoad = road;
    return plot;
}

// Either part of the target may be absent, which lets the table try the id and the index
// separately and against each other.
PartitionOptions subplotOptions(std::optional<std::string> id, std::optional<int> index) {
    PartitionOptions options;
    options.scope = kScopeSubplot;
    options.targetPlotId = std::move(id);
    options.targetIndex = index;
    return options;
}

struct RegionCase {
    const char* name;
    PartitionOptions options;
    std::optional<std::string> expectedPlot;  // none: the main boundary
};

// The id is tried first, then the index, and the main boundary is the last resort. "by id" asks
// for B with index 0, which is A, and must get B; "gone" with index 0 falls through to A. Roads
// and plots under three points are refused even when found: R is named by both its id and its
// index 2 and still gives the main boundary.
TEST(PartitionRegionOf, Table) {
    const auto g = mainGeometry(true);
    const std::vector<SubPlot> plots{
        plotOf({{10, 10}, {40, 10}, {40, 40}, {10, 40}}, "A"),
        plotOf({{50, 50}, {60, 50}, {60, 60}}, "B"),
        plotOf({{0, 45}, {100, 45}, {100, 55}, {0, 55}}, "R", true),
        plotOf({{1, 1}, {2, 2}}, "T"),
    };
    PartitionOptions main;
    // A target left over under the main scope must be ignored.
    main.targetPlotId = "A";
    const std::vector<RegionCase> cases{
        {"main scope", main, std::nullopt},
        {"by id", subplotOptions("B", 0), "B"},
        {"by index when the id is gone", subplotOptions("gone", 0), "A"},
        {"gone without an index", subplotOptions("gone", std::nullopt), std::nullopt},
        {"a road", subplotOptions("R", 2), std::nullopt},
        {"under three points", subplotOptions(std::nullopt, 3), std::nullopt},
        {"index out of range", subplotOptions(std::nullopt, 9), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto region = partitionRegionOf(c.options, plots, g);
        if (c.expectedPlot) {
            // Has to stop the test on failure, as the following lines dereference subPlot.
            ASSERT_TRUE(region.subPlot) << c.name;
            EXPECT_EQ(region.subPlot->id, *c.expectedPlot) << c.name;
            EXPECT_EQ(region.corners, region.subPlot->points) << c.name;
        } else {
            EXPECT_FALSE(region.subPlot) << c.name;
            EXPECT_EQ(region.corners, kMain) << c.name;
        }
    }
}

TEST(PartitionRegionOf, MainSidesFollowTheirCurves) {
    const auto region = partitionRegionOf(PartitionOptions{}, {}, mainGeometry(true));
    ASSERT_EQ(region.sidePaths.size(), 4u);
    // 180 steps have 181 ends, both corners included.
    EXPECT_EQ(region.edgePath(0).size(), 181u);  // a parabola sampled every degree
    EXPECT_EQ(region.edgePath(1), (std::vector<PlanePoint>{{100, 0}, {100, 100}}));
    EXPECT_TRUE(region.edgePath(4).empty());
    EXPECT_TRUE(region.edgePath(-1).empty());
    // Neighbouring sides share a corner, so each gives the outline its points without the last:
    // 180 from the parabola and one from each of the three straight sides.
    EXPECT_EQ(region.outline.size(), 180u + 3u);
}

TEST(PartitionRegionOf, SubPlotSidesFollowInternalAndBoundaryCurves) {
    const auto g = mainGeometry(true);
    // Edge 0 covers the middle half of the curved side, and edge 2, from (75, 50) to (25, 50),
    // gets a curve of its own. Edge 1 has its start on the boundary curve but leaves it, so it
    // stays a line of two points.
    SubPlot plot = plotOf({onSide0(g, 0.25), onSide0(g, 0.75), {75, 50}, {25, 50}}, "P");
    plot.internalCurves[2] = {"", 3, CurveType::parabolic};
    const auto region =
        partitionRegionOf(subplotOptions("P", std::nullopt), std::vector<SubPlot>{plot}, g);
    ASSERT_TRUE(region.subPlot);
    EXPECT_EQ(region.edgePath(0).size(), 49u);
    EXPECT_EQ(region.edgePath(1).size(), 2u);
    EXPECT_EQ(region.edgePath(2).size(), 19u);
    // Marking edge 0 as straight overrides the boundary curve under it. The plot is copied into
    // the list of each call, so only the second call sees the change.
    plot.straightCurveEdgeIndexes = {0};
    const auto straight =
        partitionRegionOf(subplotOptions("P", std::nullopt), std::vector<SubPlot>{plot}, g);
    EXPECT_EQ(straight.edgePath(0).size(), 2u);
}

// The area comes out positive for either winding, and two points enclose nothing, which gives 0
// and not an error.
TEST(PlotArea, BothWindingsAndTooFewPoints) {
    const auto g = mainGeometry(false);
    const std::vector<PlanePoint> ccw{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<PlanePoint> cw(ccw.rbegin(), ccw.rend());
    EXPECT_DOUBLE_EQ(plotArea(g, ccw, {}, {}), 100);
    EXPECT_DOUBLE_EQ(plotArea(g, cw, {}, {}), 100);
    EXPECT_DOUBLE_EQ(plotArea(g, std::vector<PlanePoint>{{0, 0}, {1, 1}}, {}, {}), 0);
}

// Vertex 2 joins edges 1 and 2, so the data of both edges goes with it, and every higher index
// moves down by one. The curve on edge 4 moves to 3, the diagonal {2, 5} is dropped while {3, 5}
// becomes {2, 4}, and straight edge 5 becomes 4. The stored area of 123 is not recalculated,
// although losing the corner at (20, 0) changes the shape; a caller that needs the new area has to
// compute it.
TEST(RemoveSubPlotVertices, RenumbersPerVertexAndPerEdgeData) {
    SubPlot plot = plotOf({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}}, "P");
    plot.pointIds = {"a", "b", "c", "d", "e", std::nullopt};
    plot.internalCurves[1] = {"x", 1, CurveType::arc};
    plot.internalCurves[2] = {"y", 1, CurveType::arc};
    plot.internalCurves[4] = {"z", 2, CurveType::parabolic};
    plot.manualDiagonalPairs = {{2, 5}, {3, 5}};
    plot.straightCurveEdgeIndexes = {2, 5};
    plot.manualPointIndexes = {0, 2, 4};
    plot.area = 123;
    const auto out = removeVertices(plot, {2});
    EXPECT_EQ(out.points.size(), 5u);
    EXPECT_EQ(out.pointIds,
              (std::vector<std::optional<std::string>>{"a", "b", "d", "e", std::nullopt}));
    ASSERT_EQ(out.internalCurves.size(), 1u);
    EXPECT_EQ(out.internalCurves.at(3).id, "z");
    EXPECT_EQ(out.manualDiagonalPairs, (std::vector<std::pair<int, int>>{{2, 4}}));
    EXPECT_EQ(out.straightCurveEdgeIndexes, std::vector<int>{4});
    EXPECT_EQ(out.manualPointIndexes, (std::vector<int>{0, 3}));
    EXPECT_EQ(out.area, 123);
}

TEST(TrimBoundaryVertices, CollapsesRunsAlongACurvedSide) {
    const auto g = mainGeometry(true);
    // Vertices 2 to 5 form one run along the curve. Its ends, at 0.9 and 0.3, must stay because
    // the curve is drawn between them; the two in between go, which turns 8 vertices into 6.
    const SubPlot plot = plotOf({{30, 40},
                                 {90, 40},
                                 onSide0(g, 0.9),
                                 onSide0(g, 0.7),
                                 onSide0(g, 0.5),
                                 onSide0(g, 0.3),
                                 {20, 20},
                                 {25, 30}},
                                "P");
    const auto trimmed = collapseCurveRuns(plot, g);
    ASSERT_EQ(trimmed.points.size(), 6u);
    EXPECT_EQ(trimmed.points[2], plot.points[2]);
    EXPECT_EQ(trimmed.points[3], plot.points[5]);
    EXPECT_TRUE(trimmed.autoCurveCollapsed);
    // plotOf sets no area, so this value was computed by the collapse.
    ASSERT_TRUE(trimmed.area);
    // The shape is kept: the outline draws the curve again.
    EXPECT_NEAR(*trimmed.area, plotArea(g, plot.points, {}, {}), 0.01);
    // The polygon through the remaining vertices cuts straight across the bulge and is smaller,
    // which shows that the area was taken along the curve. The signed area depends on the winding,
    // hence the abs.
    EXPECT_GT(*trimmed.area, std::abs(signedPolygonArea(trimmed.points)) + 1);

    // Over a straight boundary, for roads and triangles nothing changes.
    const auto straight = collapseCurveRuns(plot, mainGeometry(false));
    EXPECT_EQ(straight.points, plot.points);
    EXPECT_FALSE(straight.autoCurveCollapsed);
    SubPlot road = plot;
    road.isRoad = true;
    EXPECT_EQ(collapseCurveRuns(road, g).points.size(), 8u);
    // Dropping the middle vertex of the run would leave two points, so the triangle stays whole.
    const SubPlot triangle = plotOf({onSide0(g, 0.2), onSide0(g, 0.5), onSide0(g, 0.8)}, "T");
    EXPECT_EQ(collapseCurveRuns(triangle, g).points, triangle.points);
    // Every vertex on the curve: removing them would leave fewer than 3, so none goes.
    const SubPlot allOnCurve =
        plotOf({onSide0(g, 0.2), onSide0(g, 0.4), onSide0(g, 0.6), onSide0(g, 0.8)}, "C");
    EXPECT_EQ(collapseCurveRuns(allOnCurve, g).points, allOnCurve.points);
}

}  // namespace
}  // namespace quillmark::freeform
