// Rebuilding the plots against the roads (shapes, cut-outs, gross, deducted and net areas) and the
// land a road change gives back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "freeform/road_engine/road_network.h"
#include "geometry/polygon_helpers.h"
#include "road_fixtures.h"

namespace quillmark::freeform {
namespace {

using namespace road_test;

// A road with its band computed the way road creation stores it.
RoadModel storedRoad(const RoadNetwork& network, std::vector<PlanePoint> centreline, double left,
                     double right, RoadLocation location = RoadLocation::inside) {
    RoadModel road = roadOf(std::move(centreline), left, right, location);
    road.points = roadBand(network, *road.centerline, false, location, left, right);
    return road;
}

RoadNetwork twoPlots() {
    return networkOf({plotOf("A", kLeftHalf), plotOf("B", kRightHalf)}, {});
}

TEST(RoadRebuild, StraightRoadAcrossTwoPlotsIsACutOutOfEach) {
    RoadNetwork network = twoPlots();
    network.roads.push_back(storedRoad(network, {{-0.3, 30}, {100.3, 30}}, 5, 5));
    const auto& band = network.roads[0].points;
    EXPECT_NEAR(areaOf(band), 100 * 10, 1e-9);

    const std::vector<int> indexes{0, 1};
    const RoadRebuildResult result = cutRoadsFromPlots(network, indexes);
    ASSERT_EQ(result.plots.size(), 2u);
    ASSERT_EQ(result.roads.size(), 1u);
    EXPECT_EQ(result.roads[0].points, band);
    double deducted = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        const ScenePlot& plot = result.plots[i];
        const auto& before = network.plots[i].points;
        EXPECT_EQ(plot.id, network.plots[i].id);
        EXPECT_EQ(plot.points, before);  // a crossing road leaves the outline alone
        ASSERT_TRUE(plot.preRoadPoints);
        EXPECT_EQ(*plot.preRoadPoints, before);
        ASSERT_EQ(plot.roadCutouts.size(), 1u);
        EXPECT_EQ(plot.roadCutouts[0], band);
        EXPECT_NEAR(plot.grossAllocatedArea.value_or(-1), 3000, 1e-9);
        EXPECT_NEAR(plot.roadDeductionSqFt.value_or(-1), 50 * 10, 1e-9);
        EXPECT_NEAR(plot.targetArea.value_or(-1), 3000 - 500, 1e-9);
        EXPECT_TRUE(plot.roadGeometryApplied);
        deducted += *plot.roadDeductionSqFt;
    }
    EXPECT_NEAR(deducted, areaOf(band), 1e-9);
}

TEST(RoadRebuild, RoadAlongASharedEdgeRemovesAStripFromEachPlot) {
    // Whole edge: trimmed; part of it: notched. The net area is the area of the new outline.
    struct Case {
        const char* name;
        std::vector<PlanePoint> centreline;
        double left, right;
        double netA, netB;
    };
    const Case cases[] = {
        {"whole edge 4 | 6", {{50, 0}, {50, 60}}, 4, 6, 3000 - 240, 3000 - 360},
        {"whole edge widened 6 | 8", {{50, 0}, {50, 60}}, 6, 8, 3000 - 360, 3000 - 480},
        {"part of the edge 4 | 6", {{50, 10}, {50, 40}}, 4, 6, 3000 - 120, 3000 - 180},
        {"one-sided 8 | 0", {{50, 0}, {50, 60}}, 8, 0, 3000 - 480, 3000},
    };
    for (const Case& c : cases) {
        RoadNetwork network = twoPlots();
        network.roads.push_back(storedRoad(network, c.centreline, c.left, c.right));
        const std::vector<int> indexes{0, 1};
        const RoadRebuildResult result = cutRoadsFromPlots(network, indexes);
        const double nets[] = {c.netA, c.netB};
        for (std::size_t i = 0; i < 2; ++i) {
            const ScenePlot& plot = result.plots[i];
            EXPECT_NEAR(plot.targetArea.value_or(-1), nets[i], 1e-9) << c.name << " " << i;
            EXPECT_NEAR(areaOf(plot.points), nets[i], 1e-9) << c.name << " " << i;
            EXPECT_NEAR(plot.roadDeductionSqFt.value_or(-1), 3000 - nets[i], 1e-9) << c.name;
            EXPECT_EQ(plot.roadGeometryApplied, nets[i] < 3000) << c.name << " " << i;
            EXPECT_EQ(*plot.preRoadPoints, network.plots[i].points) << c.name;
        }
    }
}

TEST(RoadRebuild, OutsideRoadTakesNothing) {
    RoadNetwork network = twoPlots();
    network.roads.push_back(
        storedRoad(network, {{-10, -20}, {110, -20}}, 5, 5, RoadLocation::outside));
    EXPECT_EQ(network.roads[0].points, offsetBand(*network.roads[0].centerline, 5, 5));
    const std::vector<int> indexes{0, 1};
    const RoadRebuildResult result = cutRoadsFromPlots(network, indexes);
    for (std::size_t i = 0; i < 2; ++i) {
        const ScenePlot& plot = result.plots[i];
        EXPECT_EQ(plot.points, network.plots[i].points);
        EXPECT_TRUE(plot.roadCutouts.empty());
        EXPECT_NEAR(plot.roadDeductionSqFt.value_or(-1), 0, 1e-12);
        EXPECT_NEAR(plot.targetArea.value_or(-1), 3000, 1e-9);
        EXPECT_FALSE(plot.roadGeometryApplied);
        EXPECT_NEAR(roadDeduction(network, static_cast<int>(i)), 0, 1e-12);
    }
}

TEST(RoadRebuild, WithoutRoadsRebuildLeavesThePlotsAndCuttingRestoresPreRoadShapes) {
    RoadNetwork network = twoPlots();
    // Plot A was cut by a road that has since been removed.
    network.plots[0].preRoadPoints = kLeftHalf;
    network.plots[0].points = {{0, 0}, {46, 0}, {46, 60}, {0, 60}};
    network.plots[0].roadCutouts = {{{46, 0}, {46, 60}, {56, 60}, {56, 0}}};
    network.plots[0].roadDeductionSqFt = 240;
    network.plots[0].roadGeometryApplied = true;

    const RoadRebuildResult untouched = rebuildCutPlots(network);
    EXPECT_EQ(untouched.plots[0].points, network.plots[0].points);
    EXPECT_EQ(untouched.plots[0].roadDeductionSqFt, 240);
    EXPECT_TRUE(untouched.roads.empty());

    const std::vector<int> indexes{0};
    const RoadRebuildResult restored = cutRoadsFromPlots(network, indexes);
    EXPECT_EQ(restored.plots[0].points, kLeftHalf);
    EXPECT_TRUE(restored.plots[0].roadCutouts.empty());
    EXPECT_NEAR(restored.plots[0].roadDeductionSqFt.value_or(-1), 0, 1e-12);
    EXPECT_FALSE(restored.plots[0].roadGeometryApplied);
    EXPECT_NEAR(restored.plots[0].targetArea.value_or(-1), 3000, 1e-9);
    // Plot B was not listed and is left exactly as it was.
    EXPECT_EQ(restored.plots[1].points, kRightHalf);
    EXPECT_FALSE(restored.plots[1].preRoadPoints);
    EXPECT_FALSE(restored.plots[1].targetArea);
}

TEST(RoadRebuild, RebuildTakesOnlyPlotsThatHavePreRoadPoints) {
    RoadNetwork network = twoPlots();
    network.roads.push_back(storedRoad(network, {{50, 0}, {50, 60}}, 4, 6));
    // No plot has pre-road points yet: nothing to rebuild.
    const RoadRebuildResult none = rebuildCutPlots(network);
    EXPECT_EQ(none.plots[0].points, kLeftHalf);
    EXPECT_EQ(none.plots[1].points, kRightHalf);
    // Plot B has them (even an empty list counts as present; it starts from that shape).
    network.plots[1].preRoadPoints = kRightHalf;
    const RoadRebuildResult some = rebuildCutPlots(network);
    EXPECT_EQ(some.plots[0].points, kLeftHalf);
    EXPECT_NEAR(areaOf(some.plots[1].points), 2640, 1e-9);
    network.plots[0].preRoadPoints = std::vector<PlanePoint>{};
    const RoadRebuildResult empty = rebuildCutPlots(network);
    EXPECT_TRUE(empty.plots[0].points.empty());
    EXPECT_NEAR(empty.plots[0].grossAllocatedArea.value_or(-1), 0, 1e-12);
}

TEST(RoadRebuild, ListedIndexesOutsideThePlotListAreSkipped) {
    RoadNetwork network = twoPlots();
    network.roads.push_back(storedRoad(network, {{-0.3, 30}, {100.3, 30}}, 5, 5));
    const std::vector<int> indexes{-1, 7, 1};
    const RoadRebuildResult result = cutRoadsFromPlots(network, indexes);
    EXPECT_FALSE(result.plots[0].preRoadPoints);
    EXPECT_NEAR(result.plots[1].targetArea.value_or(-1), 2500, 1e-9);
    EXPECT_EQ(roadDeduction(network, -1), 0);
    EXPECT_EQ(roadDeduction(network, 2), 0);
}

TEST(RoadRebuild, GrossTargetAreaComesFromAllocationThenTarget) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::optional<double> allocation, target, grossTarget, expected;
    };
    const Case cases[] = {
        {"allocation", 1200, 2000, 1500, 1200},
        {"zero allocation: old target", 0, 2000, 1500, 2000},
        {"NaN allocation, no target: old gross target", nan, std::nullopt, 1500, 1500},
        {"nothing", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        RoadNetwork network = twoPlots();
        network.roads.push_back(storedRoad(network, {{-0.3, 30}, {100.3, 30}}, 5, 5));
        network.plots[0].allocationSqFt = c.allocation;
        network.plots[0].targetArea = c.target;
        network.plots[0].grossTargetArea = c.grossTarget;
        network.plots[0].areaLocked = true;
        const std::vector<int> indexes{0};
        const ScenePlot plot = cutRoadsFromPlots(network, indexes).plots[0];
        EXPECT_EQ(plot.grossTargetArea.has_value(), c.expected.has_value()) << c.name;
        if (c.expected) {
            EXPECT_EQ(*plot.grossTargetArea, *c.expected) << c.name;
        }
        EXPECT_NEAR(plot.targetArea.value_or(-1), 2500, 1e-9) << c.name;
        EXPECT_TRUE(plot.areaLocked) << c.name;
        EXPECT_EQ(plot.allocationSqFt.has_value(), c.allocation.has_value()) << c.name;
    }
}

