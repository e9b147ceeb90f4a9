// The calculator and tool-page kit on an offscreen window: number entry, steppers, choices,
// result cards, the copy button, the share ring's legend, the steps card and the page frame.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <vector>

#include "framework/text_field.h"
#include "kit_test_support.h"
#include "shell/common/platform_feedback.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_counter.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/progress_underline.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/share_bar.h"
#include "shell/panels/steppers.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/panels/tool_page.h"
#include "tests/toolkit/framework/typing.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;
using quillmark::testing::typeInto;

namespace {

// Puts the changes on top of the current preferences, not the defaults, so settings from an
// earlier call stay. The turns afterwards let open widgets take up the new values before the test
// looks at them.
void setPreferences(const MeasurePreferencesChanges& changes) {
    appMeasurePreferences().setValue(appMeasurePreferences().value().copyWith(changes));
    pumpTurns();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Number entry

struct EntryCase {
    // One typed text with what the box should then show and the number it should read as. An empty
    // value means the box holds no number.
    const char* typed;
    const char* shown;
    std::optional<double> value;
};

class NumberEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(NumberEntryTest, TypedTextPassesTheDecimalFilterAndReadsBack) {
    const EntryCase& c = GetParam();
    KitWindow w;
    TextController controller;
    QStringList changes;
    NumberInputField::Options options;
    options.suffix = QStringLiteral("ফুট");
    // Typing may report several times on the way, so the texts are collected and the last one is
    // what the caller is left with.
    options.onChange = [&](const QString& text) { changes.append(text); };
    auto* input = w.place(new NumberInputField(&controller, options));
    typeInto(input->field(), QString::fromUtf8(c.typed));
    // The box and the caller's controller must both hold the filtered text. If they differed, the
    // screen and the calculation would use different input.
    EXPECT_EQ(input->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(controller.value(), QString::fromUtf8(c.shown));
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last(), QString::fromUtf8(c.shown));
    EXPECT_EQ(input->value(), c.value);
}

// The filter drops what it does not accept and keeps the rest: "1.2.3" loses its second point and
// becomes 1.23, "-5" loses the minus and "১,০০০" the comma. This differs from numberInputValue on
// its own, which reads "-২" as -2 and refuses "১২.৫.১". A danda is replaced by a point, and text
// with nothing usable leaves the box empty.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberEntryTest,
    ::testing::Values(EntryCase{"১২।৫", "১২.৫", 12.5}, EntryCase{"12.5", "12.5", 12.5},
                      EntryCase{"৩।২৫", "৩.২৫", 3.25}, EntryCase{"1a2", "12", 12.0},
                      EntryCase{"1.2.3", "1.23", 1.23}, EntryCase{"১২।৫।৩", "১২.৫৩", 12.53},
                      EntryCase{"-5", "5", 5.0}, EntryCase{"১,০০০", "১০০০", 1000.0},
                      EntryCase{"abc", "", std::nullopt}));

// A box that shows its digits as the screen's numbers: typed digits of either set show in the
// digits the user reads numbers in, the caret where the typing left it, the value unchanged.
TEST(NumberEntryDigits, TypedDigitsShowInTheDigitsNumbersAreReadIn) {
    struct Case {
        DigitStyle digits;
        const char* typed;
        const char* shown;
        double value;
    };
    // Each style gets one text wholly in the other digits and one that mixes both sets, so digits
    // already in the right style have to pass unchanged.
    const Case cases[] = {{DigitStyle::bengali, "12.5", "১২.৫", 12.5},
                          {DigitStyle::bengali, "4৫6।7", "৪৫৬.৭", 456.7},
                          {DigitStyle::english, "১২।৫", "12.5", 12.5},
                          {DigitStyle::english, "3৪", "34", 34.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        setPreferences({.digits = c.digits});
        KitWindow w;
        TextController controller;
        NumberInputField::Options options;
        // Without this option the box keeps the digits as typed, as the "12.5" row of the table
        // above shows.
        options.digitsAsShown = true;
        auto* input = w.place(new NumberInputField(&controller, options));
        typeInto(input->field(), QString::fromUtf8(c.typed));
        EXPECT_EQ(input->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(controller.value(), QString::fromUtf8(c.shown));
        // Replacing the text could move the caret. Each digit is replaced by a single character,
        // so after typing "12.5" at the end the caret belongs at 4.
        EXPECT_EQ(input->field()->cursorPosition(), QString::fromUtf8(c.shown).size());
        EXPECT_EQ(input->value(), c.value);
    }
    // The last case leaves English digits in the shared preferences, so they are put back by hand.
    setPreferences({.digits = DigitStyle::bengali});
}

TEST(NumberInputFieldTest, FollowsTheCallersControllerAndItsSuffix) {
    KitWindow w;
    TextController controller(QStringLiteral("৫"));
    NumberInputField::Options options;
    options.suffix = QStringLiteral("শতাংশ");
    auto* input = w.place(new NumberInputField(&controller, options));
    EXPECT_EQ(input->text(), QStringLiteral("৫"));
    // The other direction from typing: a value set by the caller has to reach the box, for
    // instance when a page is cleared or filled in.
    controller.setValue(QStringLiteral("৭.২"));
    pumpTurns();
    EXPECT_EQ(input->text(), QStringLiteral("৭.২"));
    auto* suffix = findByKey<QLabel>(input, "number-suffix");
    ASSERT_NE(suffix, nullptr);
    EXPECT_EQ(suffix->text(), QStringLiteral("শতাংশ"));
    EXPECT_EQ(input->size(), QSize(124, 50));
}

// The hint is written smaller and lighter than a typed value (15 regular against 16
// semi-bold), and the unit after the box is of medium weight.
TEST(NumberInputFieldTest, HintValueAndSuffixFonts) {
    KitWindow w;
    NumberInputField::Options options;
    options.hint = QStringLiteral("০");
    options.suffix = QStringLiteral("শতাংশ");
    // The field also works without a controller from the caller, which is all that a test of its
    // looks needs.
    auto* input = w.place(new NumberInputField(nullptr, options));
    struct Look {
        int pixels;
        int weight;
    };
    // Reads the font afresh at each call, because the field changes it as text comes and goes.
    const auto lookOf = [&] {
        const QFont font = input->field()->font();
        return Look{font.pixelSize(), static_cast<int>(font.weight())};
    };
    EXPECT_EQ(lookOf().pixels, 15);
    EXPECT_EQ(lookOf().weight, 400);
    typeInto(input->field(), QStringLiteral("৫"));
    EXPECT_EQ(lookOf().pixels, 16);
    EXPECT_EQ(lookOf().weight, 600);
    // Emptying the field brings back the hint, and the smaller, lighter font must return with it.
    input->field()->clear();
    pumpTurns();
    EXPECT_EQ(lookOf().pixels, 15);
    auto* suffix = findByKey<QLabel>(input, "number-suffix");
    ASSERT_NE(suffix, nullptr);
    EXPECT_EQ(suffix->font().pixelSize(), 12);
    EXPECT_EQ(static_cast<int>(suffix->font().weight()), 500);
}

// A highlighted box is outlined in the kit's indigo unless its caller gives another accent.
TEST(NumberInputFieldTest, TheHighlightTakesTheCallersAccent) {
    struct Case {
        QColor accent;
        QColor outline;
    };
    // A default QColor is not valid and stands for "no accent given", so the first case expects
    // the indigo and the second its own red.
    for (const Case& c : {Case{QColor(), QColor(0x4F, 0x46, 0xE5)},
                          Case{QColor(0xDC, 0x26, 0x26), QColor(0xDC, 0x26, 0x26)}}) {
        KitWindow w;
        NumberInputField::Options options;
        options.active = true;
        options.accent = c.accent;
        auto* input = w.place(new NumberInputField(nullptr, options));
        // The outline's colour blends in with the highlight, so it is sampled only when the
        // highlight is complete.
        ASSERT_TRUE(pumpUntil([&] { return input->highlightProgress() >= 1.0; }));
        const QImage picture = input->grab().toImage();
        // The grabbed picture is measured in device pixels. For a box 124 wide the sample lies at
        // x 62 with a ratio of 1 and at x 124 with a ratio of 2, on the top edge in both cases.
        const double ratio = picture.devicePixelRatio();
        const QColor edge =
            picture.pixelColor(qRound(input->width() / 2.0 * ratio), static_cast<int>(0.5 * ratio));
        // The three channel differences are added up and may reach 60, which leaves room for
        // smoothing at the edge. The indigo and the red are 364 apart by the same measure, so one
        // cannot pass for the other.
        EXPECT_LT(std::abs(edge.red() - c.outline.red()) +
                      std::abs(edge.green() - c.outline.green()) +
                      std::abs(edge.blue() - c.outline.blue()),
                  60)
            << edge.name().toStdString();
    }
}

TEST(NumberInputFieldTest, FocusCallsOnFocusFirstAndHighlights) {
    KitWindow w;
    int focused = 0;
    // Starts as true, the wrong answer, so the check below passes only if the callback really ran
    // and saw no highlight.
    bool highlightedWhenTold = true;
    // Declared ahead of the options because the callback refers to it. It is read when focus
    // arrives, by which time it points to the placed field.
    NumberInputField* input = nullptr;
    NumberInputField::Options options;
    options.onFocus = [&] {
        ++focused;
        highlightedWhenTold = input->highlightProgress() > 0;
    };
    input = w.place(new NumberInputField(nullptr, options));
    EXPECT_FALSE(input->isHighlighted());
    EXPECT_EQ(input->highlightProgress(), 0.0);
    // Qt gives keyboard focus to a widget of the active window, so the window is activated before
    // the field asks for focus.
    w.window->activateWindow();
    input->field()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(pumpUntil([&] { return focused == 1; }));
    EXPECT_FALSE(highlightedWhenTold);  // on-focus runs before the field changes its look
    EXPECT_TRUE(input->isHighlighted());
    ASSERT_TRUE(pumpUntil([&] { return input->highlightProgress() == 1.0; }));
}

TEST(NumberInputFieldTest, ActiveFlagHighlightsWithoutFocus) {
    KitWindow w;
    NumberInputField::Options options;
    options.active = true;
    auto* input = w.place(new NumberInputField(nullptr, options));
    EXPECT_TRUE(input->isHighlighted());
    // A field that starts out active is highlighted at once. Only the later change to inactive is
    // waited for.
    EXPECT_EQ(input->highlightProgress(), 1.0);
    input->setActive(false);
    ASSERT_TRUE(pumpUntil([&] { return input->highlightProgress() == 0.0; }));
}

// One flag on the row drives two things, the badge's fill and the highlight of the input inside
// it. The page can therefore mark the side being measured with a single call.
TEST(BadgedInputRowTest, BadgeFollowsTheActiveFlagAndHelpIsOffered) {
    KitWindow w;
    int helped = 0;
    TextController controller;
    BadgedInputRow::Options options;
    options.badge = QStringLiteral("ক");
    options.title = QStringLiteral("দৈর্ঘ্য");
    options.description = QStringLiteral("উত্তর দিকের বাহু");
    options.suffix = QStringLiteral("ফুট");
    options.onHelp = [&] { ++helped; };
    auto* row = w.place(new BadgedInputRow(&controller, options));
    EXPECT_EQ(row->badgeFill(), kitColor(kitcolor::field));
    EXPECT_EQ(findByKey<KitText>(row, "input-title")->text(), QStringLiteral("দৈর্ঘ্য"));
    EXPECT_EQ(row->input()->width(), 124);
    tap(findByKey<QWidget>(row, "input-help"));
    EXPECT_EQ(helped, 1);
    row->setActive(true);
    // The fill passes through colours in between, so the test waits for the final one.
    ASSERT_TRUE(pumpUntil([&] { return row->badgeFill() == kitColor(kitcolor::accent); }));
    EXPECT_TRUE(row->input()->isHighlighted());
}

// ---------------------------------------------------------------------------------------------
// Steppers

struct StepperCase {
    // The last two flags say whether minus and plus may act at this value within these limits.
    int value, minimum, maximum;
    bool minus, plus;
};

class RangeStepperTest : public ::testing::TestWithParam<StepperCase> {};

TEST_P(RangeStepperTest, ButtonsWorkOnlyInsideTheLimits) {
    const StepperCase& c = GetParam();
    KitWindow w;
    std::vector<int> asked;
    // The callback records the wanted value and does not hand it back. The stepper does not move
    // by itself, so from 3 the two taps ask for 2 and 4, not for 2 and 3.
    auto* stepper = w.place(
        new RangeStepper(c.value, c.minimum, c.maximum, [&](int v) { asked.push_back(v); }));
    EXPECT_EQ(stepper->canDecrease(), c.minus);
    EXPECT_EQ(stepper->canIncrease(), c.plus);
    EXPECT_EQ(stepper->minusButton()->tappable(), c.minus);
    EXPECT_EQ(stepper->plusButton()->tappable(), c.plus);
    tap(stepper->minusButton());
    tap(stepper->plusButton());
    std::vector<int> expected;
    if (c.minus) expected.push_back(c.value - 1);
    if (c.plus) expected.push_back(c.value + 1);
    EXPECT_EQ(asked, expected);
}

// Covers the lower limit, the upper limit, a value between them, a range of one value where
// neither button works, and a range that lies partly below zero.
INSTANTIATE_TEST_SUITE_P(Table, RangeStepperTest,
                         ::testing::Values(StepperCase{0, 0, 5, false, true},
                                           StepperCase{5, 0, 5, true, false},
                                           StepperCase{3, 0, 5, true, true},
                                           StepperCase{2, 2, 2, false, false},
                                           StepperCase{-1, -3, 0, true, true}));

TEST(RangeStepperTest, ValueShowsInBengaliDigitsGreyAtZero) {
    KitWindow w;
    // A stepper without a callback can still be shown, and setValue changes its display.
    auto* stepper = w.place(new RangeStepper(0, 0, 12, nullptr));
    auto* value = findByKey<KitText>(stepper, "stepper-value");
    EXPECT_EQ(value->text(), QStringLiteral("০"));
    EXPECT_EQ(value->colour(), kitColor(kitcolor::grey));
    stepper->setValue(12);
    EXPECT_EQ(value->text(), QStringLiteral("১২"));
    EXPECT_EQ(value->colour(), kitColor(kitcolor::ink));
    // The limits are checked again after setValue: 12 is the maximum, so plus is off.
    EXPECT_FALSE(stepper->canIncrease());
    EXPECT_EQ(stepper->minusButton()->size(), QSize(42, 42));
}

TEST(CountStepperTest, EnabledFlagStopsBothButtons) {
    KitWindow w;
    std::vector<int> asked;
    // The value 1 lies inside the limits, so it is the flag alone that stops the buttons here.
    auto* stepper = w.place(new CountStepper(
        1, 4, [&](int v) { asked.push_back(v); }, /*enabled=*/false));
    EXPECT_FALSE(stepper->canDecrease());
    EXPECT_FALSE(stepper->canIncrease());
    tap(stepper->plusButton());
    EXPECT_TRUE(asked.empty());
    stepper->setEnabledFlag(true);
    tap(stepper->plusButton());
    tap(stepper->minusButton());
    // The value stays 1 between the taps because nothing sets it, which gives 2 and then 0.
    EXPECT_EQ(asked, (std::vector<int>{2, 0}));
    EXPECT_EQ(stepper->minusButton()->size(), QSize(36, 36));
}

TEST(StepperRowTest, RowTapSwitchesBetweenZeroAndOne) {
    KitWindow w;
    std::vector<int> asked;
    // The callback below uses the row itself, so the pointer has to exist before the row is made.
    StepperRow* row = nullptr;
    // Here the callback writes the value back as a page would, so the next tap starts from the new
    // value.
    row = w.place(new StepperRow(QStringLiteral("পুত্র"), QStringLiteral("জীবিত"), 3, 9, [&](int v) {
        asked.push_back(v);
        row->setValue(v);
    }));
    EXPECT_EQ(row->dotColour(), kitColor(kitcolor::accent));
    EXPECT_EQ(row->label()->colour(), kitColor(kitcolor::deepIndigo));
    // The point lies near the left end, away from the stepper's buttons. A row with a count above
    // zero goes to 0, here from 3, and the next tap takes it from 0 to 1.
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(30, row->height() / 2));
    pumpTurns();
    EXPECT_EQ(asked, (std::vector<int>{0}));
    EXPECT_EQ(row->dotColour(), kitColor(kitcolor::rule));
    EXPECT_EQ(row->label()->colour(), kitColor(kitcolor::ink));
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(30, row->height() / 2));
    pumpTurns();
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    // The stepper's own buttons step; the row does not switch as well.
    tap(row->stepper()->plusButton());
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
    // A click in the middle of the stepper, between its buttons, must be swallowed there. If it
    // reached the row, a near miss would throw the count back to 0.
    QTest::mouseClick(row->stepper(), Qt::LeftButton, Qt::NoModifier,
                      row->stepper()->rect().center());
    pumpTurns();
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
}

TEST(CounterRowTest, StepperIsAlwaysEnabledAndTheRowIsNotTappable) {
    KitWindow w;
    std::vector<int> asked;
    auto* row = w.place(new CounterRow(QStringLiteral("কন্যা"), QString(), 0, 3,
                                       [&](int v) { asked.push_back(v); }));
    // The same kind of click that switches a StepperRow does nothing on this row, where just the
    // buttons count.
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(10, row->height() / 2));
    pumpTurns();
    EXPECT_TRUE(asked.empty());
    tap(row->stepper()->plusButton());
    EXPECT_EQ(asked, (std::vector<int>{1}));
}

