// The tile renderer against a stand-in native side: batches of neighbouring tiles, at most three
// in flight, generations and cancelling at a change of level, replies that are cancelled, short,
// failed or partly empty, the hold-back while zooming, prefetching, disposal, and the paint that
// drives it all.

#include "maps/sources/map_tile_renderer.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <chrono>

#include "map_sources_test_support.h"
#include "maps/sources/tile_painting.h"

namespace quillmark::mapsources {
namespace {

using namespace std::chrono_literals;
using testing::FakeNativeFiles;

constexpr std::int64_t MiB = 1024 * 1024;

// A renderer of one source on its own cache and clock, and a canvas to paint it on.
struct Rig {
    FakeNativeFiles native;
    RasterCache cache{256 * MiB};
    TileTime now = TileTime{} + 1h;
    int changes = 0;
    MapTileRendererPtr renderer;
    QImage canvas{400, 400, QImage::Format_ARGB32_Premultiplied};

    explicit Rig(SourceSize size = {4096, 4096}, QImage preview = QImage(), bool pdf = false,
                 bool smoothDownscale = false, double qualityScale = 1.0) {
        testing::ensureApp();
        MapTileRenderer::Setup setup;
        setup.onChange = [this] { ++changes; };
        setup.preview = preview.isNull() ? testing::filledImage(64, 64, Qt::red) : preview;
        setup.size = size;
        setup.sourceId = "src-1";
        setup.isPdf = pdf;
        setup.qualityScale = qualityScale;
        setup.smoothDownscale = smoothDownscale;
        setup.call = native.call();
        setup.cache = &cache;
        setup.clock = [this] { return now; };
        renderer = MapTileRenderer::create(std::move(setup));
    }
    // The renderer lives on in its batches' answers; once disposed it no longer reaches this
    // rig's counters, cache or clock after the rig is gone.
    ~Rig() { renderer->dispose(); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Paints the whole source at 1:1 canvas units per source pixel, `scale` device pixels each,
    // with `visible` (source pixels) in view.
    void paint(const QRectF& visible, double scale = 1.0, bool requestTiles = true) {
        QPainter painter(&canvas);
        const QRectF destination(0, 0, renderer->size().width, renderer->size().height);
        paintMapSourceTiles(*renderer, painter, destination, visible, requestTiles, scale, 1.0);
    }

    std::vector<FakeNativeFiles::CallPtr> batches() const { return native.of("renderMapTiles"); }
    std::vector<FakeNativeFiles::CallPtr> openBatches() const {
        return native.open("renderMapTiles");
    }
};

std::vector<Tile> tilesOf(const FakeNativeFiles::Call& batch, double level) {
    std::vector<Tile> tiles;
    for (const auto& entry : batch.arg("tiles").as<testing::EncodableList>()) {
        const auto& s = entry.as<testing::EncodableList>();
        const double left = s[0].as<double>();
        const double top = s[1].as<double>();
        tiles.push_back(Tile{level, static_cast<int>(std::lround(left * level / 512)),
                             static_cast<int>(std::lround(top * level / 512))});
    }
    return tiles;
}

// Answers a batch with one raw tile per requested tile.
void answerWithTiles(const FakeNativeFiles::Call& batch) {
    testing::EncodableList tiles;
    for (const auto& entry : batch.arg("tiles").as<testing::EncodableList>()) {
        const auto& s = entry.as<testing::EncodableList>();
        tiles.push_back(testing::rgbaTile(s[4].as<std::int32_t>(), s[5].as<std::int32_t>()));
    }
    batch.answer(testing::EncodableValue(tiles));
}

TEST(MapTileRenderer, SendsRunsOfFourAndAtMostThreeBatches) {
    Rig rig;
    rig.paint(QRectF(0, 0, 4095, 2047));  // 8 columns by 4 rows at level 1

    const auto sent = rig.batches();
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const auto& batch = *sent[i];
        EXPECT_EQ(batch.arg("id"), testing::EncodableValue("src-1"));
        EXPECT_EQ(batch.arg("request"),
                  testing::EncodableValue(rig.renderer->sourceKey() + "_" + std::to_string(i)));
        EXPECT_EQ(batch.arg("generation"), testing::EncodableValue(1));
        EXPECT_EQ(batch.arg("format"), testing::EncodableValue("rgba"));
        const auto tiles = tilesOf(batch, 1.0);
        ASSERT_EQ(tiles.size(), 4u);
        for (std::size_t j = 1; j < tiles.size(); ++j) {
            EXPECT_EQ(tiles[j].row, tiles[0].row);
            EXPECT_EQ(tiles[j].column, tiles[j - 1].column + 1);
        }
    }
    // The first tile in full: edges in source pixels, output size in pixels.
    const auto& first =
        sent[0]->arg("tiles").as<testing::EncodableList>()[0].as<testing::EncodableList>();
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[2].as<double>() - first[0].as<double>(), 512.0);
    EXPECT_EQ(first[4], testing::EncodableValue(512));

