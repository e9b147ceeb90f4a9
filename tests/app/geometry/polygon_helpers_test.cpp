/*
 * Checks the plane-geometry helpers against hand-computed points, lengths and outlines. The cases
 * lean on degenerate input: repeated or coincident points, parallel lines, hairpin turns, NaN and
 * lists that are too short. The band tests build on the simpler helpers, since a band is two
 * offset lines joined into one outline, and the hairpin test uses edgeNormal to work out its
 * expected point.
 */
#include "geometry/polygon_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace quillmark::geometry {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The tolerance applies to x and y separately, not to the distance between the points.
void expectNear(PlanePoint actual, PlanePoint expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

const std::vector<PlanePoint> kTriangle{{0, 0}, {10, 0}, {0, 10}};

// onEdge is the answer wanted for a point within tolerance of an edge, so the caller decides
// whether the boundary belongs to the polygon.
struct InsideCase {
    const char* name;
    std::vector<PlanePoint> polygon;
    PlanePoint point;
    double tolerance;
    bool onEdge;
    bool expected;
};

TEST(PointInPolygonTolerance, Table) {
    // The edge check comes before the ray test: (0, 0) is inside by the ray rule, yet answers
    // false when onEdge is false. With a NaN tolerance no distance can match, so the ray rule
    // decides again. Two points answer false even for a point on their segment, because the size
    // of the outline counts before its edges.
    const std::vector<InsideCase> cases{
        // The far vertex of the triangle is outside by the ray rule...
        {"vertex by ray", kTriangle, {10, 0}, 0, false, false},
        // ...and on the edge with a tolerance.
        {"vertex on edge", kTriangle, {10, 0}, 0.01, true, true},
        {"vertex on edge answered no", kTriangle, {0, 0}, 0.01, false, false},
        {"near edge outside", kTriangle, {5, -0.005}, 0.01, true, true},
        {"beyond tolerance", kTriangle, {5, -0.02}, 0.01, true, false},
        {"well inside", kTriangle, {2, 2}, 0.01, false, true},
        {"NaN tolerance is the ray test", kTriangle, {0, 0}, kNaN, false, true},
        {"two points", {{0, 0}, {10, 0}}, {5, 0}, 1, true, false},
        {"a zero-length edge is ignored",
         {{0, 0}, {10, 0}, {10, 0}, {0, 10}},
         {10, 0.005},
         0.01,
         true,
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pointInPolygon(c.polygon, c.point, c.tolerance, c.onEdge), c.expected) << c.name;
    }
    // The plain test is unchanged.
    EXPECT_TRUE(pointInPolygon(kTriangle, PlanePoint{2, 2}));
    EXPECT_FALSE(pointInPolygon(kTriangle, PlanePoint{10, 0}));
}

TEST(PolygonEdges, PairsEveryPointWithTheNext) {
    EXPECT_TRUE(polygonEdges({}).empty());
    const std::vector<PlanePoint> one{{3, 4}};
    // A single point is paired with itself, so the edge list has as many entries as the point
    // list.
    const auto single = polygonEdges(one);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].first, single[0].second);
    const auto edges = polygonEdges(kTriangle);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[2].first, (PlanePoint{0, 10}));
    EXPECT_EQ(edges[2].second, (PlanePoint{0, 0}));
}

TEST(Lengths, OneForDegenerateAndStableHypot) {
    EXPECT_DOUBLE_EQ(lengthOrOne(3, 4), 5);
    EXPECT_DOUBLE_EQ(lengthOrOne(0, 0), 1);
    // NaN falls back to 1 as zero does, so dividing by the result neither fails on zero nor
    // spreads the NaN.
    EXPECT_DOUBLE_EQ(lengthOrOne(kNaN, 1), 1);
    EXPECT_DOUBLE_EQ(plainHypot(3, 4), 5);
    // Squaring 3e200 would overflow a double, so the larger component has to be scaled out first.
    EXPECT_DOUBLE_EQ(stableHypot(3e200, 4e200), 5e200);
    // Infinity wins over NaN here, as in std::hypot; NaN with a finite value stays NaN.
    EXPECT_EQ(stableHypot(kNaN, kInf), kInf);
    EXPECT_TRUE(std::isnan(stableHypot(kNaN, 1)));
    EXPECT_EQ(stableHypot(-0.0, 0.0), 0);
    // Without any extent the diagonal is 100 rather than 0.
    EXPECT_DOUBLE_EQ(boundingDiagonal(std::vector<PlanePoint>{{2, 2}}), 100);
    EXPECT_DOUBLE_EQ(boundingDiagonal({}), 100);
    EXPECT_DOUBLE_EQ(boundingDiagonal(std::vector<PlanePoint>{{0, 0}, {3, 4}}), 5);
}