// ---------------------------------------------------------------------------------------------
// Buttons and taps

TEST(ToolPrimaryButtonTest, WithoutOnTapIsGreyWithoutGlowAndIgnoresTapsAndKeys) {
    KitWindow w;
    auto* button = w.place(new ToolPrimaryButton(QStringLiteral("হিসাব করুন"), QIcon(), nullptr,
                                                 kitColor(kitcolor::accent)));
    EXPECT_EQ(button->fillColour(), kitColor(kitcolor::grey));
    EXPECT_EQ(button->glowOpacity(), 0.0);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    int taps = 0;
    tap(button);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(taps, 0);
    // Giving the button an action later brings it to life in place. Its colour moves over some
    // turns, so the test waits for it.
    button->setAction([&] { ++taps; });
    ASSERT_TRUE(pumpUntil([&] { return button->fillColour() == kitColor(kitcolor::accent); }));
    EXPECT_DOUBLE_EQ(button->glowOpacity(), 0.32);
    tap(button);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Enter);
    // One tap by pointer, one by the space bar and one by Enter, each counted once.
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(button->height(), 54);
    EXPECT_EQ(findByKey<KitText>(button, "button-label")->text(), QStringLiteral("হিসাব করুন"));
}

TEST(PressableCardTest, PressScalesDownUnlessMotionIsOffAndReleaseOutsideCancels) {
    // Animations are switched on because the pressed scale is what this test follows.
    KitWindow w(QSize(900, 700), /*animations=*/true);
    int taps = 0;
    auto* card = w.place(new TapArea(new QLabel(QStringLiteral("কার্ড")), [&] { ++taps; }));
    card->setFixedSize(200, 80);
    QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    EXPECT_TRUE(card->isPressed());
    ASSERT_TRUE(pumpUntil([&] { return card->pressScale() == 0.98; }));
    // The release lies far outside the 200 by 80 card, so the press is dropped without a tap and
    // the scale goes back to 1.
    QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, QPoint(500, 500));
    pumpTurns();
    EXPECT_FALSE(card->isPressed());
    EXPECT_EQ(taps, 0);
    ASSERT_TRUE(pumpUntil([&] { return card->pressScale() == 1.0; }));

    // Reduced motion is switched on in the same window, so a card that already exists has to
    // respect it.
    w.media->setValue(framework::MediaSettings{QSizeF(900, 700), 1.0, true});
    QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    pumpTurns();
    EXPECT_TRUE(card->isPressed());
    // The press is registered but leaves the size alone, and the release inside still counts as a
    // tap.
    EXPECT_EQ(card->pressScale(), 1.0);
    QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    pumpTurns();
    EXPECT_EQ(taps, 1);
}