TEST(RoadRebuild, ABandIsACutOutOnlyWhereItTakesMoreThanAThousandthOfASquareFoot) {
    // A band x -10 .. reach, y 10 .. 20 over plot A (x 0 .. 50): it shares 10 * reach sq ft.
    struct Case {
        const char* name;
        double reach;
        bool cutout;
    };
    const Case cases[] = {
        {"apart", -1, false},
        {"touching", 0, false},
        {"half a thousandth", 0.00005, false},
        {"two thousandths", 0.0002, true},
        {"a strip", 2, true},
        {"across the plot", 60, true},
    };
    for (const Case& c : cases) {
        RoadNetwork network = twoPlots();
        RoadModel road = roadOf({{-10, 15}, {c.reach, 15}}, 5, 5);
        road.points = {{-10, 10}, {c.reach, 10}, {c.reach, 20}, {-10, 20}};
        network.roads.push_back(road);
        const std::vector<int> indexes{0, 1};
        const RoadRebuildResult result = cutRoadsFromPlots(network, indexes);
        const ScenePlot& plot = result.plots[0];
        ASSERT_EQ(plot.roadCutouts.size(), c.cutout ? 1u : 0u) << c.name;
        if (c.cutout) {
            EXPECT_EQ(plot.roadCutouts[0], road.points) << c.name;
        }
        const double shared = std::clamp(c.reach, 0.0, 50.0) * 10;
        EXPECT_NEAR(plot.roadDeductionSqFt.value_or(-1), shared, 1e-9) << c.name;
        // Plot B (from x 50) gets the band only when it reaches past x 50.
        EXPECT_EQ(result.plots[1].roadCutouts.size(), c.reach > 50 ? 1u : 0u) << c.name;
    }
}

