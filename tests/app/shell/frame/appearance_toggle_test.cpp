// The light/dark toggle: its glyph and tooltip follow the theme in force, and a press leaves an
// explicit choice.
#include "shell/frame/appearance_toggle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "framework/keys.h"
#include "framework/scope.h"
#include "framework/system_appearance.h"
#include "framework/theme.h"
#include "shell/frame/appearance_store.h"
#include "shell/icons/font_icon.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using framework::Brightness;
using framework::ThemeMode;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;

class AppearanceToggleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        framework::provide<AppearanceStore>(&root, &store);
        theme = std::make_unique<framework::ThemeHost>(&root);
        // The root follows the store as the app frame does.
        listener = store.listen([this] { applyMode(); });
        applyMode();
    }
    void TearDown() override {
        // The system appearance is one object for the whole process. Without this reset, the dark
        // desktop of one test would carry over into the next, which expects a light one.
        framework::SystemAppearance::instance().setBrightness(Brightness::light);
    }

    void applyMode() {
        const Brightness b = framework::resolveBrightness(
            store.mode(), framework::SystemAppearance::instance().brightness());
        theme->setData(framework::ThemeData::fromPalette(b));
    }

    AppearanceStore store;
    QWidget root;
    std::unique_ptr<framework::ThemeHost> theme;
    framework::ListenerHandle listener;
};

TEST_F(AppearanceToggleTest, PressAlternatesLightAndDark) {
    // The root is the parent and deletes the button, so the raw pointer needs no delete.
    auto* toggle = new AppearanceToggleButton(&root);
    EXPECT_EQ(toggle->objectName(), QStringLiteral("appearance-toggle"));
    EXPECT_EQ(toggle->size(), QSize(48, 48));
    root.show();
    // System mode with a light desktop: offers dark.
    EXPECT_FALSE(toggle->showsLightModeGlyph());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("ডার্ক মোড করুন"));
    // The result is checked without running the event loop, so store, listener, theme and button
    // must all update within the click.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(store.mode(), ThemeMode::dark);
    EXPECT_TRUE(toggle->showsLightModeGlyph());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("লাইট মোড করুন"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(store.mode(), ThemeMode::light);
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("ডার্ক মোড করুন"));
}

TEST_F(AppearanceToggleTest, SystemModeWithADarkDesktopOffersLight) {
    framework::SystemAppearance::instance().setBrightness(Brightness::dark);
    // The fixture listens only to the store, so a change of the desktop's brightness has to be
    // applied by hand.
    applyMode();
    EXPECT_EQ(store.mode(), ThemeMode::system);
    auto* toggle = new AppearanceToggleButton(&root);
    root.show();
    EXPECT_TRUE(toggle->showsLightModeGlyph());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("লাইট মোড করুন"));
    // The first press goes by the theme in force, not by the stored mode: system on a dark desktop
    // turns into light, and the desktop's brightness no longer decides.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(store.mode(), ThemeMode::light);
    EXPECT_FALSE(toggle->showsLightModeGlyph());
}

// The button shows the icon font's outlined light-mode and dark-mode glyphs, 24 pixels in the
// ink colour in its middle.
TEST_F(AppearanceToggleTest, ItShowsTheIconFontsLightAndDarkModeGlyphs) {
    ASSERT_FALSE(materialIconsFamily().isEmpty()) << "the Material Icons font is installed";
    auto* toggle = new AppearanceToggleButton(&root);
    root.show();
    // Which pixels of the middle 24 x 24 carry ink.
    const auto inkOf = [](const QImage& image, const QColor& ink) {
        std::vector<bool> mask;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as ink if its three channel differences add up to less than 120,
                // which takes in the darker part of softened edges. A difference of 39 per channel
                // gives 117 and counts; 40 gives 120 and does not.
                mask.push_back(std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                                   std::abs(c.blue() - ink.blue()) <
                               120);
            }
        }
        return mask;
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark theme" : "light theme");
        store.set(dark ? ThemeMode::dark : ThemeMode::light);
        pumpTurns();
        const framework::AppPalette& palette =
            framework::AppPalette::forBrightness(dark ? Brightness::dark : Brightness::light);
        const QImage whole = toggle->grab().toImage();
        // Saves pictures for viewing only when the variable names a folder; the checks do not
        // depend on it.
        if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
            whole.save(shots +
                       (dark ? "/appearance_toggle_dark.png" : "/appearance_toggle_light.png"));
        }
        // The button is 48 pixels wide and the glyph 24, so the middle starts at (48 - 24) / 2 =
        // 12.
        const QImage shot = whole.copy(12, 12, 24, 24);
        QImage glyph(24, 24, QImage::Format_ARGB32);
        // The reference glyph needs the card colour behind it, since its softened edges blend with
        // the background before they are compared with the ink.
        glyph.fill(palette.cardSurface);
        QPainter painter(&glyph);
        painter.setRenderHint(QPainter::Antialiasing);
        // The glyph names the mode a press leads to, so the dark theme shows "light_mode".
        const char* name = dark ? "light_mode" : "dark_mode";
        ASSERT_TRUE(paintFontIcon(painter, ToolIcon{0, name}, QRectF(0, 0, 24, 24), palette.ink))
            << name << " is a glyph of the installed font";
        // Painting has to be finished before the pixels are read.
        painter.end();
        const std::vector<bool> shown = inkOf(shot, palette.ink);
        EXPECT_EQ(shown, inkOf(glyph, palette.ink));
        // Two blank masks would also be equal, so a minimum of ink shows that something was drawn.
        EXPECT_GT(std::count(shown.begin(), shown.end(), true), 20);
    }
}