// A completed tap, by the pointer or by an activate key, asks for the platform's selection click
// first and then runs its action; a tap let go outside, or a card without an action, asks for
// nothing.
TEST(PressableCardTest, ACompletedTapAsksForTheSelectionClickBeforeItsAction) {
    KitWindow w;
    std::vector<std::string> heard;
    // Both callbacks write to one list, so a single comparison shows that each ran once and in
    // which order.
    setSelectionClickHandler([&] { heard.push_back("click"); });
    auto* card =
        w.place(new TapArea(new QLabel(QStringLiteral("কার্ড")), [&] { heard.push_back("tap"); }));
    card->setFixedSize(200, 80);
    pumpTurns();
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    pumpTurns();
    EXPECT_EQ(heard, (std::vector<std::string>{"click", "tap"}));

    heard.clear();
    card->setFocus();
    QTest::keyClick(card, Qt::Key_Space);
    pumpTurns();
    EXPECT_EQ(heard, (std::vector<std::string>{"click", "tap"}));

    heard.clear();
    QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, QPoint(500, 500));
    pumpTurns();
    // The same card without its action must also lose the click sound, not just the tap.
    card->setOnTap(nullptr);
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    pumpTurns();
    EXPECT_TRUE(heard.empty());
    // The handler is shared by the whole program and refers to a local list, so it must be removed
    // before the test ends.
    setSelectionClickHandler(nullptr);
}

