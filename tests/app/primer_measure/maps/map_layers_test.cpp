// The scale rules that size a map layer, a layer's source kept for saving, releasing layers and
// the placement of a new layer by a tap.

#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>

#include "maps/sources/map_source.h"
#include "maps/sources/raster_cache.h"
#include "measuring/map_loading.h"
#include "maps_test_support.h"
#include "primer_measure/document/store_names.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;
using primer::MeasurePoint;

// The scale is given in inches to the mile. At 16 inches, one inch covers 5280 / 16 = 330 feet,
// and at 300 pixels to the inch one pixel covers 330 / 300 = 1.1 feet. A PDF page has 72 points to
// the inch, so its pixels per inch are 72 times the second argument: 144 for 2, and 216 when it is
// left out, which gives 16 × 216 = 3456.
TEST(MapScaleRules, FeetPerPixelFromTheMapScale) {
    EXPECT_DOUBLE_EQ(primer::feetPerPixelFromScale(16, 300), 1.1);
    EXPECT_DOUBLE_EQ(primer::feetPerPixelForPdf(16), 5280.0 / 3456.0);
    EXPECT_DOUBLE_EQ(primer::feetPerPixelForPdf(16, 2), 5280.0 / 16 / 144);
}

TEST(MapScaleRules, SheetDpiGuessedFromTheLongerSide) {
    // The pairs sit on the edges of the rule, which divides the longer side by 30. 15000 gives 500
    // and is taken as 600, 14970 gives 499 and falls to 400, 10500 gives 350 and still counts as
    // 400, 6000 gives 200 and becomes 300. Below 200 the quotient itself is taken (5970 gives
    // 199), but not less than 72, as 1500 shows with its 50.
    const std::pair<double, int> cases[] = {{18000, 600}, {15000, 600}, {14970, 400}, {10500, 400},
                                            {6000, 300},  {5970, 199},  {1500, 72}};
    for (const auto& [side, dpi] : cases) {
        EXPECT_EQ(measuring::estimateSheetDpi(side), dpi) << side;
    }
}

class MapLayers : public MapsFixture {};

TEST_F(MapLayers, PictureSourceIsKeptAsItsOwnBytes) {
    const storage::PickedFile file = pickedPicture("mouza 12.png", 8, 6);
    PictureMapSource source(file, 1, 400);
    primer::MeasureMapLayer layer;
    primer::setSourceData(layer, source);
    const std::string base64 = QByteArray(reinterpret_cast<const char*>(file.bytes.data()),
                                          static_cast<qsizetype>(file.bytes.size()))
                                   .toBase64()
                                   .toStdString();
    // The expected text is encoded from the file's bytes and not from a decoded picture, so a
    // source that was decoded and written again as a PNG would fail here.
    EXPECT_EQ(layer.cachedDataUrl, "data:image/png;base64," + base64);
    // An ordered JSON dumps its keys in the order they were added, so this compares the order as
    // well as the values. The 400 passed in comes out as 400.0 because the DPI is kept as a
    // floating number.
    EXPECT_EQ(layer.extra.dump(),
              R"({"nativeSourceFilename":"mouza 12.png","nativePage":1,"nativeSourceDpi":400.0})");
}

TEST_F(MapLayers, PdfPageIsKeptAsThePageAndTheWholeFile) {
    storage::PickedFile file;
    file.name = "sheet.pdf";
    file.bytes = {'%', 'P', 'D', 'F'};
    PictureMapSource source(file, 3, std::nullopt);
    primer::MeasureMapLayer layer;
    // The picture is set before the source data: for a PDF the cached picture is the drawn page as
    // a PNG, while the file itself goes into a key of its own.
    layer.image = primer::mapSourceImage(source);
    primer::setSourceData(layer, source);
    EXPECT_EQ(layer.cachedDataUrl, primer::pngDataUrl(layer.image));
    EXPECT_EQ(layer.extra["nativePage"], 3);
    EXPECT_TRUE(layer.extra["nativeSourceDpi"].is_null());
    // These are the four bytes given above in base64. With them and the page number the page can
    // be drawn again from the file, which the cached PNG alone would not allow.
    EXPECT_EQ(layer.extra["nativeSourceDataUrl"], "data:application/pdf;base64,JVBERg==");
}

