// What the Map Splice canvas paints for the tools: the legend card's border while the legend tool
// is on (and nothing for a hidden or empty card), the selection rectangle and tapped corners, and
// the frame of the selected text.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "tests/app/tools/sheet_common/painter_support.h"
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

// A black canvas at zoom 1 and a white text "Hi" (id 7) whose frame, when selected, crosses
// (196, 110).
SpliceProject blackProject() {
    SpliceProject project;
    project.zoom = 1;
    project.background = 0xFF000000u;
    return project;
}

SheetAnnotation whiteText() {
    SheetAnnotation text;
    text.id = 7;
    text.type = SheetAnnotationType::text;
    text.text = "Hi";
    text.position = {200, 100};
    text.size = 20;
    text.color = 0xFFFFFFFFu;
    return text;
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
    EXPECT_EQ(project.legend.size(), QSizeF(190, 88));
    project.legend.scale = 2;
    EXPECT_EQ(project.legend.size(), QSizeF(380, 176));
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
    SpliceProject project = blackProject();
    SheetAnnotation text = whiteText();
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

// The frame of the selected text is drawn over the text at full strength: a faded text, even a
// fully clear one, still shows which annotation is selected.
TEST(MapSpliceCanvasPaint, TheSelectedTextFrameStaysAtFullStrengthOverAFadedText) {
    SpliceProject project = blackProject();
    SheetAnnotation text = whiteText();
    SpliceCanvasInput input;
    input.project = &project;
    input.selectedAnnotationId = 7;
    const auto frameAt = [&](double opacity) {
        text.opacity = opacity;
        project.annotations = {text};
        return paintWith(input).pixelColor(196, 110);
    };
    const QColor full = frameAt(100);
    ASSERT_TRUE(near(full, QColor(0x0D, 0x94, 0x88), 60));
    for (const double opacity : {50.0, 0.0}) {
        EXPECT_TRUE(near(frameAt(opacity), full, 6)) << opacity;
    }
    // Unselected, the clear text leaves nothing there.
    input.selectedAnnotationId.reset();
    EXPECT_TRUE(near(frameAt(0), Qt::black, 5));
}

// The sheets are drawn in list order (a later sheet over an earlier one) at the pan and zoom they
// are given, only those named when a set is given, and each asks its image for the detail of the
// zoom, the display density and its own scale.
TEST(MapSpliceCanvasPaint, SheetLayersFollowListOrderPanZoomAndTheNamedSheets) {
    SpliceProject project;
    project.zoom = 2;
    project.pan = {10, 20};
    project.background = 0xFF000000u;
    // World 10 … 30 on both axes: screen x 30 … 70, y 40 … 80.
    project.maps.emplace_back(painter_testing::plainSheet(1, 20, 20, {20, 20}));
    // World 20 … 40 at half scale: screen x 50 … 90, y 60 … 100.
    project.maps.emplace_back(painter_testing::plainSheet(2, 40, 40, {30, 30}, 0.5));
    std::map<std::int64_t, double> details;
    auto source = [&details](std::int64_t id, QColor colour) -> SheetImageSource {
        return [&details, id, colour](QPainter& canvas, const QRectF& imageRect, const QRectF&,
                                      double detail) {
            details[id] = detail;
            canvas.fillRect(imageRect, colour);
        };
    };
    SpliceCanvasInput input;
    input.project = &project;
    input.devicePixelRatio = 1.5;
    input.images = {{1, source(1, Qt::red)}, {2, source(2, Qt::blue)}};
    const SpliceCanvasPainter painter(input);

    struct Case {
        const char* name;
        std::optional<std::vector<std::int64_t>> only;
        QColor atFirst, atOverlap, atSecond;
    };
    const Case cases[] = {
        {"all", std::nullopt, Qt::red, Qt::blue, Qt::blue},
        {"first only", std::vector<std::int64_t>{1}, Qt::red, Qt::red, Qt::black},
        {"second only", std::vector<std::int64_t>{2}, Qt::black, Qt::blue, Qt::blue},
    };
    for (const Case& c : cases) {
        details.clear();
        QImage image(120, 120, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        painter.paintSheetLayers(p, QSizeF(120, 120), project.pan, project.zoom, c.only);
        p.end();
        EXPECT_TRUE(near(image.pixelColor(40, 50), c.atFirst, 5)) << c.name;
        EXPECT_TRUE(near(image.pixelColor(60, 70), c.atOverlap, 5)) << c.name;
        EXPECT_TRUE(near(image.pixelColor(85, 95), c.atSecond, 5)) << c.name;
        EXPECT_TRUE(near(image.pixelColor(20, 30), Qt::black, 5)) << c.name;
        if (!c.only || c.only->front() == 1) {
            EXPECT_DOUBLE_EQ(details.at(1), 3) << c.name;
        }
        if (!c.only || c.only->front() == 2) {
            EXPECT_DOUBLE_EQ(details.at(2), 1.5) << c.name;
        }
        EXPECT_EQ(details.size(), c.only ? 1u : 2u) << c.name;
    }

    // The whole canvas draws them the same way, limited by its own set of sheets.
    input.onlySheetIds = std::vector<std::int64_t>{2};
    const QImage canvas = paintWith(input);
    EXPECT_TRUE(near(canvas.pixelColor(40, 50), Qt::black, 5));
    EXPECT_TRUE(near(canvas.pixelColor(60, 70), Qt::blue, 5));
}

}  // namespace
}  // namespace quillmark::sheets
