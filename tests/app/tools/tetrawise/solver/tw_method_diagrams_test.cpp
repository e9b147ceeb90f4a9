// The tie-line corner diagram and the cut-method thumbnails, painted into images and sampled
// where their lines and marks must be.
#include "tools/tetrawise/solver/tw_method_diagrams.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "tests/toolkit/framework/test_support.h"

using namespace quillmark::tetrawise;

namespace {

const QColor kGround(0x12, 0x34, 0x56);

QImage paintDiagram(int w, int h, const std::string& corner) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kGround);
    QPainter painter(&image);
    paintTwTieLineCornerDiagram(painter, QSizeF(w, h), corner);
    return image;
}

QImage paintThumbnail(int w, int h, TwCutMode mode) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kGround);
    QPainter painter(&image);
    paintTwCutModeThumbnail(painter, QSizeF(w, h), mode);
    return image;
}

// Blue-ish (side a), green-ish (side b) or amber-ish (marks) at a pixel.
bool isBlue(const QColor& c) {
    return c.blue() > 180 && c.red() < 120;
}
// The frame line is stroked over the sides, so a side pixel may be half frame grey.
bool isGreen(const QColor& c) {
    return c.green() - c.red() > 50 && c.green() > c.blue();
}
bool isAmber(const QColor& c) {
    return c.red() > 150 && c.blue() < 80 && c.green() < 140;
}

TEST(TwTieLineDiagram, SidesRunFromTheChosenCornerAndOtherLettersDrawCornerA) {
    quillmark::testing::ensureApp();
    struct Case {
        const char* corner;
        QPoint sideA;
        QPoint sideB;
    };
    const Case cases[] = {
        {"A", {105, 30}, {29, 60}}, {"B", {135, 30}, {209, 60}}, {"C", {135, 90}, {209, 60}},
        {"D", {105, 90}, {29, 60}}, {"Q", {105, 30}, {29, 60}},
    };
    for (const Case& c : cases) {
        const QImage image = paintDiagram(240, 110, c.corner);
        EXPECT_EQ(image.pixelColor(3, 3), QColor(0xF9, 0xFA, 0xFB)) << c.corner;
        EXPECT_TRUE(isBlue(image.pixelColor(c.sideA))) << c.corner;
        EXPECT_TRUE(isGreen(image.pixelColor(c.sideB))) << c.corner;
    }
}

// Sides a and b end flat where their lengths end: drawn four times larger, the ground shows just
// past the free end of each, while the side itself is there just before it.
TEST(TwTieLineDiagram, SidesEndFlatAtTheirEnds) {
    quillmark::testing::ensureApp();
    const QImage image = paintDiagram(960, 440, "A");
    const QColor ground(0xF9, 0xFA, 0xFB);
    // Side a runs from (30, 30) to (180, 30): its free end is at (720, 120) here.
    EXPECT_TRUE(isBlue(image.pixelColor(716, 116)));
    EXPECT_EQ(image.pixelColor(722, 116), ground);
    // Side b runs from (30, 30) to (30, 90): its free end is at (120, 360).
    EXPECT_TRUE(isGreen(image.pixelColor(116, 356)));
    EXPECT_EQ(image.pixelColor(116, 362), ground);
    EXPECT_EQ(image.pixelColor(124, 364), ground);
}

TEST(TwTieLineDiagram, AWideBoxStretchesOnlyHorizontally) {
    quillmark::testing::ensureApp();
    const QImage image = paintDiagram(480, 110, "A");
    EXPECT_TRUE(isBlue(image.pixelColor(210, 30)));
    EXPECT_TRUE(isGreen(image.pixelColor(58, 60)));
    EXPECT_EQ(image.pixelColor(476, 3), QColor(0xF9, 0xFA, 0xFB));
}

TEST(TwCutThumbnail, KeepsItsProportionsCentredWithItsMark) {
    quillmark::testing::ensureApp();
    // Twice as wide as needed: scale 1, shifted 62 to the right; the sides stay untouched.
    const QImage image = paintThumbnail(248, 84, TwCutMode::parallel);
    EXPECT_EQ(image.pixelColor(20, 40), kGround);
    EXPECT_EQ(image.pixelColor(230, 40), kGround);
    // The mark runs along A (10, 12) -> B (110, 6): at x = 60 it is at y = 9.
    EXPECT_TRUE(isAmber(image.pixelColor(62 + 60, 9)));
    // Rails also mark D (6, 76) -> C (114, 72); parallel does not.
    EXPECT_FALSE(isAmber(image.pixelColor(62 + 60, 74)));
    EXPECT_TRUE(isAmber(paintThumbnail(248, 84, TwCutMode::rails).pixelColor(62 + 60, 74)));
    // The corner mark is a dot at A.
    EXPECT_TRUE(isAmber(paintThumbnail(124, 84, TwCutMode::corner).pixelColor(10, 12)));
}