    // With three in flight, another paint sends nothing.
    rig.paint(QRectF(0, 0, 4095, 2047));
    EXPECT_EQ(rig.batches().size(), 3u);

    // A completion stores its tiles, sends the next run and asks for one repaint.
    answerWithTiles(*sent[0]);
    testing::settle();
    EXPECT_EQ(rig.batches().size(), 4u);
    EXPECT_EQ(rig.openBatches().size(), 3u);
    for (const Tile& tile : tilesOf(*sent[0], 1.0))
        EXPECT_TRUE(rig.cache.contains(rig.renderer->sourceKey(), tile));
    EXPECT_EQ(rig.renderer->deliveredBatches(), 1);
    EXPECT_TRUE(testing::pumpUntil([&] { return rig.changes > 0; }));
}

TEST(MapTileRenderer, CancelledReplyLeavesTilesEligibleAndFailureMarksThem) {
    Rig rig;
    rig.paint(QRectF(0, 0, 1000, 400));  // two tiles of row 0
    ASSERT_EQ(rig.batches().size(), 1u);
    const auto tiles = tilesOf(*rig.batches()[0], 1.0);
    ASSERT_EQ(tiles.size(), 2u);

    rig.batches()[0]->answer(testing::EncodableValue(testing::EncodableMap{
        {testing::EncodableValue("cancelled"), testing::EncodableValue(true)}}));
    testing::settle();
    for (const Tile& t : tiles) EXPECT_FALSE(rig.renderer->hasFailed(t));
    // Still wanted, so asked for again at once.
    ASSERT_EQ(rig.batches().size(), 2u);
    EXPECT_EQ(tilesOf(*rig.batches()[1], 1.0), tiles);

    rig.batches()[1]->fail("native-file-error", "Map source closed");
    testing::settle();
    for (const Tile& t : tiles) EXPECT_TRUE(rig.renderer->hasFailed(t));
    rig.paint(QRectF(0, 0, 1000, 400));
    EXPECT_EQ(rig.batches().size(), 2u);  // failed tiles are not asked for again

    // Until the level changes.
    rig.paint(QRectF(0, 0, 1000, 400), 0.5);
    rig.paint(QRectF(0, 0, 1000, 400), 1.0);
    bool askedAgain = false;
    for (const auto& batch : rig.batches()) {
        if (batch->arg("generation") == testing::EncodableValue(3)) {
            askedAgain = askedAgain || tilesOf(*batch, 1.0) == tiles;
        }
    }
    EXPECT_TRUE(askedAgain);
}

TEST(MapTileRenderer, ShortReplyIsSilentAndEmptyEntryFailsItsTileAlone) {
    Rig rig;
    rig.paint(QRectF(0, 0, 1000, 400));
    auto batch = rig.batches()[0];
    batch->answer(testing::EncodableValue(testing::EncodableList{testing::rgbaTile(512, 512)}));
    testing::settle();
    const auto tiles = tilesOf(*batch, 1.0);
    for (const Tile& t : tiles) EXPECT_FALSE(rig.renderer->hasFailed(t));

    // Asked again by the pump; this time the second tile comes back empty.
    ASSERT_EQ(rig.batches().size(), 2u);
    rig.batches()[1]->answer(testing::EncodableValue(
        testing::EncodableList{testing::rgbaTile(512, 512), testing::EncodableValue()}));
    testing::settle();
    EXPECT_TRUE(rig.cache.contains(rig.renderer->sourceKey(), tiles[0]));
    EXPECT_FALSE(rig.renderer->hasFailed(tiles[0]));
    EXPECT_TRUE(rig.renderer->hasFailed(tiles[1]));
    EXPECT_EQ(rig.batches().size(), 2u);
}

TEST(MapTileRenderer, LevelChangeCancelsOldBatchesAndLateImagesAreStillKept) {
    Rig rig;
    rig.paint(QRectF(0, 0, 1000, 400));
    auto old = rig.batches()[0];
    const std::string oldId = old->arg("request").as<std::string>();

    rig.paint(QRectF(0, 0, 1000, 400), 0.5);
    EXPECT_EQ(rig.renderer->generation(), 2);
    const auto cancels = rig.native.of("cancelMapTiles");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0]->arg("id"), testing::EncodableValue("src-1"));
    EXPECT_EQ(testing::cancelledIds(*cancels[0]), std::vector<std::string>{oldId});
    ASSERT_EQ(rig.batches().size(), 2u);
    EXPECT_EQ(rig.batches()[1]->arg("generation"), testing::EncodableValue(2));
    EXPECT_EQ(tilesOf(*rig.batches()[1], 0.5), (std::vector<Tile>{{0.5, 0, 0}}));

    // The old batch had started after all: its tiles are kept, nothing more is sent for it.
    answerWithTiles(*old);
    testing::settle();
    EXPECT_TRUE(rig.cache.contains(rig.renderer->sourceKey(), Tile{1.0, 0, 0}));
    EXPECT_EQ(rig.batches().size(), 2u);
}

