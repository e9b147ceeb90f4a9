// Window size classes, the palette, the text style, card shadows, page paddings, the unit normal
// and the inch-step drag with its feedback.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/frame/app_style.h"
#include "shell/frame/step_drag.h"
#include "shell/frame/window_class.h"
#include "shell/prefs/app_measure_preferences.h"

using namespace quillmark;

// Each limit is probed from both sides and belongs to the wider class: 599.9 is still compact and
// 600 is medium, and the same holds at 1024 and 1440.
TEST(WindowClassTest, LimitsOfTheClasses) {
    struct Case {
        double width;
        AppWindowClass expected;
    };
    for (const Case& c :
         {Case{0, AppWindowClass::compact}, Case{599.9, AppWindowClass::compact},
          Case{600, AppWindowClass::medium}, Case{1023.9, AppWindowClass::medium},
          Case{1024, AppWindowClass::expanded}, Case{1439.9, AppWindowClass::expanded},
          Case{1440, AppWindowClass::large}, Case{4000, AppWindowClass::large}}) {
        EXPECT_EQ(windowClassForWidth(c.width), c.expected) << c.width;
    }
    EXPECT_EQ(enumText(AppWindowClass::compact), "AppWindowClass.compact");
    // Two classes mapped to the same framework value would fail this round trip, because the way
    // back can give only one of them.
    for (AppWindowClass c : enumValues<AppWindowClass>()) {
        EXPECT_EQ(fromFrameworkWindowClass(toFrameworkWindowClass(c)), c);
    }
    EXPECT_TRUE(isDesktopBuild());
}

TEST(PaletteTest, BothSetsColourByColour) {
    using P = framework::AppPalette;
    struct Role {
        const char* name;
        QColor P::*field;
        QRgb dark;
        QRgb light;
    };
    const Role roles[] = {
        {"page background", &P::pageBackground, 0x101816, 0xF4F6F2},
        {"card surface", &P::cardSurface, 0x1B2722, 0xFFFFFF},
        {"raised surface", &P::raisedSurface, 0x24332B, 0xE9EEEA},
        {"border", &P::border, 0x35483D, 0xDCE5DD},
        {"ink", &P::ink, 0xE3EEE5, 0x173E33},
        {"muted text", &P::mutedText, 0xABBCB0, 0x64766C},
        {"accent green", &P::accentGreen, 0xC1DACA, 0x234E43},
        {"gold", &P::gold, 0xE1BD81, 0xA77A3E},
    };
    for (const Role& role : roles) {
        // The table leaves out alpha; OR-ing 0xFF000000 adds full opacity, so 0x101816 is compared
        // as 0xFF101816 and a translucent colour would fail.
        EXPECT_EQ((P::dark().*role.field).rgba(), 0xFF000000u | role.dark) << role.name;
        EXPECT_EQ((P::light().*role.field).rgba(), 0xFF000000u | role.light) << role.name;
    }
}

TEST(TextStyleTest, BengaliStyleDefaults) {
    const TextStyle style = bengaliTextStyle(16);
    EXPECT_EQ(style.family, "SolaimanLipi");
    EXPECT_EQ(style.size, 16);
    EXPECT_FALSE(style.lineHeight.has_value());
    EXPECT_EQ(style.colour, QColor(0xCB, 0xD5, 0xE1));
    EXPECT_EQ(style.weight, 400);
    EXPECT_FALSE(style.decorated);
    const TextStyle bold = bengaliTextStyle(12, 1.4, QColor(Qt::white), 700);
    EXPECT_EQ(bold.lineHeight, 1.4);
    EXPECT_EQ(bold.font().weight(), QFont::Bold);
    // Qt returns -1 here for a font sized in points, so font() has to set the size in pixels.
    EXPECT_EQ(bold.font().pixelSize(), 12);
    EXPECT_FALSE(bold.font().underline());
}

TEST(CardShadowTest, GlowAndHairline) {
    const QColor tint(0x23, 0x4E, 0x43);
    const auto full = cardShadows(tint);
    EXPECT_EQ(full[0].colour.rgb(), tint.rgb());
    // The tolerance allows for an alpha rounded to 8 bits: 0.32 becomes 82/255, about 0.3216.
    EXPECT_NEAR(full[0].colour.alphaF(), 0.32, 0.005);
    EXPECT_EQ(full[0].offset, QPointF(0, 8));
    EXPECT_EQ(full[0].blurRadius, 18);
    EXPECT_EQ(full[0].spreadRadius, 0);
    EXPECT_EQ(full[1].colour.rgb(), QColor(0x0F, 0x1B, 0x2D).rgb());
    EXPECT_NEAR(full[1].colour.alphaF(), 0.06, 0.005);
    EXPECT_EQ(full[1].offset, QPointF(0, 1));
    EXPECT_EQ(full[1].blurRadius, 2);
    const auto subtle = cardShadows(tint, true);
    EXPECT_NEAR(subtle[0].colour.alphaF(), 0.14, 0.005);
    EXPECT_EQ(subtle[0].blurRadius, 10);
    // The subtle flag changes the glow alone; the hairline must compare equal to the full one.
    EXPECT_EQ(subtle[1], full[1]);
}