TEST_F(MapLayers, ReleasingClosesTheSourceOrFreesThePicture) {
    auto source = std::make_shared<PictureMapSource>(pickedPicture("a.png", 4, 4), 1, 300);
    primer::MeasureMapLayer sourced;
    session->sources.attach(sourced, source);
    primer::MeasureMapLayer pictured;
    pictured.image = QImage(4, 4, QImage::Format_RGB32);
    // The list takes copies of both layers, so releasing must find the open source through a copy
    // of the layer it was attached to.
    editor->mapLayers = {sourced, pictured};
    session->sources.activeSource = source;

    session->sources.releaseAll(*editor);
    EXPECT_EQ(source->closed, 1);
    EXPECT_TRUE(editor->mapLayers.empty());
    EXPECT_EQ(session->sources.activeSource, nullptr);
    EXPECT_EQ(session->sources.openCount(), 0u);
    // This is the local copy, which still has its picture after the list was emptied. With no
    // source attached, releasing it frees the picture, and the count below shows that the source
    // released earlier is not closed a second time.
    session->sources.releaseMapSource(pictured);
    EXPECT_TRUE(pictured.image.isNull());
    EXPECT_EQ(source->closed, 1);
}

TEST_F(MapLayers, OnlyAnOpenNativeSourceIsPaintedFromItsTiles) {
    // A native side that opens a 2000 × 1000 sheet with a green 20 × 10 preview and records the
    // tiles it is asked for.
    // The calls may be answered after the test body: the record outlives it.
    auto methods = std::make_shared<std::vector<std::string>>();
    mapsources::MapSourceOpenOptions options;
    options.quality = MapQuality::full;
    // The options hold a plain pointer to this cache. It is declared before the future and the
    // layer that lead to the source, so it is destroyed after them.
    mapsources::RasterCache cache(16LL << 20);
    options.cache = &cache;
    options.call = [methods](const std::string& method, const embedding::EncodableValue&) {
        using embedding::EncodableMap;
        using embedding::EncodableValue;
        // Recorded before the answer is chosen, so the counts below take in a call whichever
        // answer it gets.
        methods->push_back(method);
        if (method == "openMapSource") {
            return framework::readyFuture(EncodableValue(EncodableMap{
                {EncodableValue("id"), EncodableValue("sheet")},
                {EncodableValue("width"), EncodableValue(2000.0)},
                {EncodableValue("height"), EncodableValue(1000.0)},
                {EncodableValue("preview"), EncodableValue(pictureBytes(20, 10, "PNG"))}}));
        }
        // Tile batches end as cancelled: no tile arrives.
        return framework::readyFuture(
            EncodableValue(EncodableMap{{EncodableValue("cancelled"), EncodableValue(true)}}));
    };
    // The elements are std::string, so comparing them with the C string goes by content and not by
    // address.
    auto count = [methods](const char* method) {
        return std::count(methods->begin(), methods->end(), method);
    };
    // The bytes 1, 2, 3 are no picture: the size and the preview come from the answer given to
    // openMapSource above.
    auto opening = mapsources::openMapFolderSource("sheet.png", {1, 2, 3}, 1, {}, options);
    ASSERT_TRUE(pumpUntil([&] { return opening.isCompleted(); }));
    ASSERT_FALSE(opening.hasError());
    primer::MeasureMapLayer tiled;
    session->sources.attach(tiled, opening.value());
    primer::MeasureMapLayer pictured;
    session->sources.attach(
        pictured, std::make_shared<PictureMapSource>(pickedPicture("a.png", 4, 4), 1, 300));
    const primer::MeasureMapLayer bare;

    QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&](const primer::MeasureMapLayer& layer) {
        // White again before each paint, so a colour found afterwards comes from that paint alone.
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.translate(100, 50);
        // With the origin moved to (100, 50), this rectangle covers the canvas from (0, 0) to
        // (200, 100). The 2000 × 1000 sheet is thus drawn at a tenth of its size, and its 20 × 10
        // preview is stretched ten times.
        const QRectF destination(-100, -50, 200, 100);
        const bool painted =
            session->sources.paintLayer(painter, layer, destination, destination, 1.0, 1.0);
        painter.end();
        return painted;
    };
    EXPECT_FALSE(paint(bare));
    EXPECT_FALSE(paint(pictured));  // a source without tiles: its picture is drawn instead
    ASSERT_TRUE(paint(tiled));
    EXPECT_EQ(canvas.pixelColor(100, 50), QColor(30, 120, 60));  // the preview under the tiles
    // Painting does not wait for tiles. The request may reach the native side later, so the event
    // loop is run until it is recorded.
    EXPECT_TRUE(pumpUntil([&] { return count("renderMapTiles") > 0; }));
    // Releasing detaches the source, so the same layer is no longer painted from tiles, and the
    // native side is told to close the sheet exactly once.
    session->sources.releaseMapSource(tiled);
    EXPECT_FALSE(paint(tiled));
    EXPECT_EQ(count("closeMapSource"), 1);
}

