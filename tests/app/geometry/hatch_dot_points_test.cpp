// The dot grid of a hatch inside a polygon: scan lines at multiples of the spacing, dots at x
// multiples of the spacing from each scan segment's start to its end, both ends included.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/hatch_geometry.h"

namespace quillmark::geometry {
namespace {

using Points = std::vector<PlanePoint>;

TEST(HatchDotPoints, GridPointsIncludingRightAndLowerEdges) {
    struct Case {
        const char* name;
        Points polygon;
        double spacing;
        int limit;
        Points expected;
    };
    const Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Case> cases = {
        // y = 10 lies on the upper boundary only and gives no scan segment.
        {"square", square, 5, 20000, {{0, 0}, {5, 0}, {10, 0}, {0, 5}, {5, 5}, {10, 5}}},
        {"triangle",
         {{0, 0}, {10, 0}, {0, 10}},
         5,
         20000,
         {{0, 0}, {5, 0}, {10, 0}, {0, 5}, {5, 5}}},
        {"offset square",
         {{0.5, 0.5}, {10.5, 0.5}, {10.5, 10.5}, {0.5, 10.5}},
         5,
         20000,
         {{5, 5}, {10, 5}, {5, 10}, {10, 10}}},
        // 2.2 × 2.2 = 4.84 cells fit a limit of 5: the spacing stays (rounding the cells up to 9
        // would widen it).
        {"exact cell count",
         {{0, 0}, {11, 0}, {11, 11}, {0, 11}},
         5,
         5,
         {{0, 0}, {5, 0}, {10, 0}, {0, 5}, {5, 5}, {10, 5}, {0, 10}, {5, 10}, {10, 10}}},
        {"too few points", {{0, 0}, {10, 0}}, 5, 20000, {}},
        {"zero spacing", square, 0, 20000, {}},
        {"NaN spacing", square, std::numeric_limits<double>::quiet_NaN(), 20000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Points dots = hatchDotPoints(c.polygon, c.spacing, c.limit);
        ASSERT_EQ(dots.size(), c.expected.size());
        for (std::size_t i = 0; i < dots.size(); ++i) {
            EXPECT_DOUBLE_EQ(dots[i].x, c.expected[i].x) << i;
            EXPECT_DOUBLE_EQ(dots[i].y, c.expected[i].y) << i;
        }
    }
}

TEST(HatchDotPoints, ConcaveOutlineLeavesItsNotchEmpty) {
    // A U shape: the notch from x 4 to 6 above y 4 holds no dots; its edges do.
    const Points u = {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}};
    const Points dots = hatchDotPoints(u, 2);
    bool edgeOfNotch = false;
    for (const PlanePoint& p : dots) {
        EXPECT_FALSE(p.y > 4 && p.x > 4 && p.x < 6) << p.x << "," << p.y;
        if (p.x == 6 && p.y == 6) edgeOfNotch = true;
    }
    EXPECT_TRUE(edgeOfNotch);
    EXPECT_EQ(dots.size(), 6u + 6u + 6u + 6u + 6u);  // y 0, 2: 6 dots; y 4, 6, 8: 3 + 3
}

TEST(HatchDotPoints, CellLimitWidensTheSpacing) {
    // 100 × 100 cells over a limit of 100: the spacing grows by √100 to 10; the top edge (y 100)
    // gives no scan segment, so 10 lines of 11 dots.
    const Points big = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const Points dots = hatchDotPoints(big, 1, 100);
    ASSERT_EQ(dots.size(), 110u);
    EXPECT_DOUBLE_EQ(dots[1].x, 10);
    EXPECT_DOUBLE_EQ(dots.back().x, 100);
    EXPECT_DOUBLE_EQ(dots.back().y, 90);
}

TEST(HatchDotPoints, ThinSliverStillMeetsTheCellLimit) {
    // 1000 long and 0.01 high: its exact product of cells (10) is under the limit of 100, but its
    // one scan line would hold 1001 dots at spacing 1. Counted as one row of 1000 cells it is
    // widened by √10 like any box over the limit.
    const Points sliver = {{0, 0}, {1000, 0}, {1000, 0.01}, {0, 0.01}};
    const Points dots = hatchDotPoints(sliver, 1, 100);
    const double spacing = std::sqrt(10.0);
    ASSERT_EQ(dots.size(), static_cast<std::size_t>(std::floor(1000 / spacing)) + 1);
    EXPECT_DOUBLE_EQ(dots[1].x, spacing);
}

}  // namespace
}  // namespace quillmark::geometry
