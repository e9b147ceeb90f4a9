// Ear clipping of the outlines that DXF fills with SOLID records.

#include "export/drawing/polygon_triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quillmark::drawing_export {
namespace {

using Points = std::vector<TrianglePoint>;

double signedArea(const Points& points) {
    double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        const auto& q = points[(i + 1) % points.size()];
        twice += p.first * q.second - q.first * p.second;
    }
    return twice / 2;
}

TEST(PolygonTriangulation, CutsOutlinesIntoTrianglesThatCoverThem) {
    struct Case {
        std::string name;
        Points outline;
        std::size_t triangles;
        // A point of the outline's bounding box outside the outline, which no triangle may cover.
        std::optional<TrianglePoint> outside;
    };
    const Points square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Points lShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // An arrow head: concave at (2, 1).
    const Points arrow{{0, 0}, {4, 1}, {0, 2}, {2, 1}};
    const std::vector<Case> cases = {
        {"square", square, 2, std::nullopt},
        {"square closed", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 2, std::nullopt},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2, std::nullopt},
        {"triangle", {{0, 0}, {3, 0}, {0, 2}}, 1, std::nullopt},
        {"L hexagon", lShape, 4, TrianglePoint{1.5, 1.5}},
        {"clockwise L hexagon", Points(lShape.rbegin(), lShape.rend()), 4, TrianglePoint{1.5, 1.5}},
        {"arrow", arrow, 2, TrianglePoint{1, 1}},
        {"two points", {{0, 0}, {1, 0}}, 0, std::nullopt},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, 0, std::nullopt},
        {"area below 1e-12", {{0, 0}, {1e-7, 0}, {1e-7, 1e-7}, {0, 1e-7}}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto triangles = triangulatePolygon(c.outline);
        ASSERT_EQ(triangles.size(), c.triangles);
        if (triangles.empty()) continue;
        Points outline = c.outline;
        if (outline.front() == outline.back()) outline.pop_back();
        const double area = signedArea(outline);
        const std::set<TrianglePoint> corners(outline.begin(), outline.end());
        double sum = 0;
        for (const Triangle& t : triangles) {
            const Points p(t.begin(), t.end());
            for (const auto& q : p) EXPECT_TRUE(corners.count(q) > 0);
            // Every triangle turns the way the outline does.
            EXPECT_GT(signedArea(p) * area, 0);
            sum += signedArea(p);
            if (c.outside) {
                EXPECT_FALSE(pointInTriangle(*c.outside, t[0], t[1], t[2]));
            }
        }
        EXPECT_NEAR(sum, area, 1e-12);
    }
}

TEST(PolygonTriangulation, KeepsTheOrderOfThreePointsAndTheFirstEarOfASquare) {
    const Points three{{5, 1}, {0, 0}, {2, 7}};
    const auto one = triangulatePolygon(three);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(Points(one[0].begin(), one[0].end()), three);
    // The first convex corner is the first point, cut with its neighbours.
    const auto two = triangulatePolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(Points(two[0].begin(), two[0].end()), (Points{{0, 1}, {0, 0}, {1, 0}}));
    EXPECT_EQ(Points(two[1].begin(), two[1].end()), (Points{{1, 0}, {1, 1}, {0, 1}}));
}

TEST(PolygonTriangulation, StopsAtASelfCrossingOutline) {
    // A bow tie: its area is 0 in sum, so nothing is cut.
    EXPECT_TRUE(triangulatePolygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}}).empty());
    // A crossing outline with area left: whatever comes out are triangles of its own corners.
    const Points crossing{{0, 0}, {4, 0}, {4, 4}, {1, -1}, {0, 4}};
    for (const Triangle& t : triangulatePolygon(crossing)) {
        for (const auto& p : t)
            EXPECT_NE(std::find(crossing.begin(), crossing.end(), p), crossing.end());
    }
}

// A corner that is no number would be written into the file as text no reader takes: such an
// outline gives no triangles, even as a lone triangle of three points.
TEST(PolygonTriangulation, CutsNothingFromCornersThatAreNoNumber) {
    const double nan = std::nan("");
    EXPECT_TRUE(triangulatePolygon({{0, 0}, {1, 0}, {nan, 1}}).empty());
    EXPECT_TRUE(triangulatePolygon({{0, 0}, {1, 0}, {1, 1}, {0, nan}}).empty());
}

TEST(PolygonTriangulation, PointInTriangleCountsEdgesAndCorners) {
    const TrianglePoint a{0, 0}, b{4, 0}, c{0, 4};
    const std::pair<TrianglePoint, bool> cases[] = {{{1, 1}, true},  {{2, 0}, true},
                                                    {{0, 0}, true},  {{2, 2}, true},
                                                    {{3, 3}, false}, {{-1, 0}, false}};
    for (const auto& [p, inside] : cases) {
        EXPECT_EQ(pointInTriangle(p, a, b, c), inside) << p.first << "," << p.second;
        // Either orientation.
        EXPECT_EQ(pointInTriangle(p, a, c, b), inside);
    }
}

}  // namespace
}  // namespace quillmark::drawing_export
