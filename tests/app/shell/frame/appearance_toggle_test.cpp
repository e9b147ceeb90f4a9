// The light/dark toggle: its glyph and tooltip follow the theme in force, and a press leaves an
// explicit choice.
#include "shell/frame/appearance_toggle.h"

#include <gtest/gtest.h>

#include <QTest>

#include "framework/keys.h"
#include "framework/scope.h"
#include "framework/system_appearance.h"
#include "framework/theme.h"
#include "shell/frame/appearance_store.h"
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
    auto* toggle = new AppearanceToggleButton(&root);
    EXPECT_EQ(toggle->objectName(), QStringLiteral("appearance-toggle"));
    EXPECT_EQ(toggle->size(), QSize(48, 48));
    root.show();
    // System mode with a light desktop: offers dark.
    EXPECT_FALSE(toggle->showsLightModeGlyph());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("ডার্ক মোড করুন"));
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
    applyMode();
    EXPECT_EQ(store.mode(), ThemeMode::system);
    auto* toggle = new AppearanceToggleButton(&root);
    root.show();
    EXPECT_TRUE(toggle->showsLightModeGlyph());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("লাইট মোড করুন"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(store.mode(), ThemeMode::light);
    EXPECT_FALSE(toggle->showsLightModeGlyph());
}