TEST(RoadDeduction, CrossingSectionsOfOneNetworkCountTheirCommonGroundOnce) {
    // Sections of one network over plot A (x 0 .. 50, y 0 .. 60), each a rectangle, taken one
    // more at a time: the deduction is the area of their union within the plot, however many
    // sections overlap there (four and fewer are measured by their pieces, more by an overlay).
    struct Section {
        double x0, y0, x1, y1;
    };
    const Section sections[] = {
        {20, -5, 30, 65},  // vertical, 10 wide: 600
        {-5, 20, 55, 30},  // horizontal, 10 high: adds 500 - 100 = 400
        {25, -5, 35, 65},  // vertical, over the first's right half: adds 600 - 300 - 50 = 250
        {-5, 25, 55, 35},  // horizontal, over the second's top half: adds 500 - 250 - 75 = 175
        {10, 10, 40, 40},  // a square over every crossing: adds 900 - (450 + 450 - 225) = 225
        {-5, 50, 55, 55},  // a strip across the verticals only: adds 250 - 75 = 175
    };
    const double unions[] = {600, 1000, 1250, 1425, 1650, 1825};
    for (std::size_t count = 1; count <= std::size(sections); ++count) {
        RoadNetwork network = networkOf({plotOf("A", kLeftHalf)}, {});
        for (std::size_t k = 0; k < count; ++k) {
            const Section& s = sections[k];
            RoadModel road = roadOf({{s.x0, (s.y0 + s.y1) / 2}, {s.x1, (s.y0 + s.y1) / 2}}, 0, 0);
            road.points = {{s.x0, s.y0}, {s.x1, s.y0}, {s.x1, s.y1}, {s.x0, s.y1}};
            road.networkGroup = "NET";
            network.roads.push_back(road);
        }
        EXPECT_NEAR(roadDeduction(network, 0), unions[count - 1], 1e-9) << count << " sections";
        const std::vector<int> indexes{0};
        const ScenePlot plot = cutRoadsFromPlots(network, indexes).plots[0];
        EXPECT_NEAR(plot.roadDeductionSqFt.value_or(-1), unions[count - 1], 1e-9) << count;
        EXPECT_EQ(plot.roadCutouts.size(), count) << count;
    }
}

