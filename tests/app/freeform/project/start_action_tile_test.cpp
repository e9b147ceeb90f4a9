// The start page's tile: its texts cut to two lines with an ellipsis, its colours (accent-filled
// when primary, the panel palette otherwise), its fonts, its corner and its tap.

#include "freeform/project/start_action_tile.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <cmath>

#include "framework/scope.h"
#include "shell/panels/panel_palette.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {
namespace {

using freeform::StartActionTile;
using freeform::StartActionTileOptions;

// Checks the start tile mostly through its own getters for colours, fonts, cut lines and heights,
// without showing it. Only the corner test paints it, into an image, and only the tap test shows
// and clicks it. The tiles share one icon and key and differ in texts and in whether they are the
// primary one. Each test makes sure of the application object first, since Qt widgets cannot be
// created without it.
StartActionTileOptions tileOptions(QString title, QString subtitle, bool primary) {
    StartActionTileOptions options;
    options.icon = QStringLiteral("＋");
    options.title = std::move(title);
    options.subtitle = std::move(subtitle);
    options.emphasised = primary;
    options.key = QStringLiteral("start-tile");
    return options;
}

// Long enough to need more than two lines at a width of 220, yet to fit on one line at 3000.
const QString kLongTitle =
    QStringLiteral("মৌজা ম্যাপ পরিমাপ অ্যাডভান্স টুল দিয়ে নকশার উপরে প্লট আঁকুন এবং পরে ভাগবণ্টন করুন সহজে");
const QString kLongSubtitle = QStringLiteral(
    "CAD-মানের টুল, DXF ও polyline দিয়ে নির্ভুল অঙ্কন; পরে নাম বদলানো যাবে এবং আবার খোলা যাবে "
    "যেকোনো সময়ে");

TEST(StartActionTile, PrimaryTileIsAccentFilledWithWhiteTexts) {
    ensureApp();
    StartActionTile tile(
        tileOptions(QStringLiteral("নতুন প্রজেক্ট"), QStringLiteral("নাম দিয়ে শুরু"), true));
    EXPECT_EQ(tile.fillColour(), QColor(0x10, 0x3D, 0x32));
    EXPECT_EQ(tile.iconColour(), QColor(Qt::white));
    EXPECT_EQ(tile.titleColour(), QColor(Qt::white));
    const QColor subtitle = tile.subtitleColour();
    // rgb() leaves the alpha out, so the white is compared here and the transparency on the next
    // line.
    EXPECT_EQ(subtitle.rgb(), QColor(Qt::white).rgb());
    // Alpha is stored in whole steps, so 0.7 is met only nearly.
    EXPECT_NEAR(subtitle.alphaF(), 0.7, 0.005);
}

TEST(StartActionTile, OtherTilesTakeThePaletteOfTheirPageWithAnAccentIcon) {
    ensureApp();
    struct Case {
        const char* name;
        const PanelPalette* provided;  // none: no page above, the light set
    };
    const PanelPalette dark = PanelPalette::dark();
    for (const Case& c : {Case{"no page", nullptr}, Case{"dark page", &dark}}) {
        SCOPED_TRACE(c.name);
        QWidget page;
        PanelPalette held = c.provided ? *c.provided : PanelPalette::light();
        // Provided before the tile is made, so the tile can find it on its parent from the start.
        if (c.provided) framework::provide<PanelPalette>(&page, &held);
        // The page owns the tile and deletes it at the end of each round.
        auto* tile = new StartActionTile(
            tileOptions(QStringLiteral("প্রজেক্ট খুলুন"), QStringLiteral("ZIP ফাইল"), false), &page);
        const PanelPalette& expected = c.provided ? *c.provided : PanelPalette::light();
        EXPECT_EQ(tile->fillColour(), expected.cardSurface);
        EXPECT_EQ(tile->borderColour(), expected.cardBorder);
        EXPECT_EQ(tile->titleColour(), expected.titleText);
        EXPECT_EQ(tile->subtitleColour(), expected.mutedText);
        EXPECT_EQ(tile->iconColour(), expected.icon);
        // Guards against a title that vanishes into its own background.
        EXPECT_NE(tile->titleColour(), tile->fillColour());
    }
    // If the two sets had the same card colour, the dark case could not show that the page's
    // palette was used.
    EXPECT_NE(PanelPalette::dark().cardSurface, PanelPalette::light().cardSurface);
}

TEST(StartActionTile, FontsAreTheTilesSizesAndWeights) {
    ensureApp();
    StartActionTile tile(tileOptions(QStringLiteral("ক"), QStringLiteral("খ"), false));
    EXPECT_EQ(tile.titleFont().family(), QStringLiteral("SolaimanLipi"));
    EXPECT_EQ(tile.titleFont().pixelSize(), 14);
    EXPECT_EQ(tile.titleFont().weight(), QFont::ExtraBold);
    // Pixel sizes are whole: 11.5 is drawn at 12.
    EXPECT_EQ(tile.subtitleFont().pixelSize(), 12);
    EXPECT_LT(tile.subtitleFont().weight(), QFont::Bold);
    EXPECT_EQ(tile.iconFont().pixelSize(), 22);
}

TEST(StartActionTile, LongTextsTakeTwoLinesEndingInAnEllipsis) {
    ensureApp();
    StartActionTile tile(tileOptions(kLongTitle, kLongSubtitle, false));
    tile.resize(220, 90);
    for (const auto& [text, lines] : {std::pair{kLongTitle, tile.titleLines()},
                                      std::pair{kLongSubtitle, tile.subtitleLines()}}) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_EQ(lines.size(), 2);
        // The first line is an unchanged start of the text; the cut falls in the second.
        EXPECT_TRUE(text.startsWith(lines[0])) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
        // Shorter than the whole text even with the ellipsis counted, so something really was left
        // out.
        EXPECT_LT(lines.join(QString()).size(), text.size());
    }

