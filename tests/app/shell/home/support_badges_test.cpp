// The support badge (a headset on a green disc with a diagonal gradient) and the messaging glyph,
// checked on their rendered pixels.
#include "shell/home/support_badges.h"

#include <gtest/gtest.h>

#include <QImage>

#include "home_test_support.h"

using namespace quillmark;

namespace {

QImage renderOf(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool holds(const QImage& image, const std::function<bool(const QColor&)>& test) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixelColor(x, y))) return true;
        }
    }
    return false;
}

TEST(SupportBadgeTest, AGreenDiscDarkeningTowardsTheBottomRightUnderAWhiteAndGoldHeadset) {
    quillmark::testing::ensureApp();
    for (int diameter : {30, 36}) {
        SCOPED_TRACE(diameter);
        SupportBadge badge(diameter);
        EXPECT_EQ(badge.size(), QSize(diameter, diameter));
        const QImage image = renderOf(badge);
        // Round: the corners stay clear.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(image.pixelColor(diameter - 1, diameter - 1).alpha(), 0);
        // Off the glyph, the upper left is the lighter #1D5E4B end, the lower right the darker.
        const QColor upperLeft = image.pixelColor(diameter * 6 / 36, diameter * 10 / 36);
        const QColor lowerRight = image.pixelColor(diameter * 30 / 36, diameter * 27 / 36);
        EXPECT_EQ(upperLeft.alpha(), 255);
        EXPECT_GT(upperLeft.green(), lowerRight.green());
        EXPECT_NEAR(upperLeft.green(), 0x5E, 12);
        EXPECT_NEAR(lowerRight.green(), 0x3D, 12);
        EXPECT_TRUE(holds(image, [](const QColor& c) { return c == QColor(Qt::white); }));
        EXPECT_TRUE(holds(image, [](const QColor& c) { return c == QColor(0xE4, 0xCB, 0x94); }));
    }
}

TEST(MessagingGlyphTest, DrawsInNearBlackOnAClearTwentyPixelSquare) {
    quillmark::testing::ensureApp();
    MessagingGlyph glyph;
    EXPECT_EQ(glyph.size(), QSize(20, 20));
    const QImage image = renderOf(glyph);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_TRUE(holds(image, [](const QColor& c) { return c == QColor(0x0B, 0x14, 0x1A); }));
    EXPECT_FALSE(holds(
        image, [](const QColor& c) { return c.alpha() == 255 && c != QColor(0x0B, 0x14, 0x1A); }));
}

}  // namespace
