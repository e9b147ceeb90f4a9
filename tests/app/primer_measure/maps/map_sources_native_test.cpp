// The editor's map side against the real plug-in: the app's map source client opens a JPEG
// through "openMapSource" and gets a detail tile of it rendered, a TIFF over the plug-in's size
// limit is refused with its message before it crosses the channel, and a project map's layer is
// reopened as a native source whose tiles the editor's canvas painter fetches and draws.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>

#include "embedding/encodable_value.h"
#include "maps/sources/map_source.h"
#include "maps/sources/raster_cache.h"
#include "measuring/map_loading.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/maps/measure_map_opening.h"
#include "shell/app_host.h"
#include "storage/core/storage_errors.h"
#include "tests/plugin/core/plugin_test_support.h"
#include "tests/support/address_space_cap.h"

namespace quillmark::test {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kWidth = 1400;
constexpr int kHeight = 1000;
const QColor kLeft(200, 40, 40);
const QColor kRight(40, 60, 200);

// A sheet whose left half and right half differ, as JPEG bytes.
std::vector<std::uint8_t> sheetJpeg() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, kWidth / 2, kHeight, kLeft);
    painter.fillRect(kWidth / 2, 0, kWidth - kWidth / 2, kHeight, kRight);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Close to `expected` within what JPEG keeps of a flat colour.
::testing::AssertionResult near(QColor actual, QColor expected) {
    const int d = std::abs(actual.red() - expected.red()) +
                  std::abs(actual.green() - expected.green()) +
                  std::abs(actual.blue() - expected.blue());
    if (d <= 30) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.name().toStdString() << " is not near " << expected.name().toStdString();
}

class NativeMapSources : public ::testing::Test {
  protected:
    void SetUp() override {
        host = std::make_unique<PluginHost>(false);
        // The app's calls go to the plug-in through the engine's app-side messenger.
        appHost().messenger = host->appSide();
    }
    void TearDown() override {
        appHost().messenger = nullptr;
        host.reset();
    }

    std::unique_ptr<PluginHost> host;
};

TEST_F(NativeMapSources, TheClientOpensAJpegAndGetsATileRendered) {
    storage::PickedFile file;
    file.name = "sheet.jpg";
    file.bytes = sheetJpeg();
    mapsources::RasterCache cache(64LL << 20);
    mapsources::MapSourceOpenOptions options;
    options.quality = MapQuality::full;
    options.cache = &cache;
    int changes = 0;
    auto opening = mapsources::MapSource::open(
        file, [&changes] { ++changes; }, 1, options);
    ASSERT_TRUE(waitUntil([&] { return opening.isCompleted(); }));
    ASSERT_FALSE(opening.hasError());
    const mapsources::MapSourcePtr source = opening.value();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->id().empty());
    EXPECT_EQ(source->sourceWidth(), kWidth);
    EXPECT_EQ(source->sourceHeight(), kHeight);
    EXPECT_FALSE(source->isPdf());
    EXPECT_FALSE(source->isTiff());
    ASSERT_FALSE(source->preview().isNull());
    EXPECT_LE(std::max(source->preview().width(), source->preview().height()),
              mapsources::previewMaxOf(MapQuality::full));

    // The first tile of the top row at full resolution, then the last one of that row.
    mapsources::MapTileRenderer& renderer = *source->renderer();
    const maps::Tile first{1.0, 0, 0};
    const maps::Tile last{1.0, 2, 0};
    auto request = renderer.sendBatch({first, maps::Tile{1.0, 1, 0}, last}, renderer.now(), 1.0);
    ASSERT_NE(request, nullptr);
    ASSERT_TRUE(waitUntil([&] { return request->completion.isCompleted(); }));
    const auto left = cache.lookup(renderer.sourceKey(), first);
    const auto right = cache.lookup(renderer.sourceKey(), last);
    ASSERT_TRUE(left.has_value());
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(left->size(), QSize(512, 512));
    // The row's last tile holds what is left of the width: 1400 − 2 × 512.
    EXPECT_EQ(right->size(), QSize(kWidth - 1024, 512));
    EXPECT_TRUE(near(left->pixelColor(100, 100), kLeft));
    EXPECT_TRUE(near(right->pixelColor(300, 100), kRight));
    EXPECT_GE(renderer.deliveredBatches(), 1);
    EXPECT_TRUE(waitUntil([&] { return changes > 0; }));  // new detail asks for a repaint

    const std::string id = source->id();
    source->close();
    // Closed on the native side too: its tiles are no longer rendered.
    EXPECT_TRUE(waitUntil([&] {
        const Answer again = host->call("quillmark/native_files", "renderMapTile",
                                        map({{"id", embedding::EncodableValue(id)},
                                             {"left", embedding::EncodableValue(0.0)},
                                             {"top", embedding::EncodableValue(0.0)},
                                             {"right", embedding::EncodableValue(64.0)},
                                             {"bottom", embedding::EncodableValue(64.0)},
                                             {"width", embedding::EncodableValue(64)},
                                             {"height", embedding::EncodableValue(64)}}));
        return again.kind == Answer::Kind::error;
    }));
}

