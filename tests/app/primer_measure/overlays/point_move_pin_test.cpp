// The point-move pin painted into its box: blue at rest, green while dragged, the white cross in
// its head, transparent around it, and placed by its scale with the tip at the top centre.

#include "primer_measure/overlays/point_move_pin.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "tests/toolkit/framework/test_support.h"

namespace quillmark::primer {
namespace {

QImage pinImage(double scale, bool dragging) {
    QImage image(static_cast<int>(kPointMovePinWidth * scale),
                 static_cast<int>(kPointMovePinHeight * scale), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    paintPointMovePin(canvas, QSizeF(image.size()), dragging, scale);
    canvas.end();
    return image;
}

TEST(PointMovePin, ColourByDragAndPlaceByScale) {
    quillmark::testing::ensureApp();
    struct Case {
        double scale;
        bool dragging;
    } cases[] = {{1, false}, {1, true}, {1.5, false}, {1.5, true}};
    for (const Case& c : cases) {
        const QImage image = pinImage(c.scale, c.dragging);
        const auto px = [&](double x, double y) {
            return image.pixelColor(static_cast<int>(x * c.scale), static_cast<int>(y * c.scale));
        };
        // In the body, between tip and head.
        const QColor body = px(28, 40);
        EXPECT_EQ(body.alpha(), 255);
        if (c.dragging) {
            EXPECT_GT(body.green(), body.blue()) << c.scale;
            EXPECT_GT(body.green(), body.red()) << c.scale;
        } else {
            EXPECT_GT(body.blue(), body.green()) << c.scale;
            EXPECT_GT(body.blue(), body.red()) << c.scale;
        }
        // The cross's centre is white; the box's corner stays clear.
        EXPECT_GT(px(28, 68).lightness(), 230) << c.scale;
        EXPECT_EQ(px(1, 1).alpha(), 0) << c.scale;
        // The head reaches down to about 91 and the box below it stays clear.
        EXPECT_GT(px(28, 88).alpha(), 200) << c.scale;
        EXPECT_LT(px(52, 20).alpha(), 10) << c.scale;
    }
}

TEST(PointMovePin, OutlineTipAndHead) {
    const QPainterPath outline = pointMovePinOutline();
    const QRectF box = outline.boundingRect();
    EXPECT_NEAR(box.top(), 0, 1e-9);
    EXPECT_NEAR(box.bottom(), 91, 1e-6);
    EXPECT_NEAR(box.left(), 5, 1e-6);
    EXPECT_NEAR(box.right(), 51, 1e-6);
    EXPECT_TRUE(outline.contains(QPointF(28, 80)));
    EXPECT_FALSE(outline.contains(QPointF(10, 10)));
}

}  // namespace
}  // namespace quillmark::primer