TEST(PressableCardTest, HoverTintsOnlyATappableCard) {
    KitWindow w;
    auto* inert = w.place(new ToolCard(new QLabel(QStringLiteral("স্থির"))));
    // The event is sent by hand, since no real pointer moves over an offscreen window.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(inert, &enter);
    EXPECT_FALSE(inert->isHovered());
    EXPECT_EQ(inert->hoverTint().alpha(), 0);
    EXPECT_EQ(inert->focusPolicy(), Qt::NoFocus);
    // The card becomes tappable in place, and the same event that was ignored before now has an
    // effect.
    inert->setOnTap([] {});
    QApplication::sendEvent(inert, &enter);
    EXPECT_TRUE(inert->isHovered());
    EXPECT_EQ(inert->hoverTint().rgb(), QColor(0x10, 0x3D, 0x32).rgb());
    // The tolerance allows for the rounding of a fraction that the colour stores as an integer.
    EXPECT_NEAR(inert->hoverTint().alphaF(), 0.06, 0.005);
    EXPECT_EQ(inert->cursor().shape(), Qt::PointingHandCursor);
}

TEST(CopyButtonTest, CopiesTheTextUnchangedAndToastsItInBengaliDigits) {
    KitWindow w;
    auto* button = w.place(new CopyButton(QStringLiteral("12.5")));
    EXPECT_EQ(button->toolTip(), QStringLiteral("কপি করুন"));
    tap(button);
    // The clipboard keeps the original digits so that other programs can read the number. Only the
    // message is turned into Bengali digits.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12.5"));
    EXPECT_EQ(w.messageText(), QStringLiteral("কপি হয়েছে — ১২.৫"));
}

TEST(ActionTileRowTest, EachTileReachesItsOwnCallback) {
    KitWindow w;
    std::vector<int> tapped;
    auto* row = w.place(new ActionTileRow({
        {glyphIcon(KitGlyph::copy), QStringLiteral("কপি"), [&] { tapped.push_back(0); }},
        {glyphIcon(KitGlyph::deleteBin), QStringLiteral("মুছুন"), [&] { tapped.push_back(1); }},
        {glyphIcon(KitGlyph::help), QStringLiteral("সাহায্য"), [&] { tapped.push_back(2); }},
    }));
    // The tiles are tapped out of order, so a mix-up between position and callback would show in
    // the result.
    tap(findByKey<QWidget>(row, "action-tile-2"));
    tap(findByKey<QWidget>(row, "action-tile-0"));
    EXPECT_EQ(tapped, (std::vector<int>{2, 0}));
    EXPECT_EQ(row->tile(0)->width(), row->tile(2)->width());
    // QRect's right() is the last column inside the rectangle, one less than left plus width.
    // Taking off 1 more therefore leaves the true gap of 8.
    EXPECT_EQ(row->tile(1)->x() - row->tile(0)->geometry().right() - 1, 8);
    EXPECT_EQ(row->tile(0)->height(), 62);
}

// ---------------------------------------------------------------------------------------------
// Choices

TEST(SegmentedChoiceTest, ThumbIsAnEqualShareOfTheTrackAndTapsChoose) {
    KitWindow w;
    std::vector<int> chosen;
    // Declared first because the callback sets the selection on the choice itself.
    SegmentedChoice* choice = nullptr;
    choice = w.place(new SegmentedChoice(
        {QStringLiteral("এক"), QStringLiteral("দুই"), QStringLiteral("তিন"), QStringLiteral("চার")},
        1,
        [&](int i) {
            chosen.push_back(i);
            choice->setSelected(i);
        },
        /*numbered=*/true));
    // The track has an inset of 3 on both sides, so 406 leaves 400 for four parts of 100. The
    // thumb for index 1 then starts at 3 + 100 = 103.
    choice->setFixedWidth(406);
    pumpTurns();
    EXPECT_DOUBLE_EQ(choice->thumbRect().width(), 100.0);
    EXPECT_DOUBLE_EQ(choice->thumbRect().left(), 103.0);
    // 250 into the track is the middle of the third part, which is index 2.
    QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(3 + 250, 23));
    pumpTurns();
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    // The thumb slides to its place at 3 + 200 = 203, so its position is waited for.
    ASSERT_TRUE(pumpUntil([&] { return choice->thumbRect().left() == 203.0; }));
    // The numbered circles read as progress: those before the selected one are done, the selected
    // one has the accent and the later ones are grey.
    EXPECT_EQ(choice->circleColour(0), kitColor(kitcolor::done));
    EXPECT_EQ(choice->circleColour(2), kitColor(kitcolor::accent));
    EXPECT_EQ(choice->circleColour(3), QColor(0xDF, 0xE2, 0xE8));
}

TEST(ChoiceChipRowTest, TappingAChipAsksForItsIndex) {
    KitWindow w;
    std::vector<int> chosen;
    auto* row = w.place(
        new ChoiceChipRow({QStringLiteral("শতাংশ"), QStringLiteral("কাঠা"), QStringLiteral("বিঘা")},
                          0, [&](int i) { chosen.push_back(i); }));
    EXPECT_EQ(row->height(), 44);
    // The row reports an index and leaves the selection to its owner. The last chip is tapped
    // first so that the order of the answers means something.
    tap(row->chip(2));
    tap(row->chip(1));
    EXPECT_EQ(chosen, (std::vector<int>{2, 1}));
}

TEST(OptionTileTest, RowAndSwitchBothAskForTheOtherState) {
    KitWindow w;
    std::vector<bool> asked;
    auto* tile = w.place(new OptionTile(
        QStringLiteral("রাস্তা বাদ দিন"), QString(), true, [&](bool on) { asked.push_back(on); },
        glyphIcon(KitGlyph::check)));
    EXPECT_TRUE(tile->toggle()->isOn());
    tap(tile->toggle());
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, tile->height() / 2));
    pumpTurns();
    // The tile is not changed by the taps, so it is on both times and both ask for off. Exactly
    // two entries also prove that a tap on the switch is not counted by the row as well.
    EXPECT_EQ(asked, (std::vector<bool>{false, false}));
    tile->setSelected(false);
    tap(tile->toggle());
    EXPECT_EQ(asked.back(), true);
}

// ---------------------------------------------------------------------------------------------
// Results

TEST(ResultCardTest, ShowsTheGroupedNumberWithItsUnitAndNote) {
    KitWindow w;
    // The shown number is rounded and grouped from the value, while the text to copy is given
    // separately. It can therefore stay in plain digits without separators.
    auto* card =
        w.place(new ResultCard(QStringLiteral("মোট জমি"), 12345.678, QStringLiteral("শতাংশ"), 2,
                               QStringLiteral("রাস্তা বাদে"), QStringLiteral("12345.68")));
    EXPECT_EQ(card->numberLine()->numberText(), QStringLiteral("১২,৩৪৫.৬৮"));
    EXPECT_EQ(card->numberLine()->unit(), QStringLiteral("শতাংশ"));
    EXPECT_EQ(findByKey<KitText>(card, "result-label")->text(), QStringLiteral("মোট জমি"));
    EXPECT_EQ(findByKey<KitText>(card, "result-note")->text(), QStringLiteral("রাস্তা বাদে"));
    EXPECT_EQ(card->copyButton()->copyText(), QStringLiteral("12345.68"));
    // The number and its copy text are replaced in one call, so the two cannot drift apart.
    card->setValue(-0.5, QStringLiteral("-0.5"));
    pumpTurns();
    EXPECT_EQ(card->numberLine()->numberText(), QStringLiteral("-০.৫০"));
}

