// The preview's sharp cleaned tiles: their keys and levels, which tiles a view needs, where they
// are drawn, the cache's limit and the tiles dropped after a recipe change.
#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit/framework/test_support.h"
#include "tools/map_scrubber/scr_cleaned_tiles.h"
#include "tools/map_scrubber/scr_pipeline.h"
#include "tools/map_scrubber/scr_screen_state.h"

namespace quillmark::mapscrubber {
namespace {

using quillmark::testing::pumpUntil;

// Checks the sharp tiles of a cleaned preview from their keys to their place in the cache. The
// arithmetic tests call the key, level and visibility functions directly. The others open a real
// preview on a small grey source, apply a recipe, and start tile renders with a renderer the test
// supplies. They pump the event loop until the returned future completes and then read the outcome
// from the preview's detail images and pending keys, which successive renders share.
class GreySource : public mapfolders::MapSource {
  public:
    std::string fileName() const override { return "scan.png"; }
    mapfolders::SourceBytes bytes() const override { return nullptr; }
    bool isPdf() const override { return false; }
    bool isTiff() const override { return false; }
    int page() const override { return 1; }
    int previewWidth() const override { return 4; }
    int previewHeight() const override { return 4; }
    // Four bytes of 200 for each pixel, alpha included, so the 4 by 4 preview takes 64 bytes.
    std::vector<std::uint8_t> rgba(int w, int h) const override {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 200);
    }
    void close() override {}
    // Tile rectangles are given in these source units, not in preview pixels. The furthest tile
    // asked for here ends at 60 * 8 + 8 = 488, well inside the page.
    double sourceWidth() const override { return 4000; }
    double sourceHeight() const override { return 4000; }
};

// The build finishes through the event loop, so it is pumped before the value is read. The check
// is an EXPECT because an ASSERT cannot be used in a function that returns a value.
std::shared_ptr<mapfolders::ScrPreview> openPreview(
    const std::shared_ptr<MapScrubberEngine>& engine) {
    auto built = mapfolders::ScrPreview::build(std::make_shared<GreySource>(), engine, {});
    EXPECT_TRUE(pumpUntil([&] { return built.isCompleted(); }));
    return built.value();
}

ScrRecipe cleaning(int threshold) {
    return changedRecipe(ScrRecipe(), [threshold](auto& c) {
        c.clean = true;
        c.threshold = threshold;
    });
}

// Answers every region with grey pixels of its size.
ScrTileRenderer greyTiles() {
    // The buffer has to match the region exactly, since a tile with the wrong number of bytes is
    // dropped. Each side is widened before multiplying, so the product is not computed in int.
    return [](const SourceRegion& r) {
        return framework::readyFuture(std::vector<std::uint8_t>(
            static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height) * 4, 90));
    };
}

}  // namespace

TEST(ScrCleanedTiles, KeysWriteTheLevelAsARealNumber) {
    quillmark::testing::ensureApp();
    // Whole levels keep their ".0" and fractions are written in full. The text has to be exact
    // because the cache is looked up by it.
    const struct {
        double level;
        int column;
        int row;
        const char* key;
    } cases[] = {{1, 3, 7, "1.0:3:7"},
                 {0.5, 0, 2, "0.5:0:2"},
                 {8, 1, 1, "8.0:1:1"},
                 {1.0 / 64, 0, 0, "0.015625:0:0"}};
    for (const auto& c : cases) EXPECT_EQ(scrTileKey(c.level, c.column, c.row), c.key);
}

TEST(ScrCleanedTiles, TheLevelIsAPowerOfTwoWithinTheSourcesLimits) {
    // The level is the power of two at or above drawn / width: 300 / 1000 = 0.3 gives 0.5, and
    // 3000 / 1000 = 3 gives 4. An image stops at 1, so a ratio of 2 still gives 1, while a PDF
    // stops at 8. The lower limit is 1/64. Powers of two are exact in a double, so plain equality
    // works.
    const struct {
        double drawn;
        double width;
        bool pdf;
        double level;
    } cases[] = {{2000, 1000, false, 1}, {100000, 1000, true, 8},     {300, 1000, false, 0.5},
                 {3000, 1000, true, 4},  {1, 100000, true, 1.0 / 64}, {1000, 1000, false, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(cleanedTileLevel(c.drawn, c.width, c.pdf), c.level) << c.drawn << " " << c.pdf;
    }
}

TEST(ScrCleanedTiles, OnlyTheVisibleTilesOfAWidePageAreNeededUpToTheExactEdge) {
    const QSizeF source(1000, 800);
    // Drawn no wider than 0.8 × the preview image: the cleaned image is sharp enough.
    EXPECT_TRUE(
        visibleCleanedTiles(QRectF(0, 0, 400, 320), QRectF(0, 0, 900, 700), source, false, 500)
            .empty());
    // The page is drawn at twice its source size, so the 600 by 400 viewport shows only 300 by 200
    // source units, which lie inside the first 512-unit tile.
    const auto corner =
        visibleCleanedTiles(QRectF(0, 0, 2000, 1600), QRectF(0, 0, 600, 400), source, false, 500);
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(corner[0].key, "1.0:0:0");
    EXPECT_EQ(corner[0].source, QRectF(0, 0, 512, 512));

    // 1000 by 800 units in tiles of 512 make two columns and two rows. The last column and row are
    // cut at the page's edge, so the fourth tile is 488 by 288.
    const auto whole =
        visibleCleanedTiles(QRectF(0, 0, 2000, 1600), QRectF(0, 0, 2000, 1600), source, false, 500);
    ASSERT_EQ(whole.size(), 4u);
    EXPECT_EQ(whole[1].key, "1.0:1:0");  // columns inner
    EXPECT_EQ(whole[3].source, QRectF(QPointF(512, 512), QPointF(1000, 800)));
    EXPECT_EQ(mapSourceRectToCanvas(QRectF(0, 0, 2000, 1600), source, whole[3].source),
              QRectF(QPointF(1024, 1024), QPointF(2000, 1600)));
    // Off the page: nothing.
    EXPECT_TRUE(
        visibleCleanedTiles(QRectF(0, 0, 2000, 1600), QRectF(2100, 0, 100, 100), source, false, 500)
            .empty());
}

TEST(ScrCleanedTiles, TheCacheKeepsTheNewestSixtyTiles) {
    quillmark::testing::ensureApp();
    auto engine = std::make_shared<MapScrubberEngine>();
    auto preview = openPreview(engine);
    const ScrRecipe recipe = cleaning(128);
    auto cleaned = preview->applyRecipe(recipe);
    ASSERT_TRUE(pumpUntil([&] { return cleaned.isCompleted(); }));
    // One order object serves all the renders, because the oldest tile can only be found if every
    // arrival is recorded in the same place.
    auto order = std::make_shared<ScrTileCacheOrder>();
    int stored = 0;
    // One tile more than the limit. Each render is awaited before the next starts, so the tiles
    // arrive in index order and tile 0 is the one to go.
    for (int i = 0; i < 61; ++i) {
        ScrTileRequest tile{scrTileKey(1, i, 0), QRectF(i * 8, 0, 8, 8), 1};
        auto done = renderCleanedPreviewTile(preview, tile, recipe, greyTiles(), engine, order,
                                             [&] { ++stored; });
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    }
    EXPECT_EQ(stored, 61);
    EXPECT_EQ(preview->detailImages().size(), 60u);
    EXPECT_FALSE(preview->detailImages().count(scrTileKey(1, 0, 0)));
    EXPECT_TRUE(preview->detailImages().count(scrTileKey(1, 60, 0)));
    EXPECT_TRUE(preview->pendingDetailKeys().empty());
    // Eight source units at level 1 give eight pixels a side.
    const auto& image = preview->detailImages().at(scrTileKey(1, 1, 0));
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 8);
}