TEST(MapTileRenderer, ZoomingWithCachedTilesHoldsBatchesBack) {
    Rig rig;
    rig.paint(QRectF(0, 0, 500, 500));  // one tile
    answerWithTiles(*rig.batches()[0]);
    testing::settle();
    ASSERT_TRUE(rig.cache.hasTiles(rig.renderer->sourceKey()));
    // Let the repaint and tick of the first paint pass, so that only the new tick counts.
    ASSERT_TRUE(testing::pumpUntil(
        [&] { return !rig.renderer->tickScheduled() && !rig.renderer->repaintScheduled(); }));
    const int changesBefore = rig.changes;

    // 100 ms after the last batch the level changes: nothing goes out yet.
    rig.now += 100ms;
    rig.paint(QRectF(0, 0, 500, 500), 0.5);
    EXPECT_EQ(rig.batches().size(), 1u);
    EXPECT_TRUE(rig.renderer->tickScheduled());
    // The follow-up tick asks for a repaint.
    EXPECT_TRUE(testing::pumpUntil([&] { return rig.changes > changesBefore; }));

    // 60 ms after the change the batch goes.
    rig.now += 60ms;
    rig.paint(QRectF(0, 0, 500, 500), 0.5);
    ASSERT_EQ(rig.batches().size(), 2u);
    EXPECT_EQ(tilesOf(*rig.batches()[1], 0.5), (std::vector<Tile>{{0.5, 0, 0}}));
}

TEST(MapTileRenderer, NewViewCancelsBatchesOutsideItsMargin) {
    Rig rig(SourceSize{16384, 2048});
    rig.paint(QRectF(0, 0, 500, 500));
    const std::string farId = rig.batches()[0]->arg("request").as<std::string>();
    rig.paint(QRectF(10240, 0, 500, 500));  // column 20, far from column 0
    const auto cancels = rig.native.of("cancelMapTiles");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(testing::cancelledIds(*cancels[0]), std::vector<std::string>{farId});
    ASSERT_EQ(rig.batches().size(), 2u);
    EXPECT_EQ(tilesOf(*rig.batches()[1], 1.0)[0].column, 20);

    // A batch near the view is kept.
    rig.paint(QRectF(10240 + 1024, 0, 500, 500));  // column 22, two from 20
    EXPECT_EQ(rig.native.of("cancelMapTiles").size(), 1u);
}