TEST(EdgeNormal, LeftNormalOrDownForCoincidentPoints) {
    expectNear(edgeNormal({0, 0}, {2, 0}), {0, 1});
    expectNear(edgeNormal({1, 1}, {1, 1}), {0, -1});
}

TEST(LineIntersection, CrossingOrNoneForParallel) {
    // Each line is a point and a direction, not two points: (5, -3) + 1.5 × (0, 2) = (5, 0). Read
    // as two points, the second line would cross y = 0 at x = 2.
    const auto p = lineIntersection({0, 0}, {1, 0}, {5, -3}, {0, 2});
    ASSERT_TRUE(p);
    expectNear(*p, {5, 0});
    EXPECT_FALSE(lineIntersection({0, 0}, {1, 0}, {0, 1}, {2, 0}));
}

TEST(ProjectOntoSegment, ClampsAndHandlesTinySegments) {
    const auto inner = projectOntoSegment({5, 3}, {0, 0}, {10, 0});
    EXPECT_DOUBLE_EQ(inner.distance, 3);
    EXPECT_DOUBLE_EQ(inner.t, 0.5);
    // The unclamped t would be 1.4; clamped to 1, the distance runs from (14, 3) to the end (10,
    // 0), √(16 + 9) = 5.
    const auto beyond = projectOntoSegment({14, 3}, {0, 0}, {10, 0});
    EXPECT_DOUBLE_EQ(beyond.t, 1);
    EXPECT_DOUBLE_EQ(beyond.distance, 5);
    // A segment this short counts as its start point. Ordinary clamping would give t = 1 and a
    // distance slightly under 5.
    const auto tiny = projectOntoSegment({3, 4}, {0, 0}, {0.001, 0});
    EXPECT_DOUBLE_EQ(tiny.t, 0);
    EXPECT_DOUBLE_EQ(tiny.distance, 5);
}

TEST(OffsetBand, EmptyForAPointAndTheStraightBandForTwo) {
    const std::vector<PlanePoint> point{{1, 1}};
    EXPECT_TRUE(offsetBand(point, 3, 2).empty());
    const std::vector<PlanePoint> segment{{0, 0}, {10, 0}};
    const auto band = offsetBand(segment, 3, 2);
    // The first offset goes to the left of the direction of travel and the second to the right,
    // here y = 3 and y = -2.
    const auto corners = straightBand({0, 0}, {10, 0}, 3, 2);
    ASSERT_EQ(band.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        expectNear(band[i], corners[i]);
    }
    expectNear(corners[0], {0, 3});
    expectNear(corners[2], {10, -2});
}

TEST(OffsetPolyline, MitreAtRightAngleAndMidpointAtHairpin) {
    const std::vector<PlanePoint> turn{{0, 0}, {10, 0}, {10, 10}};
    // The left offsets of the two segments are the lines y = 1 and x = 9, which meet at (9, 1), √2
    // from the corner.
    const auto offset = offsetPolyline(turn, 1, 1);
    ASSERT_EQ(offset.size(), 3u);
    expectNear(offset[1], {9, 1});
    EXPECT_NEAR(boundaryDistance(offset[1], turn[1]), std::sqrt(2.0), 1e-9);
    expectNear(offset[0], {0, 1});
    expectNear(offset[2], {9, 10});

    // The path turns back almost on itself, so its offset lines are nearly parallel and would meet
    // far away. The midpoint of the two offset corner points, about (10, 1) and (10, -1), keeps
    // the result near the vertex.
    const std::vector<PlanePoint> hairpin{{0, 0}, {10, 0}, {0, 0.001}};
    const auto folded = offsetPolyline(hairpin, 1, 1);
    const PlanePoint a = hairpin[1] + edgeNormal(hairpin[0], hairpin[1]);
    const PlanePoint b = hairpin[1] + edgeNormal(hairpin[1], hairpin[2]);
    expectNear(folded[1], (a + b) * 0.5);
    EXPECT_LT(boundaryDistance(folded[1], hairpin[1]), 4);
}