TEST(ScrCleanedTiles, ATileArrivingAfterARecipeChangeIsDropped) {
    quillmark::testing::ensureApp();
    auto engine = std::make_shared<MapScrubberEngine>();
    auto preview = openPreview(engine);
    auto first = preview->applyRecipe(cleaning(128));
    ASSERT_TRUE(pumpUntil([&] { return first.isCompleted(); }));
    framework::Promise<std::vector<std::uint8_t>> held;
    // The renderer holds a copy of the promise, and completing the original later settles the
    // future that this copy handed out. That lets the test decide when the render ends.
    ScrTileRenderer renderer = [held](const SourceRegion&) { return held.future(); };
    // 100 by 50 units at level 2 need 200 by 100 pixels, the size delivered below. The tile
    // therefore has the right size, and the changed recipe is the only reason left to drop it.
    ScrTileRequest tile{scrTileKey(2, 0, 0), QRectF(0, 0, 100, 50), 2};
    bool stored = false;
    auto done =
        renderCleanedPreviewTile(preview, tile, cleaning(128), renderer, engine,
                                 std::make_shared<ScrTileCacheOrder>(), [&] { stored = true; });
    EXPECT_TRUE(preview->pendingDetailKeys().count(tile.key));
    auto moved = preview->applyRecipe(cleaning(90));  // the threshold slider moved
    ASSERT_TRUE(pumpUntil([&] { return moved.isCompleted(); }));
    // Still in flight until its render ends, so a paint does not ask for the same tile twice.
    EXPECT_TRUE(preview->pendingDetailKeys().count(tile.key));
    held.complete(std::vector<std::uint8_t>(200 * 100 * 4, 90));
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(stored);
    EXPECT_TRUE(preview->detailImages().empty());
    EXPECT_FALSE(preview->pendingDetailKeys().count(tile.key));
}

TEST(ScrCleanedTiles, ATileOfTheWrongSizeOrAFailedRenderIsDropped) {
    quillmark::testing::ensureApp();
    auto engine = std::make_shared<MapScrubberEngine>();
    auto preview = openPreview(engine);
    const ScrRecipe recipe = cleaning(128);
    auto cleaned = preview->applyRecipe(recipe);
    ASSERT_TRUE(pumpUntil([&] { return cleaned.isCompleted(); }));
    // An 8 by 8 tile needs 256 bytes, so 12 is the wrong size. The second renderer delivers an
    // error instead of pixels.
    const ScrTileRenderer renderers[] = {
        [](const SourceRegion&) { return framework::readyFuture(std::vector<std::uint8_t>(12)); },
        [](const SourceRegion&) {
            return framework::Future<std::vector<std::uint8_t>>::failed(
                std::make_exception_ptr(std::runtime_error("render failed")));
        }};
    for (const auto& renderer : renderers) {
        ScrTileRequest tile{scrTileKey(1, 0, 0), QRectF(0, 0, 8, 8), 1};
        // Both rounds use the same key, so the first must leave nothing pending behind. The null
        // order and the empty callback are accepted here, where no tile gets stored.
        auto done = renderCleanedPreviewTile(preview, tile, recipe, renderer, engine, nullptr, {});
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        // A failed render ends as a dropped tile, not as an error that the caller has to handle.
        EXPECT_FALSE(done.hasError());
        EXPECT_TRUE(preview->detailImages().empty());
        EXPECT_TRUE(preview->pendingDetailKeys().empty());
    }
}

}  // namespace quillmark::mapscrubber
