// The screen tests' main fails a case that makes Qt warn about painting: shown here on the two
// warnings such painting gives.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

TEST(PainterWarningGuardTest, PaintingOnANullDeviceFailsTheCase) {
    EXPECT_NONFATAL_FAILURE(
        {
            QImage nothing;
            QPainter painter(&nothing);
            painter.drawLine(0, 0, 10, 10);
        },
        "Qt painter warning");
}

TEST(PainterWarningGuardTest, EndingWithSavedStatesFailsTheCase) {
    EXPECT_NONFATAL_FAILURE(
        {
            QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            painter.save();
        },
        "saved states");
}

TEST(PainterWarningGuardTest, BalancedPaintingPasses) {
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.save();
        painter.fillRect(0, 0, 4, 4, Qt::black);
        painter.restore();
    }
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
}

}  // namespace
