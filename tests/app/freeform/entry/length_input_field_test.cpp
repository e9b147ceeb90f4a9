/*
 * Drives the length entry widget much as a user would, in its three modes: feet and inches, a
 * single number, and free text. A test builds a shown field, finds the inner text fields by key,
 * sends key events to them and then reads the length through feet() or the whole entry through
 * value(). Listeners registered on changes() count the notifications along the way. The starting
 * length, the starting text and the setters called from outside are checked by the same reading
 * methods.
 */
#include "freeform/entry/length_input_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <cmath>

#include "framework/keys.h"
#include "framework/text_field.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

// Qt needs an application object before the first widget is constructed, so the suite set-up
// ensures one. The fixture keeps no other state, and each test owns the fields it makes.
class LengthInputFieldTest : public ::testing::Test {
  protected:
    // One application object for the program, never destroyed (as in every widget test).
    static void SetUpTestSuite() { quillmark::testing::ensureApp(); }

    // The field is shown because isVisible() stays false for a child whose window is hidden. The
    // caller owns the result, and the inner fields found through byKey must not be used after it
    // is gone.
    std::unique_ptr<LengthInputField> make(LengthInputOptions options) {
        auto field = std::make_unique<LengthInputField>(options);
        field->show();
        return field;
    }

    // Types each character as a key press carrying its text (Bengali digits have no key code).
    static void typeText(QWidget* widget, const QString& text) {
        // Each step is one UTF-16 unit, which is one whole character for the Bengali and Latin
        // text used here. sendEvent delivers at once and does not take ownership, so the events
        // can live on the stack and the text is up to date on return.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(widget, &release);
        }
    }

    // Gives nullptr when the mode has no field with that key, which the lists of absent controls
    // rely on.
    static framework::TextField* byKey(QWidget* root, const char* key) {
        return framework::findByKey<framework::TextField>(root, QString::fromUtf8(key));
    }
};