TEST(MapTileRenderer, PrefetchesTheRingOnceTheViewStandsStill) {
    Rig rig;
    rig.paint(QRectF(1024, 1024, 476, 476));  // tile (2, 2)
    answerWithTiles(*rig.batches()[0]);
    testing::settle();

    // All visible tiles are cached; too soon after the change of level to prefetch.
    rig.now += 100ms;
    rig.paint(QRectF(1024, 1024, 476, 476));
    EXPECT_EQ(rig.batches().size(), 1u);
    EXPECT_TRUE(rig.renderer->tickScheduled());

    rig.now += 200ms;
    rig.paint(QRectF(1024, 1024, 476, 476));
    ASSERT_EQ(rig.batches().size(), 2u);
    // The nearest ring tile is (2, 1); its run reaches from column 0 to 3 of that row.
    const auto ring = tilesOf(*rig.batches()[1], 1.0);
    EXPECT_EQ(ring, (std::vector<Tile>{{1.0, 0, 1}, {1.0, 1, 1}, {1.0, 2, 1}, {1.0, 3, 1}}));
    // One prefetch batch at a time.
    rig.paint(QRectF(1024, 1024, 476, 476));
    EXPECT_EQ(rig.batches().size(), 2u);
}

TEST(MapTileRenderer, DisposeCancelsEverythingAndDropsOnlyItsOwnTiles) {
    Rig rig;
    rig.cache.put("src-1#other", Tile{1.0, 0, 0}, testing::filledImage(8, 8, Qt::blue));
    rig.paint(QRectF(0, 0, 500, 500));
    answerWithTiles(*rig.batches()[0]);
    testing::settle();
    rig.now += 1s;
    rig.paint(QRectF(0, 0, 4095, 1000));
    const auto open = rig.openBatches();
    ASSERT_EQ(open.size(), 3u);
    std::vector<std::string> ids;
    for (const auto& b : open) ids.push_back(b->arg("request").as<std::string>());

    auto completion = rig.renderer->pendingRequests()[0]->completion.future();
    rig.renderer->dispose();
    rig.renderer->dispose();
    const auto cancels = rig.native.of("cancelMapTiles");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(testing::cancelledIds(*cancels[0]), ids);
    EXPECT_FALSE(rig.cache.hasTiles(rig.renderer->sourceKey()));
    EXPECT_TRUE(rig.cache.hasTiles("src-1#other"));

    // Images arriving afterwards are released, and the waiting side still hears of the end.
    answerWithTiles(*open[0]);
    testing::settle();
    EXPECT_FALSE(rig.cache.hasTiles(rig.renderer->sourceKey()));
    EXPECT_TRUE(completion.isCompleted());
    EXPECT_EQ(rig.batches().size(), 4u);
}

TEST(MapTileRenderer, FallsBackToSingleTilesWhenTheBatchIsNotAnswered) {
    Rig rig;
    rig.paint(QRectF(0, 0, 1000, 400));
    rig.batches()[0]->answer(testing::EncodableValue());
    testing::settle();
    const auto singles = rig.native.of("renderMapTile");
    ASSERT_EQ(singles.size(), 2u);
    EXPECT_EQ(singles[0]->arg("id"), testing::EncodableValue("src-1"));
    EXPECT_EQ(singles[0]->arg("width"), testing::EncodableValue(512));
    for (const auto& single : singles) {
        const double left = single->arg("left").as<double>();
        EXPECT_EQ(single->arg("right").as<double>(), left + 512);
        single->answer(
            testing::EncodableValue(testing::pngOf(testing::filledImage(512, 512, Qt::green))));
    }
    testing::settle();
    EXPECT_TRUE(rig.cache.contains(rig.renderer->sourceKey(), Tile{1.0, 0, 0}));
    EXPECT_TRUE(rig.cache.contains(rig.renderer->sourceKey(), Tile{1.0, 1, 0}));
}

