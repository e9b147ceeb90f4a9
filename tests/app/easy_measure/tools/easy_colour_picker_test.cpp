// The colour dialog: the entry's rules (table), and the dialog itself on the workspace screen:
// the initial text in lower case, a swatch tap, typed colours valid and not, "ঠিক আছে" and
// "বাতিল".
#include "easy_measure/tools/easy_colour_picker.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "tests/app/easy_measure/easy_screen_fixture.h"

namespace quillmark::easy {
namespace {

using testing_support::EasyScreenFixture;
using testing_support::pumpTurns;
using testing_support::pumpUntil;

// Checks how a typed colour becomes the chosen one, first on the bare state and then through the
// dialog. The state keeps two values: the entry as typed and the current colour, which changes
// only when the entry is valid or a swatch is picked. The dialog hands out the current colour on
// OK and nothing on cancel, so an invalid entry never reaches the caller.
TEST(ColourPickerState, OnlySixHexDigitsChangeTheColour) {
    struct Case {
        const char* typed;
        const char* colour;
    };
    const std::vector<Case> cases = {
        {"16A34A", "#16a34a"},   {"  #AbCdEf ", "#abcdef"}, {"#12345", "#2563eb"},
        {"#1234567", "#2563eb"}, {"12G456", "#2563eb"},     {"", "#2563eb"},
        {"##123456", "#2563eb"},
    };
    for (const auto& c : cases) {
        ColourPickerState state(QStringLiteral("#2563EB"));
        state.editEntry(QString::fromUtf8(c.typed));
        EXPECT_EQ(state.current, QString::fromUtf8(c.colour)) << c.typed;
        // The entry keeps the raw text even when it is refused, so a half-typed colour is not
        // rewritten under the user's hands.
        EXPECT_EQ(state.entry, QString::fromUtf8(c.typed));
    }
    // The initial text is not checked, only put in lower case.
    EXPECT_EQ(ColourPickerState(QStringLiteral("#ABC")).current, QStringLiteral("#abc"));
    ColourPickerState swatch(QStringLiteral("#000000"));
    swatch.pickSwatch(QStringLiteral("#f97316"));
    // An invalid entry falls back to the last valid colour, here the swatch, and not to the
    // initial one.
    swatch.editEntry(QStringLiteral("#zz"));
    EXPECT_EQ(swatch.current, QStringLiteral("#f97316"));
}

class ColourPickerDialogTest : public EasyScreenFixture {
  protected:
    // Opens the dialog and points `dialog` at it; the future completes when the dialog is closed.
    // A second call in the same test replaces the pointer, which must not be used between closing
    // one dialog and opening the next.
    framework::Future<std::optional<QString>> open(const QString& initial) {
        auto future = pickColourHex(screen, initial, QStringLiteral("রং"));
        pumpTurns();
        dialog = dynamic_cast<ColourPickerDialog*>(
            framework::findByKey<QWidget>(screen->window(), QStringLiteral("easy-colour-picker")));
        return future;
    }
    QWidget* inDialog(const QString& name) { return framework::findByKey<QWidget>(dialog, name); }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void tap(const QString& name) {
        QWidget* w = inDialog(name);
        ASSERT_TRUE(w) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpTurns();
    }
    void type(const QString& text) {
        auto* entry = qobject_cast<QLineEdit*>(inDialog(QStringLiteral("easy-colour-entry")));
        ASSERT_TRUE(entry);
        // The old text is removed and the new one typed key by key, so the dialog also sees every
        // unfinished text on the way.
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_Backspace);
        QTest::keyClicks(entry, text);
        pumpTurns();
    }
    ColourPickerDialog* dialog = nullptr;
};

TEST_F(ColourPickerDialogTest, ASwatchThenAnInvalidEntryGivesTheSwatchColour) {
    openScreen();
    auto future = open(QStringLiteral("#2563EB"));
    ASSERT_TRUE(dialog);
    auto* entry = qobject_cast<QLineEdit*>(inDialog(QStringLiteral("easy-colour-entry")));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), QStringLiteral("#2563eb"));
    EXPECT_EQ(dialog->state().current, QStringLiteral("#2563eb"));
    type(QStringLiteral("16A34A"));
    EXPECT_EQ(dialog->state().current, QStringLiteral("#16a34a"));
    // Typing changes the colour but leaves the field as typed, without # and in capitals. A swatch
    // tap does rewrite the field.
    EXPECT_EQ(entry->text(), QStringLiteral("16A34A"));
    tap(QStringLiteral("easy-colour-swatch-f97316"));
    EXPECT_EQ(entry->text(), QStringLiteral("#f97316"));
    type(QStringLiteral("#12345"));
    EXPECT_EQ(dialog->state().current, QStringLiteral("#f97316"));
    tap(QStringLiteral("easy-colour-ok"));
    ASSERT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
    ASSERT_TRUE(future.value().has_value());
    EXPECT_EQ(*future.value(), QStringLiteral("#f97316"));
}

TEST_F(ColourPickerDialogTest, CancelGivesNothingAndOkAtOnceGivesTheInitialText) {
    openScreen();
    auto cancelled = open(QStringLiteral("#2563eb"));
    ASSERT_TRUE(dialog);
    // The typed colour is valid, so the empty result below comes from the cancel and not from a
    // refused entry.
    type(QStringLiteral("#abcdef"));
    tap(QStringLiteral("easy-colour-cancel"));
    ASSERT_TRUE(pumpUntil([&] { return cancelled.isCompleted(); }));
    EXPECT_FALSE(cancelled.value().has_value());

    auto atOnce = open(QStringLiteral("#ABC"));
    ASSERT_TRUE(dialog);
    tap(QStringLiteral("easy-colour-ok"));
    ASSERT_TRUE(pumpUntil([&] { return atOnce.isCompleted(); }));
    ASSERT_TRUE(atOnce.value().has_value());
    // Three digits would be refused if typed, but the initial text is returned unchecked when
    // nothing has been edited.
    EXPECT_EQ(*atOnce.value(), QStringLiteral("#abc"));
}

}  // namespace
}  // namespace quillmark::easy
