// Tiles as values (equality, hashing, text form) and the Google tiles status.
#include "maps/model/map_tile.h"

#include <gtest/gtest.h>

#include <unordered_map>
#include <unordered_set>

#include "maps/model/geo_records.h"
#include "maps/model/google_tiles_status.h"
#include "shell/enums/enum_names.h"

using namespace quillmark;
using namespace quillmark::maps;

namespace {

// Each row holds two tiles and whether they must act as one key; a tile lists its scale first,
// then column and row.
struct TilePairCase {
    Tile a;
    Tile b;
    bool equal;
};

class TileEqualityTest : public ::testing::TestWithParam<TilePairCase> {};

}  // namespace

TEST_P(TileEqualityTest, EqualTilesHashAlikeAndShareOneMapEntry) {
    const auto& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    // Hashes are compared only for equal pairs, because unequal tiles may share a hash without
    // breaking a hash table. The row with 0.0 and -0.0 is the demanding one: the two compare equal
    // but differ in their bits, so a hash over the raw bits would fail here.
    if (c.equal) {
        EXPECT_EQ(c.a.hash(), c.b.hash());
    }

    // No hasher is named, so this also needs the default std::hash to work for Tile.
    std::unordered_map<Tile, int> seen;
    seen[c.a] = 1;
    // For an equal pair this overwrites the first entry, leaving one entry that reads 2 through
    // either tile. Otherwise it adds a second entry and the 1 stored for c.a stays.
    seen[c.b] = 2;
    EXPECT_EQ(seen.size(), c.equal ? 1u : 2u);
    EXPECT_EQ(seen.at(c.a), c.equal ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TileEqualityTest,
    ::testing::Values(TilePairCase{{2, 3, 4}, {2.0, 3, 4}, true},
                      TilePairCase{{0.5, 1, 1}, {0.5, 1, 1}, true},
                      TilePairCase{{0.0, 0, 0}, {-0.0, 0, 0}, true},
                      TilePairCase{{2.0, 3, 4}, {2.0, 3, 5}, false},
                      TilePairCase{{2.0, 3, 4}, {2.0, 4, 4}, false},
                      TilePairCase{{1.0, 3, 4}, {1.0905077326652577, 3, 4}, false},
                      // Column and row swapped must not collide into one entry.
                      TilePairCase{{1.0, 3, 4}, {1.0, 4, 3}, false}));

TEST(TileTextTest, TextFormAndCacheKeyWriteTheScaleInItsShortestForm) {
    struct Case {
        Tile tile;
        const char* key;
    };
    // Whole scales keep one decimal, so 1 is written "1.0". The sum 0.1 + 0.2 needs 17 significant
    // digits to read back as the same double, and rounding it to "0.3" would give it the key of
    // another scale.
    const Case cases[] = {{{1, 0, 0}, "1.0:0:0"},
                          {{0.5, 12, 7}, "0.5:12:7"},
                          {{2.0, -1, 3}, "2.0:-1:3"},
                          {{0.1 + 0.2, 1, 2}, "0.30000000000000004:1:2"},
                          {{1.0 / 64, 5, 6}, "0.015625:5:6"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.tile.cacheKey(), c.key);
        EXPECT_EQ(c.tile.toString(), std::string("Tile(") + c.key + ")");
    }
}

TEST(TileTextTest, UnorderedSetsFindTilesBuiltSeparately) {
    // The hasher is named here, unlike in the map of the equality test, so both ways of hashing a
    // tile are covered.
    std::unordered_set<Tile, TileHash> pending;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) pending.insert(Tile{0.75, c, r});
    EXPECT_EQ(pending.size(), 64u);
    EXPECT_TRUE(pending.count(Tile{0.75, 7, 7}));
    // Column 8 is one past the last column inserted, and the next check changes only the scale, so
    // neither may match a stored tile.
    EXPECT_FALSE(pending.count(Tile{0.75, 8, 7}));
    EXPECT_FALSE(pending.count(Tile{1.0, 7, 7}));
}

