// The visible part of a rotated map image, settings colours and the swatch shade.

#include "primer_measure/document/measure_cad_layer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.left(), expected.left(), 1e-9);
    EXPECT_NEAR(actual.top(), expected.top(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(MapImageVisibleRect, CornersMovedIntoTheImageFrame) {
    const QRectF image(100, 200, 400, 200);  // centre (300, 300)
    // Not rotated: a view inside the image is moved by minus the centre.
    expectRect(mapImageVisibleRect(image, 0, QRectF(150, 250, 100, 50)),
               QRectF(-150, -50, 100, 50));
    // Without a view: the image's own rectangle, centred; at 90° width and height exchange.
    expectRect(mapImageVisibleRect(image, 0, std::nullopt), QRectF(-200, -100, 400, 200));
    expectRect(mapImageVisibleRect(image, 90, std::nullopt), QRectF(-100, -200, 200, 400));
    // A view right of the centre, turned back by 90°, lies above it in the image's frame.
    expectRect(mapImageVisibleRect(image, 90, QRectF(350, 290, 20, 20)), QRectF(-10, -70, 20, 20));
    // At 45° a square of side 2a turns into the box of its diamond, of side 2a√2.
    const double a = 50;
    const double half = a * std::sqrt(2.0);
    expectRect(mapImageVisibleRect(image, 45, QRectF(300 - a, 300 - a, 2 * a, 2 * a)),
               QRectF(-half, -half, 2 * half, 2 * half));
}

TEST(DrawingSettingsColour, StoredColourOrRed) {
    const Json settings = {{"lineColor", "#00ff00"}, {"textColor", "nonsense"}, {"other", 5}};
    struct Case {
        const char* key;
        QColor colour;
    };
    for (const Case& c :
         {Case{"lineColor", QColor(0, 255, 0)}, Case{"textColor", QColor(0xDC, 0x26, 0x26)},
          Case{"missing", QColor(0xDC, 0x26, 0x26)}}) {
        EXPECT_EQ(drawingSettingsColor(settings, c.key), c.colour) << c.key;
    }
    EXPECT_EQ(drawingSettingsColor(Json::array(), "lineColor"), QColor(0xDC, 0x26, 0x26));
}

TEST(SwatchShade, AmberSevenHundredAndShadeNumbers) {
    EXPECT_EQ(swatchShade700(amberSwatch()), QColor(0xFF, 0xA0, 0x00));
    EXPECT_EQ(amberSwatch().shade(700), QColor(0xFF, 0xA0, 0x00));
    EXPECT_EQ(amberSwatch().shade(50), QColor(0xFF, 0xF8, 0xE1));
    EXPECT_EQ(amberSwatch().shade(900), QColor(0xFF, 0x6F, 0x00));
    for (int bad : {0, 150, 1000, -100}) EXPECT_FALSE(amberSwatch().shade(bad).has_value()) << bad;
}

}  // namespace
}  // namespace quillmark::primer