TEST(RoadDeduction, JunctionOfOneNetworkIsCountedOnce) {
    // A horizontal road (y 25..35) and a vertical one (x 45..55) cross at (50, 30), on the edge
    // between the two plots. Each plot holds 500 of the first and 300 of the second; their
    // 100 sq ft crossing is counted twice unless both roads belong to one network, when each plot
    // around the junction gives back half of it.
    using Line = std::vector<PlanePoint>;
    const Line h{{0, 30}, {50, 30}, {100, 30}};
    const Line v{{50, 0}, {50, 30}, {50, 60}};
    struct Case {
        const char* name;
        std::optional<std::string> groupH, groupV;
        Line h, v;
        double perPlot;
    };
    const Case cases[] = {
        {"one network", "N", "N", h, v, 750},
        {"no network", std::nullopt, std::nullopt, h, v, 800},
        {"one road without network", "N", std::nullopt, h, v, 800},
        {"different networks", "N", "M", h, v, 800},
        // The centre lines cross between their points: they meet where they cross.
        {"crossing between their points", "N", "N", {{0, 30}, {100, 30}}, {{50, 0}, {50, 60}}, 750},
        // The vertical road stops 0.3 ft short of the other's centre line, inside its band: the
        // sections of one network still cover their ground once, 5 x 25 sq ft of the vertical
        // road in each plot outside the other band.
        {"centre lines 0.3 ft apart", "N", "N", h, {{50, 0}, {50, 29.7}}, 500 + 5 * 25},
    };
    for (const Case& c : cases) {
        RoadNetwork network = twoPlots();
        network.roads.push_back(storedRoad(network, c.h, 5, 5));
        network.roads.push_back(storedRoad(network, c.v, 5, 5));
        network.roads[0].networkGroup = c.groupH;
        network.roads[1].networkGroup = c.groupV;
        for (const int i : {0, 1}) {
            EXPECT_NEAR(roadDeduction(network, i), c.perPlot, 1e-6) << c.name << " plot " << i;
        }
    }
    // One plot holding the whole junction gives back the whole second count.
    RoadNetwork whole = networkOf({plotOf("M", kMain)}, {});
    whole.roads.push_back(storedRoad(whole, {{0, 30}, {50, 30}, {100, 30}}, 5, 5));
    whole.roads.push_back(storedRoad(whole, {{50, 0}, {50, 30}, {50, 60}}, 5, 5));
    whole.roads[0].networkGroup = "N";
    whole.roads[1].networkGroup = "N";
    EXPECT_NEAR(roadDeduction(whole, 0), 1000 + 600 - 100, 1e-6);
}