TEST(GoogleTilesStatusTest, EqualityComparesProblemAndUntil) {
    using Clock = GoogleTilesStatus::Clock;
    // A fixed instant instead of the current time keeps the rows exact, down to the pair that lies
    // one second apart.
    const auto t = Clock::time_point(std::chrono::seconds(1'700'000'000));
    struct Case {
        GoogleTilesStatus a;
        GoogleTilesStatus b;
        bool equal;
    };
    // The rows change one part at a time: the time by a second, a time against none, then the
    // problem at the same time. A status made by default must equal ready().
    const Case cases[] = {
        {GoogleTilesStatus::ready(), GoogleTilesStatus{}, true},
        {GoogleTilesStatus::failing(GoogleTilesProblem::quota, t),
         GoogleTilesStatus::failing(GoogleTilesProblem::quota, t), true},
        {GoogleTilesStatus::failing(GoogleTilesProblem::network),
         GoogleTilesStatus::failing(GoogleTilesProblem::network), true},
        {GoogleTilesStatus::failing(GoogleTilesProblem::quota, t),
         GoogleTilesStatus::failing(GoogleTilesProblem::quota, t + std::chrono::seconds(1)), false},
        {GoogleTilesStatus::failing(GoogleTilesProblem::quota, t),
         GoogleTilesStatus::failing(GoogleTilesProblem::quota), false},
        {GoogleTilesStatus::failing(GoogleTilesProblem::quota, t),
         GoogleTilesStatus::failing(GoogleTilesProblem::dailyQuota, t), false},
        {GoogleTilesStatus::ready(), GoogleTilesStatus::failing(GoogleTilesProblem::server), false},
    };
    for (const auto& c : cases) {
        // The text leaves out the time, so a failing row whose sides differ only in time prints
        // the same text twice.
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.text() << " vs " << c.b.text();
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(GoogleTilesStatusTest, TextFormNamesTheProblemOrReady) {
    EXPECT_EQ((GoogleTilesStatus::ready()).text(), "GoogleTilesStatus(ready)");
    EXPECT_TRUE(GoogleTilesStatus::ready().isReady());
    const std::pair<GoogleTilesProblem, const char*> cases[] = {
        {GoogleTilesProblem::notConfigured, "GoogleTilesStatus(notConfigured)"},
        {GoogleTilesProblem::forbidden, "GoogleTilesStatus(forbidden)"},
        {GoogleTilesProblem::quota, "GoogleTilesStatus(quota)"},
        {GoogleTilesProblem::dailyQuota, "GoogleTilesStatus(dailyQuota)"},
        {GoogleTilesProblem::network, "GoogleTilesStatus(network)"},
        {GoogleTilesProblem::server, "GoogleTilesStatus(server)"}};
    for (const auto& [problem, text] : cases) {
        // Every failure is given a time, yet the expected texts hold only the problem's name,
        // which pins that the time is not written.
        const auto status = GoogleTilesStatus::failing(
            problem, GoogleTilesStatus::Clock::time_point(std::chrono::seconds(5)));
        EXPECT_EQ(status.text(), text);
        EXPECT_FALSE(status.isReady());
    }
}

TEST(MapRecordTexts, GeoPointsAndRasterDpisReadAsTheirTextForms) {
    // Absent values are written differently by the two records: a point drops its missing third
    // value, while a missing dpi appears as "null". Whole numbers gain ".0" in both, as in -1 to
    // "-1.0".
    EXPECT_EQ((GeoPoint{23.5, 90.25, std::nullopt}).text(), "GeoPoint(23.5, 90.25)");
    EXPECT_EQ((GeoPoint{-1, 0.1, 12}).text(), "GeoPoint(-1.0, 0.1, 12.0)");
    EXPECT_EQ((RasterDpi{300, "PNG pHYs"}).text(), "RasterDpi(300.0, PNG pHYs)");
    EXPECT_EQ((RasterDpi{std::nullopt, "not-found"}).text(), "RasterDpi(null, not-found)");
}