TEST(ResultCardTest, DecimalsAndNonFiniteValues) {
    KitWindow w;
    auto* card = w.place(new ResultCard(QStringLiteral("ফল"), -0.5, QString(), 3, QString(),
                                        QStringLiteral("-0.5")));
    EXPECT_EQ(card->numberLine()->numberText(), QStringLiteral("-০.৫০০"));
    // The note's widget is there even when the text is empty, but it is hidden.
    EXPECT_FALSE(findByKey<KitText>(card, "result-note")->isVisible());
    // A calculation without a result shows the same dash as the grouped format, in place of
    // digits.
    card->setValue(std::numeric_limits<double>::quiet_NaN(), QString());
    pumpTurns();
    EXPECT_EQ(card->numberLine()->numberText(), QStringLiteral("—"));
}

TEST(ResultCardTest, EnglishDigitPreferenceShowsLatinDigits) {
    KitWindow w;
    // Set before the card is built, so its very first text has to follow the preference.
    setPreferences({.digits = DigitStyle::english});
    auto* card = w.place(new ResultCard(QStringLiteral("ফল"), 12345.678, QString(), 2, QString(),
                                        QStringLiteral("12345.68")));
    EXPECT_EQ(card->numberLine()->numberText(), QStringLiteral("12,345.68"));
}

TEST(ResultCardTest, NumbersCountAtFullMotionAndJumpOtherwise) {
    KitWindow counting(QSize(900, 700), /*animations=*/true);
    auto* card = counting.place(
        new ResultCard(QStringLiteral("ফল"), 0, QString(), 2, QString(), QStringLiteral("0")));
    EXPECT_EQ(card->numberLine()->numberText(), QStringLiteral("০.০০"));  // first number: no count
    card->setValue(100, QStringLiteral("100"));
    // While the shown number is still on its way, targetText already gives the final one. Code
    // that needs the result does not have to wait for the motion.
    EXPECT_TRUE(card->numberLine()->counter().isCounting());
    EXPECT_EQ(card->numberLine()->targetText(), QStringLiteral("১০০.০০"));
    // Reaching 100 would also be true of a plain jump. This flag records that a value strictly
    // between 0 and 100 was on show at some point.
    bool sawBetween = false;
    ASSERT_TRUE(pumpUntil([&] {
        const double shown = card->numberLine()->counter().shown();
        if (shown > 0 && shown < 100) sawBetween = true;
        return shown == 100;
    }));
    EXPECT_TRUE(sawBetween);
    EXPECT_EQ(card->numberLine()->numberText(), QStringLiteral("১০০.০০"));

    // The second window has animations off. The same change is then complete as soon as setValue
    // returns, with no waiting.
    KitWindow still;
    auto* other = still.place(
        new ResultCard(QStringLiteral("ফল"), 0, QString(), 2, QString(), QStringLiteral("0")));
    other->setValue(100, QStringLiteral("100"));
    EXPECT_FALSE(other->numberLine()->counter().isCounting());
    EXPECT_EQ(other->numberLine()->numberText(), QStringLiteral("১০০.০০"));
}

TEST(SummaryTileTest, PromptStandsInForAMissingValue) {
    KitWindow w;
    // The false flag says that there is no value yet. The 0 beside it is a filler and must not
    // appear as a result.
    auto* tile = w.place(new SummaryTile(QStringLiteral("মোট"), 0, QStringLiteral("শতাংশ"), 2,
                                         false, QStringLiteral("মাপ দিন")));
    EXPECT_TRUE(tile->prompt()->isVisible());
    EXPECT_FALSE(tile->numberLine()->isVisible());
    EXPECT_EQ(tile->prompt()->text(), QStringLiteral("মাপ দিন"));
    // The value and the flag arrive together, and the prompt and the number change places.
    tile->setValue(1234.5, true);
    pumpTurns();
    EXPECT_FALSE(tile->prompt()->isVisible());
    EXPECT_TRUE(tile->numberLine()->isVisible());
    EXPECT_EQ(tile->numberLine()->numberText(), QStringLiteral("১,২৩৪.৫০"));
    EXPECT_GE(tile->height(), 60);
}

TEST(TwoColumnGridTest, CardsStandInRowsOfTwoEightPixelsApart) {
    KitWindow w;
    auto* grid = w.place(new TwoColumnGrid({{QStringLiteral("দৈর্ঘ্য"), QStringLiteral("১২")},
                                            {QStringLiteral("প্রস্থ"), QStringLiteral("৮")},
                                            {QStringLiteral("ক্ষেত্রফল"), QStringLiteral("৯৬")}}));
    // Two columns with a gap of 8 leave (408 - 8) / 2 = 200 for a card, so the second starts at
    // 208. The third opens a new row below the first.
    grid->setFixedWidth(408);
    pumpTurns();
    EXPECT_EQ(grid->card(0)->width(), 200);
    EXPECT_EQ(grid->card(1)->x(), 208);
    EXPECT_EQ(grid->card(2)->x(), 0);
    EXPECT_EQ(grid->card(2)->y(), grid->card(0)->geometry().bottom() + 1 + 8);
}

TEST(ShareBarTest, LegendListsEightPartsAndCountsTheRest) {
    KitWindow w;
    std::vector<SharePart> parts;
    // Ten equal parts of 10 make a total of 100. Eight are listed, so the last line has to count
    // the other two.
    for (int i = 0; i < 10; ++i) {
        parts.push_back(
            {QColor::fromHsv(i * 30, 200, 200), QStringLiteral("ওয়ারিশ %1").arg(i), 10});
    }
    auto* bar = w.place(new ShareBar(parts));
    EXPECT_EQ(bar->ring()->size(), QSize(132, 132));
    for (int i = 0; i < 8; ++i) {
        auto* line = findByKey<QWidget>(bar, QStringLiteral("share-legend-%1").arg(i));
        ASSERT_NE(line, nullptr) << i;
        EXPECT_EQ(findByKey<KitText>(line, "share-value")->text(), QStringLiteral("১০.০০%"));
    }
    // The ninth part must have no line of its own, or it would be listed and counted in the rest
    // as well.
    EXPECT_EQ(findByKey<QWidget>(bar, "share-legend-8"), nullptr);
    EXPECT_EQ(findByKey<KitText>(bar, "share-more")->text(), QStringLiteral("… আরও ২টি"));
}

