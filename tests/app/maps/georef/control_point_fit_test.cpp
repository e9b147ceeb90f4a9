// The control-point fit: exact similarity, affine and mesh placements, the refusals, the
// triangulation and the linear solver.
#include "maps/georef/control_point_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "tests/support/geodesic_reference.h"

using namespace quillmark;
using namespace quillmark::georef;

namespace {

// A made-up placement for generating satellite points: each pixel lands by a rotation, a scale
// and a shift in local metres around a base position.
LatLon truthOf(const PixelPoint& p, int height, double angleDegrees, double metresPerPixel) {
    const double a = angleDegrees * std::numbers::pi / 180;
    const double x = p.x, y = height - p.y;
    const double east = metresPerPixel * (std::cos(a) * x - std::sin(a) * y) + 120;
    const double north = metresPerPixel * (std::sin(a) * x + std::cos(a) * y) - 75;
    const double baseLat = 23.75, baseLon = 90.38;
    const double kLon = kMetresPerDegree * std::cos(baseLat * std::numbers::pi / 180);
    return {baseLat + north / kMetresPerDegree, baseLon + east / kLon};
}

std::vector<LatLon> truths(const std::vector<PixelPoint>& pixels, int height) {
    std::vector<LatLon> out;
    for (const PixelPoint& p : pixels) out.push_back(truthOf(p, height, 17.0, 0.8));
    return out;
}

}  // namespace

TEST(ControlPointFit, TwoAndThreePairsPassThroughEveryPoint) {
    const int w = 2000, h = 1500;
    struct Case {
        std::vector<PixelPoint> pixels;
    };
    const Case cases[] = {
        {{{100, 200}, {1800, 1300}}},
        {{{100, 200}, {1800, 1300}, {400, 1400}}},
    };
    for (const Case& c : cases) {
        const auto sat = truths(c.pixels, h);
        const auto fit = fitControlPoints(sat, h, w, c.pixels);
        ASSERT_TRUE(fit.has_value());
        EXPECT_FALSE(fit->hasMesh());
        for (std::size_t i = 0; i < c.pixels.size(); ++i) {
            const LatLon at = fit->pixelToGeo(c.pixels[i].x, c.pixels[i].y);
            EXPECT_NEAR(at.latitude, sat[i].latitude, 1e-10);
            EXPECT_NEAR(at.longitude, sat[i].longitude, 1e-10);
        }
        // Means over the pairs used; the metre factor follows the mean latitude.
        double lat = 0;
        for (const LatLon& p : sat) lat += p.latitude;
        lat /= static_cast<double>(sat.size());
        EXPECT_DOUBLE_EQ(fit->meanLat, lat);
        // A degree as long as the WGS84 ground at that latitude: a thousandth of a degree
        // each way, measured by the geodesic.
        EXPECT_NEAR(fit->metresPerDegreeLon,
                    *geodesic_reference::vincentyDistance(lat, 90.0, lat, 90.001) / 0.001, 1e-3);
        EXPECT_NEAR(
            fit->metresPerDegreeLat,
            *geodesic_reference::vincentyDistance(lat - 0.0005, 90.0, lat + 0.0005, 90.0) / 0.001,
            1e-3);
        // Bounds are those of the four corners.
        double north = -1e9, south = 1e9;
        for (const PixelPoint& corner :
             {PixelPoint{0, 0}, PixelPoint{double(w), 0}, PixelPoint{double(w), double(h)},
              PixelPoint{0, double(h)}}) {
            north = std::max(north, fit->pixelToGeo(corner.x, corner.y).latitude);
            south = std::min(south, fit->pixelToGeo(corner.x, corner.y).latitude);
        }
        EXPECT_DOUBLE_EQ(northOf(fit->bounds), north);
        EXPECT_DOUBLE_EQ(southOf(fit->bounds), south);
    }
}

