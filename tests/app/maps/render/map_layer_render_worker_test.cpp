// The render worker on a real background thread: start and decoding, overlays and tiles by
// message, the newest overlay superseding older ones, and close (once only, before and during
// work, and by destruction with requests in flight).
#include "maps/render/map_layer_render_worker.h"

#include <gtest/gtest.h>

#include "render_fixtures.h"
#include "tests/support/address_space_cap.h"
#include "tests/support/hostile_images.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

constexpr std::uint32_t kInk = 0xff0000;
const LayerRenderOptions kInkOptions{true, kInk, 50};

class RenderWorkerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureCoreApp(); }

    void TearDown() override {
        // Every worker of a test ends once its handle closed.
        EXPECT_TRUE(
            pumpUntil([] { return MapLayerRenderWorker::runningWorkerCount() == 0; }, 20000));
    }

    static ImageBytes scanBytes() { return pngBytes(greyColumns({0, 0, 255, 255}, 4)); }

    template <class T>
    static const T& await(const framework::Future<T>& future) {
        EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }, 20000));
        return future.value();
    }
};

}  // namespace

TEST_F(RenderWorkerTest, DecodesThenAnswersOverlaysAndTilesFromItsThread) {
    auto worker = MapLayerRenderWorker::spawn(scanBytes());
    EXPECT_GE(MapLayerRenderWorker::runningWorkerCount(), 1);
    EXPECT_TRUE(await(worker->ready()));

    std::vector<double> progress;
    const MapGeoreference g = gridGeoreference(4, 4);
    auto layer = worker->renderLayer(8, kInkOptions, g, [&](double f) { progress.push_back(f); });
    // Answers come by message on the UI thread's event loop, never inline.
    EXPECT_FALSE(layer.isCompleted());
    const auto& result = await(layer);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->bounds, g.bounds);
    const QImage overlay = decodePng(result->png);
    EXPECT_EQ(overlay.size(), QSize(8, 8));
    EXPECT_EQ(overlay.pixelColor(0, 0).rgba(), QColor(255, 0, 0, 207).rgba());
    EXPECT_EQ(overlay.pixelColor(7, 7).alpha(), 0);
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);

    auto tile =
        worker->renderTile(std::nullopt, std::nullopt, kInkOptions, g, 32768, 32767, 16, 16);
    auto empty = worker->renderTile(std::nullopt, std::nullopt, kInkOptions, g, 0, 0, 16, 16);
    const auto& png = await(tile);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(decodePng(*png).pixelColor(2, 14).rgba(), QColor(255, 0, 0, 207).rgba());
    EXPECT_FALSE(await(empty).has_value());
    worker->close();
}

TEST_F(RenderWorkerTest, RequestsBeforeThePortWaitAndTheNewestOverlayWins) {
    auto worker = MapLayerRenderWorker::spawn(scanBytes());
    // Nothing has been taken from the event loop yet, so the worker's port has not arrived:
    // both requests wait for it and reach the worker together.
    const MapGeoreference g = gridGeoreference(4, 4);
    auto older = worker->renderLayer(8, kInkOptions, g);
    auto newer = worker->renderLayer(4, kInkOptions, g);
    EXPECT_FALSE(await(older).has_value());
    const auto& result = await(newer);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(decodePng(result->png).size(), QSize(4, 4));
    EXPECT_TRUE(await(worker->ready()));
}