TEST(ShareBarTest, ZeroPartsListZeroAndAHalfPercentShowsTwoDecimals) {
    KitWindow w;
    auto* bar = w.place(new ShareBar({{Qt::red, QStringLiteral("ক"), 0}, {Qt::blue, "খ", 0}}));
    // With a total of zero the ring has no arcs, but the legend still lists both parts with their
    // zeros.
    EXPECT_TRUE(shareRingArcs(bar->parts()).empty());
    EXPECT_EQ(findByKey<KitText>(findByKey<QWidget>(bar, "share-legend-1"), "share-value")->text(),
              QStringLiteral("০.০০%"));
    // With two parts the legend is complete, so the line that counts the rest is not created.
    EXPECT_EQ(findByKey<KitText>(bar, "share-more"), nullptr);
    bar->setParts({{Qt::red, QStringLiteral("ক"), 12.5}, {Qt::blue, "খ", 87.5}});
    pumpTurns();
    EXPECT_EQ(findByKey<KitText>(findByKey<QWidget>(bar, "share-legend-0"), "share-value")->text(),
              QStringLiteral("১২.৫০%"));
}

// What a painter leaves on a transparent canvas of `size`.
template <typename Painter>
QImage paintedBy(const Painter& painter, QSize canvas, QSizeF size) {
    // The image starts fully transparent, so an alpha above zero marks what the painter drew.
    QImage image(canvas, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, size);
    // Painting is finished explicitly, so nothing is still drawing on the image when it is
    // returned.
    p.end();
    return image;
}

TEST(ShareDonutPainterTest, SlicesRunClockwiseFromTheTopAndAZeroTotalIsTheRuleRing) {
    const QSize side(132, 132);
    // The stroke is centred on the ring's rectangle, 0.12 w inside the canvas.
    const int ringY = static_cast<int>(0.12 * 132);
    // Red has 1 of 4 shares, a quarter turn from twelve to three o'clock, and blue takes the rest.
    // With ringY at 15 the samples lie on the stroke, and the three o'clock one is taken at y 60,
    // just above the middle at 66, to stay on the red side.
    const QImage two =
        paintedBy(ShareDonutPainter({{Qt::red, 1}, {Qt::blue, 3}}), side, QSizeF(side));
    EXPECT_EQ(two.pixelColor(72, ringY), QColor(Qt::red)) << "just right of twelve o'clock";
    EXPECT_EQ(two.pixelColor(132 - ringY, 60), QColor(Qt::red)) << "three o'clock";
    EXPECT_EQ(two.pixelColor(ringY, 66), QColor(Qt::blue)) << "nine o'clock";
    EXPECT_EQ(two.pixelColor(66, 132 - ringY), QColor(Qt::blue)) << "six o'clock";
    EXPECT_EQ(two.pixelColor(66, 66).alpha(), 0) << "the hole stays empty";

    const QImage none =
        paintedBy(ShareDonutPainter({{Qt::red, 0}, {Qt::blue, 0}}), side, QSizeF(side));
    // Three places around the ring have the same pale colour, so it is drawn as a full circle and
    // not as a leftover slice.
    for (const QPoint at : {QPoint(66, ringY), QPoint(132 - ringY, 66), QPoint(ringY, 66)}) {
        EXPECT_EQ(none.pixelColor(at), QColor(0xEF, 0xF1, 0xED)) << at.x() << "," << at.y();
    }
}

TEST(ProgressUnderlinePainterTest, GrowsOrFadesWithTheProgress) {
    const QColor accent(0x4F, 0x46, 0xE5);
    struct Case {
        // The share of the line that is reached and, by the flag, whether it grows in length or
        // fades in over the whole width.
        double progress;
        bool grow;
        double inkAt25;  // share of the full colour at x = 25
        double inkAt75;
    };
    // The line's ink down one column: a line 1.5 wide leaves 1.5 × 255 of alpha in all.
    auto ink = [](const QImage& image, int x) {
        int sum = 0;
        for (int y = 0; y < image.height(); ++y) sum += image.pixelColor(x, y).alpha();
        return sum / (1.5 * 255);
    };
    // At half progress the growing line has full colour at x 25 and none at 75, so it starts from
    // the left. The fading line has half the colour at both places. At zero neither leaves a mark.
    for (const Case& c : {Case{0.5, true, 1, 0}, Case{1.0, true, 1, 1}, Case{0.0, true, 0, 0},
                          Case{0.0, false, 0, 0}, Case{0.5, false, 0.5, 0.5}}) {
        // A box of 100 × 1: the line lies at y = 2, below the box.
        const QImage image =
            paintedBy(ProgressUnderlinePainter(c.progress, c.grow, accent), {100, 4}, {100, 1});
        EXPECT_NEAR(ink(image, 25), c.inkAt25, 0.1) << c.progress << " grow " << c.grow;
        EXPECT_NEAR(ink(image, 75), c.inkAt75, 0.1) << c.progress << " grow " << c.grow;
        EXPECT_EQ(image.pixelColor(50, 0).alpha(), 0) << "nothing in the box itself";
    }
}

TEST(CalculationStepsCardTest, FollowsShowStepsUntilTheFirstTap) {
    KitWindow w;
    setPreferences({.showSteps = true});
    auto* card = w.place(new CalculationStepsCard(
        {QStringLiteral("দৈর্ঘ্য × প্রস্থ"), QStringLiteral("÷ ৪৩৫.৬")}, QStringLiteral("হিসাবের ধাপ"),
        QStringLiteral("১ শতাংশ = ৪৩৫.৬ বর্গফুট")));
    EXPECT_TRUE(card->isExpanded());
    // The card is open because the preference says so. The empty choice records that the user has
    // not decided yet.
    EXPECT_FALSE(card->expandedChoice().has_value());
    EXPECT_TRUE(card->body()->isVisible());
    tap(card->header());
    EXPECT_FALSE(card->isExpanded());
    EXPECT_EQ(card->expandedChoice(), std::optional<bool>(false));
    // isExpanded changes at the tap, but the body stays visible until it has finished closing.
    ASSERT_TRUE(pumpUntil([&] { return !card->body()->isVisible(); }));
    // The preference goes off and on again so that a real change reaches the card. It ends at the
    // value that would have the card open.
    setPreferences({.showSteps = false});
    setPreferences({.showSteps = true});
    EXPECT_FALSE(card->isExpanded());  // the tap decided
    EXPECT_FALSE(card->body()->isVisible());
    tap(card->header());
    EXPECT_TRUE(card->isExpanded());
    ASSERT_TRUE(pumpUntil([&] { return card->bodyProgress() == 1.0; }));
    // The arrow is measured in turns, so half a turn is an open card's arrow pointing the other
    // way.
    EXPECT_DOUBLE_EQ(card->arrowTurn(), 0.5);
}

TEST(CalculationStepsCardTest, UntouchedCardFollowsThePreference) {
    KitWindow w;
    auto* card = w.place(
        new CalculationStepsCard({QStringLiteral("ধাপ")}, QStringLiteral("ধাপ"), QString()));
    // The steps start out hidden here, so the change below can show that an untouched card opens.
    EXPECT_FALSE(card->isExpanded());
    EXPECT_FALSE(card->body()->isVisible());
    setPreferences({.showSteps = true});
    EXPECT_TRUE(card->isExpanded());
    ASSERT_TRUE(pumpUntil([&] { return card->body()->isVisible(); }));
}

