// The canvas font, the label text width both measuring modes measure with, the shared paints and
// the loupe cross.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <limits>

#include "measuring/canvas_paints.h"
#include "measuring/canvas_text.h"

using namespace quillmark::measuring;

namespace {

// Checks the helpers the measuring canvas draws its text and strokes with. Text width is measured
// for size one, so a caller multiplies it by the font size to get the drawn width. The remaining
// tests hold the font weight and the opacity to their ranges, and paint the loupe cross into a
// small image whose pixels are read back.
TEST(TextWidthPerSize, IsTheWidthAtSizeOneAndGrowsWithTheText) {
    const double one = textWidthPerSize(QStringLiteral("8"));
    const double four = textWidthPerSize(QStringLiteral("8888"));
    EXPECT_GT(one, 0.2);
    EXPECT_LT(one, 1.5);
    // Widths add up per character, within a twentieth of the font size. A heavier weight may widen
    // the text but must not narrow it.
    EXPECT_NEAR(four, 4 * one, 0.05);
    EXPECT_GE(textWidthPerSize(QStringLiteral("8888"), 700), four);
    EXPECT_EQ(textWidthPerSize(QString()), 0);
    EXPECT_EQ(textWidthPerSize(std::string("8888")), four);
}

TEST(CanvasFont, IsTheCanvasFamilyAtTheReferenceSizeWithItsWeightClamped) {
    const QFont bold = canvasFont(700);
    EXPECT_EQ(bold.family(), QString::fromLatin1(kCanvasFontFamily));
    EXPECT_EQ(bold.pixelSize(), static_cast<int>(kCanvasTextReferencePixels));
    EXPECT_EQ(bold.weight(), QFont::Bold);
    // Weights past either end are pulled to the nearest one Qt names, so 5000 gives Black and 0
    // gives Thin.
    EXPECT_EQ(canvasFont(5000).weight(), QFont::Black);
    EXPECT_EQ(canvasFont(0).weight(), QFont::Thin);
}

TEST(CanvasPaints, StrokeAndOpacityKeepWhatTheyAreGiven) {
    const QPen pen = strokePaint(QColor(1, 2, 3), 2.5, Qt::MiterJoin, Qt::SquareCap);
    EXPECT_EQ(pen.color(), QColor(1, 2, 3));
    EXPECT_DOUBLE_EQ(pen.widthF(), 2.5);
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);
    EXPECT_EQ(pen.capStyle(), Qt::SquareCap);
    EXPECT_EQ(strokePaint(Qt::red, 1).capStyle(), Qt::FlatCap);
    // QColor stores alpha as an integer, so one half comes back only approximately.
    EXPECT_NEAR(withOpacity(Qt::red, 0.5).alphaF(), 0.5, 1e-3);
    EXPECT_EQ(withOpacity(Qt::red, 3).alpha(), 255);
    EXPECT_EQ(withOpacity(Qt::red, -1).alpha(), 0);
    // An opacity that is not a number draws fully opaque, unlike a negative one, which draws
    // nothing.
    EXPECT_EQ(withOpacity(Qt::red, std::numeric_limits<double>::quiet_NaN()).alpha(), 255);
    EXPECT_EQ(fillPaint(Qt::blue).color(), QColor(Qt::blue));
}

TEST(LoupeCross, PaintsFourBarsAndLeavesTheCentreFree) {
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner scope destroys the painter before the pixels are read.
        QPainter painter(&image);
        paintMagnifierCross(painter, QPointF(30, 30), QColor(0, 0, 255), 2);
    }
    const QColor blue(0, 0, 255);
    // On each bar, between 4 and 19 pixels out.
    EXPECT_EQ(image.pixelColor(30 + 12, 30), blue);
    EXPECT_EQ(image.pixelColor(30 - 12, 30), blue);
    EXPECT_EQ(image.pixelColor(30, 30 + 12), blue);
    EXPECT_EQ(image.pixelColor(30, 30 - 12), blue);
    // The centre and what lies past the bars' ends stay clear.
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));
    // 24 pixels out is past a bar's end at 19, and the diagonal point lies between two bars.
    EXPECT_EQ(image.pixelColor(30 + 24, 30), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(30 + 12, 30 + 12), QColor(Qt::white));
}

}  // namespace