TEST_F(MapLayers, CadDisplayBoundsStartAt40AndAreNeverEmpty) {
    EXPECT_FALSE(primer::displayBounds(*state));
    editor->cadDrawing = Json::object();
    // A drawing shrunk to the point (5, 5) has width and height 0, and each comes out as 1.
    editor->cadReferenceBounds = primer::DrawingBounds{5, 5, 5, 5};
    EXPECT_EQ(primer::displayBounds(*state), QRectF(40, 40, 1, 1));
    // The width is 90 − (−10) = 100 and the height 30 − 0 = 30. The drawing's own corner at (−10,
    // 0) does not shift the result, which still starts at (40, 40).
    editor->cadReferenceBounds = primer::DrawingBounds{-10, 0, 90, 30};
    EXPECT_EQ(primer::displayBounds(*state), QRectF(40, 40, 100, 30));
    // A function set here takes precedence over the bounds worked out from the drawing, which
    // still has its reference bounds at this point.
    state->cadDisplayBounds = [] { return std::optional<QRectF>(QRectF(1, 2, 3, 4)); };
    EXPECT_EQ(primer::displayBounds(*state), QRectF(1, 2, 3, 4));
}

class MapPlacement : public MapsFixture {
  protected:
    // Sets a panel, a vertex and the busy flag before the wait starts, so that a test can see each
    // of them cleared. The suggested corner is (140, 40) and the map's size 50 × 30. The future
    // stays open until the placement is completed, cancelled or ended with the editor.
    framework::Future<std::optional<MeasurePoint>> begin() {
        state->openPanelName = "scale";
        state->activeVertex = std::make_pair(std::size_t{0}, std::size_t{1});
        editor->busy = true;
        return primer::awaitMapPlacement(*state, {140, 40}, QSizeF(50, 30));
    }
};

TEST_F(MapPlacement, WaitingPutsTheEditorInThePlacementTool) {
    auto placed = begin();
    ASSERT_TRUE(state->pendingMapPlacement);
    EXPECT_EQ(state->pendingMapPlacement->x, 140);
    EXPECT_EQ(state->pendingMapPlacement->width, 50);
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::mapPlace);
    EXPECT_EQ(state->statusHint(),
              QString::fromUtf8("ম্যাপের বাম-ওপরের কোণ যেখানে চান সেখানে ট্যাপ করুন"));
    EXPECT_FALSE(state->openPanelName);
    EXPECT_FALSE(state->activeVertex);
    EXPECT_FALSE(editor->busy);
    EXPECT_FALSE(placed.isCompleted());
    // Meanwhile the busy runner and the panels refuse.
    bool ran = false;
    // The busy flag was seen to be off just above, so the refusal here comes from the pending
    // placement and not from the flag.
    auto task = primer_store::runMeasureSaveTask(editor, "x", [&] {
        ran = true;
        return framework::readyFuture();
    });
    EXPECT_FALSE(ran);
    state->openPanel("scale");
    EXPECT_FALSE(state->openPanelName);
    // Ends the wait, so that it is not left open when the test returns.
    primer::cancelMapPlacement(*state);
}

