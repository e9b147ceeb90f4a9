// Road bands: plain and fitted bands, squared ends and the one-sided boundary strip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "freeform/road_engine/road_network.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "road_fixtures.h"

namespace quillmark::freeform {
namespace {

using namespace road_test;

void expectPoints(const std::vector<PlanePoint>& actual, const std::vector<PlanePoint>& expected,
                  double tolerance = 1e-9) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
    }
}

TEST(RoadBand, InsideBandAcrossThePlotIsSquaredOntoTheBoundaryAndPulledInside) {
    // The centre line overshoots both side edges by 0.3 ft; its band is squared onto x = 0 and
    // x = 100 and keeps its 10 ft width: 100 x 10 = 1000 sq ft.
    const auto network = networkOf({}, {});
    const std::vector<PlanePoint> line{{-0.3, 30}, {100.3, 30}};
    const auto band = roadBand(network, line, false, RoadLocation::inside, 5, 5);
    expectPoints(band, {{0, 35}, {100, 35}, {100, 25}, {0, 25}});
    EXPECT_NEAR(areaOf(band), 1000, 1e-9);
}

TEST(RoadBand, OutsideBandIsNeverChanged) {
    const auto network = networkOf({}, {});
    const std::vector<PlanePoint> line{{-10, -20}, {110, -20}};
    const auto band = roadBand(network, line, false, RoadLocation::outside, 5, 5);
    expectPoints(band, offsetBand(line, 5, 5));
    expectPoints(band, {{-10, -15}, {110, -15}, {110, -25}, {-10, -25}});
}

TEST(RoadBand, InsideBandCrossingTheBoundaryEndsOnTheOutline) {
    // A road leaving the plot through its right side, 30 ft beyond it (too far to square): every
    // band point ends inside or on the outline, the two far corners where their side lines
    // cross x = 100, so the band keeps its width up to the boundary.
    const auto network = networkOf({}, {});
    const std::vector<PlanePoint> line{{20, 30}, {130, 40}};
    const auto band = roadBand(network, line, false, RoadLocation::inside, 3, 3);
    ASSERT_FALSE(band.empty());
    for (const PlanePoint p : band) {
        EXPECT_TRUE(pointInPolygon(kMain, p, 1e-6, true)) << p.x << "," << p.y;
    }
    // The band cut along x = 100: its start corners and the two points where its side lines
    // (rising 10 ft over the road's 110 ft) cross the boundary, in any order around.
    ASSERT_EQ(band.size(), 4u);
    const auto plain = offsetBand(line, 3, 3);
    const std::vector<PlanePoint> corners{plain[0],
                                          {100, plain[0].y + (100 - plain[0].x) * 10 / 110},
                                          {100, plain[3].y + (100 - plain[3].x) * 10 / 110},
                                          plain[3]};
    for (const PlanePoint corner : corners) {
        EXPECT_TRUE(std::ranges::any_of(band,
                                        [&](PlanePoint p) {
                                            return std::abs(p.x - corner.x) < 1e-9 &&
                                                   std::abs(p.y - corner.y) < 1e-9;
                                        }))
            << corner.x << "," << corner.y;
    }
    EXPECT_NEAR(std::abs(signedPolygonArea(band)), std::abs(signedPolygonArea(corners)), 1e-9);
}

