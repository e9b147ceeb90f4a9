#include "geometry/cut_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quillmark::geometry {
namespace {

TEST(CutGeometry, DefaultLineCrossesTheLongerExtent) {
    struct Case {
        std::vector<PlanePoint> points;
        PlanePoint p1, p2;
    };
    const Case cases[] = {
        {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {50, -7.5}, {50, 57.5}},
        {{{0, 0}, {20, 0}, {20, 60}, {0, 60}}, {-3, 30}, {23, 30}},
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {2, -1}, {2, 5}},  // square: vertical, at least 1 ft
    };
    for (const Case& c : cases) {
        const auto [p1, p2] = defaultCutLine(c.points);
        EXPECT_EQ(p1, c.p1);
        EXPECT_EQ(p2, c.p2);
    }
}

TEST(CutGeometry, HandleScoresFavourTheEnds) {
    // p1 (0, 0), p2 (10, 0), middle (5, 0); r = 10: ends get 1.5 of bonus.
    struct Case {
        PlanePoint press;
        std::optional<int> handle;
    };
    const Case cases[] = {
        {{3, 0}, 0},    // 3 - 1.5 = 1.5 vs middle 2: p1
        {{3.3, 0}, 2},  // 1.8 vs 1.7: middle
        {{-11, 0}, 0},  // 11 - 1.5 = 9.5 <= 10: an end reaches 1.15 r
        {{-12, 0}, std::nullopt},
        {{5, 10.5}, std::nullopt},  // the middle only within r
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutHandleAt({0, 0}, {10, 0}, c.press, 10), c.handle) << c.press.x;
}

}  // namespace
}  // namespace quillmark::geometry