TEST(RoadDeduction, JunctionOnASharedSideIsCountedOnceWhenThePlotsAreCut) {
    // The vertical road runs along the side the two plots share, so cutting trims the junction
    // out of both plots; their shapes before roads still share its second count.
    RoadNetwork network = twoPlots();
    network.roads.push_back(storedRoad(network, {{0, 30}, {50, 30}, {100, 30}}, 5, 5));
    network.roads.push_back(storedRoad(network, {{50, 0}, {50, 30}, {50, 60}}, 5, 5));
    network.roads[0].networkGroup = "N";
    network.roads[1].networkGroup = "N";
    const std::vector<int> both{0, 1};
    const RoadRebuildResult result = cutRoadsFromPlots(network, both);
    double total = 0;
    for (const ScenePlot& plot : result.plots) {
        EXPECT_NEAR(plot.roadDeductionSqFt.value_or(-1), 750, 1e-6);
        total += plot.roadDeductionSqFt.value_or(0);
    }
    // 1000 + 600 of the two bands, their 100 sq ft crossing once.
    EXPECT_NEAR(total, 1500, 1e-6);
}

TEST(RoadDeduction, CappedAtTheGrossAreaAndSkipsDegenerateRoads) {
    // Two identical roads without a network cover all of plot A: 2 x 3000 is capped at 3000.
    RoadNetwork network = twoPlots();
    network.roads.push_back(storedRoad(network, {{25, 0}, {25, 60}}, 30, 30));
    network.roads.push_back(network.roads[0]);
    EXPECT_NEAR(roadDeduction(network, 0), 3000, 1e-6);
    const std::vector<int> indexes{0};
    const ScenePlot plot = cutRoadsFromPlots(network, indexes).plots[0];
    EXPECT_NEAR(plot.targetArea.value_or(-1), 0, 1e-9);
    EXPECT_NEAR(plot.roadDeductionSqFt.value_or(-1), 3000, 1e-6);
    EXPECT_NEAR(plot.grossAllocatedArea.value_or(-1), 3000, 1e-9);

    // A road whose stored polygon has fewer than 3 points takes nothing and is no cut-out.
    RoadNetwork thin = twoPlots();
    RoadModel road = roadOf({{-0.3, 30}, {100.3, 30}}, 5, 5);
    road.points = {{0, 30}, {100, 30}};
    thin.roads.push_back(road);
    const std::vector<int> both{0, 1};
    const RoadRebuildResult result = cutRoadsFromPlots(thin, both);
    for (const ScenePlot& p : result.plots) {
        EXPECT_TRUE(p.roadCutouts.empty());
        EXPECT_NEAR(p.roadDeductionSqFt.value_or(-1), 0, 1e-12);
        EXPECT_FALSE(p.roadGeometryApplied);
    }
}

TEST(RoadRebuild, CurveRoadsAreRefittedFromTheirCentreLine) {
    // On a boundary without curved sides the band fit changes nothing, so the refitted polygon is
    // the plain band of the centre line; the stored (stale) polygon is replaced.
    RoadNetwork network = twoPlots();
    RoadModel curve = roadOf({{10, 0}, {40, 0}}, 3, 0);
    curve.followsBoundaryCurve = true;
    curve.points = {{0, 0}, {1, 0}, {1, 1}};
    RoadModel empty = roadOf({}, 3, 0);
    empty.followsBoundaryCurve = true;
    empty.points = {{0, 0}, {1, 0}, {1, 1}};
    RoadModel outside = curve;
    outside.location = RoadLocation::outside;
    network.roads = {curve, empty, outside};
    const std::vector<int> none;
    const RoadRebuildResult result = cutRoadsFromPlots(network, none);
    ASSERT_EQ(result.roads.size(), 3u);
    EXPECT_EQ(result.roads[0].points, offsetBand(*curve.centerline, 3, 0));
    ASSERT_TRUE(result.roads[0].renderedCenterline);
    EXPECT_EQ(*result.roads[0].renderedCenterline, *curve.centerline);
    EXPECT_TRUE(result.roads[1].points.empty());
    EXPECT_EQ(result.roads[2].points, outside.points);  // outside roads are never refitted
    EXPECT_FALSE(result.roads[2].renderedCenterline);
}

