// Proportional division by cuts parallel to a chosen side: piece placement, share modes, the
// scaling to a measured total, default rows, the palette and the polygon label point.
#include "geometry/proportional_division.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quillmark::geometry;

namespace {

const std::vector<PlanePoint> kRectangle{{0, 0}, {100, 0}, {100, 50}, {0, 50}};

std::vector<CoSharerShare> coSharerRows(std::initializer_list<double> shares) {
    std::vector<CoSharerShare> out;
    int i = 0;
    for (double share : shares) {
        out.push_back(
            {"r" + std::to_string(i), share, coSharerPalette[static_cast<std::size_t>(i % 7)]});
        ++i;
    }
    return out;
}

double maxY(const std::vector<PlanePoint>& polygon) {
    double y = -INFINITY;
    for (const auto& p : polygon) y = std::max(y, p.y);
    return y;
}

double minY(const std::vector<PlanePoint>& polygon) {
    double y = INFINITY;
    for (const auto& p : polygon) y = std::min(y, p.y);
    return y;
}

}  // namespace

TEST(LandDivision, HalvesAgainstTheChosenSide) {
    const auto pieces =
        divideByParallelCuts(kRectangle, 0, coSharerRows({50, 50}), ShareMode::pct, 11.478);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(minY(pieces[0].polygon), 0, 1e-9);
    EXPECT_NEAR(maxY(pieces[0].polygon), 25, 1e-9);
    EXPECT_NEAR(minY(pieces[1].polygon), 25, 1e-9);
    EXPECT_NEAR(polygonAreaShatak(pieces[0].polygon).first, 2500, 1e-6);
    for (const auto& piece : pieces) {
        EXPECT_NEAR(piece.areaShatak, 5.739, 1e-9);
        EXPECT_NEAR(piece.percent, 50, 1e-9);
    }
    EXPECT_EQ(pieces[1].name, "r1");
    EXPECT_EQ(pieces[1].colour, coSharerPalette[1]);

    // The opposite side puts the first piece against it.
    const auto opposite =
        divideByParallelCuts(kRectangle, 2, coSharerRows({20, 80}), ShareMode::pct);
    EXPECT_NEAR(maxY(opposite[0].polygon), 50, 1e-9);
    EXPECT_NEAR(minY(opposite[0].polygon), 40, 1e-9);
    // A closing side (from the last corner to the first) cuts across x.
    const auto closing =
        divideByParallelCuts(kRectangle, 3, coSharerRows({25, 75}), ShareMode::pct);
    EXPECT_NEAR(polygonAreaShatak(closing[0].polygon).first, 1250, 1e-6);
    for (const auto& p : closing[0].polygon) EXPECT_LE(p.x, 25 + 1e-9);
}

TEST(LandDivision, ShareModesAndTotals) {
    // Equal shares ignore the rows' values.
    const auto equal =
        divideByParallelCuts(kRectangle, 0, coSharerRows({90, 5, 3, 2}), ShareMode::equal);
    ASSERT_EQ(equal.size(), 4u);
    for (const auto& piece : equal) EXPECT_NEAR(piece.percent, 25, 1e-6);
    // Amounts in shatak that do not add up to the plot act as proportions.
    const auto amounts =
        divideByParallelCuts(kRectangle, 0, coSharerRows({10, 30}), ShareMode::shatak);
    EXPECT_NEAR(amounts[1].areaShatak / amounts[0].areaShatak, 3, 1e-6);
    // Without a total the areas are the pieces' own and the percentages add up to 100.
    double percent = 0, shatak = 0;
    for (const auto& piece : amounts) {
        percent += piece.percent;
        shatak += piece.areaShatak;
    }
    EXPECT_NEAR(percent, 100, 1e-9);
    EXPECT_NEAR(shatak, 5000 / kSquareFeetPerShatak, 1e-9);
    // Shares adding up to 0: the last co-sharer receives almost everything.
    const auto zero = divideByParallelCuts(kRectangle, 0, coSharerRows({0, 0}), ShareMode::pct);
    EXPECT_LT(zero[0].percent, 1e-6);
    EXPECT_NEAR(zero[1].percent, 100, 1e-6);
    EXPECT_GE(zero[0].polygon.size(), 3u);
}

