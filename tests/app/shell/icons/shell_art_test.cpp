#include "shell/icons/shell_art.h"

#include <gtest/gtest.h>

#include "render_probe.h"

using namespace quillmark;
using namespace quillmark::test;

namespace {

bool near(const QColor& c, const QColor& expected) {
    return c.alpha() > 200 && std::abs(c.red() - expected.red()) < 10 &&
           std::abs(c.green() - expected.green()) < 10 && std::abs(c.blue() - expected.blue()) < 10;
}

}  // namespace

TEST(ShellArtTest, SignInMarkHasItsFourColoursInPlace) {
    const QImage image =
        render(QSize(240, 240), [](QPainter& p) { paintSignInMark(p, QRectF(0, 0, 240, 240)); });
    struct Case {
        QPointF grid;
        QColor colour;
    };
    const std::vector<Case> cases = {{{12, 4}, QColor(0xEA, 0x43, 0x35)},
                                     {{4, 12}, QColor(0xFB, 0xBC, 0x05)},
                                     {{12, 20}, QColor(0x34, 0xA8, 0x53)},
                                     {{19, 15}, QColor(0x42, 0x85, 0xF4)},
                                     {{17, 12}, QColor(0x42, 0x85, 0xF4)}};
    for (const Case& c : cases) {
        EXPECT_TRUE(near(pixelAt(image, c.grid * 10), c.colour)) << c.grid.x() << "," << c.grid.y();
    }
    // The opening of the G above the bar, and the hollow centre left of the bar.
    EXPECT_EQ(pixelAt(image, QPointF(19.5, 8) * 10).alpha(), 0);
    EXPECT_EQ(pixelAt(image, QPointF(9, 12) * 10).alpha(), 0);
}

TEST(ShellArtTest, HeadsetIsWhiteWithASandMicrophone) {
    const QImage image = render(
        QSize(300, 300), [](QPainter& p) { paintHelpLineHeadset(p, QRectF(0, 0, 300, 300)); });
    EXPECT_TRUE(near(pixelAt(image, QPointF(15, 8) * 10), Qt::white));      // band top
    EXPECT_TRUE(near(pixelAt(image, QPointF(7.2, 17.8) * 10), Qt::white));  // left cup edge
    EXPECT_TRUE(near(pixelAt(image, QPointF(15.8, 23) * 10), QColor(0xE4, 0xCB, 0x94)));
    EXPECT_EQ(pixelAt(image, QPointF(15, 18) * 10).alpha(), 0);  // below the band
}

TEST(ShellArtTest, ChatMarkIsADarkRingAroundItsHandset) {
    const QImage image = render(
        QSize(240, 240), [](QPainter& p) { paintChatServiceMark(p, QRectF(0, 0, 240, 240)); });
    const QColor ink(0x0B, 0x14, 0x1A);
    EXPECT_TRUE(near(pixelAt(image, QPointF(12.4 + 9.65, 11.6) * 10), ink));
    EXPECT_TRUE(near(pixelAt(image, QPointF(12.4, 11.6 - 9.65) * 10), ink));
    EXPECT_EQ(pixelAt(image, QPointF(12.4 + 7.6, 11.6) * 10).alpha(), 0);
    EXPECT_EQ(pixelAt(image, QPointF(12.4 + 11.5, 11.6) * 10).alpha(), 0);
    EXPECT_TRUE(near(pixelAt(image, QPointF(9.6, 11) * 10), ink));  // handset grip
}

TEST(ShellArtTest, SignInBackgroundGridsOnlyTheRightPart) {
    const QImage image = render(
        QSize(400, 300), [](QPainter& p) { paintSignInBackground(p, QRectF(0, 0, 400, 300)); });
    // Lines at 7 % and dots at 22 % of the sand colour.
    EXPECT_NEAR(image.pixelColor(220, 150).alpha(), 18, 3);
    EXPECT_NEAR(image.pixelColor(300, 56).alpha(), 18, 3);
    EXPECT_NEAR(image.pixelColor(328, 126).alpha(), 56, 3);
    EXPECT_NEAR(image.pixelColor(372, 204).alpha(), 56, 3);
    for (int x = 0; x < 219; ++x) EXPECT_EQ(image.pixelColor(x, 56).alpha(), 0) << x;
}

TEST(ShellArtTest, MapIllustrationStaysInsideItsBox) {
    const QImage image = render(
        QSize(300, 200), [](QPainter& p) { paintMapIllustration(p, QRectF(50, 50, 200, 100)); });
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            if (image.pixelColor(x, y).alpha() == 0) continue;
            (QRectF(48, 48, 204, 104).contains(x, y) ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);
    // The gold dot at the route's middle point is fully opaque with radius 2.8.
    EXPECT_TRUE(near(image.pixelColor(150, 108), QColor(0xE8, 0xCB, 0x87)));
}

TEST(ShellArtTest, PickerPreviewJoinsPickedPointsInOrderAndFillsFromThree) {
    const std::vector<SurveyPickPoint> points = {
        {{40, 160}, ""}, {{160, 160}, ""}, {{160, 60}, ""}, {{40, 60}, ""}};
    auto preview = [&](std::vector<int> order) {
        return render(QSize(240, 200), [&](QPainter& p) {
            paintSurveyPointPreview(p, QRectF(0, 0, 240, 200), points, order, kMain);
        });
    };
    // Two picks: a line, no fill.
    const QImage two = preview({0, 1});
    EXPECT_EQ(inkAt(two, QPointF(100, 160)), Ink::main);
    EXPECT_EQ(two.pixelColor(100, 130).alpha(), 0);
    // Three picks in the order 0, 2, 1: the closing edge runs 1 -> 0 and the diagonal 0 -> 2.
    const QImage three = preview({0, 2, 1, 7, -1});
    EXPECT_EQ(inkAt(three, QPointF(100, 110)), Ink::main);   // diagonal
    EXPECT_NEAR(three.pixelColor(130, 140).alpha(), 36, 2);  // 14 % fill inside
    EXPECT_EQ(three.pixelColor(70, 80).alpha(), 0);          // outside the triangle
    // A picked point is a disc of 6 with its white ring reaching past 6; an unpicked one of 5.
    // Pixels whose centres lie 6.5 from a point's centre.
    const QColor pickedRing = three.pixelColor(33, 160);
    EXPECT_GT(pickedRing.alpha(), 120);
    EXPECT_GT(pickedRing.red(), 150);                         // white, not the blue disc
    EXPECT_EQ(three.pixelColor(46, 60).alpha(), 0);           // point 3 is not picked
    EXPECT_EQ(inkAt(three, QPointF(40 + 3, 60)), Ink::main);  // ... but drawn
    // The north arrow near the top right corner.
    EXPECT_EQ(inkAt(three, QPointF(214, 26)), Ink::main);
}