TEST_F(LengthInputFieldTest, EachModeShowsItsKeyedControls) {
    struct Case {
        LengthInputMode mode;
        std::vector<const char*> shown;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {LengthInputMode::ftIn, {"measure-ft", "measure-in"}, {"measure-single", "measure-text"}},
        {LengthInputMode::single, {"measure-single"}, {"measure-ft", "measure-in", "measure-text"}},
        {LengthInputMode::text, {"measure-text"}, {"measure-ft", "measure-in", "measure-single"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(enumName(c.mode));
        auto field = make({.start = {.mode = c.mode}});
        for (const char* key : c.shown) {
            auto* control = byKey(field.get(), key);
            ASSERT_NE(control, nullptr) << key;
            EXPECT_TRUE(control->isVisible()) << key;
        }
        for (const char* key : c.absent) EXPECT_EQ(byKey(field.get(), key), nullptr) << key;
    }
    // The prefix replaces measure in the keys, so the number field becomes prompt-single, and the
    // unit label adds -suffix to that.
    auto single = make({.start = {.mode = LengthInputMode::single},
                        .keyPrefix = "prompt",
                        .unitSuffix = QString::fromUtf8("ফুট")});
    ASSERT_NE(byKey(single.get(), "prompt-single"), nullptr);
    EXPECT_EQ(byKey(single.get(), "prompt-single")->placeholderText(), "0.0");
    auto* suffix = framework::findByKey<QLabel>(single.get(), "prompt-single-suffix");
    ASSERT_NE(suffix, nullptr);
    EXPECT_EQ(suffix->text(), QString::fromUtf8("ফুট"));
}

TEST_F(LengthInputFieldTest, TypedFeetAndInchesInBengaliOrLatinDigits) {
    auto field = make({.start = {.mode = LengthInputMode::ftIn}});
    int notified = 0;
    // The listener refers to notified, so the handle is declared after the counter and destroyed
    // before it.
    auto handle = field->changes().listen([&] { ++notified; });
    auto* feet = byKey(field.get(), "measure-ft");
    auto* inches = byKey(field.get(), "measure-in");
    feet->clear();
    inches->clear();
    typeText(feet, QString::fromUtf8("১২"));
    typeText(inches, "6");
    EXPECT_DOUBLE_EQ(field->feet(), 12.5);
    // Two feet digits and one inch digit make three changes. The check is a lower bound because
    // the clear() calls may notify as well.
    EXPECT_GE(notified, 3);

    // Letters are dropped as they are typed; the danda becomes a point.
    auto single = make({.start = {.mode = LengthInputMode::single}});
    auto* number = byKey(single.get(), "measure-single");
    // The x, the space, the f and the t are dropped. The digits stay Bengali in the field, and
    // only feet() turns them into 3.5.
    typeText(number, QString::fromUtf8("৩x।৫ ft"));
    EXPECT_EQ(number->text(), "৩.৫");
    EXPECT_DOUBLE_EQ(single->feet(), 3.5);
}

TEST_F(LengthInputFieldTest, FeetAndInchesStartInBengaliDigitsOnlyForAPositiveLength) {
    struct Case {
        double initialFeet;
        const char* feet;
        const char* inches;
        double reads;
    };
    // A positive length is rounded to whole inches first: 10.99 feet are 131.88 inches, which
    // round to 132 and show as 11 feet 0. Zero, negative and NaN lengths leave both fields blank,
    // whereas 0.04 is positive and shows two zeros.
    const Case cases[] = {
        {10.99, "১১", "০", 11},  // rounded to whole inches before the split
        {12.999, "১৩", "০", 13},
        {10.5, "১০", "৬", 10.5},
        {0.04, "০", "০", 0},           // under half an inch rounds down to nothing
        {0.0417, "০", "১", 1.0 / 12},  // just over half an inch rounds up
        {0, "", "", 0},
        {-3, "", "", 0},
        {std::nan(""), "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initialFeet);
        auto ftIn = make({.start = {.mode = LengthInputMode::ftIn, .feet = c.initialFeet}});
        EXPECT_EQ(byKey(ftIn.get(), "measure-ft")->text(), QString::fromUtf8(c.feet));
        EXPECT_EQ(byKey(ftIn.get(), "measure-in")->text(), QString::fromUtf8(c.inches));
        // The length is read from what the fields show, so the rounded value comes back and not
        // the one passed in.
        EXPECT_DOUBLE_EQ(ftIn->feet(), c.reads);
    }

    // The Bengali starting digits are edited like typed ones.
    auto ftIn = make({.start = {.mode = LengthInputMode::ftIn, .feet = 10.99}});
    auto* inches = byKey(ftIn.get(), "measure-in");
    inches->clear();
    typeText(inches, QString::fromUtf8("৩"));
    // The feet field still holds the rounded 11, so 3 inches make 11 + 3/12.
    EXPECT_DOUBLE_EQ(ftIn->feet(), 11.25);
}

TEST_F(LengthInputFieldTest, StartsFromTheGivenText) {
    auto single =
        make({.start = {.mode = LengthInputMode::single, .text = QString::fromUtf8("১০।২৫")}});
    EXPECT_DOUBLE_EQ(single->feet(), 10.25);

    // Free text is not a length: the field reads 0.
    auto text = make({.start = {.mode = LengthInputMode::text, .text = "12"}});
    EXPECT_EQ(byKey(text.get(), "measure-text")->text(), "12");
    EXPECT_DOUBLE_EQ(text->feet(), 0);
}

TEST_F(LengthInputFieldTest, ReadsBackTheEntryAsItStands) {
    auto ftIn = make({.start = {.mode = LengthInputMode::ftIn, .feet = 10.5}});
    auto* inches = byKey(ftIn.get(), "measure-in");
    inches->clear();
    typeText(inches, QString::fromUtf8("৩"));
    // The entry reflects the edit and not the starting 10.5: 10 feet and 3 inches give 10.25. In
    // this mode its text stays empty.
    const LengthEntryValue feetInches = ftIn->value();
    EXPECT_EQ(feetInches.mode, LengthInputMode::ftIn);
    EXPECT_DOUBLE_EQ(feetInches.feet, 10.25);
    EXPECT_TRUE(feetInches.text.isEmpty());

    auto text = make({.start = {.mode = LengthInputMode::text, .text = "plot"}});
    auto* field = byKey(text.get(), "measure-text");
    EXPECT_EQ(field->cursorPosition(), 4);  // the caret waits at the end of the starting text
    typeText(field, " A");
    EXPECT_EQ(text->value().text, "plot A");
    EXPECT_EQ(text->value().mode, LengthInputMode::text);
}

TEST_F(LengthInputFieldTest, TextsSetFromOutsideNotifyOnce) {
    auto field = make({.start = {.mode = LengthInputMode::ftIn}});
    int notified = 0;
    auto handle = field->changes().listen([&] { ++notified; });
    // Two inner fields change here, yet listeners must hear of it once, after which 10 feet 6
    // reads as 10.5.
    field->setFeetAndInches("10", "6");
    EXPECT_EQ(notified, 1);
    EXPECT_DOUBLE_EQ(field->feet(), 10.5);

    auto single = make({.start = {.mode = LengthInputMode::single}});
    int singleNotified = 0;
    auto singleHandle = single->changes().listen([&] { ++singleNotified; });
    single->setSingleText(QString::fromUtf8("৮৭.৪৬"));
    EXPECT_EQ(singleNotified, 1);
    EXPECT_DOUBLE_EQ(single->feet(), 87.46);
}

}  // namespace
}  // namespace quillmark::freeform
