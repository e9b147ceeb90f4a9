// The triangle-based overlap against GEOS's polygon intersection on random star-shaped (simple,
// often concave) polygons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/polygon_overlap.h"
#include "tests/app/freeform/partition/geos_reference.h"

namespace quillmark::freeform {

using geometry::polygonOverlapArea;
namespace {

using geos_reference::Geos;

std::vector<PlanePoint> starPolygon(std::mt19937& random, PlanePoint centre) {
    std::uniform_int_distribution<int> count(3, 12);
    std::uniform_real_distribution<double> jitter(0, 1);
    std::uniform_real_distribution<double> radius(2, 20);
    // One corner in each of n equal sectors: every gap stays below half a turn, so the polygon
    // sees its centre from every corner and is simple (a triangle is simple anyway).
    const int n = count(random);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) {
        angles.push_back(2 * std::numbers::pi * (i + jitter(random)) / n);
    }
    std::vector<PlanePoint> points;
    for (const double a : angles) {
        const double r = radius(random);
        points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    // Either winding.
    if (random() % 2 == 0) {
        std::ranges::reverse(points);
    }
    return points;
}

TEST(PolygonOverlapAgainstGeos, RandomStarShapedPolygons) {
    Geos geos;
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> offset(-15, 15);
    int compared = 0;
    for (int round = 0; round < 300; ++round) {
        const auto a = starPolygon(random, {0, 0});
        const auto b = starPolygon(random, {offset(random), offset(random)});
        const double expected = geos.overlap(a, b);
        ASSERT_GE(expected, 0) << "round " << round;
        EXPECT_NEAR(polygonOverlapArea(a, b), expected, 1e-7 * std::max(1.0, expected))
            << "round " << round;
        ++compared;
    }
    EXPECT_EQ(compared, 300);
}

}  // namespace
}  // namespace quillmark::freeform
