// The pure tile rules: the level for a wanted scale, tile rectangles and output sizes, the tiles
// covering a view nearest its centre first, and runs of neighbouring tiles.

#include <gtest/gtest.h>

#include <cmath>

#include "maps/sources/map_tile_renderer.h"
#include "maps/sources/tile_painting.h"

namespace quillmark::mapsources {
namespace {

TEST(TileLevel, StepsOfAnEighthOfAnOctave) {
    struct Case {
        bool pdf;
        double wanted;
        double level;
    };
    const std::vector<Case> cases{
        {false, 0.3, std::pow(2.0, -13.0 / 8)},
        {false, 1.0, 1.0},
        {false, 1.05, 1.0},
        {true, 1.05, std::pow(2.0, 1.0 / 8)},
        {true, 5.0, 2.0},
        {false, 0.001, 1.0 / 64},
        {false, 0.5, 0.5},
        {false, 0.51, std::pow(2.0, -7.0 / 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_DOUBLE_EQ(chooseTileLevel(c.pdf, c.wanted), c.level);
    }
}

TEST(TileGeometry, LastColumnIsClippedToTheImage) {
    const SourceSize size{1000, 700};
    const SourceRect rect = tileRect(size, Tile{1.0, 1, 1});
    EXPECT_EQ(rect, (SourceRect{512, 512, 1000, 700}));
    EXPECT_EQ(tileOutputSize(rect, 1.0), (TileOutputSize{488, 188}));

    const SourceRect half = tileRect(size, Tile{0.5, 0, 0});
    EXPECT_EQ(half, (SourceRect{0, 0, 1000, 700}));
    EXPECT_EQ(tileOutputSize(half, 0.5), (TileOutputSize{500, 350}));
}

TEST(TileGeometry, LargeSourceAtAThirdHasSevenByFiveTiles) {
    const SourceSize size{10000, 7000};
    const double level = chooseTileLevel(false, 0.3);
    EXPECT_NEAR(level, 0.3242, 1e-4);
    EXPECT_NEAR(512 / level, 1579, 1.0);
    const auto tiles = tilesCovering(size, SourceRect{0, 0, 10000, 7000}, level, 0);
    int maxColumn = 0;
    int maxRow = 0;
    for (const Tile& t : tiles) {
        maxColumn = std::max(maxColumn, t.column);
        maxRow = std::max(maxRow, t.row);
    }
    EXPECT_EQ(tiles.size(), 35u);
    EXPECT_EQ(maxColumn, 6);
    EXPECT_EQ(maxRow, 4);
}

TEST(TileGeometry, CoveringTilesComeNearestTheCentreFirstThenTheRing) {
    const SourceSize size{512 * 10, 512 * 10};
    // The view covers columns 4..5 of row 4, its centre nearer column 5.
    const SourceRect view{2300, 2100, 2900, 2200};
    const auto inner = tilesCovering(size, view, 1.0, 0);
    EXPECT_EQ(inner, (std::vector<Tile>{{1.0, 5, 4}, {1.0, 4, 4}}));

    // Columns 2..7 and rows 2..6: the two covering tiles, then the 28 of the ring, the ring
    // again nearest the centre first (the row above lies nearer than the columns beside).
    const auto withRing = tilesCovering(size, view, 1.0, 2);
    ASSERT_EQ(withRing.size(), 30u);
    EXPECT_EQ(withRing[0], (Tile{1.0, 5, 4}));
    EXPECT_EQ(withRing[1], (Tile{1.0, 4, 4}));
    EXPECT_EQ(withRing[2], (Tile{1.0, 5, 3}));
    EXPECT_EQ(withRing[3], (Tile{1.0, 4, 3}));
}

TEST(TileGeometry, RingStopsAtTheSourceEdges) {
    const SourceSize size{1000, 700};
    const auto tiles = tilesCovering(size, SourceRect{0, 0, 100, 100}, 1.0, 2);
    // Only columns 0..1 and rows 0..1 exist.
    EXPECT_EQ(tiles, (std::vector<Tile>{{1.0, 0, 0}, {1.0, 1, 0}, {1.0, 0, 1}, {1.0, 1, 1}}));
    EXPECT_TRUE(tilesCovering(size, SourceRect{10, 10, 10, 50}, 1.0, 0).empty());
}

TEST(TileRuns, FiveInARowMakeFourAndOneAndRowsNeverMix) {
    std::vector<Tile> row;
    for (int c = 0; c < 5; ++c) row.push_back(Tile{1.0, c, 0});
    const auto runs = groupTileRuns(row);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].size(), 4u);
    EXPECT_EQ(runs[1], (std::vector<Tile>{{1.0, 4, 0}}));

    // Started from a middle tile, a run grows to the left first, in column order.
    const auto middle = groupTileRuns({{1.0, 2, 3}, {1.0, 1, 3}, {1.0, 3, 3}, {1.0, 2, 4}});
    ASSERT_EQ(middle.size(), 2u);
    EXPECT_EQ(middle[0], (std::vector<Tile>{{1.0, 1, 3}, {1.0, 2, 3}, {1.0, 3, 3}}));
    EXPECT_EQ(middle[1], (std::vector<Tile>{{1.0, 2, 4}}));

    // A gap ends a run.
    const auto gap = groupTileRuns({{1.0, 0, 0}, {1.0, 2, 0}});
    EXPECT_EQ(gap.size(), 2u);
}

TEST(TileFilter, SmoothingByMagnification) {
    EXPECT_EQ(tileFilterQuality(1.6, 1.0, 1.0), TileFilterQuality::none);
    EXPECT_EQ(tileFilterQuality(1.3, 1.0, 1.0), TileFilterQuality::low);
    EXPECT_EQ(tileFilterQuality(1.0, 1.0, 1.0), TileFilterQuality::low);
    // Full quality asks for twice the pixels: shown at half their size they are smoothed more.
    EXPECT_EQ(tileFilterQuality(1.0, 1.0, 2.0), TileFilterQuality::medium);
    EXPECT_EQ(tileFilterQuality(2.0, 1.0, 2.0), TileFilterQuality::low);
}

}  // namespace
}  // namespace quillmark::mapsources