// A scan matched by two control points is placed without stretching: every pixel lands as far
// from both control points on the ground as the scan's one scale says, within 0.01 %, across
// the country's latitudes. Taking a degree of latitude as long as one of longitude at the
// equator stretched the map by half a percent north to south.
TEST(ControlPointFit, TwoPairsKeepGroundDistancesAcrossBangladesh) {
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> centre(500, 1000);
    std::uniform_real_distribution<double> offset(-0.004, 0.004);  // up to about 440 m
    std::uniform_real_distribution<double> scale(0.5, 0.7);        // metres per pixel
    std::uniform_real_distribution<double> turn(0, 2 * std::numbers::pi);
    for (const double lat : {20.5, 21.9, 23.2, 24.4, 25.6, 26.5}) {
        for (int round = 0; round < 4; ++round) {
            const std::vector<LatLon> sat{{lat + offset(random), 90.1 + offset(random)},
                                          {lat + offset(random), 90.1 + offset(random)}};
            const double ground = *geodesic_reference::vincentyDistance(
                sat[0].latitude, sat[0].longitude, sat[1].latitude, sat[1].longitude);
            const double metresPerPixel = scale(random);
            const double angle = turn(random);
            const PixelPoint first{centre(random), centre(random)};
            const std::vector<PixelPoint> pixels{
                first,
                {first.x + ground / metresPerPixel * std::cos(angle),
                 first.y + ground / metresPerPixel * std::sin(angle)}};
            const auto fit = fitControlPoints(sat, 1500, 1500, pixels);
            ASSERT_TRUE(fit.has_value());
            for (const PixelPoint& probe :
                 {PixelPoint{0, 0}, PixelPoint{1500, 0}, PixelPoint{750, 750}, PixelPoint{0, 1500},
                  PixelPoint{1500, 1500}}) {
                const LatLon at = fit->pixelToGeo(probe.x, probe.y);
                for (std::size_t i = 0; i < 2; ++i) {
                    const double expected =
                        metresPerPixel * std::hypot(probe.x - pixels[i].x, probe.y - pixels[i].y);
                    const double got = *geodesic_reference::vincentyDistance(
                        sat[i].latitude, sat[i].longitude, at.latitude, at.longitude);
                    EXPECT_NEAR(got, expected, std::max(expected, 100.0) * 1e-4)
                        << "latitude " << lat << " round " << round;
                }
            }
        }
    }
}

TEST(ControlPointFit, SurplusPointsAreLeftOutAndReadinessNeedsEveryPair) {
    const int h = 1000;
    const std::vector<PixelPoint> pixels{{10, 10}, {900, 800}, {300, 700}};
    auto sat = truths(pixels, h);
    sat.pop_back();
    const auto fit = fitControlPoints(sat, h, 1000, pixels);
    ASSERT_TRUE(fit.has_value());
    // Two pairs: the similarity, whose mean is over the two pairs only.
    EXPECT_DOUBLE_EQ(fit->meanLat, (sat[0].latitude + sat[1].latitude) / 2);
    EXPECT_FALSE(isFitReady(sat.size(), pixels.size()));
    EXPECT_TRUE(isFitReady(3, 3));
    EXPECT_TRUE(isFitReady(4, 3));
    EXPECT_FALSE(isFitReady(1, 1));
}

TEST(ControlPointFit, Refusals) {
    const LatLon a{23.7, 90.3}, b{23.71, 90.31}, c{23.72, 90.33};
    struct Case {
        const char* name;
        std::vector<LatLon> sat;
        std::vector<PixelPoint> pixels;
        int width;
        int height;
    };
    const Case cases[] = {
        {"one pair", {a}, {{1, 1}}, 100, 100},
        {"no width", {a, b}, {{1, 1}, {5, 5}}, 0, 100},
        {"no height", {a, b}, {{1, 1}, {5, 5}}, 100, 0},
        {"two coinciding image points", {a, b}, {{7, 7}, {7, 7}}, 100, 100},
        {"three image points on a line", {a, b, c}, {{0, 0}, {10, 10}, {20, 20}}, 100, 100},
        {"three at one pixel", {a, b, c}, {{3, 3}, {3, 3}, {3, 3}}, 100, 100},
    };
    for (const Case& k : cases) {
        EXPECT_FALSE(fitControlPoints(k.sat, k.height, k.width, k.pixels).has_value()) << k.name;
    }
}

TEST(ControlPointFit, CoincidingSatellitePointsGiveScaleZero) {
    const LatLon same{23.7, 90.3};
    const auto fit = fitControlPoints({same, same}, 100, 100, {{1, 1}, {50, 60}});
    ASSERT_TRUE(fit.has_value());
    const LatLon corner = fit->pixelToGeo(100, 0);
    EXPECT_NEAR(corner.latitude, same.latitude, 1e-12);
    EXPECT_NEAR(corner.longitude, same.longitude, 1e-12);
}