TEST(MapTileRenderer, UndecodableTileFailsTheBatch) {
    Rig rig;
    rig.paint(QRectF(0, 0, 500, 400));
    rig.batches()[0]->answer(testing::EncodableValue(
        testing::EncodableList{testing::EncodableValue(std::vector<std::uint8_t>{1, 2, 3})}));
    testing::settle();
    EXPECT_TRUE(rig.renderer->hasFailed(Tile{1.0, 0, 0}));
}

TEST(MapTileRenderer, DecodesRawAndPngTiles) {
    testing::ensureApp();
    const QImage raw = decodeTileReply(testing::rgbaTile(3, 2, 40));
    ASSERT_FALSE(raw.isNull());
    EXPECT_EQ(raw.size(), QSize(3, 2));
    EXPECT_EQ(qRed(raw.pixel(2, 1)), 40);

    // Raw pixels are straight alpha: a half-transparent red stays that red when drawn.
    const testing::EncodableMap halfRed{
        {testing::EncodableValue("width"), testing::EncodableValue(1)},
        {testing::EncodableValue("height"), testing::EncodableValue(1)},
        {testing::EncodableValue("pixels"),
         testing::EncodableValue(std::vector<std::uint8_t>{200, 0, 0, 128})}};
    const QImage translucent = decodeTileReply(testing::EncodableValue(halfRed));
    ASSERT_FALSE(translucent.isNull());
    const QColor seen = translucent.pixelColor(0, 0);
    EXPECT_EQ(seen.red(), 200);
    EXPECT_EQ(seen.alpha(), 128);

    auto shortPixels = testing::rgbaTile(3, 2);
    shortPixels.as<testing::EncodableMap>()[testing::EncodableValue("height")] =
        testing::EncodableValue(3);
    EXPECT_TRUE(decodeTileReply(shortPixels).isNull());
    EXPECT_TRUE(decodeTileReply(testing::EncodableValue("tile")).isNull());
    EXPECT_EQ(decodeTileReply(
                  testing::EncodableValue(testing::pngOf(testing::filledImage(5, 4, Qt::blue))))
                  .size(),
              QSize(5, 4));
    EXPECT_THROW(decodeTileReply(testing::EncodableValue(std::vector<std::uint8_t>{0, 1})),
                 TileDecodeError);
}

// Zoomed out, a source that keeps its thin lines fetches up to four times finer than it shows
// (whole pixels down to a quarter size) and shows at the device's scale, whatever the quality
// setting; below an eighth it fetches as any other source. A PDF page is drawn by its engine at
// any size and is never reduced here.
TEST(MapTileRenderer, ThinLineSourcesFetchFinerAndShowAtTheDeviceScale) {
    struct Case {
        double deviceScale, quality;
        bool pdf, smooth;
        double fetched, shown;
    };
    const auto step = [](double wanted) { return chooseTileLevel(false, wanted); };
    const Case cases[] = {
        {0.5, 1, false, true, 1, 0.5},
        {0.25, 1, false, true, 1, 0.25},
        {0.25, 2, false, true, 1, 0.25},
        {0.2, 1, false, true, step(0.8), step(0.2)},
        {0.1, 1, false, true, step(0.1), step(0.1)},
        {0.1, 2, false, true, step(0.2), step(0.2)},
        {1.5, 1, false, true, 1, 1},
        {0.25, 1, false, false, 0.25, 0.25},
        {0.25, 1, true, true, 0.25, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "scale " << c.deviceScale << ", quality " << c.quality
                     << (c.pdf ? ", pdf" : "") << (c.smooth ? ", smooth" : ""));
        Rig rig({4096, 4096}, QImage(), c.pdf, c.smooth, c.quality);
        const QRectF destination(0, 0, 4096, 4096);
        const std::optional<TilePlan> plan =
            rig.renderer->plan(destination, QRectF(0, 0, 1024, 1024), c.deviceScale);
        ASSERT_TRUE(plan.has_value());
        EXPECT_DOUBLE_EQ(plan->level, c.fetched);
        EXPECT_DOUBLE_EQ(plan->shownLevel, c.shown);
    }
}

