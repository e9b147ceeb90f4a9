// The shared tile cache: its budget from the window size, least recently used eviction,
// replacement under one key, trimming on memory pressure and removal by source.

#include "maps/sources/raster_cache.h"

#include <gtest/gtest.h>

#include <QImage>

#include "shell/frame/memory_pressure.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::mapsources {
namespace {

constexpr std::int64_t MiB = 1024 * 1024;

// The format holds 4 bytes per pixel, so a test image costs width * height * 4 bytes. The byte
// totals expected below rest on that, for example 100 x 100 x 4 = 40,000.
QImage imageOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    return image;
}

TEST(RasterCacheBudget, FollowsTheLargestWindow) {
    struct Case {
        std::optional<double> area;
        std::int64_t budget;
        std::int64_t fullQuality;
    };
    // Full HD gives 2,073,600 pixels * 40 = 82,944,000 bytes, and full quality doubles it. An
    // unknown area and an area of 0 share one fallback. The last two rows hit the limits: 4K would
    // need 331,776,000 bytes but is held to 256 MiB, with full quality held to 384 MiB instead of
    // 512, while 640 x 480 is lifted to 64 MiB.
    const std::vector<Case> cases{
        {1920.0 * 1080, 82944000, 165888000}, {std::nullopt, 103680000, 207360000},
        {0.0, 103680000, 207360000},          {3840.0 * 2160, 268435456, 402653184},
        {640.0 * 480, 64 * MiB, 128 * MiB},
    };
    for (const Case& c : cases) {
        const std::int64_t budget = rasterCacheBudgetFor(c.area);
        EXPECT_EQ(budget, c.budget);
        RasterCache cache(budget);
        cache.raiseBudgetForFullQuality(budget);
        EXPECT_EQ(cache.budget(), c.fullQuality);
    }
}

// Full quality for this window asks for 165,888,000 bytes, less than the 314,572,800 already
// granted, so the larger budget must survive the call.
TEST(RasterCacheBudget, RaisingNeverLowers) {
    RasterCache cache(300 * MiB);
    cache.raiseBudgetForFullQuality(rasterCacheBudgetFor(1920.0 * 1080));
    EXPECT_EQ(cache.budget(), 300 * MiB);
}

TEST(RasterCache, EvictsOldestFirstAndTouchingKeepsAnEntry) {
    // Each 100 x 100 tile counts 40,000 bytes; the budget holds three.
    RasterCache cache(120000);
    cache.put("a#1", Tile{1.0, 0, 0}, imageOf(100, 100));
    cache.put("a#1", Tile{1.0, 1, 0}, imageOf(100, 100));
    cache.put("a#1", Tile{1.0, 2, 0}, imageOf(100, 100));
    ASSERT_TRUE(cache.lookup("a#1", Tile{1.0, 0, 0}));  // now the most recent
    cache.put("a#1", Tile{1.0, 3, 0}, imageOf(100, 100));

    // Keys run from oldest to newest. After the lookup the order is 1, 2, 0, so adding tile 3
    // pushes out tile 1 although tile 0 was stored first.
    EXPECT_EQ(cache.keysInOrder(),
              (std::vector<std::string>{"a#1|1.0:2:0", "a#1|1.0:0:0", "a#1|1.0:3:0"}));
    EXPECT_FALSE(cache.contains("a#1", Tile{1.0, 1, 0}));
    EXPECT_EQ(cache.used(), 120000);
}

TEST(RasterCache, ContainsDoesNotTouch) {
    RasterCache cache(80000);
    cache.put("s", Tile{0.5, 3, 7}, imageOf(100, 100));
    cache.put("s", Tile{0.5, 4, 7}, imageOf(100, 100));
    // The budget holds two tiles. If this query counted as a use, the next put would evict tile 4
    // and keep tile 3.
    EXPECT_TRUE(cache.contains("s", Tile{0.5, 3, 7}));
    cache.put("s", Tile{0.5, 5, 7}, imageOf(100, 100));
    EXPECT_FALSE(cache.contains("s", Tile{0.5, 3, 7}));
    EXPECT_EQ(cache.keysInOrder().back(), "s|0.5:5:7");
}

