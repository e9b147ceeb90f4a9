// The formula figures: design boxes, fitting into a box, dashes, the repaint rule, and what the
// drawings put where (read back from offscreen images).
#include "calculators/formula/formula_figures.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;

namespace {

struct BoxCase {
    const char* id;
    double width;
    double height;
};

class FigureDesignBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FigureDesignBoxTest, GivesTheIdsBox) {
    EXPECT_EQ(figureDesignBox(QString::fromUtf8(GetParam().id)),
              QSizeF(GetParam().width, GetParam().height));
}

// The last three rows expect 100 by 100 for the empty id and for text such as "triangle", so there
// is a box to scale even when the id has no size of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, FigureDesignBoxTest,
    ::testing::Values(BoxCase{"wrong-quad", 120, 100}, BoxCase{"right-quad", 120, 100},
                      BoxCase{"heron", 100, 80}, BoxCase{"right-triangle", 100, 80},
                      BoxCase{"trapezium", 100, 80}, BoxCase{"square", 100, 80},
                      BoxCase{"rhombus", 100, 80}, BoxCase{"rectangle", 120, 80},
                      BoxCase{"parallelogram", 120, 80}, BoxCase{"ellipse", 120, 80},
                      BoxCase{"circle", 100, 100}, BoxCase{"", 100, 100},
                      BoxCase{"Circle", 100, 100}, BoxCase{"triangle", 100, 100}));

TEST(FitFigureTest, WideBoxScalesByTheHeightAndCentresHorizontally) {
    // The design box gets 8 units of margin on each side, here 136 by 96. The smaller of 1000 /
    // 136 and 96 / 96 wins, so the scale is 1 and the spare width is split evenly, 440 on each
    // side.
    const FigureFit fit = fitFigure(QStringLiteral("rectangle"), QSizeF(1000, 96));
    EXPECT_DOUBLE_EQ(fit.scale, 1.0);
    EXPECT_DOUBLE_EQ(fit.offset.x(), (1000 - 120) / 2.0);
    EXPECT_DOUBLE_EQ(fit.offset.y(), 8.0);  // 8 scaled units above and below
}

TEST(FitFigureTest, TallBoxScalesByTheWidth) {
    // 232 / 116 = 2 is smaller than 900 / 116, so the width decides. The x offset of 16 is the
    // 8-unit margin at scale 2.
    const FigureFit fit = fitFigure(QStringLiteral("circle"), QSizeF(232, 900));
    EXPECT_DOUBLE_EQ(fit.scale, 2.0);
    EXPECT_DOUBLE_EQ(fit.offset.x(), 16.0);
    EXPECT_DOUBLE_EQ(fit.offset.y(), (900 - 200) / 2.0);
}

TEST(FitFigureTest, EmptyBoxHasScaleZero) {
    EXPECT_EQ(fitFigure(QStringLiteral("circle"), QSizeF(0, 100)).scale, 0.0);
    EXPECT_EQ(fitFigure(QStringLiteral("circle"), QSizeF(100, 0)).scale, 0.0);
    // A negative side must give 0 too, not a negative scale that would mirror the drawing.
    EXPECT_EQ(fitFigure(QStringLiteral("circle"), QSizeF(-5, 100)).scale, 0.0);
}

// Each span is a start and an end, measured along the line from its beginning.
struct DashCase {
    double length;
    double dash;
    std::vector<std::pair<double, double>> spans;
};

class DashSpansTest : public ::testing::TestWithParam<DashCase> {};

TEST_P(DashSpansTest, DashesAndGapsAreOneDashLong) {
    const auto spans = dashSpans(GetParam().length, GetParam().dash);
    // Fatal, because the loop indexes both lists by the expected size.
    ASSERT_EQ(static_cast<std::size_t>(spans.size()), GetParam().spans.size());
    for (std::size_t i = 0; i < GetParam().spans.size(); ++i) {
        EXPECT_DOUBLE_EQ(spans[static_cast<qsizetype>(i)].first, GetParam().spans[i].first);
        EXPECT_DOUBLE_EQ(spans[static_cast<qsizetype>(i)].second, GetParam().spans[i].second);
    }
}