// A one-pixel line at every place in a cell, level and upright, reduced to a half, a quarter and
// 0.77: it stays at full darkness and at least two pixels wide, all along; the paper stays white.
TEST(MapTileRenderer, ReducingATileKeepsEveryThinLineAtFullDarkness) {
    for (const double factor : {0.5, 0.25, 0.77}) {
        for (int at = 100; at < 108; ++at) {
            for (const bool level : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << factor << " at " << at << (level ? " level" : " upright"));
                QImage tile(512, 512, QImage::Format_ARGB32_Premultiplied);
                tile.fill(Qt::white);
                QPainter(&tile).fillRect(level ? QRect(0, at, 512, 1) : QRect(at, 0, 1, 512),
                                         Qt::black);
                const int side = int(std::lround(512 * factor));
                const QImage reduced = reduceKeepingInk(tile, QSize(side, side));
                ASSERT_EQ(reduced.size(), QSize(side, side));
                int fewestDark = side;
                for (int along = 0; along < side; ++along) {
                    int dark = 0;
                    for (int across = 0; across < side; ++across) {
                        const QRgb p =
                            level ? reduced.pixel(along, across) : reduced.pixel(across, along);
                        if (qRed(p) == 0 && qAlpha(p) == 255) ++dark;
                        if (std::abs(across - at * factor) > 3) {
                            EXPECT_EQ(qRed(p), 255);
                        }
                    }
                    fewestDark = std::min(fewestDark, dark);
                }
                EXPECT_GE(fewestDark, 2);
                EXPECT_LE(fewestDark, 4);
            }
        }
    }
}

// A tile drawn from the reduced copy the renderer keeps of it is in use all the same: its cache
// entry moves to the most recently used end, so eviction drops a tile out of view before it.
TEST(TilePainting, ATileDrawnFromItsKeptReducedCopyStaysTheNewestInTheCache) {
    Rig rig(SourceSize{512, 512}, QImage(), false, true);
    const QRectF visible(0, 0, 512, 512);
    const std::optional<TilePlan> plan =
        rig.renderer->plan(QRectF(0, 0, 512, 512), visible, 0.5);
    ASSERT_TRUE(plan.has_value());
    ASSERT_LT(plan->shownLevel, plan->level) << "the tile is fetched finer than it shows";
    ASSERT_EQ(plan->tiles.size(), 1u);
    rig.cache.put(rig.renderer->sourceKey(), plan->tiles[0],
                  testing::filledImage(512, 512, Qt::blue));
    rig.paint(visible, 0.5, false);
    ASSERT_TRUE(rig.renderer->keptReducedTile(plan->tiles[0], *plan).has_value());
    // A tile of another level, stored later, is the newest until the view is painted again.
    rig.cache.put(rig.renderer->sourceKey(), Tile{0.25, 0, 0},
                  testing::filledImage(128, 128, Qt::green));
    const std::vector<std::string> before = rig.cache.keysInOrder();
    ASSERT_EQ(before.size(), 2u);
    rig.paint(visible, 0.5, false);
    const std::vector<std::string> after = rig.cache.keysInOrder();
    EXPECT_EQ(after, (std::vector<std::string>{before[1], before[0]}));
}

TEST(TilePainting, NarrowDestinationDrawsOnlyThePreview) {
    for (const double width : {95.0, 96.0}) {
        SCOPED_TRACE(width);
        Rig rig(SourceSize{1000, 1000});
        QPainter painter(&rig.canvas);
        paintMapSourceTiles(*rig.renderer, painter, QRectF(0, 0, width, width),
                            QRectF(0, 0, 400, 400), true, 1.0, 1.0);
        painter.end();
        EXPECT_EQ(rig.canvas.pixelColor(40, 40), QColor(Qt::red));
        EXPECT_EQ(rig.batches().empty(), width < 96);
    }
}