TEST_F(RenderWorkerTest, TilesAreAnsweredInOrder) {
    auto worker = MapLayerRenderWorker::spawn(scanBytes());
    const MapGeoreference g = gridGeoreference(4, 4);
    std::vector<int> order;
    std::vector<framework::Future<std::optional<ImageBytes>>> tiles;
    for (int k = 0; k < 4; ++k) {
        tiles.push_back(
            worker->renderTile(std::nullopt, std::nullopt, kInkOptions, g, 32768, 32767, 16, 8));
        tiles.back().onComplete([&order, k](const auto&) { order.push_back(k); });
    }
    for (auto& tile : tiles) EXPECT_TRUE(await(tile).has_value());
    EXPECT_TRUE(pumpUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(RenderWorkerTest, AnUndecodableScanIsNotReadyAndFailsItsRequests) {
    auto worker = MapLayerRenderWorker::spawn(ImageBytes{1, 2, 3});
    auto early = worker->renderLayer(8, kInkOptions, gridGeoreference(4, 4));
    EXPECT_FALSE(await(worker->ready()));
    EXPECT_FALSE(await(early).has_value());
    // The worker ended on its own; a later request answers at once instead of waiting.
    EXPECT_TRUE(pumpUntil([] { return MapLayerRenderWorker::runningWorkerCount() == 0; }));
    pumpTurns();
    auto late = worker->renderTile(std::nullopt, std::nullopt, kInkOptions, gridGeoreference(4, 4),
                                   0, 0, 1);
    EXPECT_TRUE(late.isCompleted());
    EXPECT_FALSE(late.value().has_value());
}

TEST_F(RenderWorkerTest, ScansBeyondTheImageLimitsAreRefusedUnreadWithinASmallAddressSpace) {
    // The georeferencing screen hands the worker the scan's bytes as the user chose them. A
    // 69-byte PNG that claims 2^31 - 1 pixels a side, and a real scan wider than the program's
    // side limit, are refused by their declared size, in a process whose address space may grow
    // by 128 MiB only, while a scan within the limits still decodes.
    QImage wide(70000, 60, QImage::Format_Grayscale8);
    wide.fill(200);
    const ImageBytes wideScan = pngBytes(wide);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!test::capAddressSpace(128ll << 20)) test::endCappedChild(false, "no cap");
            const auto hostile = test::pngDeclaring(0x7FFFFFFF, 0x7FFFFFFF);
            auto claimed = MapLayerRenderWorker::spawn(ImageBytes(hostile.begin(), hostile.end()));
            auto tooWide = MapLayerRenderWorker::spawn(wideScan);
            auto real = MapLayerRenderWorker::spawn(scanBytes());
            const bool claimedReady = await(claimed->ready());
            const bool wideReady = await(tooWide->ready());
            const bool realReady = await(real->ready());
            claimed->close();
            tooWide->close();
            real->close();
            test::endCappedChild(!claimedReady && !wideReady && realReady,
                                 std::string("ready: claimed ") + (claimedReady ? "yes" : "no") +
                                     ", too wide " + (wideReady ? "yes" : "no") + ", real " +
                                     (realReady ? "yes" : "no"));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RenderWorkerTest, CloseFailsWaitingRequestsAndActsOnce) {
    auto worker = MapLayerRenderWorker::spawn(scanBytes());
    const MapGeoreference g = gridGeoreference(4, 4);
    auto layer = worker->renderLayer(8, kInkOptions, g);
    auto tile =
        worker->renderTile(std::nullopt, std::nullopt, kInkOptions, g, 32768, 32767, 16, 16);
    shutDownRenderWorker(*worker);
    EXPECT_TRUE(worker->isClosed());
    EXPECT_TRUE(worker->ready().isCompleted());
    EXPECT_FALSE(worker->ready().value());
    EXPECT_TRUE(layer.isCompleted());
    EXPECT_FALSE(layer.value().has_value());
    EXPECT_TRUE(tile.isCompleted());
    EXPECT_FALSE(tile.value().has_value());

    // A second close changes nothing; requests after close answer none at once.
    worker->close();
    shutDownRenderWorker(*worker);
    EXPECT_TRUE(worker->isClosed());
    auto after = worker->renderLayer(8, kInkOptions, g);
    EXPECT_TRUE(after.isCompleted());
    EXPECT_FALSE(after.value().has_value());
    auto afterTile = worker->renderTile(std::nullopt, std::nullopt, kInkOptions, g, 0, 0, 0);
    EXPECT_TRUE(afterTile.isCompleted());
    EXPECT_FALSE(afterTile.value().has_value());
    // Nothing the worker sent before it stopped is taken in any more.
    pumpTurns(8);
    EXPECT_FALSE(worker->ready().value());
}

TEST_F(RenderWorkerTest, CloseStopsAnOverlayBeingRendered) {
    auto worker = MapLayerRenderWorker::spawn(scanBytes());
    ASSERT_TRUE(await(worker->ready()));
    int reports = 0;
    int reportsAtClose = -1;
    // A large overlay: it reports progress while it renders, and close stops it at once.
    auto layer = worker->renderLayer(4096, kInkOptions, gridGeoreference(4, 4), [&](double) {
        ++reports;
        if (reportsAtClose < 0) {
            reportsAtClose = reports;
            worker->close();
        }
    });
    const auto& result = await(layer);
    EXPECT_FALSE(result.has_value());
    ASSERT_EQ(reportsAtClose, 1);
    pumpTurns(8);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(pumpUntil([] { return MapLayerRenderWorker::runningWorkerCount() == 0; }, 20000));
}

TEST_F(RenderWorkerTest, RepliesForUnknownIdsAreIgnored) {
    auto worker = MapLayerRenderWorker::spawn(scanBytes());
    const MapGeoreference g = gridGeoreference(4, 4);
    auto layer = worker->renderLayer(4, kInkOptions, g);
    RenderWorkerReply stray;
    stray.id = 99;
    stray.kind = "r";
    stray.png = ImageBytes{1, 2, 3};
    worker->receive(stray);
    stray.kind = "t";
    worker->receive(stray);
    EXPECT_FALSE(layer.isCompleted());
    const auto& result = await(layer);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(decodePng(result->png).size(), QSize(4, 4));
}

TEST_F(RenderWorkerTest, DestroyingWithRequestsInFlightIsSafe) {
    const MapGeoreference g = gridGeoreference(4, 4);
    std::vector<framework::Future<std::optional<LayerRenderResult>>> layers;
    std::vector<framework::Future<std::optional<ImageBytes>>> tiles;
    std::vector<bool> answeredBefore;
    {
        auto waiting = MapLayerRenderWorker::spawn(scanBytes());
        layers.push_back(waiting->renderLayer(2048, kInkOptions, g));
        auto busy = MapLayerRenderWorker::spawn(scanBytes());
        bool started = false;
        layers.push_back(busy->renderLayer(4096, kInkOptions, g, [&](double) { started = true; }));
        for (int k = 0; k < 8; ++k) {
            tiles.push_back(busy->renderTile(std::nullopt, std::nullopt, kInkOptions, g, 32768,
                                             32767, 16, 512));
        }
        EXPECT_TRUE(pumpUntil([&] { return started; }, 20000));
        // Some answers may be in already (the worker renders tiles between overlay rows).
        for (auto& layer : layers) answeredBefore.push_back(layer.isCompleted());
        for (auto& tile : tiles) answeredBefore.push_back(tile.isCompleted());
    }
    // Whatever was still open when the handles went away answers none at once.
    for (std::size_t k = 0; k < layers.size(); ++k) {
        ASSERT_TRUE(layers[k].isCompleted());
        if (!answeredBefore[k]) {
            EXPECT_FALSE(layers[k].value().has_value());
        }
    }
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        ASSERT_TRUE(tiles[k].isCompleted());
        if (!answeredBefore[layers.size() + k]) {
            EXPECT_FALSE(tiles[k].value().has_value());
        }
    }
    pumpTurns(8);
}

TEST_F(RenderWorkerTest, AScanAboveTheDefaultDecodingLimitDecodes) {
    // 6000 x 6000 pixels: more than the image library decodes by default.
    QImage large(6000, 6000, QImage::Format_Grayscale8);
    large.fill(200);
    auto worker = MapLayerRenderWorker::spawn(pngBytes(large));
    EXPECT_TRUE(await(worker->ready()));
}