// A calculator's steps change as its inputs do: the rows follow, in order, the footnote stays
// last and the user's open or closed choice is kept.
TEST(CalculationStepsCardTest, NewStepsReplaceTheRowsAndKeepTheChoice) {
    KitWindow w;
    setPreferences({.showSteps = false});
    auto* card = w.place(new CalculationStepsCard({QStringLiteral("ক"), QStringLiteral("খ")},
                                                  QStringLiteral("ধাপ"), QStringLiteral("নোট")));
    // The preference keeps the card closed and the tap opens it, which makes the open state the
    // user's own choice.
    tap(card->header());
    ASSERT_EQ(card->expandedChoice(), std::optional<bool>(true));
    // Collects the rows by their object name, straight from the widget tree. An old row left
    // behind after a change would appear in the list.
    const auto texts = [&] {
        QStringList out;
        for (KitText* t : card->body()->findChildren<KitText*>(QStringLiteral("steps-text")))
            out << t->text();
        return out;
    };

    card->setSteps({QStringLiteral("গ"), QStringLiteral("ঘ")});
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("গ"), QStringLiteral("ঘ")}));
    // The three updates replace two rows by two, then grow to three, then shrink to one, so
    // reusing, adding and removing rows are all covered.
    card->setSteps({QStringLiteral("১"), QStringLiteral("২"), QStringLiteral("৩")});
    EXPECT_EQ(texts(),
              (QStringList{QStringLiteral("১"), QStringLiteral("২"), QStringLiteral("৩")}));
    EXPECT_EQ(card->steps().size(), 3);
    auto* column = card->body()->layout();
    // Three steps and the footnote make four entries, so the footnote has to be at index 3, after
    // the rows that were added last.
    ASSERT_EQ(column->count(), 4);
    EXPECT_EQ(column->itemAt(3)->widget(), findByKey<KitText>(card, "steps-footnote"));
    card->setSteps({QStringLiteral("শেষ")});
    EXPECT_EQ(texts(), QStringList{QStringLiteral("শেষ")});
    EXPECT_EQ(card->expandedChoice(), std::optional<bool>(true));
    EXPECT_TRUE(card->isExpanded());
}

// ---------------------------------------------------------------------------------------------
// The page frame