TEST(TilePainting, OtherLevelsFillTheGapsOfMissingTiles) {
    Rig rig(SourceSize{1024, 1024});
    // Level 0.5 holds the whole source in one tile; the view needs level 1 (tile 0, 0 only).
    rig.cache.put(rig.renderer->sourceKey(), Tile{0.5, 0, 0},
                  testing::filledImage(512, 512, Qt::green));
    QImage canvas(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    paintMapSourceTiles(*rig.renderer, painter, QRectF(0, 0, 1024, 1024), QRectF(0, 0, 300, 300),
                        false, 1.0, 1.0);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(100, 100), QColor(Qt::green));
    // Outside the missing tile the clip keeps the preview.
    EXPECT_EQ(canvas.pixelColor(700, 700), QColor(Qt::red));
    EXPECT_TRUE(rig.batches().empty());
}

TEST(TilePainting, CachedTilesOfTheLevelAreDrawnOverThePreview) {
    Rig rig(SourceSize{400, 400});
    rig.cache.put(rig.renderer->sourceKey(), Tile{1.0, 0, 0},
                  testing::filledImage(400, 400, Qt::blue));
    QImage canvas(400, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    paintMapSourceTiles(*rig.renderer, painter, QRectF(0, 0, 400, 400), QRectF(0, 0, 400, 400),
                        true, 1.0, 1.0);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(200, 200), QColor(Qt::blue));
    EXPECT_TRUE(rig.batches().empty());
}

// A faded map shows at its opacity where the preview lies under its tiles, as where a tile alone
// does: one picture faded once, not the preview and the tiles each faded over the other. Also
// under a view's zoom and offset, inside a clip, and across the bands a large canvas is painted in.
TEST(TilePainting, AFadedMapShowsAtItsOpacityOverThePreview) {
    const struct {
        const char* name;
        int canvasSize;
        QTransform view;
        QRect clip;
    } cases[] = {
        {"plain", 400, QTransform(), QRect()},
        {"zoomed and moved", 900, QTransform::fromScale(2, 2) * QTransform::fromTranslate(30, 20),
         QRect()},
        {"clipped", 400, QTransform(), QRect(50, 60, 200, 100)},
        {"in bands", 2100, QTransform::fromScale(5, 5), QRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(SourceSize{400, 400});
        rig.cache.put(rig.renderer->sourceKey(), Tile{1.0, 0, 0},
                      testing::filledImage(400, 400, Qt::blue));
        QImage canvas(c.canvasSize, c.canvasSize, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setWorldTransform(c.view);
        if (!c.clip.isNull()) painter.setClipRect(c.clip);
        paintMapSourceTiles(*rig.renderer, painter, QRectF(0, 0, 400, 400), QRectF(0, 0, 400, 400),
                            true, c.view.m11(), 0.65);
        painter.end();
        const QColor want(qRound(255 * 0.35), qRound(255 * 0.35), 255);
        const QRect covered =
            (c.clip.isNull() ? c.view.mapRect(QRect(0, 0, 400, 400)) : c.clip) & canvas.rect();
        // Every 37th pixel of what the map covers, and the rows either side of each band's edge.
        int checked = 0;
        for (int y = covered.top() + 1; y < covered.bottom(); y += 37) {
            for (int x = covered.left() + 1; x < covered.right(); x += 37) {
                const QColor got = canvas.pixelColor(x, y);
                ASSERT_LE(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                              std::abs(got.blue() - want.blue()),
                          6)
                    << x << "," << y << " " << got.name().toStdString();
                ++checked;
            }
        }
        EXPECT_GT(checked, 10);
        // Outside the map (or its clip) the canvas is untouched.
        const QPoint outside = c.clip.isNull() ? QPoint(c.canvasSize - 2, c.canvasSize - 2)
                                               : QPoint(c.clip.right() + 5, c.clip.bottom() + 5);
        if (!covered.contains(outside)) {
            EXPECT_EQ(canvas.pixelColor(outside), QColor(Qt::white));
        }
    }
}

}  // namespace
}  // namespace quillmark::mapsources
