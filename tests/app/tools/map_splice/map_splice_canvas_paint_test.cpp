// What the Map Splice canvas paints for the tools: the legend card's border while the legend tool
// is on (and nothing for a hidden or empty card), the selection rectangle and tapped corners, and
// the frame of the selected text.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "tests/toolkit/framework/test_support.h"
#include "tools/map_splice/map_splice_canvas.h"

namespace quillmark::sheets {
namespace {

QImage paintWith(const SpliceCanvasInput& input) {
    quillmark::testing::ensureApp();
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    paintSpliceCanvas(painter, QSizeF(300, 200), input);
    painter.end();
    return image;
}

bool near(QColor a, QColor b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

SpliceProject legendProject() {
    SpliceProject project;
    project.zoom = 1;
    project.pan = {0, 0};
    project.background = 0xFF000000u;
    project.legend.items = {{"A", 0xFFEF4444u}, {"B", 0xFF2563EBu}, {"C", 0xFF10B981u}};
    project.legend.visible = true;
    project.legend.position = {20, 20};
    project.legend.scale = 1;
    return project;
}

TEST(MapSpliceCanvasPaint, TheLegendBorderShowsTheLegendToolAndAnEmptyCardDrawsNothing) {
    SpliceProject project = legendProject();
    EXPECT_EQ(symbolLegendSize(project.legend), QSizeF(190, 88));
    project.legend.scale = 2;
    EXPECT_EQ(symbolLegendSize(project.legend), QSizeF(380, 176));
    project.legend.scale = 1;

    SpliceCanvasInput input;
    input.project = &project;
    input.legendActive = true;
    // The left edge of the card, half way down.
    EXPECT_TRUE(near(paintWith(input).pixelColor(20, 60), QColor(0x7C, 0x3A, 0xED)));
    input.legendActive = false;
    // A thin slate border instead, and the card is white inside.
    EXPECT_FALSE(near(paintWith(input).pixelColor(20, 60), QColor(0x7C, 0x3A, 0xED)));
    EXPECT_TRUE(near(paintWith(input).pixelColor(190, 68), Qt::white, 10));

    for (int variant = 0; variant < 2; ++variant) {
        SpliceProject hidden = legendProject();
        if (variant == 0) hidden.legend.visible = false;
        if (variant == 1) hidden.legend.items.clear();
        SpliceCanvasInput shown;
        shown.project = &hidden;
        shown.legendActive = true;
        const QImage image = paintWith(shown);
        EXPECT_TRUE(near(image.pixelColor(20, 60), Qt::black, 5)) << variant;
        EXPECT_TRUE(near(image.pixelColor(190, 68), Qt::black, 5)) << variant;
    }
}

TEST(MapSpliceCanvasPaint, TheSelectionTheCornersAndTheSelectedTextAreDrawn) {
    SpliceProject project;
    project.zoom = 1;
    project.background = 0xFF000000u;
    SheetAnnotation text;
    text.id = 7;
    text.type = SheetAnnotationType::text;
    text.text = "Hi";
    text.position = {200, 100};
    text.size = 20;
    text.color = 0xFFFFFFFFu;
    project.annotations = {text};
    SpliceCanvasInput input;
    input.project = &project;
    input.selectionRect = SheetRect{10, 10, 60, 60};
    input.draftPoints = {{100, 150}, {150, 150}, {150, 190}};
    input.selectedAnnotationId = 7;
    const QImage image = paintWith(input);
    EXPECT_TRUE(near(image.pixelColor(10, 30), QColor(0x4F, 0x46, 0xE5), 60));    // rectangle edge
    EXPECT_TRUE(near(image.pixelColor(125, 150), QColor(0x7C, 0x3A, 0xED), 60));  // polygon edge
    EXPECT_TRUE(near(image.pixelColor(196, 110), QColor(0x0D, 0x94, 0x88), 60));  // text frame
    input.selectedAnnotationId.reset();
    EXPECT_TRUE(near(paintWith(input).pixelColor(196, 110), Qt::black, 5));
}

}  // namespace
}  // namespace quillmark::sheets