TEST_F(NativeMapSources, ATiffOverThePluginsLimitIsRefusedBeforeItCrossesTheChannel) {
    // 128 MB and one byte of TIFF. Sent over the channel it would be copied into the message,
    // decoded from it and held by the call, several times its size; in a process that may grow
    // by 64 MiB only, the refusal comes with the plug-in's own message instead.
    if (!kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizers reserve address space";
    storage::PickedFile file;
    file.name = "huge.tif";
    file.bytes.assign(mapsources::kNativeTiffSourceLimit + 1, 0);
    file.bytes[0] = file.bytes[1] = 'I';
    file.bytes[2] = 42;
    mapsources::RasterCache cache(64LL << 20);
    mapsources::MapSourceOpenOptions options;
    options.quality = MapQuality::full;
    options.cache = &cache;
    const CappedRun run = runUnderAddressSpaceCap(64 << 20, [&] {
        auto opening = mapsources::MapSource::open(
            file, [] {}, 1, options);
        if (!waitUntil([&] { return opening.isCompleted(); })) return std::string("no answer");
        if (!opening.hasError()) return std::string("opened");
        try {
            std::rethrow_exception(opening.error());
        } catch (const storage::NativeCallError& e) {
            return e.code() + ": " + e.what();
        }
    });
    EXPECT_EQ(run.answer, "native-file-error: TIFF source exceeds 128 MB");
    EXPECT_EQ(run.signal, 0);
}

TEST_F(NativeMapSources, AProjectLayerIsReopenedNativelyAndPaintedFromItsTiles) {
    QWidget view;
    const primer_store::MeasureEditorPtr editor = primer::MeasureEditor::create(&view);
    // Nothing is written in the background while the test runs.
    editor->autosaveDelay = std::chrono::hours(1);
    auto state = std::make_unique<primer::MeasureEditorState>(editor);
    auto session = primer::MeasureMapSession::create(*state);

    const std::vector<std::uint8_t> jpeg = sheetJpeg();
    const QByteArray base64 =
        QByteArray(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size()))
            .toBase64();
    Json projectMap = {{"version", "qmk-measure-v1"}, {"projectName", "শিট"}};
    projectMap["mapLayersData"] =
        Json::array({Json{{"name", "মৌজা শিট"},
                          {"x", 10},
                          {"y", 20},
                          {"nativeSourceFilename", "sheet.jpg"},
                          {"imageDataUrl", "data:image/jpeg;base64," + base64.toStdString()}}});
    auto loading = primer::loadMapLayers(session, projectMap);
    ASSERT_TRUE(waitUntil([&] { return loading.isCompleted(); }));
    ASSERT_FALSE(loading.hasError());

    ASSERT_EQ(editor->mapLayers.size(), 1u);
    const primer::MeasureMapLayer& layer = editor->mapLayers.front();
    EXPECT_EQ(layer.name, "মৌজা শিট");
    EXPECT_EQ(layer.x, 10);
    EXPECT_EQ(layer.drawWidth, kWidth);  // the native source's own size
    EXPECT_EQ(layer.drawHeight, kHeight);
    const mapfolders::MapSourcePtr held = session->sources.sourceOf(layer);
    auto* source = dynamic_cast<mapsources::MapSource*>(held.get());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(session->sources.activeSource, held);
    const int dpi = source->dpi() ? static_cast<int>(std::lround(*source->dpi()))
                                  : measuring::estimateSheetDpi(kWidth);
    EXPECT_EQ(state->sourceDpi, dpi);
    // The saved form still carries the file itself.
    EXPECT_EQ(layer.cachedDataUrl, "data:image/jpeg;base64," + base64.toStdString());

    // The canvas painter draws the layer at full size; its tiles come from the plug-in.
    const QRectF destination(-kWidth / 2.0, -kHeight / 2.0, kWidth, kHeight);
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&] {
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.translate(kWidth / 2.0, kHeight / 2.0);
        const bool painted =
            session->sources.paintLayer(painter, layer, destination, destination, 1.0, 1.0);
        painter.end();
        return painted;
    };
    ASSERT_TRUE(paint());
    ASSERT_TRUE(waitUntil([&] {
        paint();
        return source->renderer()->deliveredBatches() > 0;
    }));
    paint();
    const std::string key = source->renderer()->sourceKey();
    EXPECT_FALSE(mapsources::RasterCache::instance().entriesOf(key).empty());
    EXPECT_TRUE(near(canvas.pixelColor(100, 500), kLeft));
    EXPECT_TRUE(near(canvas.pixelColor(kWidth - 100, 500), kRight));

    // Leaving the editor closes the source.
    primer::releaseMeasureMaps(*session);
    EXPECT_TRUE(source->closed());
    EXPECT_TRUE(editor->mapLayers.empty());
    EXPECT_EQ(session->sources.openCount(), 0u);
    session.reset();
    state.reset();
}

}  // namespace
}  // namespace quillmark::test
