/*
 * Draws the tool badges, glyphs and navigation glyphs into offscreen images and judges them by
 * their pixels as well as by the sizes and colours they report. Most checks count the pixels close
 * to a theme colour, so a widget that reports a new colour but still paints the old one is caught.
 * Theme tests take one image before the switch and one after it from the same badge. The icon font
 * family is shared by the whole process, so the test that clears it has to put it back for those
 * that follow.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "framework/theme.h"
#include "render_probe.h"
#include "shell/icons/font_icon.h"
#include "shell/icons/tool_badges.h"
#include "shell/registry/tool_catalog.h"

using namespace quillmark;
using namespace quillmark::test;
using framework::AppPalette;
using framework::Brightness;
using framework::ThemeData;

namespace {

// The widget and its children, on a transparent image.
QImage snapshot(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it has to be cleared before alpha values can
    // mean anything.
    image.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out the window background that render() paints by default.
    // With it, corners the widget does not paint would come out opaque and the alpha checks would
    // fail.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Counts nearly opaque pixels whose red, green and blue each differ by less than 12 from the
// colour; for a channel of 100 that means 89 to 111. Faint antialiased edges do not count, so
// callers compare with low thresholds instead of exact areas.
int pixelsNear(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && std::abs(c.red() - colour.red()) < 12 &&
                std::abs(c.green() - colour.green()) < 12 &&
                std::abs(c.blue() - colour.blue()) < 12) {
                ++count;
            }
        }
    }
    return count;
}

ToolCatalogEntry entryOf(const std::string& slug) {
    const auto entry = findCatalogEntry(slug);
    // A fatal assertion cannot be used in a function that returns a value, so an unknown slug is
    // recorded as a failure and a default entry is returned instead of reading an empty optional.
    EXPECT_TRUE(entry.has_value()) << slug;
    return entry.value_or(ToolCatalogEntry{});
}

// A catalogue entry for a tool the drawn icons do not know yet.
ToolCatalogEntry laterTool() {
    ToolCatalogEntry entry;
    entry.title = QStringLiteral("নতুন টুল");
    entry.slug = "boundary-walker";
    entry.icon = ToolIcon{0xE55F, "place"};
    entry.colour = QColor(0x2E, 0x7D, 0x32);
    return entry;
}

}  // namespace

TEST(ToolIconBadgeTest, GlyphAndCornersFollowTheSide) {
    ToolIconBadge badge(entryOf("tetrawise"), 56);
    // The glyph takes 0.66 of the badge's side, 56 x 0.66 = 36.96, and the corner radius 0.27 of
    // it, 56 x 0.27 = 15.12.
    EXPECT_DOUBLE_EQ(badge.glyphSide(), 36.96);
    EXPECT_DOUBLE_EQ(badge.glyph()->side(), 36.96);
    EXPECT_NEAR(toolIconFrameRadius(56), 15.12, 1e-9);
    EXPECT_EQ(badge.sizeHint(), QSize(56, 56));
    badge.resize(56, 56);
    EXPECT_EQ(badge.glyph()->geometry().center(), badge.rect().center());

    const QImage image = snapshot(badge);
    // The rounded corner leaves the very corner empty; the frame's middle is filled.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(55, 55).alpha(), 0);
    // This point lies inside the thin border and left of the centred glyph, which starts about (56
    // - 36.96) / 2 = 9.5 pixels in, so it samples the frame's fill alone.
    EXPECT_EQ(image.pixelColor(4, 28).alpha(), 255);
}

TEST(ToolIconBadgeTest, ThemeSwitchRecoloursGlyphFrameAndBorder) {
    QWidget page;
    framework::ThemeHost* host =
        framework::overrideTheme(&page, ThemeData::fromPalette(Brightness::light));
    auto* badge = new ToolIconBadge(entryOf("land-measurement"), 56, &page);
    badge->resize(56, 56);
    const AppPalette& light = AppPalette::light();
    const AppPalette& dark = AppPalette::dark();
    EXPECT_EQ(badge->glyph()->mainColour(), light.accentGreen);
    EXPECT_EQ(badge->glyph()->accentColour(), light.gold);
    const QImage before = snapshot(*badge);

    // The badge already exists when the theme changes, and the new colours are expected at once,
    // with no event loop turn in between.
    host->setData(ThemeData::fromPalette(Brightness::dark));
    EXPECT_EQ(badge->glyph()->mainColour(), dark.accentGreen);
    EXPECT_EQ(badge->glyph()->accentColour(), dark.gold);
    const QImage after = snapshot(*badge);

    // The frame's left middle lies between the card and raised surfaces of each set.
    EXPECT_GT(before.pixelColor(4, 28).lightness(), 200);
    EXPECT_LT(after.pixelColor(4, 28).lightness(), 60);
    // The glyph's strokes take the new green.
    EXPECT_GT(pixelsNear(before, light.accentGreen), 30);
    // Not one pixel of the old green may remain, which rules out a glyph picture kept from before
    // the switch.
    EXPECT_EQ(pixelsNear(after, light.accentGreen), 0);
    EXPECT_GT(pixelsNear(after, dark.accentGreen), 30);
}

TEST(ToolIconBadgeTest, ABadgeMovedUnderAnotherThemeTakesItsColours) {
    QWidget darkPage;
    framework::overrideTheme(&darkPage, ThemeData::fromPalette(Brightness::dark));
    ToolIconBadge* badge = new ToolIconBadge(entryOf("tetrawise"), 40);
    // Without a parent there is no theme above the badge, and it uses the light palette.
    EXPECT_EQ(badge->glyph()->mainColour(), AppPalette::light().accentGreen);
    // Moving it under the page must refresh the colours by itself. The page also becomes the owner
    // and deletes the badge.
    badge->setParent(&darkPage);
    EXPECT_EQ(badge->glyph()->mainColour(), AppPalette::dark().accentGreen);
}

TEST(ToolGlyphTest, ToolsWithoutADrawnIconShowTheirFontIconInTheMainColour) {
    // Remembered because the second pass clears the family for the whole process. The loop makes
    // no fatal checks, so the line that restores it is reached even after a failure.
    const QString family = materialIconsFamily();
    for (bool fontMissing : {false, true}) {
        if (fontMissing) setMaterialIconsFamily(QString());
        ToolGlyph glyph(laterTool().slug, laterTool().icon, 36.96, kMain, kAccent);
        EXPECT_FALSE(glyph.isDrawn());
        // A side of 36.96 is offered as 37 whole pixels.
        EXPECT_EQ(glyph.sizeHint(), QSize(37, 37));
        glyph.resize(glyph.sizeHint());
        const QImage image = snapshot(glyph);
        EXPECT_GT(pixelsNear(image, kMain), 25) << "font missing: " << fontMissing;
        // An icon without a drawing of its own has one colour, with or without the font, so the
        // accent passed in must not show anywhere.
        EXPECT_EQ(pixelsNear(image, kAccent), 0) << "font missing: " << fontMissing;
    }
    setMaterialIconsFamily(family);

    // The counterpart: this slug has a drawn icon, which does use the accent colour.
    ToolGlyph drawn("map-splice", ToolIcon{0xF0526, ""}, 36.96, kMain, kAccent);
    drawn.resize(drawn.sizeHint());
    EXPECT_TRUE(drawn.isDrawn());
    EXPECT_GT(pixelsNear(snapshot(drawn), kAccent), 10);
}

TEST(ToolIconBadgeTest, LaterToolsGetAFilledBadgeToo) {
    ToolIconBadge badge(laterTool(), 56);
    badge.resize(56, 56);
    EXPECT_FALSE(badge.glyph()->isDrawn());
    const QImage image = snapshot(badge);
    // The fallback glyph is painted in the theme's accent green, just like a drawn one, so a tool
    // added later fits in with the others.
    EXPECT_GT(pixelsNear(image, AppPalette::light().accentGreen), 25);
}

TEST(ToolIconFrameTest, CentresItsChildInTheGradientSquare) {
    // Allocated on the heap because the frame becomes its parent and deletes it; a child on the
    // stack would be destroyed twice.
    auto* child = new QWidget;
    child->resize(10, 10);
    ToolIconFrame frame(child, 40);
    EXPECT_EQ(frame.sizeHint(), QSize(40, 40));
    frame.resize(40, 40);
    EXPECT_EQ(child->parentWidget(), &frame);
    // Centred: (40 - 10) / 2 = 15 on both axes, with the child's own size kept.
    EXPECT_EQ(child->geometry(), QRect(15, 15, 10, 10));
    const QImage image = snapshot(frame);
    // Lighter at the top left (card surface) than at the bottom right (raised surface).
    EXPECT_GT(image.pixelColor(8, 8).lightness(), image.pixelColor(31, 31).lightness());
    // A 0.8-pixel border in the border colour along the edge.
    EXPECT_GT(image.pixelColor(20, 0).alpha(), 100);
    // Both samples are in the same column and three rows apart, so the gradient hardly matters and
    // the darker one is the border. It covers only part of its pixel row, which is why the alpha
    // above need not be 255.
    EXPECT_LT(image.pixelColor(20, 0).lightness(), image.pixelColor(20, 3).lightness());
}

TEST(NavGlyphTest, WidgetPaintsItsKindAndFollowsNewColours) {
    NavGlyph glyph(DockGlyphKind::tools, kMain, kAccent, 24);
    glyph.resize(glyph.sizeHint());
    EXPECT_EQ(glyph.sizeHint(), QSize(24, 24));
    const QImage first = snapshot(glyph);
    EXPECT_GT(pixelsNear(first, kAccent), 20);
    EXPECT_GT(pixelsNear(first, kMain), 20);
    // Only the accent changes. The widget is drawn again without being rebuilt, so the old accent
    // must vanish entirely and the new green take its place.
    glyph.setColours(kMain, QColor(0, 160, 0));
    const QImage second = snapshot(glyph);
    EXPECT_EQ(pixelsNear(second, kAccent), 0);
    EXPECT_GT(pixelsNear(second, QColor(0, 160, 0)), 20);
}
