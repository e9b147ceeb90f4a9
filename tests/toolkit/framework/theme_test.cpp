// Theme hosts: palette applied at once, per-subtree overrides, lookups from below.
#include "framework/theme.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPalette>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/screen.h"
#include "test_support.h"

using namespace quillmark::framework;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;

TEST(ThemeHost, AppliesThePaletteAtOnceAndNotifies) {
    ensureApp();
    QWidget root;
    auto* child = new QLabel("x", &root);
    // The label exists before the host does, so the constructor itself has to bring the palette to
    // widgets already in the tree.
    ThemeHost host(&root, ThemeData::fromPalette(Brightness::light));
    int notified = 0;
    // Listening starts after the first theme was applied, so the count covers only later changes.
    auto sub = host.listen([&] { ++notified; });
    EXPECT_EQ(child->palette().color(QPalette::Window), AppPalette::light().pageBackground);
    host.setData(ThemeData::fromPalette(Brightness::dark));
    // No cross-fade: the children carry the dark colours right away.
    EXPECT_EQ(child->palette().color(QPalette::Window), AppPalette::dark().pageBackground);
    EXPECT_EQ(child->palette().color(QPalette::WindowText), AppPalette::dark().ink);
    EXPECT_EQ(notified, 1);
    // The data is built anew, so this shows that themes are compared by content and not by object.
    host.setData(ThemeData::fromPalette(Brightness::dark));
    EXPECT_EQ(notified, 1);  // same theme: nothing to tell
    EXPECT_EQ(themeOf(child).brightness, Brightness::dark);
}

TEST(ThemeHost, SubtreeOverrideWinsBelowIt) {
    ensureApp();
    QWidget root;
    auto* panel = new QWidget(&root);
    auto* inner = new QLabel("x", panel);
    auto* outside = new QLabel("y", &root);
    ThemeHost host(&root, ThemeData::fromPalette(Brightness::dark));
    // The lookup from inner meets the panel's light theme before the root's dark one; outside does
    // not pass through the panel and still gets dark.
    overrideTheme(panel, ThemeData::fromPalette(Brightness::light));
    EXPECT_EQ(themeOf(inner).brightness, Brightness::light);
    EXPECT_EQ(themeOf(outside).brightness, Brightness::dark);
    EXPECT_EQ(inner->palette().color(QPalette::Window), AppPalette::light().pageBackground);
    // Has no parent, so the search upward finds neither a host nor an override.
    QWidget unthemed;
    EXPECT_EQ(themeOf(&unthemed).brightness, Brightness::light);  // the default
}

TEST(MediaSettings, NearestHostElseTheWindow) {
    ensureApp();
    QWidget window;
    window.resize(700, 500);
    auto* inside = new QWidget(&window);
    // No host is set yet, so the size is read from the window itself, and 700 by 500 falls in the
    // medium class.
    EXPECT_EQ(mediaSettingsOf(inside).size, QSizeF(700, 500));
    EXPECT_EQ(windowClassOf(inside), AppWindowClass::medium);
    setPlatformDisableAnimations(true);
    EXPECT_TRUE(mediaSettingsOf(inside).disableAnimations);
    // The flag is set without naming a widget and would carry over into other tests, so it is put
    // back.
    setPlatformDisableAnimations(false);
    // The window still measures 700 by 500; getting large shows that the host's 1500 by 900 takes
    // precedence over the real size.
    MediaSettingsHost host(&window, MediaSettings{QSizeF(1500, 900), 1.2, false});
    EXPECT_EQ(windowClassOf(inside), AppWindowClass::large);
    EXPECT_DOUBLE_EQ(mediaSettingsOf(inside).textScale, 1.2);
}
