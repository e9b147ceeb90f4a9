#include "freeform/partition/area_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillmark::freeform {
namespace {

std::vector<PlanePoint> rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

SubPlot plotOf(std::vector<PlanePoint> points, std::string id) {
    SubPlot plot;
    plot.points = std::move(points);
    plot.id = std::move(id);
    return plot;
}

SubPlot roadOf(std::vector<PlanePoint> points, std::string id, std::string location = "inside") {
    SubPlot road = plotOf(std::move(points), std::move(id));
    road.isRoad = true;
    road.location = std::move(location);
    return road;
}

TEST(RoadAreaTotal, CountsOverlapsOnceAndSkipsOutsideRoads) {
    // Two sections of one network cover their ground once; two separate roads are each deducted
    // from the plots in full where they cross, and count in full here, so that the nets and the
    // roads make the land.
    std::vector<SubPlot> roads{roadOf(rect(0, 0, 10, 10), "a"), roadOf(rect(5, 0, 15, 10), "b"),
                               roadOf(rect(50, 50, 60, 60), "c", "outside")};
    EXPECT_NEAR(roadAreaTotal(roads), 200, 1e-9);
    roads[0].roadNetworkGroup = "N";
    roads[1].roadNetworkGroup = "N";
    EXPECT_NEAR(roadAreaTotal(roads), 150, 1e-9);
    EXPECT_DOUBLE_EQ(roadAreaTotal({}), 0);
}

TEST(SubPlotRoadDeduction, ClipsEveryInsideRoadOutOfThePlot) {
    const SubPlot plot = plotOf(rect(0, 0, 100, 100), "p");
    // A plain band across the plot, a six-cornered band (triangulated) sticking out of it, and a
    // road outside the main plot, which takes nothing.
    const SubPlot band = roadOf(rect(40, -10, 50, 110), "r1");
    const SubPlot bent = roadOf({{0, 10}, {50, 10}, {120, 10}, {120, 20}, {50, 20}, {0, 20}}, "r2");
    const SubPlot outside = roadOf(rect(0, 0, 100, 100), "r3", "outside");
    const std::vector<SubPlot> all{plot, band, bent, outside};
    // 1000 + 1000, the crossing of the two roads (100) taken by each: no shared network.
    EXPECT_NEAR(subPlotRoadDeduction(all[0], all, nullptr), 2000, 1e-9);
    EXPECT_NEAR(subPlotAreaAfterRoads(all[0], all, nullptr), 8000, 1e-9);
}

TEST(SubPlotRoadDeduction, AJunctionOfOneNetworkIsGivenBack) {
    SubPlot across = roadOf(rect(0, 45, 100, 55), "h");
    SubPlot down = roadOf(rect(45, 0, 55, 100), "v");
    across.roadNetworkGroup = "net";
    down.roadNetworkGroup = "net";
    across.centerline = std::vector<PlanePoint>{{0, 50}, {50, 50}, {100, 50}};
    down.centerline = std::vector<PlanePoint>{{50, 0}, {50, 50}, {50, 100}};
    const std::vector<SubPlot> one{plotOf(rect(0, 0, 100, 100), "p"), across, down};
    EXPECT_NEAR(subPlotRoadDeduction(one[0], one, nullptr), 1900, 1e-9);
    // Two plots around the junction share the give-back.
    const std::vector<SubPlot> two{plotOf(rect(0, 0, 50, 100), "w"),
                                   plotOf(rect(50, 0, 100, 100), "e"), across, down};
    EXPECT_NEAR(subPlotRoadDeduction(two[0], two, nullptr), 500 + 500 - 50, 1e-9);
    // Different networks: nothing is given back.
    across.roadNetworkGroup = "other";
    const std::vector<SubPlot> apart{plotOf(rect(0, 0, 100, 100), "p"), across, down};
    EXPECT_NEAR(subPlotRoadDeduction(apart[0], apart, nullptr), 2000, 1e-9);
}

TEST(SubPlotAreaAfterRoads, StartsFromTheGrossAreaWhenRoadsWereCut) {
    SubPlot plot = plotOf(rect(0, 0, 100, 90), "p");
    plot.preRoadPoints = rect(0, 0, 100, 100);
    const SubPlot band = roadOf(rect(0, 90, 100, 100), "r");
    std::vector<SubPlot> all{plot, band};
    // The deduction is measured on the pre-road outline; the net area starts from it.
    EXPECT_NEAR(subPlotRoadDeduction(all[0], all, nullptr), 1000, 1e-9);
    EXPECT_NEAR(subPlotAreaAfterRoads(all[0], all, nullptr), 9000, 1e-9);
    all[0].grossAllocatedArea = 9500;
    EXPECT_NEAR(subPlotAreaAfterRoads(all[0], all, nullptr), 8500, 1e-9);
    // Without roads the outline's own area.
    const std::vector<SubPlot> alone{plot};
    EXPECT_NEAR(subPlotAreaAfterRoads(alone[0], alone, nullptr), 9000, 1e-9);
    // A deduction never exceeds the plot.
    const SubPlot huge = roadOf(rect(-50, -50, 200, 200), "big");
    const std::vector<SubPlot> swallowed{plotOf(rect(0, 0, 10, 10), "s"), huge};
    EXPECT_NEAR(subPlotRoadDeduction(swallowed[0], swallowed, nullptr), 100, 1e-9);
    EXPECT_DOUBLE_EQ(subPlotAreaAfterRoads(swallowed[0], swallowed, nullptr), 0);
}

TEST(SubPlotOutlineFor, FollowsCurvesOnlyWithABoundary) {
    SubPlot plot = plotOf(rect(0, 0, 10, 10), "p");
    plot.internalCurves[0] = {"", 2, CurveType::parabolic};
    EXPECT_EQ(subPlotOutlineFor(nullptr, plot, plot.points), plot.points);
    const BoundaryGeometry g;
    EXPECT_EQ(subPlotOutlineFor(&g, plot, plot.points).size(), 19u + 2u);
}

}  // namespace
}  // namespace quillmark::freeform