TEST(OffsetBand, CornersRunLeftThenRightReversed) {
    const std::vector<PlanePoint> line{{0, 0}, {10, 0}, {20, 0}};
    // Running back along the right side makes the points a closed outline that does not cross
    // itself: 0 to 2 are the left side, 3 to 5 the right.
    const auto band = offsetBand(line, 2, 1);
    ASSERT_EQ(band.size(), 6u);
    expectNear(band[0], {0, 2});
    expectNear(band[2], {20, 2});
    expectNear(band[3], {20, -1});
    expectNear(band[5], {0, -1});
}

TEST(SmoothPolyline, TwelveSamplesPerSegmentAfterDroppingRepeats) {
    const std::vector<PlanePoint> four{{0, 0}, {10, 0}, {10, 10}, {20, 10}};
    const auto smooth = smoothPolyline(four);
    // Three segments of 12 samples plus the final point make 37, which puts the inner input points
    // at indices 12 and 24.
    ASSERT_EQ(smooth.size(), 37u);
    EXPECT_EQ(smooth.front(), four.front());
    expectNear(smooth[12], four[1]);
    expectNear(smooth[24], four[2]);
    EXPECT_EQ(smooth.back(), four.back());
    const std::vector<PlanePoint> repeated{{0, 0},          {0, 0},   {10, 0},
                                           {10, 0.0000001}, {10, 10}, {20, 10}};
    EXPECT_EQ(smoothPolyline(repeated).size(), 37u);
    // Only two distinct points remain, and they come back without samples between them.
    const std::vector<PlanePoint> two{{0, 0}, {0, 0}, {5, 5}};
    EXPECT_EQ(smoothPolyline(two).size(), 2u);
}

TEST(CollinearOverlap, NeedsHalfAFootOrTwiceTheTolerance) {
    // With a tolerance of 0.2 the minimum is the larger of 0.5 and 0.4. The shared stretch from
    // 9.6 to 10 is 0.4 long and too short; the next one, from 9.4, is 0.6 and passes.
    EXPECT_FALSE(collinearOverlap({0, 0}, {10, 0}, {9.6, 0.1}, {12, 0.1}, 0.2));
    const auto shared = collinearOverlap({0, 0}, {10, 0}, {12, 0.1}, {9.4, 0.1}, 0.2);
    ASSERT_TRUE(shared);
    EXPECT_NEAR(shared->length, 0.6, 1e-9);
    // The ends follow the direction of the first segment and lie on it, although the second runs
    // the other way at y = 0.1.
    expectNear(shared->start, {9.4, 0});
    expectNear(shared->end, {10, 0});
    EXPECT_FALSE(collinearOverlap({0, 0}, {10, 0}, {2, 1}, {8, 1}, 0.2));
    EXPECT_FALSE(collinearOverlap({0, 0}, {0, 0}, {0, 0}, {8, 0}, 0.2));
}

TEST(PointsFromJsonList, ReadsMapsInOrder) {
    const Json list = Json::parse(R"([{"x": 1, "y": 2, "id": "A"}, 7, {"x": "3", "y": null},
                                      {"y": 4}])");
    // The bare 7 is skipped, the string "3" is read as a number, and a null or absent coordinate
    // becomes 0.
    EXPECT_EQ(pointsFromJsonList(list), (std::vector<PlanePoint>{{1, 2}, {3, 0}, {0, 4}}));
    EXPECT_TRUE(pointsFromJsonList(Json::object()).empty());
    // The same function accepts a list of any plain struct with x and y.
    struct Stored {
        double x;
        double y;
    };
    const std::vector<Stored> stored{{1, 2}, {3, 4}};
    EXPECT_EQ(pointsFromJsonList(stored), (std::vector<PlanePoint>{{1, 2}, {3, 4}}));
}

}  // namespace
}  // namespace quillmark::geometry