TEST(ControlPointFit, FourPairsMeshThroughPointsAndAffineCorners) {
    const int w = 1000, h = 800;
    const std::vector<PixelPoint> pixels{{100, 100}, {900, 150}, {850, 700}, {150, 650}};
    auto sat = truths(pixels, h);
    // Pull one point off the affine so the mesh has to bend to it.
    sat[2].latitude += 0.0002;
    const auto fit = fitControlPoints(sat, h, w, pixels);
    ASSERT_TRUE(fit.has_value());
    ASSERT_TRUE(fit->hasMesh());
    ASSERT_EQ(fit->meshPixels.size(), 8u);
    ASSERT_EQ(fit->meshGeo.size(), 8u);
    EXPECT_EQ(fit->meshPixels[4], (PixelPoint{0, 0}));
    EXPECT_EQ(fit->meshPixels[5], (PixelPoint{double(w), 0}));
    EXPECT_EQ(fit->meshPixels[6], (PixelPoint{double(w), double(h)}));
    EXPECT_EQ(fit->meshPixels[7], (PixelPoint{0, double(h)}));
    for (int k = 0; k < 4; ++k) {
        const PixelPoint corner = fit->meshPixels[std::size_t(4 + k)];
        const LatLon affine = fit->pixelToGeo(corner.x, corner.y);
        EXPECT_DOUBLE_EQ(fit->meshGeo[std::size_t(4 + k)].latitude, affine.latitude);
    }
    // Each control point maps back to its own pixel through the mesh.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto px = fit->geoToPixel(sat[i].latitude, sat[i].longitude);
        ASSERT_TRUE(px.has_value()) << i;
        EXPECT_NEAR(px->x, pixels[i].x, 1e-5);
        EXPECT_NEAR(px->y, pixels[i].y, 1e-5);
    }
    // Bounds cover the control points and the corners.
    double north = -1e9;
    for (const LatLon& p : fit->meshGeo) north = std::max(north, p.latitude);
    EXPECT_DOUBLE_EQ(northOf(fit->bounds), north);
}

TEST(ControlPointFit, PointOnACornerLeavesTheEarlierVertexUnused) {
    const int w = 100, h = 100;
    const std::vector<PixelPoint> pixels{{0, 0}, {80, 20}, {70, 90}, {20, 60}};
    const auto fit = fitControlPoints(truths(pixels, h), h, w, pixels);
    ASSERT_TRUE(fit.has_value());
    ASSERT_TRUE(fit->hasMesh());
    for (const auto& t : fit->meshTriangles) {
        for (std::size_t v : t) EXPECT_NE(v, 0u);
    }
}

TEST(Delaunay, SmallInputsAndASquare) {
    EXPECT_TRUE(triangulateDelaunay({}).empty());
    EXPECT_TRUE(triangulateDelaunay({{0, 0}, {1, 1}}).empty());
    const auto one = triangulateDelaunay({{0, 0}, {10, 0}, {0, 10}});
    ASSERT_EQ(one.size(), 1u);
    const auto square = triangulateDelaunay({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 4}});
    EXPECT_EQ(square.size(), 4u);
    // No vertex lies strictly inside another triangle's circumcircle.
    const std::vector<PixelPoint> v{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 4}};
    for (const MeshTriangle& t : square) {
        const auto circle =
            circumcircleOf(v[std::size_t(t.a)], v[std::size_t(t.b)], v[std::size_t(t.c)]);
        ASSERT_TRUE(circle.has_value());
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double dx = v[i].x - circle->centreX, dy = v[i].y - circle->centreY;
            EXPECT_GE(dx * dx + dy * dy, circle->radiusSquared - 1e-6);
        }
    }
}

TEST(Circumcircle, RightTriangleAndCollinear) {
    const auto c = circumcircleOf({0, 0}, {4, 0}, {0, 4});
    ASSERT_TRUE(c.has_value());
    EXPECT_DOUBLE_EQ(c->centreX, 2);
    EXPECT_DOUBLE_EQ(c->centreY, 2);
    EXPECT_DOUBLE_EQ(c->radiusSquared, 8);
    EXPECT_FALSE(circumcircleOf({0, 0}, {1, 1}, {2, 2}).has_value());
}

TEST(SolveLinear3, PivotsAndSingular) {
    // A zero in the first pivot place needs the row swap.
    const auto x = solveLinear3({{{0, 2, 1}, {1, 1, 1}, {2, 1, 3}}}, {5, 5, 12});
    ASSERT_TRUE(x.has_value());
    EXPECT_NEAR((*x)[0], 1, 1e-12);
    EXPECT_NEAR((*x)[1], 1, 1e-12);
    EXPECT_NEAR((*x)[2], 3, 1e-12);
    EXPECT_FALSE(solveLinear3({{{1, 2, 3}, {2, 4, 6}, {1, 1, 1}}}, {1, 2, 3}).has_value());
}
