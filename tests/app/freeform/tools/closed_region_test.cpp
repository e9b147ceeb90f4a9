#include "freeform/tools/closed_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::freeform {
namespace {

using Points = std::vector<PlanePoint>;

void addPolyline(std::vector<Segment>& out, const Points& points, bool closed) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) out.push_back({points[i], points[i + 1]});
    if (closed && points.size() >= 3) out.push_back({points.back(), points.front()});
}

std::vector<Segment> square(double x0, double y0, double side) {
    std::vector<Segment> out;
    addPolyline(out, {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}}, true);
    return out;
}

std::vector<Segment> join(std::vector<std::vector<Segment>> parts) {
    std::vector<Segment> out;
    for (auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct RegionCase {
    std::string name;
    std::vector<Segment> segments;
    PlanePoint tap;
    std::optional<double> area;  // none: no region
    // Every corner of the answer lies within these x bounds (when given).
    std::optional<std::pair<double, double>> xRange = std::nullopt;
    // The number of corners of the answer (when given).
    std::optional<std::size_t> corners = std::nullopt;
};

// A square turned by 0.3 radians about a centre far from the origin, drawn as four long lines
// that overhang its corners: its crossings fall on no grid.
std::vector<Segment> turnedSquareOfLongLines(PlanePoint centre, double side, double overhang) {
    const double angle = 0.3;
    const PlanePoint u{std::cos(angle), std::sin(angle)};
    const PlanePoint v{-u.y, u.x};
    const double h = side / 2;
    const auto corner = [&](double a, double b) { return centre + u * a + v * b; };
    const Points corners = {corner(-h, -h), corner(h, -h), corner(h, h), corner(-h, h)};
    std::vector<Segment> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const PlanePoint a = corners[i];
        const PlanePoint b = corners[(i + 1) % 4];
        const PlanePoint d = (b - a) * (1 / side);
        out.push_back({a - d * overhang, b + d * overhang});
    }
    return out;
}

std::vector<RegionCase> regionCases() {
    std::vector<RegionCase> cases;
    // A square split by a line whose ends lie on two sides (not on corners).
    const auto split = join({square(0, 0, 10), {{{5, 0}, {5, 10}}}});
    cases.push_back({"left half", split, {2, 5}, 50, std::pair{0.0, 5.0}});
    cases.push_back({"right half", split, {7, 5}, 50, std::pair{5.0, 10.0}});
    cases.push_back({"outside every region", split, {15, 5}, std::nullopt});
    // Nested: the smaller area around the tap wins.
    const auto nested = join({square(0, 0, 10), square(-10, -10, 40)});
    cases.push_back({"inner of nested", nested, {5, 5}, 100, std::pair{0.0, 10.0}});
    cases.push_back({"outer of nested", nested, {20, 20}, 1600});
    // Four lines crossing in a # shape, no shared end points: the middle square.
    cases.push_back(
        {"crossing lines are noded",
         {{{-5, 0}, {15, 0}}, {{-5, 10}, {15, 10}}, {{0, -5}, {0, 15}}, {{10, -5}, {10, 15}}},
         {5, 5},
         100,
         std::pair{0.0, 10.0},
         4});
    cases.push_back({"long lines crossing off the grid",
                     turnedSquareOfLongLines({1234.567, 891.011}, 337.77, 120.3),
                     {1234.567, 891.011},
                     337.77 * 337.77,
                     std::nullopt,
                     4});
    // A polyline that does not close, with a dangling line: nothing encloses the tap.
    std::vector<Segment> open;
    addPolyline(open, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
    open.push_back({{5, 10}, {5, 4}});
    cases.push_back({"dangling line does not close", open, {2, 5}, std::nullopt});
    // A spur into a closed square changes nothing of its area and leaves no spike: the corners
    // are the square's and the point where the spur meets its side.
    cases.push_back({"spur inside a square",
                     join({square(0, 0, 10), {{{5, 0}, {5, 4}}}}),
                     {2, 5},
                     100,
                     std::pair{0.0, 10.0},
                     5});
    // Two squares sharing a side: each tap gives its own square, not the union.
    const auto pair = join({square(0, 0, 10), square(10, 0, 10)});
    cases.push_back({"first of two squares", pair, {5, 5}, 100, std::pair{0.0, 10.0}});
    cases.push_back({"second of two squares", pair, {15, 5}, 100, std::pair{10.0, 20.0}});
    // Two collinear overlapping lines form the bottom side.
    cases.push_back({"collinear overlap is merged",
                     {{{0, 0}, {7, 0}},
                      {{3, 0}, {10, 0}},
                      {{10, 0}, {10, 10}},
                      {{10, 10}, {0, 10}},
                      {{0, 10}, {0, 0}}},
                     {5, 5},
                     100});
    // A side that stops 0.00005 ft short of a corner of a 1000 ft square (within 1e-7 of its
    // length) still meets the other side there.
    cases.push_back({"crossing within 1e-7 of an end",
                     {{{0, 0}, {1000, 0}},
                      {{1000, 0}, {1000, 1000}},
                      {{1000, 1000}, {0, 1000}},
                      {{0, 1000}, {0, 5e-5}}},
                     {500, 500},
                     1e6});
    // Degenerate drawings: zero-length pieces, a line, coincident corners.
    cases.push_back(
        {"degenerate pieces",
         {{{1, 1}, {1, 1}}, {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}, {{3, 3}, {3, 3.000001}}},
         {5, 0},
         std::nullopt});
    return cases;
}

TEST(ClosedRegion, FindsTheSmallestRegionAroundTheTap) {
    for (const RegionCase& c : regionCases()) {
        SCOPED_TRACE(c.name);
        const std::optional<FoundRegion> region = findClosedRegion(c.segments, c.tap);
        ASSERT_EQ(region.has_value(), c.area.has_value());
        if (!region) continue;
        EXPECT_NEAR(region->area, *c.area, 1e-6 * std::max(1.0, *c.area));
        EXPECT_NEAR(std::abs(shoelaceArea(region->points)), region->area, 1e-9 * region->area);
        EXPECT_TRUE(pointInFace(region->points, c.tap));
        if (c.corners) {
            EXPECT_EQ(region->points.size(), *c.corners);
        }
        if (c.xRange) {
            for (const PlanePoint& p : region->points) {
                EXPECT_GE(p.x, c.xRange->first - 1e-9);
                EXPECT_LE(p.x, c.xRange->second + 1e-9);
            }
        }
    }
}

TEST(ClosedRegion, CrossingsCutBothSegmentsAtOnePoint) {
    // An X of two segments becomes four pieces meeting at the crossing.
    const std::vector<Segment> pieces =
        splitSegmentsAtCrossings({{{0, 0}, {1000.3, 777.7}}, {{0, 777.7}, {1000.3, 0}}});
    ASSERT_EQ(pieces.size(), 4u);
    const PlanePoint middle = pieces[0].b;
    for (const Segment& s : pieces) {
        const bool meets = s.a == middle || s.b == middle;
        EXPECT_TRUE(meets) << s.a.x << "," << s.a.y << " " << s.b.x << "," << s.b.y;
    }
    EXPECT_NEAR(middle.x, 500.15, 1e-9);
    EXPECT_NEAR(middle.y, 388.85, 1e-9);
}

TEST(ClosedRegion, FacesOfOneSquareAreItsInsideAndOutside) {
    const std::vector<Face> faces = planarFaces(square(0, 0, 10));
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_DOUBLE_EQ(std::abs(faces[0].signedArea), 100);
    EXPECT_DOUBLE_EQ(std::abs(faces[1].signedArea), 100);
    // The two walks run round the square in opposite directions.
    EXPECT_LT(faces[0].signedArea * faces[1].signedArea, 0);
}

TEST(ClosedRegion, SegmentIntersectionTable) {
    const struct {
        const char* name;
        PlanePoint p1, p2, q1, q2;
        std::optional<std::pair<double, double>> expected;
    } cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, std::pair{0.5, 0.5}},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, std::nullopt},
        {"lines meet beyond an end", {0, 0}, {1, 0}, {2, -1}, {2, 1}, std::nullopt},
        {"touching within the slack is clamped",
         {0, 0},
         {1, 0},
         {1 + 5e-8, -1},
         {1 + 5e-8, 1},
         std::pair{1.0, 0.5}},
        {"end on a side", {0, 0}, {4, 0}, {1, 0}, {1, 3}, std::pair{0.25, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = segmentIntersection(c.p1, c.p2, c.q1, c.q2);
        ASSERT_EQ(hit.has_value(), c.expected.has_value());
        if (!hit) continue;
        EXPECT_NEAR(hit->first, c.expected->first, 1e-12);
        EXPECT_NEAR(hit->second, c.expected->second, 1e-12);
    }
}

TEST(ClosedRegion, PointInFaceAndShoelace) {
    const Points triangle = {{0, 0}, {4, 0}, {0, 3}};
    EXPECT_DOUBLE_EQ(shoelaceArea(triangle), 6);
    EXPECT_DOUBLE_EQ(shoelaceArea({{0, 0}, {0, 3}, {4, 0}}), -6);
    EXPECT_DOUBLE_EQ(shoelaceArea({{0, 0}, {1, 1}}), 0);
    EXPECT_TRUE(pointInFace(triangle, {1, 1}));
    EXPECT_FALSE(pointInFace(triangle, {3, 2}));
    EXPECT_FALSE(pointInFace(triangle, {-1, 1}));
    EXPECT_FALSE(pointInFace({}, {0, 0}));
}

}  // namespace
}  // namespace quillmark::freeform