TEST(RoadBand, WidthsThatAreNaNOrNegativeCountAsZero) {
    const auto network = networkOf({}, {});
    const std::vector<PlanePoint> line{{10, 30}, {40, 30}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto band = roadBand(network, line, false, RoadLocation::outside, nan, -4);
    expectPoints(band, {{10, 30}, {40, 30}, {40, 30}, {10, 30}});
}

TEST(RoadBand, DegenerateCentreLinesGiveAnEmptyBand) {
    const auto network = networkOf({}, {});
    for (const auto& line : {std::vector<PlanePoint>{}, std::vector<PlanePoint>{{10, 10}}}) {
        for (const auto location : {RoadLocation::inside, RoadLocation::outside}) {
            EXPECT_TRUE(roadBand(network, line, false, location, 5, 5).empty());
            EXPECT_TRUE(roadBand(network, line, true, location, 5, 0).empty());
        }
    }
}

TEST(RoadBand, BoundaryAlignedOneSidedRoadIsTheStripOnItsSide) {
    // Along the bottom edge, overshooting by 0.3 ft at both ends. Left of (1, 0) is +y (inside);
    // the strip is squared to the side edges and pulled inside even though stored as outside.
    const auto network = networkOf({}, {});
    const std::vector<PlanePoint> line{{-0.3, 0}, {100.3, 0}};
    for (const auto location : {RoadLocation::inside, RoadLocation::outside}) {
        const auto strip = roadBand(network, line, true, location, 6, 0);
        expectPoints(strip, {{0, 6}, {100, 6}, {100, 0}, {0, 0}});
        EXPECT_NEAR(areaOf(strip), 600, 1e-9);
    }
    // The right-hand strip of the top edge run left to right: right of (1, 0) is -y (inside);
    // the centre line first, then the right offset reversed.
    const std::vector<PlanePoint> top{{0, 60}, {50, 60}, {100, 60}};
    const auto strip = roadBand(network, top, true, RoadLocation::inside, 0, 4);
    expectPoints(strip, {{0, 60}, {50, 60}, {100, 60}, {100, 56}, {50, 56}, {0, 56}});
}

TEST(RoadBand, BoundaryAlignedWithBothWidthsIsAnOrdinaryBand) {
    const auto network = networkOf({}, {});
    const std::vector<PlanePoint> line{{-10, -20}, {110, -20}};
    const auto band = roadBand(network, line, true, RoadLocation::outside, 5, 5);
    expectPoints(band, offsetBand(line, 5, 5));
}

TEST(RoadBand, SmoothCentreLineIsSmoothedFirst) {
    const auto network = networkOf({}, {});
    const std::vector<PlanePoint> line{{-50, -50}, {-40, -30}, {-20, -35}, {-10, -60}};
    const auto band = roadBand(network, line, false, RoadLocation::outside, 1, 1, true);
    EXPECT_EQ(band.size(), 2u * (3 * 12 + 1));
    expectPoints(band, offsetBand(smoothPolyline(line), 1, 1));
}

TEST(SquareBandEnd, CornersMeetASlantedSideOnItsLine) {
    // Right side slanted from (100, 0) to (120, 60); a horizontal road ends on it at (110, 30).
    // The corners (110, 35) and (110, 25) slide along the road onto that line, x = 100 + y / 3:
    // (111 2/3, 35) and (108 1/3, 25), so the road keeps its 10 ft width up to the side.
    const std::vector<PlanePoint> main{{0, 0}, {100, 0}, {120, 60}, {0, 60}};
    const auto network = networkOf({}, {}, main);
    // The start lies 30 ft from every side (beyond the 12 ft reach at zoom 1): not squared.
    const std::vector<PlanePoint> line{{30, 30}, {110, 30}};
    const auto band = roadBand(network, line, false, RoadLocation::inside, 5, 5);
    expectPoints(band, {{30, 35}, {100 + 35.0 / 3, 35}, {100 + 25.0 / 3, 25}, {30, 25}});
}

TEST(SquareBandEnd, ReachAndAngleLimits) {
    // Ends short of (or crossing) the right edge x = 100 at view zoom 40: the reach is
    // max(12 / 40, 0.35) = 0.35 ft. A road meeting the edge at a sine below 0.12 is left alone.
    struct Case {
        const char* name;
        PlanePoint neighbour;
        PlanePoint end;
        bool squared;
    };
    const double shallow = 0.1;  // sine of the road against the top edge
    const Case cases[] = {
        {"0.3 ft short", {50, 30}, {99.7, 30}, true},
        {"0.34 ft short", {50, 30}, {99.66, 30}, true},
        {"0.5 ft short", {50, 30}, {99.5, 30}, false},
        {"at the edge", {50, 30}, {100, 30}, true},
        // Towards the top edge y = 60 at a sine of 0.1, ending on it.
        {"too shallow",
         {60 - 40 * std::sqrt(1 - shallow * shallow) / shallow, 20},
         {60, 60},
         false},
    };
    for (const Case& c : cases) {
        const auto network = networkOf({}, {}, kMain, 40);
        const std::vector<PlanePoint> line{c.neighbour, c.end};
        std::vector<PlanePoint> band = offsetBand(line, 2, 2);
        const auto original = band;
        squareBandEnd(network, band, kMain, c.end, c.neighbour, 1, 2);
        if (c.squared) {
            EXPECT_NEAR(band[1].x, 100, 1e-9) << c.name;
            EXPECT_NEAR(band[2].x, 100, 1e-9) << c.name;
        } else {
            expectPoints(band, original);
        }
        // The start corners are never touched by squaring the far end.
        EXPECT_EQ(band[0], original[0]) << c.name;
        EXPECT_EQ(band[3], original[3]) << c.name;
    }
}

TEST(SquareBandEnd, TheEdgeMetMostSquarelyWinsAmongTheNearOnes) {
    // A vertical road ending 0.1 ft from both the bottom and the right side near the corner
    // (100, 0): the bottom side (sine 1) wins over the right side it runs along (sine 0).
    const auto network = networkOf({}, {});
    const std::vector<PlanePoint> line{{99.9, 30}, {99.9, 0.1}};
    auto band = offsetBand(line, 1, 1);
    squareBandEnd(network, band, kMain, line[1], line[0], 1, 2);
    EXPECT_NEAR(band[1].y, 0, 1e-9);
    EXPECT_NEAR(band[2].y, 0, 1e-9);
}

TEST(SquareBandEnd, PlotEdgesAreCandidatesAndCornerIndexesAreGuarded) {
    // A road ending on the inner edge x = 50 of a sub-plot (not on the boundary) is squared
    // there; corner indexes outside the band are ignored.
    const auto network = networkOf({plotOf("A", kLeftHalf)}, {});
    const std::vector<PlanePoint> line{{20, 30}, {49.9, 40}};
    auto band = offsetBand(line, 1, 1);
    const auto original = band;
    squareBandEnd(network, band, kMain, line[1], line[0], 1, 7);
    EXPECT_NEAR(band[1].x, 50, 1e-9);
    EXPECT_EQ(band[2], original[2]);
    EXPECT_EQ(band[0], original[0]);
}

TEST(FitBandEnds, RefusesShortInputAndSquaresBothEndsInOrder) {
    const auto network = networkOf({}, {});
    const std::vector<PlanePoint> line{{-0.2, 30}, {100.2, 30}};
    const auto band = offsetBand(line, 5, 5);
    // Short centre line, short band or short polygon: unchanged.
    expectPoints(fitBandEnds(network, band, std::vector<PlanePoint>{line[0]}, kMain), band);
    expectPoints(
        fitBandEnds(network, std::vector<PlanePoint>(band.begin(), band.begin() + 3), line, kMain),
        std::vector<PlanePoint>(band.begin(), band.begin() + 3));
    expectPoints(
        fitBandEnds(network, band, line, std::vector<PlanePoint>(kMain.begin(), kMain.begin() + 2)),
        band);
    expectPoints(fitBandEnds(network, band, line, kMain), {{0, 35}, {100, 35}, {100, 25}, {0, 25}});
}

TEST(FitBandInside, WithoutASolvedBoundaryTheBandIsUnchanged) {
    auto network = networkOf({}, {});
    network.boundary.exactPoints.clear();
    const std::vector<PlanePoint> line{{-30, 30}, {130, 30}};
    const auto band = offsetBand(line, 5, 5);
    expectPoints(fitBandInside(network, band, line), band);
    EXPECT_TRUE(boundaryOutline(network).empty());
    EXPECT_EQ(nearestOutlinePoint(network, {7, 8}), (PlanePoint{7, 8}));
}

TEST(FitBandInside, PointsPulledOntoTheSameOutlinePointAreDroppedOnce) {
    // A band far outside the corner region collapses onto the corner (100, 60): repeated points
    // within 0.001 ft of their predecessor are dropped.
    const auto network = networkOf({}, {}, kMain, 1);
    const std::vector<PlanePoint> line{{200, 200}, {300, 300}};
    const auto band = offsetBand(line, 1, 1);
    const auto fitted = fitBandInside(network, band, line);
    expectPoints(fitted, {{100, 60}});
}

TEST(RoadGeometryHelpers, ProjectionAndNearestOutlinePoint) {
    struct Case {
        PlanePoint p, a, b, foot;
    };
    const Case cases[] = {
        {{3, 4}, {0, 0}, {10, 0}, {3, 0}},
        {{-5, 4}, {0, 0}, {10, 0}, {-5, 0}},  // beyond the segment: the infinite line
        {{1, 1}, {0, 0}, {2, 2}, {1, 1}},
        {{5, 5}, {2, 2}, {2, 2}, {2, 2}},  // a zero-length line gives its point
    };
    for (const Case& c : cases) {
        const PlanePoint foot = projectOntoLine(c.p, c.a, c.b);
        EXPECT_NEAR(foot.x, c.foot.x, 1e-12);
        EXPECT_NEAR(foot.y, c.foot.y, 1e-12);
    }
    const auto network = networkOf({}, {});
    EXPECT_EQ(nearestOutlinePoint(network, {50, -7}), (PlanePoint{50, 0}));
    EXPECT_EQ(nearestOutlinePoint(network, {130, 90}), (PlanePoint{100, 60}));
    EXPECT_EQ(nearestOutlinePoint(network, {10, 55}), (PlanePoint{10, 60}));
}

TEST(RoadGeometryHelpers, BoundaryOutlineFollowsCurvedSidesByTheDegree) {
    auto network = networkOf({}, {});
    EdgeCurve curve;
    curve.type = CurveType::arc;
    curve.sagitta = -10;
    network.boundary.curves[0] = curve;
    const auto outline = boundaryOutline(network);
    // The bottom side is an arc of about 45 degrees (chord 100, height 10): some 45 one-degree
    // samples, against 6 or 7 at the default 7.5 degree step; the other sides stay straight.
    EXPECT_GE(outline.size(), 3u + 45u);
    EXPECT_LE(outline.size(), 3u + 48u);
    EXPECT_GT(outline.size(), network.boundary.outline(kMain).size() + 30);
    EXPECT_TRUE(std::find(outline.begin(), outline.end(), PlanePoint{100, 60}) != outline.end());
}

TEST(RoadGeometryHelpers, PreRoadOutlineAndSquaringZoom) {
    ScenePlot plot = plotOf("A", kLeftHalf);
    EXPECT_EQ(preRoadOutline(plot), kLeftHalf);
    plot.preRoadPoints = std::vector<PlanePoint>{};
    EXPECT_EQ(preRoadOutline(plot), kLeftHalf);
    plot.preRoadPoints = kMain;
    EXPECT_EQ(preRoadOutline(plot), kMain);

    struct Case {
        double zoom, expected;
    };
    const Case cases[] = {
        {0, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}, {40, 40}, {1e-7, 1e-4}, {-3, 1e-4}};
    for (const Case& c : cases) {
        auto network = networkOf({}, {});
        network.zoom = c.zoom;
        EXPECT_DOUBLE_EQ(roadSquaringZoom(network), c.expected) << c.zoom;
    }
}

}  // namespace
}  // namespace quillmark::freeform
