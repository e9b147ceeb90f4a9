// Cutting the band of a road that runs along a plot edge: trims, notches and the cases that cut
// nothing.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "freeform/road_engine/road_network.h"
#include "road_fixtures.h"

namespace quillmark::freeform {
namespace {

using namespace road_test;

void expectPoints(const std::vector<PlanePoint>& actual, const std::vector<PlanePoint>& expected,
                  const char* name) {
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << name << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << name << " point " << i;
    }
}

TEST(CutEdgeRoad, RoadOnASharedEdgeCutsEachSideByItsOwnWidth) {
    // The road runs up the shared edge x = 50 with 4 ft on its left (-x, the left plot) and 6 ft
    // on its right. Over the whole edge the plots are trimmed by the offset line; over part of it
    // they get a rectangular notch.
    struct Case {
        const char* name;
        std::vector<PlanePoint> plot;
        std::vector<PlanePoint> centreline;
        std::vector<PlanePoint> expected;
        double area;
    };
    const Case cases[] = {
        {"left plot, whole edge",
         kLeftHalf,
         {{50, 0}, {50, 60}},
         {{0, 0}, {46, 0}, {46, 60}, {0, 60}},
         3000 - 4 * 60},
        {"right plot, whole edge",
         kRightHalf,
         {{50, 0}, {50, 60}},
         {{56, 0}, {100, 0}, {100, 60}, {56, 60}},
         3000 - 6 * 60},
        {"left plot, whole edge, road run downwards",
         kLeftHalf,
         {{50, 60}, {50, 30}, {50, 0}},
         {{0, 0}, {44, 0}, {44, 60}, {0, 60}},
         3000 - 6 * 60},
        {"left plot, part of the edge",
         kLeftHalf,
         {{50, 10}, {50, 40}},
         {{50, 10}, {46, 10}, {46, 40}, {50, 40}, {50, 60}, {0, 60}, {0, 0}, {50, 0}},
         3000 - 4 * 30},
        {"right plot, part of the edge",
         kRightHalf,
         {{50, 10}, {50, 40}},
         {{50, 40}, {56, 40}, {56, 10}, {50, 10}, {50, 0}, {100, 0}, {100, 60}, {50, 60}},
         3000 - 6 * 30},
    };
    for (const Case& c : cases) {
        const RoadModel road = roadOf(c.centreline, 4, 6);
        const auto cut = cutEdgeRoad(c.plot, road);
        expectPoints(cut, c.expected, c.name);
        EXPECT_NEAR(areaOf(cut), c.area, 1e-9) << c.name;
    }
}

TEST(CutEdgeRoad, OneSidedRoadCutsOnlyThePlotOnItsSide) {
    const RoadModel road = roadOf({{50, 0}, {50, 60}}, 8, 0);
    expectPoints(cutEdgeRoad(kRightHalf, road), kRightHalf, "right plot");
    expectPoints(cutEdgeRoad(kLeftHalf, road), {{0, 0}, {42, 0}, {42, 60}, {0, 60}}, "left plot");
}

TEST(CutEdgeRoad, OverlapMustBeHalfAFoot) {
    // A 10 ft square; the road runs along its bottom edge from x = 9.5 (0.5 ft on the edge) or
    // x = 9.51 (0.49 ft) outwards, 2 ft wide on the square's side.
    const std::vector<PlanePoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const auto half = cutEdgeRoad(square, roadOf({{9.5, 0}, {12, 0}}, 2, 2));
    // The notch reaches the corner (10, 0): the outline goes straight up the right side, with no
    // zero-width spike down to the corner and back.
    expectPoints(half, {{9.5, 0}, {9.5, 2}, {10, 2}, {10, 10}, {0, 10}, {0, 0}}, "0.5 ft");
    EXPECT_NEAR(areaOf(half), 100 - 0.5 * 2, 1e-9);
    expectPoints(cutEdgeRoad(square, roadOf({{9.51, 0}, {12, 0}}, 2, 2)), square, "0.49 ft");
}

TEST(CutEdgeRoad, NothingIsCutForDegenerateOrUnrelatedRoads) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RoadModel noCentreline = roadOf({}, 4, 4);
    noCentreline.centerline.reset();
    struct Case {
        const char* name;
        std::vector<PlanePoint> plot;
        RoadModel road;
    };
    const Case cases[] = {
        {"no centre line", kLeftHalf, noCentreline},
        {"empty centre line", kLeftHalf, roadOf({}, 4, 4)},
        {"single point", kLeftHalf, roadOf({{50, 10}}, 4, 4)},
        {"zero width", kLeftHalf, roadOf({{50, 0}, {50, 60}}, 0, 6)},
        {"width of 0.001", kLeftHalf, roadOf({{50, 0}, {50, 60}}, 0.001, 6)},
        {"NaN width", kLeftHalf, roadOf({{50, 0}, {50, 60}}, nan, 6)},
        {"negative width", kLeftHalf, roadOf({{50, 0}, {50, 60}}, -4, 6)},
        {"road across the plot", kLeftHalf, roadOf({{0, 30}, {100, 30}}, 5, 5)},
        {"road 0.2 ft off the edge", kLeftHalf, roadOf({{50.2, 0}, {50.2, 60}}, 4, 6)},
        {"plot of two points", {{0, 0}, {50, 0}}, roadOf({{0, 0}, {50, 0}}, 4, 4)},
        {"no plot", {}, roadOf({{0, 0}, {50, 0}}, 4, 4)},
    };
    for (const Case& c : cases) {
        expectPoints(cutEdgeRoad(c.plot, c.road), c.plot, c.name);
    }
}

TEST(CutEdgeRoad, TrimThatLeavesTooLittleKeepsThePlot) {
    // A 2 ft wide plot along the road, which takes 6 ft on its side: nothing of it would stay.
    const std::vector<PlanePoint> strip{{48, 0}, {50, 0}, {50, 60}, {48, 60}};
    expectPoints(cutEdgeRoad(strip, roadOf({{50, 0}, {50, 60}}, 6, 6)), strip, "thin plot");
}

TEST(InsertOnOutline, VertexFootOrTooFar) {
    struct Case {
        const char* name;
        PlanePoint point;
        int index;
        std::vector<PlanePoint> polygon;
    };
    const Case cases[] = {
        {"near a vertex", {50.1, 0.05}, 1, kLeftHalf},
        {"on an edge", {20, 0}, 1, {{0, 0}, {20, 0}, {50, 0}, {50, 60}, {0, 60}}},
        {"0.3 ft off the last edge", {-0.3, 30}, 4, {{0, 0}, {50, 0}, {50, 60}, {0, 60}, {0, 30}}},
        {"0.4 ft off", {20, -0.4}, -1, kLeftHalf},
    };
    for (const Case& c : cases) {
        const OutlineInsertion result = insertOnOutline(kLeftHalf, c.point);
        EXPECT_EQ(result.index, c.index) << c.name;
        expectPoints(result.polygon, c.polygon, c.name);
    }
    EXPECT_EQ(insertOnOutline(std::vector<PlanePoint>{}, {1, 1}).index, -1);
}

}  // namespace
}  // namespace quillmark::freeform
