#include "geometry/plane_polygon.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "geometry/pd_polygon.h"
#include "geometry/point_in_polygon.h"
#include "geometry/proportional_division.h"

namespace quillmark::geometry {
namespace {

struct InsideCase {
    const char* name;
    PlanePoint point;
    bool inside;
};

// A U open to the top: its middle gap is outside, both legs and the base inside.
const std::vector<PlanePoint> kU{{0, 0},  {30, 0}, {30, 30}, {25, 30},
                                 {25, 5}, {5, 5},  {5, 30},  {0, 30}};

TEST(PlanePolygon, InsideFollowsTheEvenOddRuleOfAConcaveOutline) {
    const InsideCase cases[] = {
        {"left leg", {2, 20}, true},
        {"right leg", {28, 20}, true},
        {"base", {15, 2}, true},
        {"gap between the legs", {15, 20}, false},
        {"left of the outline", {-1, 10}, false},
        {"above the outline", {2, 31}, false},
        {"below the outline", {15, -0.5}, false},
    };
    for (const InsideCase& c : cases) {
        EXPECT_EQ(insidePolygon(c.point, kU), c.inside) << c.name;
    }
}

TEST(PlanePolygon, NothingIsInsideTooFewPoints) {
    EXPECT_FALSE(insidePolygon({0, 0}, {}));
    const std::vector<PlanePoint> one{{0, 0}};
    EXPECT_FALSE(insidePolygon({0, 0}, one));
    const std::vector<PlanePoint> line{{0, 0}, {10, 0}};
    EXPECT_FALSE(insidePolygon({5, 0}, line));
}

// The crossing test has one rule whichever name a caller reaches it by: on the corners and sides
// of a concave outline, where a second copy would first drift, every entry point gives the same
// answer, and the ones inside and outside are the ones expected.
TEST(PlanePolygon, EveryEntryPointKeepsOneCrossingRule) {
    std::vector<PlanePoint> points;
    for (const PlanePoint corner : kU) points.push_back(corner);
    for (std::size_t i = 0; i < kU.size(); ++i) {
        const PlanePoint a = kU[i];
        const PlanePoint b = kU[(i + 1) % kU.size()];
        points.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
        points.push_back({a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3});
    }
    for (double x = -1; x <= 31; x += 2.5) {
        for (double y = -1; y <= 31; y += 2.5) points.push_back({x, y});
    }
    int inside = 0;
    for (const PlanePoint p : points) {
        const bool expected = insidePolygon(p, kU);
        inside += expected ? 1 : 0;
        EXPECT_EQ(polygonContains(p, kU), expected) << p.x << ", " << p.y;
        EXPECT_EQ(pointInPolygon(kU, p), expected) << p.x << ", " << p.y;
        EXPECT_EQ(pointInPolygonEvenOdd(p, kU), expected) << p.x << ", " << p.y;
    }
    // The inner points of the legs and the base, and the corners and sides the rule counts in.
    EXPECT_GT(inside, 20);
    EXPECT_LT(inside, static_cast<int>(points.size()) - 20);
    EXPECT_TRUE(pointInPolygon(kU, {2, 20}));
    EXPECT_FALSE(pointInPolygon(kU, {15, 20}));
}

// The centroid of the enclosed area, whichever way the outline runs, and none for an outline that
// encloses nothing; the mean of the corners stands apart from it.
TEST(PlanePolygon, AreaCentroidOfOutlinesAndNoneWithoutArea) {
    const std::vector<PlanePoint> l{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    const struct {
        const char* name;
        std::vector<PlanePoint> outline;
        std::optional<PlanePoint> centroid;
    } cases[] = {
        {"rectangle", {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, PlanePoint{2, 1}},
        {"rectangle, clockwise", {{0, 0}, {0, 2}, {4, 2}, {4, 0}}, PlanePoint{2, 1}},
        {"triangle", {{0, 0}, {6, 0}, {0, 3}}, PlanePoint{2, 1}},
        // Two rectangles of 4 and 3 square units with centres (2, 0.5) and (0.5, 2.5).
        {"L-shape", l, PlanePoint{(4 * 2 + 3 * 0.5) / 7, (4 * 0.5 + 3 * 2.5) / 7}},
        {"points on a line", {{0, 0}, {1, 1}, {3, 3}}, std::nullopt},
        {"one point", {{5, 5}}, std::nullopt},
        {"no points", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = areaCentroid(c.outline);
        ASSERT_EQ(got.has_value(), c.centroid.has_value()) << c.name;
        if (!got) continue;
        EXPECT_NEAR(got->x, c.centroid->x, 1e-12) << c.name;
        EXPECT_NEAR(got->y, c.centroid->y, 1e-12) << c.name;
    }
    // The corners' mean of the L is not its area's centroid.
    const PlanePoint mean = vertexCentroid(l);
    EXPECT_NEAR(mean.x, 10.0 / 6, 1e-12);
    EXPECT_NE(mean.x, areaCentroid(l)->x);
    EXPECT_EQ(vertexCentroid({}), (PlanePoint{0, 0}));
}

}  // namespace
}  // namespace quillmark::geometry