TEST_F(MapPlacement, EnteringAndLeavingAreTheirOwnStateUpdates) {
    int answers = 0;
    for (const bool placed : {true, false}) {
        state->openPanelName = "scale";
        state->activeVertex = std::make_pair(std::size_t{0}, std::size_t{1});
        // Leaving must end in pan and not in the tool used before, so each round starts from draw
        // to tell the two apart.
        state->tool = primer::MeasureEditorTool::draw;
        editor->busy = true;
        state->setStatusHint(QStringLiteral("x"));
        state->enterMapPlacement(primer::PendingMapPlacement{
            7, 9, 50, 30, [&](std::optional<MeasurePoint>) { ++answers; }});
        ASSERT_TRUE(state->pendingMapPlacement);
        EXPECT_EQ(state->pendingMapPlacement->x, 7);
        EXPECT_EQ(state->pendingMapPlacement->height, 30);
        EXPECT_TRUE(editor->mapPlacementPending);
        EXPECT_TRUE(state->mapPlacementPending());
        EXPECT_FALSE(state->activeVertex);
        EXPECT_FALSE(editor->busy);
        EXPECT_FALSE(state->openPanelName);
        EXPECT_EQ(state->tool, primer::MeasureEditorTool::mapPlace);
        EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kMapPlacementHint));

        // Both ways out clear the pending placement and differ in the hint: a placed map leaves
        // the placement hint standing, a cancelled one replaces it with the cancel message.
        state->leaveMapPlacement(placed);
        EXPECT_FALSE(state->pendingMapPlacement) << placed;
        EXPECT_FALSE(state->mapPlacementPending()) << placed;
        EXPECT_EQ(state->tool, primer::MeasureEditorTool::pan) << placed;
        EXPECT_EQ(state->statusHint(), placed ? QString::fromUtf8(primer::kMapPlacementHint)
                                              : QString::fromUtf8("ম্যাপ স্থাপন বাতিল করা হয়েছে"))
            << placed;
    }
    // Leaving is the state update only: the waiting command is answered by whoever ends it.
    EXPECT_EQ(answers, 0);
}

TEST_F(MapPlacement, DragThenLiftGivesTheCorner) {
    auto placed = begin();
    primer::dragMapPlacement(*state, {300, 12});
    EXPECT_EQ(state->pendingMapPlacement->x, 300);
    EXPECT_EQ(state->pendingMapPlacement->y, 12);
    // The lift brings its own position, and that one is the answer: (310, 15), not the last
    // dragged (300, 12).
    primer::completeMapPlacement(*state, {310, 15});
    ASSERT_TRUE(placed.isCompleted());
    EXPECT_EQ(placed.value(), std::optional<MeasurePoint>(MeasurePoint{310, 15}));
    EXPECT_FALSE(state->pendingMapPlacement);
    EXPECT_FALSE(state->mapPlacementPending());
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::pan);
    EXPECT_EQ(state->statusHint(),
              QString::fromUtf8("ম্যাপের বাম-ওপরের কোণ যেখানে চান সেখানে ট্যাপ করুন"));
}

TEST_F(MapPlacement, CancelOrTheEditorsEndGivesNoPlace) {
    // Both rounds use the same state, so the first ending must leave it fit for a new wait.
    for (const bool byDispose : {false, true}) {
        auto placed = begin();
        if (byDispose) {
            primer::releaseMeasureMaps(*session);
        } else {
            primer::cancelMapPlacement(*state);
        }
        ASSERT_TRUE(placed.isCompleted()) << byDispose;
        EXPECT_EQ(placed.value(), std::nullopt);
        EXPECT_FALSE(state->mapPlacementPending());
        EXPECT_EQ(state->tool, primer::MeasureEditorTool::pan);
        EXPECT_EQ(state->statusHint(), QString::fromUtf8("ম্যাপ স্থাপন বাতিল করা হয়েছে"));
    }
    // Disposing the state is the third way to end a wait. It comes last because no other placement
    // is started on the state after it.
    auto placed = begin();
    state->dispose();
    ASSERT_TRUE(placed.isCompleted());
    EXPECT_EQ(placed.value(), std::nullopt);
    EXPECT_FALSE(editor->mapPlacementPending);
}

}  // namespace
}  // namespace quillmark::testing

namespace quillmark::testing {
namespace {

TEST_F(MapLayers, PlacementQuestionAnswersTheChosenPlace) {
    const std::pair<const char*, primer::MapPlacementChoice> cases[] = {
        {"map-placement-tap", primer::MapPlacementChoice::byTap},
        {"map-placement-right", primer::MapPlacementChoice::rightOfTemplate},
        {"map-placement-overlay", primer::MapPlacementChoice::overlay}};
    for (const auto& [key, choice] : cases) {
        // The question is a future and not a blocking call, so the test can go on to find the
        // dialog, click in it and run the event loop until the answer arrives.
        auto answer = primer::askMapPlacement(anchor);
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; })) << key;
        auto* button = framework::findByKey<QPushButton>(dialogPage(), key);
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); })) << key;
        EXPECT_EQ(answer.value(), choice) << key;
        // The next round waits for a page to appear, so the old one must be gone first; else the
        // click could land on a button of the closing dialog.
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    }
}

}  // namespace
}  // namespace quillmark::testing
