// Rules without widgets: curves, motion durations, window classes, brightness, menu placement.
#include <gtest/gtest.h>

#include <chrono>

#include "framework/curves.h"
#include "framework/media_settings.h"
#include "framework/motion.h"
#include "framework/popup_menu.h"
#include "framework/system_appearance.h"
#include "framework/theme.h"

using namespace quillmark::framework;
using std::chrono::milliseconds;

TEST(Curves, EndsAreFixedAndShapesDiffer) {
    for (const Curve& c : {Curves::linear, Curves::ease, Curves::easeOut, Curves::easeInOut,
                           Curves::easeOutCubic, Curves::fastOutSlowIn, Curves::decelerate}) {
        EXPECT_DOUBLE_EQ(c.transform(0.0), 0.0);
        EXPECT_DOUBLE_EQ(c.transform(1.0), 1.0);
        // Input outside 0 to 1 is held to the nearer end, so a clock that overshoots cannot push a
        // value past its target.
        EXPECT_DOUBLE_EQ(c.transform(-2.0), 0.0);
        EXPECT_DOUBLE_EQ(c.transform(3.0), 1.0);
    }
    EXPECT_DOUBLE_EQ(Curves::linear.transform(0.3), 0.3);
    // A decelerating curve follows 1 - (1 - t)², which gives 1 - 0.25 = 0.75 at the middle.
    EXPECT_DOUBLE_EQ(Curves::decelerate.transform(0.5), 0.75);
    // Ease-out curves run ahead of linear time, ease-in behind.
    EXPECT_GT(Curves::easeOutCubic.transform(0.3), 0.5);
    EXPECT_LT(Curves::easeIn.transform(0.3), 0.3);
    // easeInOut is symmetric about the middle.
    EXPECT_NEAR(Curves::easeInOut.transform(0.5), 0.5, 1e-6);
    // Symmetry means that the values at t and 1 - t add up to 1, checked here at 0.25 and 0.75.
    EXPECT_NEAR(Curves::easeInOut.transform(0.25) + Curves::easeInOut.transform(0.75), 1.0, 1e-6);
}

// A Bézier curve gives both time x and value y from a parameter s, while transform takes x and has
// to find the matching s. Computing a point straight from s gives a pair to check that against.
TEST(Curves, CubicMatchesTheBezierItDescribes) {
    // The point at parameter s = 0.5 of the Bézier (0.215, 0.61, 0.355, 1.0).
    const double s = 0.5;
    // The weights at s = 0.5 are 3(1-s)²s = 0.375, 3(1-s)s² = 0.375 and s³ = 0.125. That makes x =
    // 0.33875 and y = 0.72875.
    const double x = 3 * 0.25 * s * 0.215 + 3 * 0.5 * 0.25 * 0.355 + 0.125;
    const double y = 3 * 0.25 * s * 0.61 + 3 * 0.5 * 0.25 * 1.0 + 0.125;
    EXPECT_NEAR(Curves::easeOutCubic.transform(x), y, 1e-6);
}

TEST(Motion, DurationsByLevel) {
    EXPECT_EQ(motionDuration(MotionLevel::full, milliseconds(320), milliseconds(160)),
              milliseconds(320));
    EXPECT_EQ(motionDuration(MotionLevel::light, milliseconds(320), milliseconds(160)),
              milliseconds(160));
    EXPECT_EQ(motionDuration(MotionLevel::off, milliseconds(320), milliseconds(160)),
              milliseconds(0));
    // Without a separate duration for light motion one is derived from the full length: 300 ms
    // become 120 ms, two fifths of it.
    EXPECT_EQ(motionDuration(MotionLevel::light, milliseconds(300)), milliseconds(120));
    EXPECT_STREQ(motionLevelName(MotionLevel::off), "MotionLevel.off");
}