TEST(RoadImpact, LandGivenBackByDeletingShorteningOrWidening) {
    RoadNetwork network = twoPlots();
    const RoadModel road = storedRoad(network, {{50, 0}, {50, 60}}, 4, 6);
    network.roads.push_back(road);
    const std::vector<int> indexes{0, 1};
    RoadRebuildResult cut = cutRoadsFromPlots(network, indexes);
    network.plots = cut.plots;  // A keeps 2760, B 2640

    RoadModel shortened = roadOf({{50, 0}, {50, 30}}, 4, 6);
    RoadModel widened = roadOf({{50, 0}, {50, 60}}, 6, 8);
    struct Case {
        const char* name;
        std::vector<RoadModel> roads;
        std::vector<double> gains;  // A, B; only gains above 0.01 are listed
    };
    const Case cases[] = {
        {"deleted", {}, {240, 360}},
        {"shortened to half", {shortened}, {120, 180}},
        {"widened", {widened}, {}},
        {"unchanged", {road}, {}},
    };
    for (const Case& c : cases) {
        const RoadImpact impact = roadImpact(network, road, c.roads);
        ASSERT_EQ(impact.gains.size(), c.gains.size()) << c.name;
        double total = 0;
        for (std::size_t i = 0; i < c.gains.size(); ++i) {
            EXPECT_NEAR(impact.gains[i].areaGain, c.gains[i], 1e-9) << c.name;
            EXPECT_EQ(impact.gains[i].plotIndex, static_cast<int>(i)) << c.name;
            EXPECT_EQ(impact.gains[i].plotId, i == 0 ? "A" : "B") << c.name;
            total += c.gains[i];
        }
        EXPECT_NEAR(impact.totalGain, total, 1e-9) << c.name;
        // The mean of the band's corners (46, 0), (46, 60), (56, 60), (56, 0).
        EXPECT_NEAR(impact.centre.x, 51, 1e-12) << c.name;
        EXPECT_NEAR(impact.centre.y, 30, 1e-12) << c.name;
    }
}

TEST(RoadImpact, CentreFallsBackToTheCentreLineAndPlotsWithoutPreRoadPointsGainNothing) {
    const RoadNetwork network = twoPlots();
    RoadModel road = roadOf({{50, 0}, {50, 60}}, 4, 6);
    const RoadImpact fromLine = roadImpact(network, road, {});
    EXPECT_EQ(fromLine.centre, (PlanePoint{50, 30}));
    EXPECT_TRUE(fromLine.gains.empty());  // no plot has pre-road points
    EXPECT_EQ(fromLine.totalGain, 0);
    road.centerline.reset();
    EXPECT_EQ(roadImpact(network, road, {}).centre, (PlanePoint{0, 0}));

    ScenePlot plot = plotOf("A", {{0, 0}, {46, 0}, {46, 60}, {0, 60}});
    EXPECT_EQ(plotAfterRoads(network, plot, {}), plot.points);
    plot.preRoadPoints = kLeftHalf;
    EXPECT_EQ(plotAfterRoads(network, plot, {}), kLeftHalf);
    // Outside roads cut too when they run along the plot.
    const RoadModel outside = roadOf({{50, 0}, {50, 60}}, 4, 6, RoadLocation::outside);
    const std::vector<RoadModel> roads{outside};
    EXPECT_NEAR(areaOf(plotAfterRoads(network, plot, roads)), 2760, 1e-9);
}