    // Wide enough, the same texts are shown whole.
    tile.resize(3000, 90);
    EXPECT_EQ(tile.titleLines(), QStringList{kLongTitle});
    EXPECT_EQ(tile.subtitleLines(), QStringList{kLongSubtitle});

    // Short texts keep the tile at its least height; long ones on a narrow tile grow it, but
    // never past two lines each.
    StartActionTile small(tileOptions(QStringLiteral("ক"), QStringLiteral("খ"), false));
    EXPECT_EQ(small.heightForWidth(300), StartActionTile::kMinimumHeight);
    const int tall = tile.heightForWidth(220);
    EXPECT_GT(tall, StartActionTile::kMinimumHeight);
    // Twice the text at the same width must give the same height, which shows that growth stops at
    // two lines each.
    StartActionTile longer(
        tileOptions(kLongTitle + kLongTitle, kLongSubtitle + kLongSubtitle, false));
    EXPECT_EQ(longer.heightForWidth(220), tall);
    // Without this flag a layout would not ask for the height that belongs to a width.
    EXPECT_TRUE(tile.sizePolicy().hasHeightForWidth());
}

TEST(StartActionTile, CornersAreRoundedBySixteen) {
    ensureApp();
    StartActionTile tile(tileOptions(QStringLiteral("ক"), QStringLiteral("খ"), true));
    tile.resize(200, 60);
    QImage image(tile.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before the tile is drawn on it.
    image.fill(Qt::white);
    tile.render(&image);
    const QColor accent(0x10, 0x3D, 0x32);
    auto isAccent = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        // A small tolerance absorbs blending at the edges; red and green are enough to tell the
        // accent from white.
        return std::abs(c.red() - accent.red()) < 8 && std::abs(c.green() - accent.green()) < 8;
    };
    auto isPaper = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 225 && c.green() > 225 && c.blue() > 225;
    };
    // (4, 4) lies outside a corner of 16 (well inside one of 12); (7, 7) inside; the top edge
    // between the corners is filled.
    EXPECT_TRUE(isPaper(4, 4));
    // The mirror of (4, 4) in a 200 by 60 tile: 4 pixels from the right and bottom edges. Such a
    // point is 12 from the corner's centre each way, about 17 in a straight line, so beyond 16.
    EXPECT_TRUE(isPaper(195, 55));
    // 9 from the centre (16, 16) each way, about 12.7 in a straight line, so within the radius.
    EXPECT_TRUE(isAccent(7, 7));
    EXPECT_TRUE(isAccent(100, 3));
}

TEST(StartActionTile, ATapCallsTheHandlerAndTheTitleNamesTheTile) {
    ensureApp();
    int taps = 0;
    StartActionTileOptions options =
        tileOptions(QStringLiteral("নতুন প্রজেক্ট"), QStringLiteral("নাম দিয়ে শুরু"), true);
    // Set before the options are moved into the tile. The counter is declared first and so
    // outlives the tile that refers to it.
    options.handler = [&taps] { ++taps; };
    StartActionTile tile(std::move(options));
    tile.resize(240, 60);
    tile.show();
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(120, 30));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tile.objectName(), QStringLiteral("start-tile"));
    EXPECT_EQ(tile.text(), QStringLiteral("নতুন প্রজেক্ট"));
    // Assistive tools read these properties and not the painted lines, so they must carry the
    // whole title and subtitle.
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("নতুন প্রজেক্ট"));
    EXPECT_EQ(tile.accessibleDescription(), QStringLiteral("নাম দিয়ে শুরু"));
}

}  // namespace
}  // namespace quillmark::testing