// Length 9 with dash 4 draws 0 to 4, skips 4 to 8 and cuts the last dash at 9. A line shorter than
// one dash is drawn whole, and length 0 gives no spans.
INSTANTIATE_TEST_SUITE_P(Table, DashSpansTest,
                         ::testing::Values(DashCase{10, 2, {{0, 2}, {4, 6}, {8, 10}}},
                                           DashCase{9, 4, {{0, 4}, {8, 9}}},
                                           DashCase{3, 4, {{0, 3}}}, DashCase{0, 3, {}}));

TEST(FormulaFigurePainterTest, RepaintsOnlyForAnotherId) {
    const FormulaFigurePainter circle(QStringLiteral("circle"));
    // The new painter is asked about the old one, and only the ids count: two separate objects
    // with the same id need no repaint.
    EXPECT_FALSE(FormulaFigurePainter(QStringLiteral("circle")).shouldRepaint(circle));
    EXPECT_TRUE(FormulaFigurePainter(QStringLiteral("square")).shouldRepaint(circle));
}

// Paints the figure into a transparent image of `size`.
QImage paintFigure(const QString& id, QSize size) {
    // The "?" figure draws text, and Qt needs an application object for fonts.
    quillmark::testing::ensureApp();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and the tests read alpha to tell painted pixels
    // from empty ones.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    FormulaFigurePainter(id).paint(painter, QSizeF(size));
    // Ends painting before the image is handed out and read.
    painter.end();
    return image;
}

// Whether the pixel is near the colour (opaque enough and close in hue).
bool near(const QImage& image, int x, int y, const QColor& colour) {
    // pixelColor undoes the premultiplication, so a partly covered edge pixel still reports the
    // pen's colour. The alpha limit of 160 then rejects pixels the line barely touches.
    const QColor seen = image.pixelColor(x, y);
    if (seen.alpha() < 160) return false;
    return std::abs(seen.red() - colour.red()) < 40 &&
           std::abs(seen.green() - colour.green()) < 40 &&
           std::abs(seen.blue() - colour.blue()) < 40;
}

// Counts faint antialiased pixels as well, so thin lines weigh more than their nominal width.
int paintedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0) ++count;
    return count;
}

struct OutlineCase {
    const char* id;
    int x;  // a point of the outline in design units
    int y;
    QRgb colour;
};

class FigureOutlineTest : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(FigureOutlineTest, OutlineIsDrawnInTheFamilysColour) {
    const OutlineCase& c = GetParam();
    const QString id = QString::fromUtf8(c.id);
    // Adding 16 to each side and doubling makes the image exactly the design box with its margins
    // at scale 2, so centring adds no further offset.
    const QSizeF design = figureDesignBox(id);
    // Scale 2: the design box plus its margins, doubled.
    const QImage image = paintFigure(id, QSize(static_cast<int>(design.width() + 16) * 2,
                                               static_cast<int>(design.height() + 16) * 2));
    // Design point to pixel: the margin 8 × 2 = 16 plus twice the coordinate. The heron point (30,
    // 70) is looked up at (76, 156).
    EXPECT_TRUE(near(image, 16 + 2 * c.x, 16 + 2 * c.y, QColor::fromRgb(c.colour)))
        << c.id << " at " << c.x << "," << c.y << " is "
        << image.pixelColor(16 + 2 * c.x, 16 + 2 * c.y).name().toStdString();
    // The corner of the margin stays empty.
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
}

// The points lie on the strokes themselves. The one on the dashed diagonal has to fall in a dash
// and not in a gap, so a change of dash length or starting end can break that row although the
// line is still drawn.
INSTANTIATE_TEST_SUITE_P(
    Table, FigureOutlineTest,
    ::testing::Values(OutlineCase{"wrong-quad", 55, 15, 0xEF4444},      // top edge
                      OutlineCase{"right-quad", 55, 15, 0x10B981},      // same plot, green
                      OutlineCase{"right-quad", 45, 55, 0x059669},      // the dashed diagonal
                      OutlineCase{"heron", 30, 70, 0x10B981},           // base
                      OutlineCase{"right-triangle", 55, 70, 0x4F46E5},  // base
                      OutlineCase{"right-triangle", 25, 60, 0x4F46E5},  // right-angle mark
                      OutlineCase{"trapezium", 45, 20, 0x059669},       // top side
                      OutlineCase{"rectangle", 60, 65, 0x4F46E5},       // bottom side
                      OutlineCase{"square", 80, 40, 0x4F46E5},          // right side
                      OutlineCase{"parallelogram", 70, 15, 0x0F766E},   // top side
                      OutlineCase{"rhombus", 30, 25, 0x0F766E},         // upper-left side
                      OutlineCase{"circle", 50, 10, 0x059669},          // top of the circle
                      OutlineCase{"circle", 70, 50, 0x059669},          // radius line
                      OutlineCase{"ellipse", 60, 70, 0x059669}));       // bottom of the ellipse

