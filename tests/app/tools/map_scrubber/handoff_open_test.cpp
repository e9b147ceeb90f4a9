// A handed-over measuring document opened in the advanced measuring editor, the way the editor's
// hand-off screen receives it (the document as its project map, not writable): the Map Scrubber's
// cleaned and original layers and the Rescaler's maps appear in the editor's state, placed and
// shown as sent, their pictures decoded, the blocks the editor does not read carried along.
#include <QBuffer>
#include <QImage>
#include <chrono>

#include "primer_measure/screen/measure_editor_screen.h"
#include "tests/app/primer_measure/screen/screen_test_support.h"
#include "tools/map_scrubber/scr_measure_handoff.h"
#include "tools/sheet_common/sheet_primer_handoff.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;
using primer::MeasureEditorScreen;
using primer::MeasureEditorScreenOptions;

// Builds a measuring document with each of the two senders, opens it in a MeasureEditorScreen
// through openWith and compares the editor's state with what was sent. The pictures are plain PNGs
// of known sizes, so a layer's decoded size can be told apart from the size it is drawn at. After
// opening, the tests pump the event loop until two layers exist and only then index them. The
// screen is deleted last, because the editor and layer references point into its state.
std::vector<std::uint8_t> pngOf(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {data.begin(), data.end()};
}

QImage filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class HandoffOpenTest : public ScreenFixture {
  protected:
    MeasureEditorScreen* openWith(Json document) {
        MeasureEditorScreenOptions options;
        // A bare widget takes the place of the drawing canvas, since these tests read the editor's
        // state and not what is painted. Its parent owns it.
        options.parts.canvas = [](primer::MeasureEditorState&, QWidget* parent) {
            return new QWidget(parent);
        };
        options.open.projectMap = std::move(document);
        auto* screen = new MeasureEditorScreen(std::move(options), anchor);
        screen->setGeometry(0, 0, 420, 760);
        screen->show();
        pumpTurns();
        return screen;
    }
};

TEST_F(HandoffOpenTest, TheScrubbedPageOpensWithBothLayersTheOriginalHidden) {
    mapscrubber::ScrHandoffInput input;
    input.cleanedPng = pngOf(filled(60, 40, Qt::white));
    input.width = 60;
    input.height = 40;
    input.baseName = "mouza";
    input.pickedFileName = "mouza.png";
    input.pickedFileBytes = pngOf(filled(30, 20, Qt::gray));
    input.sourceMimeType = "image/png";
    input.sourceDpi = 150;
    input.dpi = 300;
    input.inchPerMile = 16;
    const Json document = mapscrubber::buildScrubHandoffDocument(input);

    MeasureEditorScreen* screen = openWith(document);
    primer::MeasureEditor& e = screen->state().editor();
    ASSERT_TRUE(pumpUntil([&] { return e.documentOpen && e.mapLayers.size() == 2; }));
    EXPECT_EQ(e.document.name, "mouza");
    // 5280 feet / (16 inches x 300 DPI) = 1.1. The 300 is the DPI of the cleaned raster; the
    // picked file's own 150 must not enter, as it would double the scale.
    EXPECT_DOUBLE_EQ(e.document.feetPerPixel, 1.1);
    const primer::MeasureMapLayer& cleaned = e.mapLayers[0];
    const primer::MeasureMapLayer& original = e.mapLayers[1];
    EXPECT_EQ(cleaned.name, "mouza · পরিষ্কার");
    EXPECT_TRUE(cleaned.visible);
    EXPECT_EQ(cleaned.image.size(), QSize(60, 40));
    EXPECT_EQ(original.name, "mouza · মূল");
    EXPECT_FALSE(original.visible);
    // The decoded picture keeps its own 30 x 20 pixels, while the loop below expects a drawn size
    // of 60 x 40: the stretch lies in the placement and the picture is not resampled.
    EXPECT_EQ(original.image.size(), QSize(30, 20));
    // Both lie at the same place and size, the original stretched over the cleaned raster.
    for (const primer::MeasureMapLayer* layer : {&cleaned, &original}) {
        EXPECT_EQ(layer->x, 0);
        EXPECT_EQ(layer->y, 0);
        EXPECT_EQ(layer->drawWidth, 60);
        EXPECT_EQ(layer->drawHeight, 40);
    }
    EXPECT_EQ(cleaned.extra.value("mapScrubber", Json())["role"], "cleaned");
    EXPECT_EQ(original.extra.value("mapScrubber", Json())["role"], "original");
    EXPECT_EQ(e.document.projectMap.value("mapScrubberTransfer", Json()),
              document["mapScrubberTransfer"]);
    delete screen;
}

TEST_F(HandoffOpenTest, TheRescalerMapsOpenInTheirOrderAndPlaces) {
    sheets::SheetProject project;
    project.name = "তুলনা";
    sheets::SheetLayer overlay;
    overlay.id = 2;
    overlay.group = RescGroup::overlay;
    overlay.name = "হাল";
    overlay.center = {150, 100};
    overlay.scale = 0.5;
    overlay.source = sheets::SheetSourceFile(
        "hal.png", "image/png",
        std::make_shared<const std::vector<std::uint8_t>>(pngOf(filled(40, 20, Qt::blue))), 40, 20);
    sheets::SheetLayer base;
    base.id = 1;
    base.group = RescGroup::base;
    base.name = "সাবেক";
    base.center = {50, 25};
    base.inchPerMile = 16;
    base.dpi = 300;
    base.source = sheets::SheetSourceFile(
        "sabek.png", "image/png",
        std::make_shared<const std::vector<std::uint8_t>>(pngOf(filled(100, 50, Qt::red))), 100, 50);
    // The overlay is listed first, yet the base map is expected as layer 0 below, so the order of
    // the layers cannot come from this list.
    project.maps = {overlay, base};
    const Json document = sheets::buildPrimerHandoff(project, true, {});

    MeasureEditorScreen* screen = openWith(document);
    primer::MeasureEditor& e = screen->state().editor();
    ASSERT_TRUE(pumpUntil([&] { return e.documentOpen && e.mapLayers.size() == 2; }));
    // Again 5280 / (16 x 300), from the base map, the one layer here that is given a scale and a
    // DPI.
    EXPECT_DOUBLE_EQ(e.document.feetPerPixel, 1.1);
    EXPECT_EQ(e.mapLayers[0].name, "সাবেক");
    EXPECT_EQ(e.mapLayers[0].image.size(), QSize(100, 50));
    EXPECT_EQ(e.mapLayers[1].name, "হাল");
    // The project places a map by its centre, the editor by its top left corner. The 40 x 20
    // picture at scale 0.5 is 20 x 10, so the corner is 150 - 10 = 140 and 100 - 5 = 95.
    EXPECT_EQ(e.mapLayers[1].x, 140);
    EXPECT_EQ(e.mapLayers[1].y, 95);
    EXPECT_EQ(e.mapLayers[1].drawWidth, 20);
    EXPECT_TRUE(e.mapLayers[1].visible);
    EXPECT_EQ(e.mapLayers[1].extra.value("rescaler", Json())["mapId"], 2);
    // Here "maps" is the number of maps sent, not a list of them.
    EXPECT_EQ(e.document.projectMap.value("rescalerTransfer", Json())["maps"], 2);
    delete screen;
}

}  // namespace
}  // namespace quillmark::testing