TEST(TwCutThumbnail, TopmostPointTakesTheLaterOneOnATie) {
    EXPECT_EQ(upperOfTwoPoints({1, 2}, {3, 4}), (TwPt{1, 2}));
    EXPECT_EQ(upperOfTwoPoints({1, 4}, {3, 2}), (TwPt{3, 2}));
    EXPECT_EQ(upperOfTwoPoints({1, 2}, {3, 2}), (TwPt{3, 2}));
    // A y that is not a number on either side answers the second point.
    EXPECT_EQ(upperOfTwoPoints({1, NAN}, {3, 2}), (TwPt{3, 2}));
    EXPECT_EQ(upperOfTwoPoints({1, 2}, {3, NAN}).x, 3);
    // Folded from the first point to the last: the top-most, the last of a tie.
    const std::vector<std::vector<TwPt>> lists = {
        {{0, 5}, {3, 5}, {9, 7}}, {{9, 7}, {0, 5}, {3, 5}}, {{3, 5}}};
    for (const auto& list : lists) {
        TwPt top = list.front();
        for (const TwPt& p : list) top = upperOfTwoPoints(top, p);
        EXPECT_EQ(top, (TwPt{3, 5}));
    }
}

// The plate of a centred label, painted at ten times its size so its edges read to a tenth of a
// unit: white at alpha 230 over black, as high as the laid-out text and 4 units wider.
TEST(TwCutThumbnail, APlateLabelIsItsTextsBoxWidenedByFourAndCentredOnThePoint) {
    quillmark::testing::ensureApp();
    QImage image(1200, 600, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QPointF centre(60, 30);
    {
        QPainter painter(&image);
        painter.scale(10, 10);
        drawCentredPlateLabel(painter, QStringLiteral("A"), centre);
    }
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(9);
    font.setWeight(static_cast<QFont::Weight>(800));
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(QStringLiteral("A"));
    const double h = metrics.height();
    // The plate (230 of 255 white over black) or the text on it, along the lines through the
    // centre, where the rounded corners do not reach.
    auto isPlateOrText = [&image](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 120;  // the plate, or the amber text on it
    };
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (isPlateOrText(600, y)) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    for (int x = 0; x < image.width(); ++x) {
        if (isPlateOrText(x, 300)) {
            if (left < 0) left = x;
            right = x;
        }
    }
    ASSERT_GE(top, 0);
    ASSERT_GE(left, 0);
    EXPECT_NEAR((bottom + 1 - top) / 10.0, h, 0.25);
    EXPECT_NEAR((right + 1 - left) / 10.0, w + 4, 0.25);
    EXPECT_NEAR((top + bottom + 1) / 20.0, centre.y(), 0.15);
    EXPECT_NEAR((left + right + 1) / 20.0, centre.x(), 0.15);
    // The text is the default amber.
    bool amber = false;
    for (int x = left; x <= right && !amber; ++x)
        for (int y = top; y <= bottom && !amber; ++y)
            amber = image.pixelColor(x, y) == QColor(0xB4, 0x53, 0x09);
    EXPECT_TRUE(amber);
}

TEST(TwCutThumbnail, WidgetsRepaintWithTheirInput) {
    quillmark::testing::ensureApp();
    TwCutModeThumbnail thumbnail(TwCutMode::angle, true);
    EXPECT_EQ(thumbnail.objectName(), QStringLiteral("tw-cut-thumbnail-angle"));
    EXPECT_EQ(thumbnail.heightForWidth(248), 168);
    thumbnail.setMode(TwCutMode::corner);
    EXPECT_EQ(thumbnail.mode(), TwCutMode::corner);
    TwTieLineCornerDiagram diagram("C");
    EXPECT_EQ(diagram.heightForWidth(480), 220);
    diagram.setCorner("D");
    EXPECT_EQ(diagram.corner(), "D");
}

}  // namespace