TEST(WindowClass, Limits) {
    struct Case {
        double width;
        AppWindowClass expected;
    };
    // The widths come in pairs around the limits. A limit belongs to the wider class: 599.9 is
    // still compact, 600 is already medium.
    const Case cases[] = {{0, AppWindowClass::compact},     {599.9, AppWindowClass::compact},
                          {600, AppWindowClass::medium},    {1023.9, AppWindowClass::medium},
                          {1024, AppWindowClass::expanded}, {1439.9, AppWindowClass::expanded},
                          {1440, AppWindowClass::large},    {4000, AppWindowClass::large}};
    for (const Case& c : cases) {
        // The width is added to the message because a failure in a loop would not show which case
        // it was.
        EXPECT_EQ(windowClassForWidth(c.width), c.expected) << c.width;
    }
    EXPECT_STREQ(appWindowClassName(AppWindowClass::expanded), "AppWindowClass.expanded");
}

TEST(Theme, ModeResolvesWithPlatformBrightness) {
    // Just the system mode looks at the platform. The fixed modes are tested against the opposite
    // platform brightness, so a mix-up would show.
    EXPECT_EQ(resolveBrightness(ThemeMode::system, Brightness::dark), Brightness::dark);
    EXPECT_EQ(resolveBrightness(ThemeMode::system, Brightness::light), Brightness::light);
    EXPECT_EQ(resolveBrightness(ThemeMode::light, Brightness::dark), Brightness::light);
    EXPECT_EQ(resolveBrightness(ThemeMode::dark, Brightness::light), Brightness::dark);
    // The colour scheme arrives as a number. 1 means dark, while 0 and 2 both count as light.
    EXPECT_EQ(brightnessFromColorScheme(1), Brightness::dark);
    EXPECT_EQ(brightnessFromColorScheme(0), Brightness::light);
    EXPECT_EQ(brightnessFromColorScheme(2), Brightness::light);
}

TEST(Theme, PalettesHoldTheRoleColours) {
    EXPECT_EQ(AppPalette::light().pageBackground, QColor(0xF4, 0xF6, 0xF2));
    EXPECT_EQ(AppPalette::light().ink, QColor(0x17, 0x3E, 0x33));
    EXPECT_EQ(AppPalette::dark().cardSurface, QColor(0x1B, 0x27, 0x22));
    EXPECT_EQ(AppPalette::dark().gold, QColor(0xE1, 0xBD, 0x81));
    const ThemeData dark = ThemeData::fromPalette(Brightness::dark);
    // Compares the whole palette, so a single colour taken over from the light set would fail.
    EXPECT_EQ(dark.palette, AppPalette::dark());  // no mixed set
    EXPECT_EQ(dark.brightness, Brightness::dark);
}

TEST(PopupMenu, Placement) {
    const QRect area(0, 0, 400, 300);
    struct Case {
        const char* name;
        QRect anchor;
        QSize menu;
        QRect expected;
    };
    // The menu keeps 8 pixels from the area's edges. On the right, x is 400 - 8 - 120 = 272. With
    // no room below, the menu ends at the anchor's top: 250 - 100 = 150. When neither side fits,
    // it is pushed up to 300 - 8 - 250 = 42. A menu of 500 is cut to 300 - 16 = 284 and starts at
    // 8.
    const Case cases[] = {
        {"below the anchor", QRect(50, 40, 80, 30), QSize(120, 100), QRect(50, 70, 120, 100)},
        {"kept inside on the right", QRect(350, 40, 40, 30), QSize(120, 100),
         QRect(272, 70, 120, 100)},
        {"above when no room below", QRect(50, 250, 80, 30), QSize(120, 100),
         QRect(50, 150, 120, 100)},
        {"pinned when no room either way", QRect(50, 100, 80, 30), QSize(120, 250),
         QRect(50, 42, 120, 250)},
        {"taller than the area", QRect(50, 100, 80, 30), QSize(120, 500), QRect(50, 8, 120, 284)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeMenu(c.anchor, c.menu, area), c.expected) << c.name;
    }
}