TEST(LandDivision, ConcavePlotAndTheLabelPoint) {
    // A U-shaped plot: its bounding-box centre lies in the gap.
    const std::vector<PlanePoint> u{{0, 0},   {30, 0},  {30, 30}, {20, 30},
                                    {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    const PlanePoint label = polygonLabelPoint(u);
    EXPECT_TRUE(pointInPolygonEvenOdd(label, u));
    EXPECT_FALSE(pointInPolygonEvenOdd({15, 20}, u));
    const PlanePoint squareLabel = polygonLabelPoint({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(squareLabel, (PlanePoint{5, 5}));
    EXPECT_EQ(polygonLabelPoint({{0, 0}, {5, 0}, {9, 0}}), (PlanePoint{4.5, 0}));
    EXPECT_EQ(polygonLabelPoint({}), (PlanePoint{0, 0}));
    // Far from the origin a grid step is below the spacing of the coordinates; it still ends.
    const std::vector<PlanePoint> far{{1e17, 1e17}, {1e17 + 16, 1e17}, {1e17 + 16, 1e17 + 16}};
    EXPECT_GE(polygonLabelPoint(far).x, 1e17);
    EXPECT_EQ(polygonLabelPoint({{3, 4}}), (PlanePoint{3, 4}));

    const auto pieces = divideByParallelCuts(u, 0, coSharerRows({50, 50}), ShareMode::pct);
    EXPECT_NEAR(pieces[0].percent, 50, 1e-6);
    EXPECT_NEAR(pieces[0].areaShatak + pieces[1].areaShatak, polygonAreaShatak(u).second, 1e-9);
}

TEST(LandDivision, EvenOddEdgesAndDistances) {
    const std::vector<PlanePoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        PlanePoint p;
        bool inside;
    };
    for (const Case& c : {Case{{5, 5}, true}, Case{{0, 5}, true}, Case{{5, 0}, true},
                          Case{{10, 5}, false}, Case{{5, 10}, false}, Case{{-1, 5}, false}}) {
        EXPECT_EQ(pointInPolygonEvenOdd(c.p, square), c.inside) << c.p.x << "," << c.p.y;
    }
    EXPECT_FALSE(pointInPolygonEvenOdd({0, 0}, {{0, 0}, {1, 1}}));
    EXPECT_DOUBLE_EQ(pointToSegmentDistance({5, 3}, {0, 0}, {10, 0}), 3);
    EXPECT_DOUBLE_EQ(pointToSegmentDistance({13, 4}, {0, 0}, {10, 0}), 5);
    EXPECT_DOUBLE_EQ(pointToSegmentDistance({3, 4}, {0, 0}, {0, 0}), 5);
    EXPECT_EQ(distanceToPolygonEdges({1, 1}, {}), INFINITY);
    EXPECT_DOUBLE_EQ(distanceToPolygonEdges({2, 5}, square), 2);
}

// The default shares are written with their fixed decimals the way the program writes every
// fixed-decimal number: an exact half of the last digit goes up, not to the even digit.
TEST(LandDivision, DefaultSharesRoundExactHalvesUp) {
    struct Case {
        int count;
        ShareMode mode;
        double total;
        double share;
    };
    for (const Case& c : {Case{4, ShareMode::shatak, 0.25, 0.063},   // 0.0625
                          Case{8, ShareMode::shatak, 2.5, 0.313},    // 0.3125
                          Case{8, ShareMode::shatak, 0.5, 0.063},    // 0.0625
                          Case{16, ShareMode::shatak, 0.25, 0.016},  // 0.015625
                          Case{3, ShareMode::shatak, 10, 3.333},
                          Case{8, ShareMode::pct, 0, 12.5},
                          Case{16, ShareMode::equal, 0, 6.25}}) {
        const auto rows = buildDefaultCoSharers(c.count, c.mode, c.total);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.count));
        for (const auto& row : rows) EXPECT_EQ(row.share, c.share) << c.count << " of " << c.total;
    }
}

TEST(LandDivision, AreasRowsAndPalette) {
    EXPECT_EQ(polygonAreaShatak({{0, 0}, {1, 1}}), (std::pair<double, double>{0, 0}));
    const auto [sqft, shatak] = polygonAreaShatak({{0, 0}, {0, 10}, {43.56, 10}, {43.56, 0}});
    EXPECT_NEAR(sqft, 435.6, 1e-9);
    EXPECT_NEAR(shatak, 1, 1e-12);

    const auto three = buildDefaultCoSharers(3, ShareMode::pct, 10);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].name, "শরিক ১");
    EXPECT_EQ(three[2].name, "শরিক ৩");
    EXPECT_EQ(three[1].share, 33.33);
    EXPECT_EQ(buildDefaultCoSharers(3, ShareMode::shatak, 10)[0].share, 3.333);
    EXPECT_EQ(buildDefaultCoSharers(1, ShareMode::equal, 0).size(), 2u);
    const auto many = buildDefaultCoSharers(25, ShareMode::pct, 0);
    ASSERT_EQ(many.size(), 20u);
    EXPECT_EQ(many[7].colour, 0xFFEF4444u);
    EXPECT_EQ(many[19].name, "শরিক ২০");

    EXPECT_EQ(nextPaletteColour(0xFFEF4444), 0xFF3B82F6u);
    EXPECT_EQ(nextPaletteColour(0xFF06B6D4), 0xFFEF4444u);
    EXPECT_EQ(nextPaletteColour(0xFF123456), 0xFFEF4444u);
    EXPECT_STREQ(shareModeLabel(ShareMode::shatak), "শতক দিয়ে");

    const auto half = clipPolygonHalfPlane({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, -1, 0, 4);
    EXPECT_NEAR(polygonAreaShatak(half).first, 40, 1e-9);
}