TEST(ToolPageTest, HeaderHasBackAndHelpButNoOverflow) {
    KitWindow w;
    int helped = 0;
    ToolPageConfig config;
    config.title = QStringLiteral("জমির হিসাব");
    config.subtitle = QStringLiteral("দৈর্ঘ্য ও প্রস্থ থেকে");
    config.onHelp = [&] { ++helped; };
    auto* action = new ToolIconButton(
        glyphIcon(KitGlyph::copy), [] {}, QStringLiteral("কপি"));
    config.actions = {action};
    // The second argument says whether a bottom bar floats over the list. Without one the list
    // ends with a padding of 28, as checked below; with one it keeps 120 free.
    config.body = new ToolPageList({new QLabel(QStringLiteral("দেহ"))}, false);
    auto* page = w.place(new ToolPage(config), true);
    auto* back = findByKey<QWidget>(page, "tool-header-back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toolTip(), QStringLiteral("ফিরে যান"));
    EXPECT_EQ(back->size(), QSize(42, 42));
    auto* help = findByKey<QWidget>(page, "tool-page-help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->toolTip(), QStringLiteral("সাহায্য"));
    // With neither a menu action nor entries, the overflow button is not created at all.
    EXPECT_EQ(findByKey<QWidget>(page, "tool-header-more"), nullptr);
    // Trailing actions: the caller's first, help last.
    EXPECT_LT(action->mapTo(page, QPoint()).x(), help->mapTo(page, QPoint()).x());
    tap(help);
    EXPECT_EQ(helped, 1);
    EXPECT_EQ(findByKey<KitText>(page, "tool-header-title")->text(), QStringLiteral("জমির হিসাব"));
    EXPECT_EQ(findByKey<KitText>(page, "tool-header-title")->maxLines(), 2);
    EXPECT_EQ(findByKey<ToolPageList>(page, "tool-page-list")->bottomPadding(), 28);
}

TEST(ToolPageTest, BackPopsThePage) {
    KitWindow w;
    w.navigator->push(std::make_shared<framework::PageRoute>([](QWidget* parent) {
        ToolPageConfig config;
        config.title = QStringLiteral("দ্বিতীয়");
        return new ToolPage(config, parent);
    }));
    pumpTurns();
    // The window's first page and the one pushed here. Going back must remove just the second.
    ASSERT_EQ(w.navigator->routeCount(), 2);
    auto* back = findByKey<QWidget>(w.navigator->currentRoute()->page(), "tool-header-back");
    tap(back);
    // The route may leave some turns after the tap, so the count is waited for.
    ASSERT_TRUE(pumpUntil([&] { return w.navigator->routeCount() == 1; }));
}

TEST(ToolPageTest, TextFollowsTheTextScalePreference) {
    KitWindow w;
    ToolPageConfig config;
    config.title = QStringLiteral("লেখার আকার");
    auto* page = w.place(new ToolPage(config), true);
    auto* title = findByKey<KitText>(page, "tool-header-title");
    EXPECT_EQ(title->font().pixelSize(), 20);
    // The page is already open, so the title has to change its font in place: 20 × 1.25 = 25.
    setPreferences({.textScale = TextScalePref::xlarge});
    EXPECT_DOUBLE_EQ(page->textScale(), 1.25);
    EXPECT_EQ(title->font().pixelSize(), 25);
    setPreferences({.textScale = TextScalePref::large});
    // The product is 22.4, and the font takes whole pixels, so it becomes 22.
    EXPECT_EQ(title->font().pixelSize(), 22);  // 20 × 1.12
}

TEST(ToolPageTest, CompactWindowBottomBarSpansTheWidthOverTheBody) {
    KitWindow w(QSize(360, 640));
    ToolPageConfig config;
    config.title = QStringLiteral("ছোট জানালা");
    // The list is told about the bar and keeps 120 free at its end. Its last entry can then be
    // scrolled clear of the bar.
    auto* list = new ToolPageList({new QLabel(QStringLiteral("ক")), new QLabel("খ")}, true);
    config.body = list;
    auto* button = new ToolPrimaryButton(QStringLiteral("হিসাব"), QIcon(), [] {});
    config.bottomBar = button;
    auto* page = w.place(new ToolPage(config), true);
    pumpTurns();
    auto* band = findByKey<ToolPageBody>(page, "tool-page-bottom-bar");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(page->width(), 360);
    EXPECT_EQ(band->geometry().left(), 0);
    EXPECT_EQ(band->width(), 360);
    // QRect's bottom() is the last row inside the rectangle, so a band that touches the page's
    // lower edge ends at height - 1.
    EXPECT_EQ(band->geometry().bottom(), page->height() - 1);
    EXPECT_EQ(band->bottomPadding(), 12);
    EXPECT_EQ(list->bottomPadding(), 120);
    // The bar floats over the body: the body reaches the bottom of the page below it.
    EXPECT_EQ(list->mapTo(page, QPoint(0, list->height())).y(), page->height());
    EXPECT_EQ(button->mapTo(page, QPoint(0, button->height())).y(), page->height() - 12);
    // The button keeps 14 free on the left and on the right, which leaves 332 of the 360.
    EXPECT_EQ(button->width(), 360 - 28);
}

// A header action without an on-tap draws its icon in the style's muted colour at 45 % and does
// not react; given an on-tap again it takes the ink and reacts.
TEST(ToolHeaderBarTest, AnActionWithoutAnOnTapIsDrawnMutedAt45Percent) {
    KitWindow w;
    struct Case {
        const char* name;
        ToolHeaderBarStyle style;
    };
    for (const Case& c : {Case{"standard", ToolHeaderBarStyle::standard()},
                          Case{"quiet", ToolHeaderBarStyle::quiet()}}) {
        SCOPED_TRACE(c.name);
        auto* action = new ToolIconButton(glyphIcon(KitGlyph::more), nullptr, QStringLiteral("সেভ"),
                                          c.style.ink);
        ToolHeaderBarConfig config;
        config.title = QStringLiteral("শিরোনাম");
        config.style = c.style;
        config.trailing = {action};
        w.place(new ToolHeaderBar(config));
        pumpTurns();
        QColor muted = c.style.secondary;
        // The opacity is multiplied and not set, so a style whose muted colour is already partly
        // transparent stays fainter by the same share.
        muted.setAlphaF(muted.alphaF() * 0.45f);
        EXPECT_EQ(action->iconColour(), muted);
        // What is painted: no pixel of the icon reaches the ink's darkness.
        const QImage idle = action->grab().toImage();
        // Adds the three channels of a pixel and keeps the smallest sum. It starts from white,
        // 765, and a lower result means a darker icon.
        const auto darkest = [](const QImage& image) {
            int least = 255 * 3;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor p = image.pixelColor(x, y);
                    least = std::min(least, p.red() + p.green() + p.blue());
                }
            return least;
        };
        const int mutedDarkest = darkest(idle);
        int taps = 0;
        action->setOnTap([&] { ++taps; });
        pumpTurns();
        EXPECT_EQ(action->iconColour(), c.style.ink);
        // The active icon must be darker by more than 60 in that sum. A change in iconColour
        // alone, without a repaint, would not pass.
        EXPECT_LT(darkest(action->grab().toImage()) + 60, mutedDarkest);
        tap(action);
        EXPECT_EQ(taps, 1);
    }
}

TEST(ToolHeaderBarTest, OverflowButtonOnlyWithMenuEntriesOrAMenuAction) {
    KitWindow w;
    int menu = 0;
    // Either of two things brings the overflow button into the bar: a direct action, tried first,
    // or a list of entries. A bar with neither has to go without it.
    ToolHeaderBarConfig withAction;
    withAction.title = QStringLiteral("শিরোনাম");
    withAction.menuAction = [&] { ++menu; };
    withAction.menuTooltip = QStringLiteral("আরও");
    auto* bar = w.place(new ToolHeaderBar(withAction));
    ASSERT_NE(bar->moreButton(), nullptr);
    EXPECT_EQ(bar->moreButton()->objectName(), QStringLiteral("tool-header-more"));
    tap(bar->moreButton());
    EXPECT_EQ(menu, 1);

    ToolHeaderBarConfig withEntries;
    withEntries.title = QStringLiteral("শিরোনাম");
    withEntries.menuEntries = {
        {QStringLiteral("rename"), QStringLiteral("নাম বদলান"), QStringLiteral("menu-rename")}};
    auto* second = w.place(new ToolHeaderBar(withEntries));
    EXPECT_NE(second->moreButton(), nullptr);

    ToolHeaderBarConfig plain;
    plain.title = QStringLiteral("শিরোনাম");
    int back = 0;
    // The bar takes its own back action, so the tap can be counted without a route to pop.
    plain.backAction = [&] { ++back; };
    auto* third = w.place(new ToolHeaderBar(plain));
    EXPECT_EQ(third->moreButton(), nullptr);
    tap(third->backButton());
    EXPECT_EQ(back, 1);
}

// The strip of tool buttons: 52 high, its children in order and vertically centred 3 in from
// the left; a scroll bar 2 thick lies over its lowest pixels only while the row is wider than
// the strip, moves with the row and scrolls it when dragged.
TEST(ToolStripTest, ARowWiderThanTheStripScrollsUnderAThinBar) {
    // This test makes a bare QWidget and no KitWindow, and Qt needs its application object before
    // the first widget.
    quillmark::testing::ensureApp();
    QWidget window;
    window.resize(300, 200);
    std::vector<QWidget*> children;
    for (int i = 0; i < 6; ++i) {
        auto* child = new QWidget();
        // Six children of 90 need at least 540, well over the 300 of the strip, so the row has to
        // scroll.
        child->setFixedSize(90, 40);
        children.push_back(child);
    }
    auto* strip = new ToolStrip(children, &window);
    // A height of 60 is asked for, yet the strip keeps to its own 52.
    strip->setGeometry(0, 0, 300, 60);
    window.show();
    pumpTurns(4);
    EXPECT_EQ(strip->height(), 52);
    QScrollArea* area = strip->scrollArea();
    ASSERT_NE(area, nullptr);
    // Qt's own scroll bar is switched off so that it takes no space. It still holds the range and
    // the position, which the thin bar follows and the checks at the end read.
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QPoint first = children[0]->mapTo(strip, QPoint(0, 0));
    EXPECT_EQ(first.x(), 3);
    // Centred between 1 at the top and 4 at the bottom: (52 - 5 - 40) / 2 + 1.
    EXPECT_NEAR(first.y(), 4.5, 1);
    EXPECT_LT(first.x(), children[1]->mapTo(strip, QPoint(0, 0)).x());

    const QRectF thumb = strip->thumb();
    ASSERT_FALSE(thumb.isEmpty());
    EXPECT_DOUBLE_EQ(thumb.height(), 2);
    EXPECT_DOUBLE_EQ(thumb.bottom(), 52);
    EXPECT_DOUBLE_EQ(thumb.left(), 0);
    EXPECT_LT(thumb.width(), 300);
    // The bar is painted: the thumb's pixels differ from the ones beside it at the same height.
    const QImage shot = strip->grab().toImage();
    // The bar covers the lowest two of the 52 rows, so 51 is its last one. The row is not scrolled
    // yet, so x 299 at the right end lies past the thumb.
    const int y = 51;
    const QColor onThumb = shot.pixelColor(static_cast<int>(thumb.center().x()), y);
    const QColor pastThumb = shot.pixelColor(299, y);
    EXPECT_NE(onThumb, pastThumb);

    // Dragging the thumb to the right end scrolls the row to its end.
    const QPoint grip = thumb.center().toPoint();
    // Finds whatever widget lies on top at the thumb, so the drag goes where a user's press would
    // go.
    QWidget* bar = strip->childAt(grip);
    ASSERT_NE(bar, nullptr);
    const QPoint at = bar->mapFrom(strip, grip);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
    // The move is built by hand so that it carries the left button as held down, which marks it as
    // a drag. 400 is more than the strip's whole width, so the position has to stop at the end and
    // not run past it.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(400, 0)),
                     bar->mapToGlobal(QPointF(at + QPoint(400, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at + QPoint(400, 0));
    pumpTurns(2);
    EXPECT_EQ(area->horizontalScrollBar()->value(), area->horizontalScrollBar()->maximum());
    // The thumb followed the row: scrolled to the end, it touches the strip's right edge.
    EXPECT_NEAR(strip->thumb().right(), 300, 0.5);

    // A row that fits has no bar.
    strip->setGeometry(0, 0, 800, 52);
    pumpTurns(4);
    EXPECT_TRUE(strip->thumb().isEmpty());
}
