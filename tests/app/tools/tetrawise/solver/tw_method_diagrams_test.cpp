// The tie-line corner diagram and the cut-method thumbnails, painted into images and sampled
// where their lines and marks must be.
#include "tools/tetrawise/solver/tw_method_diagrams.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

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
    EXPECT_EQ(twTopmostPoint({1, 2}, {3, 4}), (TwPt{1, 2}));
    EXPECT_EQ(twTopmostPoint({1, 4}, {3, 2}), (TwPt{3, 2}));
    EXPECT_EQ(twTopmostPoint({1, 2}, {3, 2}), (TwPt{3, 2}));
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
