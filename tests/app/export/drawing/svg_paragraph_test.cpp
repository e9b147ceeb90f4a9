// A laid-out QTextLayout drawn onto the SVG canvas: its sizes and the recorded picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include "export/drawing/svg_canvas.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark::drawing_export;

TEST(SvgParagraphTest, ALaidOutTextIsRecordedAsAPicture) {
    quillmark::testing::ensureApp();
    QTextLayout layout(QString::fromUtf8("প্লট ১ — ১২.৫ শতক"));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(150);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();

    const SvgParagraph paragraph = svgParagraphOf(layout);
    EXPECT_DOUBLE_EQ(paragraph.width, 150);
    EXPECT_GT(paragraph.maxIntrinsicWidth, 0);
    EXPECT_LE(paragraph.maxIntrinsicWidth, 150);
    EXPECT_GT(paragraph.height, 0);

    SvgCanvasRecorder recorder(400, 400);
    SvgCanvas canvas(recorder);
    canvas.drawParagraph(paragraph, QPointF(20, 30));
    ASSERT_EQ(canvas.pendingImages().size(), 1u);
    const SvgPendingImage& queued = canvas.pendingImages()[0];
    ASSERT_TRUE(queued.picture);
    EXPECT_EQ(queued.pixelWidth, static_cast<int>(std::ceil((150 + 8) * 3.0)));
    EXPECT_EQ(queued.pixelHeight, static_cast<int>(std::ceil((paragraph.height + 8) * 3.0)));
    // Replayed at its pixel size, the picture shows the text right of the 12-pixel margin (vowel
    // signs may rise into the top margin, which is what the margin is for).
    QImage raster(queued.pixelWidth, queued.pixelHeight, QImage::Format_ARGB32_Premultiplied);
    raster.fill(Qt::transparent);
    {
        QPainter painter(&raster);
        painter.drawPicture(0, 0, *queued.picture);
    }
    int inked = 0;
    int leftmost = raster.width();
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            if (qAlpha(raster.pixel(x, y)) == 0) continue;
            ++inked;
            leftmost = std::min(leftmost, x);
        }
    }
    EXPECT_GT(inked, 0);
    EXPECT_GE(leftmost, 11);
}