TEST(FormulaFigurePainterTest, UnknownIdDrawsOnlyAGreyQuestionMarkNearTheMiddle) {
    for (const QString& id : {QString(), QStringLiteral("hexagon")}) {
        // An unknown id uses the 100 by 100 box: (100 + 16) × 2 = 232.
        const QImage image = paintFigure(id, QSize(232, 232));  // scale 2
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() == 0) continue;
                ++painted;
                // The "?" stands at (47, 54): within a small box around it, nothing elsewhere.
                EXPECT_GE(x, 16 + 2 * 40);
                // With the bounds around it, this keeps paint between pixels 96 and 136 on both
                // axes.
                EXPECT_LE(x, 16 + 2 * 60);
                EXPECT_GE(y, 16 + 2 * 40);
                EXPECT_LE(y, 16 + 2 * 60);
            }
        }
        // Without this an image left blank would pass, since the bounds are only checked for
        // painted pixels.
        EXPECT_GT(painted, 0);
    }
}

TEST(FormulaFigurePainterTest, ZeroSizedBoxDrawsNothing) {
    quillmark::testing::ensureApp();
    QImage image(QSize(100, 100), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // One side is zero in each call, width first and then height; either one brings the scale to
    // 0.
    FormulaFigurePainter(QStringLiteral("circle")).paint(painter, QSizeF(0, 100));
    FormulaFigurePainter(QStringLiteral("square")).paint(painter, QSizeF(100, 0));
    painter.end();
    EXPECT_EQ(paintedPixels(image), 0);
}

TEST(FormulaFigurePainterTest, LargerBoxGivesASimilarPicture) {
    // The square's 100 by 80 box plus margins is 116 by 96, and three times that is 348 by 288, so
    // both pictures fit without centring slack.
    const QImage small = paintFigure(QStringLiteral("square"), QSize(116, 96));   // scale 1
    const QImage large = paintFigure(QStringLiteral("square"), QSize(348, 288));  // scale 3
    // Every painted pixel of the small picture has a painted counterpart in the large one, and
    // the painted area grows with the square of the scale (within antialiasing slack).
    int mismatches = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            // Skips soft edge pixels, whose counterpart may rightly be empty at the larger scale.
            if (small.pixelColor(x, y).alpha() < 200) continue;
            // One small pixel covers a 3 by 3 block in the large picture; the + 1 picks its
            // middle.
            if (large.pixelColor(3 * x + 1, 3 * y + 1).alpha() == 0) ++mismatches;
        }
    }
    EXPECT_LT(mismatches, 20);
    // Three times the scale should give about 3² = 9 times the area. The soft fringe takes a
    // larger share of the small picture, which pulls the ratio down, hence the wider room below 9
    // than above.
    const double ratio = static_cast<double>(paintedPixels(large)) / paintedPixels(small);
    EXPECT_GT(ratio, 6.0);
    EXPECT_LT(ratio, 10.5);
}

TEST(FormulaFigureViewTest, ReplacingWithTheSameIdAsksForNoRepaint) {
    quillmark::testing::ensureApp();
    FormulaFigureView view(QStringLiteral("heron"));
    // setFigure answers whether a repaint is needed, by the same id comparison as shouldRepaint.
    EXPECT_FALSE(view.setFigure(FormulaFigurePainter(QStringLiteral("heron"))));
    EXPECT_TRUE(view.setFigure(FormulaFigurePainter(QStringLiteral("circle"))));
    EXPECT_EQ(view.figure().id(), QStringLiteral("circle"));
}

}  // namespace
