/*
 * Checks overlap areas, triangulation, clipping by a convex outline and the junction of two
 * centrelines. Expected areas come from simple squares and an L shape that can be split by hand.
 * Signed area serves as the independent measure: its sign gives the winding and its size shows
 * whether the pieces add up to the whole. The remaining cases cover clockwise, concave and
 * collapsed outlines.
 */
#include "geometry/polygon_overlap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "shell/common/area_format.h"

namespace quillmark::geometry {
namespace {

using quillmark::signedPolygonArea;

// The corners run counter-clockwise, giving a positive signed area; tests reverse the list when
// they need a clockwise outline.
std::vector<PlanePoint> square(double x, double y, double side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// Areas are added without their sign, so triangles that overlap push the total above the area of
// the outline instead of cancelling out.
double summedArea(const std::vector<std::vector<PlanePoint>>& triangles) {
    double total = 0;
    for (const auto& t : triangles) {
        total += std::abs(signedPolygonArea(t));
    }
    return total;
}

struct OverlapCase {
    const char* name;
    std::vector<PlanePoint> a;
    std::vector<PlanePoint> b;
    double expected;
};

TEST(PolygonOverlapArea, Table) {
    const std::vector<PlanePoint> lShape{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    std::vector<PlanePoint> reversedSquare = square(5, 5, 10);
    std::ranges::reverse(reversedSquare);
    // The L against the square from 2 to 8 splits at y = 4: below it the full width of 6 is shared
    // over a height of 2, above it only x 2 to 4 over a height of 4, so 12 + 8 = 20. The reversed
    // square shares the 5 × 5 corner, and its winding must not turn that 25 negative.
    const std::vector<OverlapCase> cases{
        {"touching along an edge", square(0, 0, 1), square(1, 0, 1), 0},
        {"shifted by half the side", square(0, 0, 10), square(5, 0, 10), 50},
        {"either winding", square(0, 0, 10), reversedSquare, 25},
        {"same square", square(0, 0, 10), square(0, 0, 10), 100},
        {"apart", square(0, 0, 1), square(5, 5, 1), 0},
        {"concave against a square", lShape, square(2, 2, 6), 6 * 2 + 2 * 4},
        {"two points overlap nothing", {{0, 0}, {10, 10}}, square(0, 0, 10), 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(polygonOverlapArea(c.a, c.b), c.expected, 1e-9) << c.name;
        // Swapping the arguments must not change the area, even when only one of the outlines is
        // concave.
        EXPECT_NEAR(polygonOverlapArea(c.b, c.a), c.expected, 1e-9) << c.name << " (swapped)";
    }
}

TEST(TriangulatePolygon, ConcaveHexagonGivesFourCounterClockwiseTriangles) {
    const std::vector<PlanePoint> lShape{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    const auto triangles = triangulatePolygon(lShape);
    // A simple outline of n corners splits into n - 2 triangles, here 6 - 2 = 4.
    ASSERT_EQ(triangles.size(), 4u);
    for (const auto& t : triangles) {
        ASSERT_EQ(t.size(), 3u);
        EXPECT_GT(signedPolygonArea(t), 0);
    }
    EXPECT_NEAR(summedArea(triangles), std::abs(signedPolygonArea(lShape)), 1e-9);
    // No triangle reaches into the notch.
    for (const auto& t : triangles) {
        // The notch is the region where x and y both exceed 4, so a triangle bridging it would
        // tend to have its centroid there.
        const PlanePoint centre = (t[0] + t[1] + t[2]) * (1.0 / 3);
        EXPECT_FALSE(centre.x > 4 && centre.y > 4);
    }
}

TEST(TriangulatePolygon, ClockwiseGivesTheTrianglesOfItsReversal) {
    const std::vector<PlanePoint> ccw{{0, 0}, {10, 0}, {12, 6}, {5, 9}, {-2, 5}};
    std::vector<PlanePoint> cw = ccw;
    std::ranges::reverse(cw);
    EXPECT_EQ(triangulatePolygon(cw),
              triangulatePolygon(std::vector<PlanePoint>(ccw.rbegin(), ccw.rend())));
    EXPECT_NEAR(summedArea(triangulatePolygon(cw)), std::abs(signedPolygonArea(ccw)), 1e-9);
    // The triangles come out counter-clockwise even though the outline runs clockwise.
    for (const auto& t : triangulatePolygon(cw)) {
        EXPECT_GT(signedPolygonArea(t), 0);
    }
}

TEST(TriangulatePolygon, SmallInputs) {
    EXPECT_TRUE(triangulatePolygon(std::vector<PlanePoint>{{0, 0}, {1, 1}}).empty());
    const std::vector<PlanePoint> clockwiseTriangle{{0, 0}, {0, 5}, {5, 0}};
    const auto same = triangulatePolygon(clockwiseTriangle);
    ASSERT_EQ(same.size(), 1u);
    // A triangle is returned as it came, still clockwise, so callers cannot count on positive
    // areas for three-point input.
    EXPECT_EQ(same[0], clockwiseTriangle);
}

TEST(ClipPolygonByConvex, KeepsThePartInsideAClockwiseClip) {
    std::vector<PlanePoint> clip = square(5, 5, 10);
    std::ranges::reverse(clip);
    ASSERT_LT(signedPolygonArea(clip), 0);
    // The inside of the clip has to follow from its winding. With the sides taken the wrong way
    // round, the shared square from 5 to 10, area 25, would be cut away.
    const auto inside = clipPolygonByConvex(square(0, 0, 10), clip);
    EXPECT_NEAR(std::abs(signedPolygonArea(inside)), 25, 1e-9);
    for (const PlanePoint& p : inside) {
        EXPECT_GE(p.x, 5 - 1e-9);
        EXPECT_GE(p.y, 5 - 1e-9);
    }
}

TEST(ClipPolygonByConvex, DegenerateClipBoundsNothing) {
    const auto subject = square(0, 0, 10);
    // Too few points must give an empty result: cutting along the edges of an empty clip would cut
    // nothing and return the whole subject.
    for (std::size_t n = 0; n < 3; ++n) {
        const std::vector<PlanePoint> clip(subject.begin(),
                                           subject.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_TRUE(clipPolygonByConvex(subject, clip).empty()) << n << " clip points";
    }
    // Four points on one spot (a road band collapsed onto a corner) hold nothing either.
    const std::vector<PlanePoint> spot(4, PlanePoint{10, 5});
    EXPECT_TRUE(clipPolygonByConvex(subject, spot).empty());
    EXPECT_EQ(polygonOverlapArea(subject, spot), 0);
}

TEST(CentrelineJunction, MeetsAtSharedPointsEndsOnLinesAndCrossings) {
    using Line = std::vector<PlanePoint>;
    const Line main{{0, 60}, {120, 60}};
    struct Case {
        const char* name;
        Line a;
        Line b;
        std::optional<PlanePoint> junction;
    };
    // A close pair of vertices is taken first, then an end near a segment, then a true crossing.
    // In the third case the lines also cross at (5, 0), but the vertices (10, 10) and (10.1, 10)
    // win. Where the two lines miss each other slightly, the junction lies halfway: an end at y =
    // 60.1 against the line y = 60 gives 60.05.
    const Case cases[] = {
        {"a shared vertex", main, {{120, 60}, {120, 0}}, PlanePoint{120, 60}},
        {"vertices 0.1 ft apart: their midpoint",
         main,
         {{120.1, 60}, {120.1, 0}},
         PlanePoint{120.05, 60}},
        {"a close vertex pair wins over a crossing",
         {{0, 0}, {10, 0}, {10, 10}},
         {{5, -5}, {5, 5}, {10.1, 10}},
         PlanePoint{10.05, 10}},
        {"an end on the middle of a segment", main, {{90, 60}, {90, 80}}, PlanePoint{90, 60}},
        {"the other way round", {{90, 80}, {90, 60}}, main, PlanePoint{90, 60}},
        {"an end 0.1 ft short of the line", main, {{90, 60.1}, {90, 80}}, PlanePoint{90, 60.05}},
        {"crossing in the middle", main, {{90, 45}, {90, 75}}, PlanePoint{90, 60}},
        {"0.3 ft apart: no junction", main, {{90, 60.3}, {90, 80}}, std::nullopt},
        {"an empty line", main, {}, std::nullopt},
        {"a line of one point on the other", main, {{30, 60}}, PlanePoint{30, 60}},
    };
    for (const Case& c : cases) {
        // The tolerance of 0.2 accepts the gaps of 0.1 in the table and rejects the gap of 0.3.
        const std::optional<PlanePoint> got = centrelineJunction(c.a, c.b, 0.2);
        ASSERT_EQ(got.has_value(), c.junction.has_value()) << c.name;
        if (!got) continue;
        EXPECT_NEAR(got->x, c.junction->x, 1e-9) << c.name;
        EXPECT_NEAR(got->y, c.junction->y, 1e-9) << c.name;
    }
}

}  // namespace
}  // namespace quillmark::geometry