TEST(RasterCache, ReplacingAKeyCountsItsBytesOnce) {
    RasterCache cache(10 * MiB);
    cache.put("s", Tile{1.0, 0, 0}, imageOf(100, 100));
    cache.put("s", Tile{1.0, 0, 0}, imageOf(50, 20));
    EXPECT_EQ(cache.size(), 1u);
    // The replacement must subtract the old 40,000 bytes before adding 4,000; otherwise the total
    // would read 44,000 and tiles would be evicted too early.
    EXPECT_EQ(cache.used(), 50 * 20 * 4);
    const auto image = cache.lookup("s", Tile{1.0, 0, 0});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(50, 20));
}

TEST(RasterCache, TrimKeepsAQuarterOfTheBudget) {
    // 200 MiB used of 256 MiB: a memory-pressure trim leaves at most 64 MiB, oldest out first.
    RasterCache cache(256 * MiB);
    // Each tile takes 4 MiB, so the 64 MiB left after the trim hold 16 of them: 34 to 49, with 33
    // the last one dropped.
    for (int i = 0; i < 50; ++i) cache.put("s", Tile{1.0, i, 0}, imageOf(1024, 1024));
    ASSERT_EQ(cache.used(), 200 * MiB);
    cache.trim();
    EXPECT_EQ(cache.used(), 64 * MiB);
    EXPECT_FALSE(cache.contains("s", Tile{1.0, 33, 0}));
    EXPECT_TRUE(cache.contains("s", Tile{1.0, 34, 0}));
    EXPECT_TRUE(cache.contains("s", Tile{1.0, 49, 0}));

    cache.trim(-1);  // clamped to 0: everything goes
    EXPECT_EQ(cache.used(), 0);
    EXPECT_FALSE(cache.hasTiles("s"));
}

TEST(RasterCache, RemovingASourceLeavesTheOthers) {
    RasterCache cache(10 * MiB);
    cache.put("file#1", Tile{1.0, 0, 0}, imageOf(10, 10));
    // The same source at a second scale is a separate entry, and removing the source has to take
    // both. What remains is one tile of 10 * 10 * 4 = 400 bytes.
    cache.put("file#1", Tile{0.5, 0, 0}, imageOf(10, 10));
    cache.put("file#2", Tile{1.0, 0, 0}, imageOf(10, 10));
    cache.removeSource("file#1");
    EXPECT_FALSE(cache.hasTiles("file#1"));
    EXPECT_TRUE(cache.hasTiles("file#2"));
    EXPECT_EQ(cache.used(), 400);
    EXPECT_EQ(cache.keysInOrder(), std::vector<std::string>{"file#2|1.0:0:0"});
    ASSERT_EQ(cache.entriesOf("file#2").size(), 1u);
    EXPECT_EQ(cache.entriesOf("file#2").front().first, (Tile{1.0, 0, 0}));
}

TEST(RasterCache, MemoryPressureTrimsTheSharedCache) {
    testing::ensureApp();
    ensureRasterCacheMemoryObserver();
    ensureRasterCacheMemoryObserver();  // registers once
    RasterCache& shared = RasterCache::instance();
    // The shared cache outlives this test, so its budget is saved here and put back at the end,
    // after the test's own tiles are removed.
    const std::int64_t budget = shared.budget();
    shared.setBudget(4 * MiB);
    for (int i = 0; i < 4; ++i) shared.put("pressure#1", Tile{1.0, i, 0}, imageOf(512, 512));
    ASSERT_EQ(shared.used(), 4 * MiB);
    // The trim must be finished when report() returns, since the next line reads the total. A
    // second registered observer would trim to a quarter again, but the cut is relative to the 4
    // MiB budget, so the result is 1 MiB, the newest tile.
    memoryPressure().report();
    EXPECT_EQ(shared.used(), 1 * MiB);
    EXPECT_TRUE(shared.contains("pressure#1", Tile{1.0, 3, 0}));
    shared.removeSource("pressure#1");
    shared.setBudget(budget);
}

}  // namespace
}  // namespace quillmark::mapsources