TEST(ContentPaddingTest, ByWindowClass) {
    struct Case {
        AppWindowClass windowClass;
        double width;
        std::optional<double> maxWidth;
        std::optional<double> expected;
    };
    // The padding centres a content column but keeps a minimum. Without maxWidth the medium rows
    // fit a column of 840: (900 - 840) / 2 = 30, while 860 would give 10 and is raised to 24. The
    // expanded rows fit 1120 and the large ones 1280, both with a minimum of 32. A given maxWidth
    // replaces the column: (900 - 600) / 2 = 150. Compact yields no value, with or without
    // maxWidth.
    const Case cases[] = {
        {AppWindowClass::medium, 900, std::nullopt, 30.0},
        {AppWindowClass::medium, 860, std::nullopt, 24.0},
        {AppWindowClass::medium, 888, std::nullopt, 24.0},  // exactly the minimum
        {AppWindowClass::expanded, 1500, std::nullopt, 190.0},
        {AppWindowClass::expanded, 1150, std::nullopt, 32.0},
        {AppWindowClass::large, 2000, std::nullopt, 360.0},
        {AppWindowClass::large, 1300, std::nullopt, 32.0},
        {AppWindowClass::medium, 900, 600.0, 150.0},
        {AppWindowClass::compact, 500, std::nullopt, std::nullopt},
        {AppWindowClass::compact, 500, 200.0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contentSidePadding(c.windowClass, c.width, c.maxWidth), c.expected)
            << enumText(c.windowClass) << " " << c.width;
    }
}

TEST(UnitNormalTest, LeftHandNormal) {
    EXPECT_FALSE(unitNormal(QPointF(3, 4), QPointF(3, 4)).has_value());
    // A distance of 1e-13 counts as no direction, just like equal points, so no division by a tiny
    // length takes place.
    EXPECT_FALSE(unitNormal(QPointF(0, 0), QPointF(1e-13, 0)).has_value());
    EXPECT_EQ(unitNormal(QPointF(0, 0), QPointF(10, 0)), QPointF(0, 1));
    // The direction is (3, 4) with length 5, and the normal is (-dy, dx) / length, so (-4/5, 3/5).
    const QPointF n = *unitNormal(QPointF(1, 1), QPointF(4, 5));
    EXPECT_DOUBLE_EQ(n.x(), -0.8);
    EXPECT_DOUBLE_EQ(n.y(), 0.6);
}

TEST(StepDragTest, WholeStepsOfFourteenPixels) {
    StepDrag drag(QPointF(1, 0), 1.0);
    EXPECT_DOUBLE_EQ(drag.stepLength(), 1.0 / 12.0);
    // Only movement along the axis (1, 0) counts: the 5 is dropped, and 13 px is one short of a
    // step.
    EXPECT_EQ(drag.advance(QPointF(13, 5)), 0);
    // advance() returns the change in whole steps, not the total. The 13 px of the call before are
    // kept, so 1 px more completes the step.
    EXPECT_EQ(drag.advance(QPointF(1, -40)), 1);
    EXPECT_EQ(drag.steps(), 1);
    EXPECT_DOUBLE_EQ(drag.offset().x(), 1.0 / 12.0);
    EXPECT_EQ(drag.advance(QPointF(-1, 0)), -1);
    EXPECT_EQ(drag.steps(), 0);
    // Backwards the steps are truncated toward zero too.
    EXPECT_EQ(drag.advance(QPointF(-27, 0)), -1);  // at −14 px
    EXPECT_EQ(drag.advance(QPointF(-13, 0)), 0);   // at −27 px
    EXPECT_EQ(drag.advance(QPointF(-1, 0)), -1);   // at −28 px
    EXPECT_DOUBLE_EQ(drag.offset().x(), -2.0 / 12.0);
    // A factor of 0 (or below) never moves.
    EXPECT_EQ(drag.advance(QPointF(500, 0), 0), 0);
    EXPECT_EQ(drag.advance(QPointF(500, 0), -1), 0);
    EXPECT_EQ(drag.steps(), -2);
    // The factor scales the movement; the scale shortens the step.
    StepDrag scaled(QPointF(0, 1), 2.0);
    // 7 px times the factor 2 makes 14 px, one step; at scale 2 that step is 1/24 long.
    EXPECT_EQ(scaled.advance(QPointF(0, 7), 2), 1);
    EXPECT_DOUBLE_EQ(scaled.offset().y(), (1.0 / 12.0) / 2.0);
}

TEST(StepDragTest, InvalidScaleCannotMove) {
    // A test for scale <= 0 is false for NaN and infinity, so those two have to be caught in
    // another way.
    for (double scale : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        StepDrag drag(QPointF(1, 0), scale);
        EXPECT_EQ(drag.stepLength(), 0);
        EXPECT_EQ(drag.advance(QPointF(100, 0)), 0);
        EXPECT_EQ(drag.offset(), QPointF(0, 0));
    }
}

TEST(TapFeedbackTest, ClickOnlyWithTheFineCutSound) {
    int haptics = 0;
    int clicks = 0;
    // The callbacks hold references to the two local counters, so the output has to be replaced
    // before the test returns.
    setTapFeedbackOutput({[&] { ++haptics; }, [&] { ++clicks; }});
    MeasurePreferences prefs = appMeasurePreferences().value();
    prefs.cutFineSound = true;
    appMeasurePreferences().setValue(prefs);
    tapFeedback();
    EXPECT_EQ(haptics, 1);
    EXPECT_EQ(clicks, 1);
    prefs.cutFineSound = false;
    appMeasurePreferences().setValue(prefs);
    // The preference governs only the click and is read at the time of the tap; the haptic comes
    // either way.
    tapFeedback();
    EXPECT_EQ(haptics, 2);
    EXPECT_EQ(clicks, 1);
    setTapFeedbackOutput({});
}