TEST(RoadRebuild, RoadAlongACurvedSideReplacesThePlotsCurvedEdge) {
    // The bottom side bulges 8 ft outwards (a parabola); plot A stands on its first half. A road
    // follows the curve from a tenth to four tenths of the side, 6 ft wide on the plot's side.
    RoadNetwork network = networkOf({}, {});
    EdgeCurve curve;
    curve.type = CurveType::parabolic;
    curve.sagitta = -8;
    network.boundary.curves[0] = curve;
    const auto side = network.boundary.edgeCurve(0, kMain[0], kMain[1]);
    ASSERT_TRUE(side);
    const PlanePoint middle = side->pointAt(0.5);
    network.plots = {plotOf("A", {{0, 0}, middle, {50, 60}, {0, 60}}),
                     plotOf("B", {middle, {100, 0}, {100, 60}, {50, 60}})};
    std::vector<PlanePoint> centreline;
    for (int i = 0; i <= 12; ++i) centreline.push_back(side->pointAt(0.1 + 0.3 * i / 12));
    RoadModel road = roadOf(centreline, 6, 0);
    road.followsBoundaryCurve = true;
    network.roads = {road};

    const std::vector<int> indexes{0, 1};
    const RoadRebuildResult result = cutRoadsFromPlots(network, indexes);
    // The road's polygon is its band along the curve.
    ASSERT_EQ(result.roads[0].points.size(), 2 * centreline.size());
    ASSERT_TRUE(result.roads[0].renderedCenterline);

    const ScenePlot& a = result.plots[0];
    // A's curved edge gave way to the band's inner line: its first 13 points are the centre
    // line moved 6 ft inwards, followed by A's two far corners.
    ASSERT_EQ(a.points.size(), centreline.size() + 2);
    for (std::size_t i = 0; i < centreline.size(); ++i) {
        EXPECT_NEAR(a.points[i].x, result.roads[0].points[i].x, 1e-9);
        EXPECT_NEAR(a.points[i].y, result.roads[0].points[i].y, 1e-9);
    }
    EXPECT_EQ(a.points[centreline.size()], (PlanePoint{50, 60}));
    EXPECT_EQ(a.points[centreline.size() + 1], (PlanePoint{0, 60}));
    // Gross area follows the curve; the net area is the area of the new outline.
    EXPECT_GT(*a.grossAllocatedArea, 3000 + 100);
    EXPECT_NEAR(*a.targetArea, areaOf(a.points), 1e-6);
    EXPECT_NEAR(*a.roadDeductionSqFt, *a.grossAllocatedArea - areaOf(a.points), 1e-6);
    EXPECT_TRUE(a.roadGeometryApplied);
    ASSERT_EQ(a.roadCutouts.size(), 1u);
    EXPECT_EQ(a.roadCutouts[0], result.roads[0].points);

    // B does not reach the road's stretch of the side: nothing is cut or deducted.
    const ScenePlot& b = result.plots[1];
    EXPECT_EQ(b.points, network.plots[1].points);
    EXPECT_NEAR(*b.roadDeductionSqFt, 0, 1e-9);
    EXPECT_TRUE(b.roadCutouts.empty());
}

TEST(RoadRebuild, DegenerateRoadsTakeNothing) {
    // Each road is stored with the band the engine makes of it; none of them has any area.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<PlanePoint> centreline;
        double left, right;
    };
    const Case cases[] = {
        {"zero width across", {{-0.3, 30}, {100.3, 30}}, 0, 0},
        {"zero width on the shared edge", {{50, 0}, {50, 60}}, 0, 0},
        {"NaN and negative widths", {{50, 0}, {50, 60}}, nan, -3},
        {"single point", {{20, 20}}, 5, 5},
        {"no points", {}, 5, 5},
    };
    for (const Case& c : cases) {
        RoadNetwork network = twoPlots();
        network.roads.push_back(storedRoad(network, c.centreline, c.left, c.right));
        const std::vector<int> indexes{0, 1};
        const RoadRebuildResult result = cutRoadsFromPlots(network, indexes);
        for (std::size_t i = 0; i < 2; ++i) {
            const ScenePlot& plot = result.plots[i];
            EXPECT_EQ(plot.points, network.plots[i].points) << c.name;
            EXPECT_TRUE(plot.roadCutouts.empty()) << c.name;
            EXPECT_NEAR(plot.roadDeductionSqFt.value_or(-1), 0, 1e-9) << c.name;
            EXPECT_NEAR(plot.targetArea.value_or(-1), 3000, 1e-9) << c.name;
            EXPECT_FALSE(plot.roadGeometryApplied) << c.name;
        }
        const RoadImpact impact = roadImpact(network, network.roads[0], {});
        EXPECT_TRUE(impact.gains.empty()) << c.name;
    }
}

}  // namespace
}  // namespace quillmark::freeform
