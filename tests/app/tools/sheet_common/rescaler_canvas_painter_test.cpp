// The Rescaler's canvas by its decisive pixels: background, paint order, the comparison split,
// the solo set of the matching wizard, the moved map's outline, the pen polygon and the markers.
#include "tests/app/tools/sheet_common/painter_support.h"

namespace quillmark::sheets {
namespace {

using namespace painter_testing;

const QColor kBaseInk(200, 0, 0);
const QColor kOverlayInk(0, 0, 200);

// A base and an overlay map both covering a 1000 × 200 canvas at zoom 1.
SheetProject twoMaps() {
    SheetProject project;
    SheetLayer base = plainSheet(1, 2000, 400, {500, 100});
    base.group = RescGroup::base;
    SheetLayer overlay = plainSheet(2, 2000, 400, {500, 100});
    overlay.group = RescGroup::overlay;
    // The overlay comes first in the list; the base is still painted under it.
    project.maps = {overlay, base};
    project.background.reset();
    return project;
}

RescalerCanvasInput inputFor(const SheetProject& project) {
    RescalerCanvasInput input;
    input.project = &project;
    input.images[1] = solidSource(kBaseInk);
    input.images[2] = solidSource(kOverlayInk);
    return input;
}

QImage paintCanvas(const RescalerCanvasInput& input, int w = 1000, int h = 200) {
    QImage image = whiteCanvas(w, h);
    QPainter p(&image);
    paintRescalerCanvas(p, QSizeF(w, h), input);
    p.end();
    return image;
}

TEST(RescalerCanvasPainter, BackgroundWithoutMapsAndWithTheProjectsColour) {
    SheetProject project;
    project.background.reset();
    RescalerCanvasInput input;
    input.project = &project;
    EXPECT_TRUE(sameColour(paintCanvas(input).pixel(10, 10), QColor(0xF4, 0xF6, 0xFA), 0));
    project.background = 0xFF112233u;
    EXPECT_TRUE(sameColour(paintCanvas(input).pixel(10, 10), QColor(0x11, 0x22, 0x33), 0));
}

TEST(RescalerCanvasPainter, BaseMapsUnderOverlaysAndTheSplitClipsOnlyOverlays) {
    struct Case {
        bool split;
        double panX;
        double zoom;
    };
    // Split at 0.5 on 1000 pixels: the overlay shows from screen x 500 whatever the view.
    for (const Case& c : std::vector<Case>{{false, 0, 1}, {true, 0, 1}, {true, 200, 2}}) {
        SheetProject project = twoMaps();
        project.split = c.split;
        project.splitAt = 0.5;
        project.pan = {c.panX, 0};
        project.zoom = c.zoom;
        const QImage image = paintCanvas(inputFor(project));
        EXPECT_TRUE(sameColour(image.pixel(495, 100), c.split ? kBaseInk : kOverlayInk))
            << c.split << " " << c.panX;
        EXPECT_TRUE(sameColour(image.pixel(505, 100), kOverlayInk)) << c.panX;
        EXPECT_TRUE(sameColour(image.pixel(250, 100), c.split ? kBaseInk : kOverlayInk));
        if (c.split) {
            // The line: white 3 wide under indigo 1.2 wide.
            EXPECT_TRUE(sameColour(image.pixel(500, 10), QColor(0x4F, 0x46, 0xE5), 90));
            EXPECT_TRUE(sameColour(image.pixel(501, 10), kPaperWhite, 90));
        }
    }
}

TEST(RescalerCanvasPainter, ASoloSetDrawsOnlyItsMapWithoutSplitAnnotationsOrLegend) {
    SheetProject project = twoMaps();
    project.split = true;
    project.legend.visible = true;
    project.legend.items = {{"জরিপ", 0xFF334155u}};
    project.legend.position = {10, 10};
    RescalerCanvasInput input = inputFor(project);
    input.soloIds = std::set<std::int64_t>{1};
    input.markers = {{{700, 100}, QStringLiteral("১"), 0xFFDC2626u, false}};
    const QImage image = paintCanvas(input);
    EXPECT_TRUE(sameColour(image.pixel(600, 150), kBaseInk));
    EXPECT_TRUE(sameColour(image.pixel(15, 50), kBaseInk));    // no legend card over it
    EXPECT_TRUE(sameColour(image.pixel(500, 150), kBaseInk));  // no split line
    EXPECT_TRUE(sameColour(image.pixel(700, 92), QColor(0xDC, 0x26, 0x26)));  // markers stay

    // Without the solo set the legend card is there: white at 247/255, the map showing faintly.
    input.soloIds.reset();
    const QColor card = QColor::fromRgb(paintCanvas(input).pixel(15, 50));
    for (const int channel : {card.red(), card.green(), card.blue()}) {
        EXPECT_GE(channel, 240) << card.name().toStdString();
    }
}

TEST(RescalerCanvasPainter, AMapWithoutImageLeavesItsPlaceEmptyAndIsNeverOutlined) {
    SheetProject project = twoMaps();
    project.maps[0].group = RescGroup::base;  // both base; only map 1 has an image
    RescalerCanvasInput input;
    input.project = &project;
    input.images[1] = solidSource(kBaseInk);
    project.maps[1].center = {2500, 100};  // map 1 off to the right, out of view
    input.highlightedId = 2;
    const QImage image = paintCanvas(input);
    EXPECT_TRUE(sameColour(image.pixel(500, 100), QColor(0xF4, 0xF6, 0xFA), 0));
    EXPECT_TRUE(sameColour(image.pixel(1, 1), QColor(0xF4, 0xF6, 0xFA), 0));
}

TEST(RescalerCanvasPainter, OutlineOfTheMovedMap) {
    SheetProject project;
    project.background.reset();
    SheetLayer map = plainSheet(1, 100, 100, {100, 100});
    map.group = RescGroup::base;
    project.maps = {map};
    RescalerCanvasInput input;
    input.project = &project;
    input.images[1] = solidSource(kPaperWhite);
    input.highlightedId = 1;
    const QImage image = paintCanvas(input, 300, 300);
    // The left edge at x 50, 2 pixels of indigo at 80 % over white.
    EXPECT_TRUE(sameColour(image.pixel(50, 100), QColor(0x72, 0x6B, 0xEA), 40));
    EXPECT_TRUE(sameColour(image.pixel(100, 100), kPaperWhite));
}

TEST(RescalerCanvasPainter, PenPolygonOpenWithTwoPointsAndNumberedMarkers) {
    SheetProject project;
    project.background = 0xFFFFFFFFu;
    RescalerCanvasInput input;
    input.project = &project;
    input.penPoints = {{50, 100}, {250, 100}};
    const QImage two = paintCanvas(input, 300, 200);
    // Markers ১ and ২ in the pen colour at both points.
    EXPECT_TRUE(sameColour(two.pixel(50, 90), QColor(0x7C, 0x3A, 0xED)));
    EXPECT_TRUE(sameColour(two.pixel(250, 110), QColor(0x7C, 0x3A, 0xED)));
    // The open outline between them.
    EXPECT_TRUE(sameColour(two.pixel(150, 100), QColor(0x7C, 0x3A, 0xED), 60));

    input.penPoints = {{50, 50}, {250, 50}, {150, 180}};
    const QImage three = paintCanvas(input, 300, 200);
    // Closed: the edge back from the third point to the first is drawn, the inside tinted.
    EXPECT_LT(qGreen(three.pixel(100, 115)), 200);
    EXPECT_LT(qGreen(three.pixel(150, 90)), 250);
}

}  // namespace
}  // namespace quillmark::sheets
