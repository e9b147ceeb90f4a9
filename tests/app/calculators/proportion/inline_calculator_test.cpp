// The inline calculator offscreen: key insertion at the caret, the result box and its copying,
// the clear key, and the host-owned expression.
#include "calculators/proportion/inline_calculator.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <vector>

#include "framework/keys.h"
#include "shell/panels/kit_text.h"
#include "tests/app/shell/panels/kit_test_support.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::tap;

namespace {

// Types `text` one character at a time, as keystrokes reach the widget.
void typeText(QWidget* target, const QString& text) {
    // Each character travels only in the event's text, because Qt::Key_unknown names no key.
    // Bengali digits and the danda can therefore be typed the same way as ASCII. sendEvent
    // delivers before it returns, so one character is fully handled before the next is sent.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
    pumpTurns();
}

// One row of the insertion table: the text and its selection before the key, the text and caret
// after it. Base may lie after extent, and -1 stands for an end that is not known. Positions count
// QChars, not UTF-8 bytes: in "2×3" the caret after the sign is 2, although the sign alone takes
// two bytes in the literal.
struct InsertCase {
    const char* text;
    int base;
    int extent;
    const char* key;
    const char* result;
    int caret;
};

class InsertKeyTextTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertKeyTextTest, ReplacesTheSelectionAndPlacesTheCaretAfterTheKey) {
    const InsertCase& c = GetParam();
    const KeyInsertion out =
        insertKeyText(QString::fromUtf8(c.text), c.base, c.extent, QString::fromUtf8(c.key));
    EXPECT_EQ(out.text, QString::fromUtf8(c.result));
    EXPECT_EQ(out.caret, c.caret);
}

// The two ends are put in order first, so 2 to 0 replaces the same text as 0 to 2. One unknown end
// discards the other as well: -1 and 1 on "23" append the key instead of replacing the "2". Ends
// beyond the text are pulled back to its length, so 5 and 9 both become 2 and the key lands at the
// end with the caret at 3.
INSTANTIATE_TEST_SUITE_P(
    Table, InsertKeyTextTest,
    ::testing::Values(InsertCase{"23", 1, 1, "×", "2×3", 2},    // caret between the digits
                      InsertCase{"23", 0, 2, "×", "×", 1},      // all selected
                      InsertCase{"23", 2, 0, "÷", "÷", 1},      // selected backwards
                      InsertCase{"23", -1, -1, "+", "23+", 3},  // never focused: appended
                      InsertCase{"23", -1, 1, "(", "23(", 3},   // one end unknown
                      InsertCase{"23", 5, 9, ")", "23)", 3},    // ends beyond the text
                      InsertCase{"", 0, 0, ".", ".", 1}, InsertCase{"১২৩", 0, 0, "-", "-১২৩", 1}));

// Plays the host: it owns the expression and hands the calculator a pointer to it. The calculator
// is built in the constructor body because it needs the window and the controller, which are both
// ready by then.
struct CalculatorRig {
    KitWindow w;
    TextController expression;
    InlineCalculator* calc = nullptr;
    CalculatorRig() { calc = w.place(new InlineCalculator(&expression)); }
    // Reads what the box displays, in Bengali digits, whereas result() answers the ASCII form.
    // Tests check the two separately.
    QString resultShown() const {
        return findByKey<KitText>(calc, "inline-calc-result-text")->text();
    }
    // isVisibleTo asks whether the icon would show if the calculator did, so the answer does not
    // depend on the window being on screen.
    bool copyIconShown() const {
        return findByKey<QWidget>(calc, "inline-calc-copy-icon")->isVisibleTo(calc);
    }
};

TEST(InlineCalculatorTest, ShowsTheResultWithBengaliDigitsAndCopiesItInAscii) {
    CalculatorRig rig;
    // 69*5/8 is 43.125, and 54+52 adds 106, which gives 149.125. The sum comes out right only if
    // multiplication and division bind tighter than addition.
    rig.expression.setValue(QStringLiteral("54+52+69*5/8"));
    pumpTurns();
    EXPECT_EQ(rig.calc->result(), QStringLiteral("149.125"));
    EXPECT_EQ(rig.resultShown(), QStringLiteral("১৪৯.১২৫"));
    // The host's text is shown as it was given; only the result is turned into Bengali digits.
    EXPECT_EQ(rig.calc->field()->toPlainText(), QStringLiteral("54+52+69*5/8"));
    EXPECT_TRUE(rig.copyIconShown());
    EXPECT_EQ(rig.calc->resultBackground(), QColor(0xEE, 0xF0, 0xFF));
    // Emptied first so that text left by another test cannot satisfy the check below.
    QGuiApplication::clipboard()->clear();
    tap(rig.calc->resultBox());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("149.125"));
    EXPECT_EQ(rig.w.messageText(), QStringLiteral("কপি হয়েছে — 149.125"));
}

// Copyable and error are separate flags because a zero result is neither: it cannot be copied, yet
// it keeps the normal colours.
struct ShownCase {
    const char* expression;
    const char* shown;
    bool copyable;
    bool error;
};

class InlineCalculatorShownTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(InlineCalculatorShownTest, ResultBoxFollowsTheExpression) {
    const ShownCase& c = GetParam();
    CalculatorRig rig;
    rig.expression.setValue(QString::fromUtf8(c.expression));
    pumpTurns();
    EXPECT_EQ(rig.resultShown(), QString::fromUtf8(c.shown));
    EXPECT_EQ(rig.copyIconShown(), c.copyable);
    // The icon and the tap must agree, or the box would offer a copy it does not make.
    EXPECT_EQ(rig.calc->resultBox()->tappable(), c.copyable);
    // Background and text change together: both red for an error, both indigo otherwise, including
    // for an empty expression.
    EXPECT_EQ(rig.calc->resultBackground(),
              c.error ? QColor(0xFE, 0xF2, 0xF2) : QColor(0xEE, 0xF0, 0xFF));
    const QColor text = findByKey<KitText>(rig.calc, "inline-calc-result-text")->colour();
    EXPECT_EQ(text, c.error ? QColor(0xDC, 0x26, 0x26) : QColor(0x37, 0x30, 0xA3));
}

// Blank text and spaces count as 0, and a computed zero such as 5-5 is treated the same way, so
// none of them can be copied. 1/3 is cut to six decimals. A negative result keeps the ASCII minus
// before its Bengali digit. Division by zero and an unknown letter both end in the same error.
INSTANTIATE_TEST_SUITE_P(Table, InlineCalculatorShownTest,
                         ::testing::Values(ShownCase{"", "০", false, false},
                                           ShownCase{"   ", "০", false, false},
                                           ShownCase{"5-5", "০", false, false},
                                           ShownCase{"1/3", "০.৩৩৩৩৩৩", true, false},
                                           ShownCase{"১২+৩", "১৫", true, false},
                                           ShownCase{"2-7", "-৫", true, false},
                                           ShownCase{"1/0", "Error", false, true},
                                           ShownCase{"x+1", "Error", false, true}));

TEST(InlineCalculatorTest, ErrorResultIsNotCopied) {
    CalculatorRig rig;
    rig.expression.setValue(QStringLiteral("2+"));
    pumpTurns();
    // A known text on the clipboard makes an unwanted write visible; an empty clipboard would not
    // show that an empty result had been copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Called directly and not through a tap, so the refusal is checked in the method itself and
    // not only in the box being untappable.
    rig.calc->copyResult();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(rig.w.messageText().isEmpty());
}

TEST(InlineCalculatorTest, KeysAppendToANeverFocusedFieldAndInsertAtTheCaretLater) {
    CalculatorRig rig;
    rig.expression.setValue(QStringLiteral("23"));
    pumpTurns();
    auto* plus = findByKey<CalculatorKey>(rig.calc, "inline-calc-key-0");
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->label(), QStringLiteral("+"));
    // The field has not had the keyboard yet, so there is no caret chosen by the user and the key
    // goes to the end of the text.
    tap(plus);
    EXPECT_EQ(rig.expression.value(), QStringLiteral("23+"));

    rig.expression.setValue(QStringLiteral("23"));
    pumpTurns();
    // Qt gives the keyboard only to a widget in the active window, so the window is activated
    // before the field asks for focus.
    rig.w.window->activateWindow();
    rig.calc->field()->setFocus();
    pumpTurns();
    QTextCursor cursor = rig.calc->field()->textCursor();
    // textCursor() answers a copy, so the move has no effect on the field until setTextCursor
    // hands it back.
    cursor.setPosition(1);
    rig.calc->field()->setTextCursor(cursor);
    auto* times = findByKey<CalculatorKey>(rig.calc, "inline-calc-key-2");
    ASSERT_NE(times, nullptr);
    tap(times);
    // The caret stood between the digits, so the sign splits them, and the caret moves from 1 to
    // 2, just after it.
    EXPECT_EQ(rig.expression.value(), QStringLiteral("2×3"));
    EXPECT_EQ(rig.calc->field()->textCursor().position(), 2);
    EXPECT_EQ(rig.calc->result(), QStringLiteral("6"));

    // With a selection the key replaces it.
    cursor = rig.calc->field()->textCursor();
    // The first call puts anchor and caret at 1; KeepAnchor then moves only the caret to 2, which
    // selects the "×". The key replaces it, giving 2÷3, rounded to six decimals.
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    rig.calc->field()->setTextCursor(cursor);
    rig.calc->pressKey(QStringLiteral("÷"));
    EXPECT_EQ(rig.expression.value(), QStringLiteral("2÷3"));
    EXPECT_EQ(rig.calc->field()->textCursor().position(), 2);
    EXPECT_EQ(rig.calc->result(), QStringLiteral("0.666667"));
}

TEST(InlineCalculatorTest, SevenKeysInOrder) {
    CalculatorRig rig;
    // The place in this list is the number in the key's name, which is why other tests find "+" as
    // key 0 and "×" as key 2. A change of order has to be carried over to them.
    const QStringList expected = {"+", "-", "×", "÷", "(", ")", "."};
    for (int i = 0; i < expected.size(); ++i) {
        auto* key = findByKey<CalculatorKey>(rig.calc, QStringLiteral("inline-calc-key-%1").arg(i));
        ASSERT_NE(key, nullptr) << i;
        EXPECT_EQ(key->label(), expected[i]);
        EXPECT_EQ(key->size(), QSize(40, 36));
        // A key that took the focus would take it from the field in the middle of an entry. With
        // NoFocus the field keeps the keyboard while its keys are tapped.
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
    }
}

TEST(InlineCalculatorTest, ClearKeyShowsOnlyWhileTheFieldHoldsTextAndEmptiesIt) {
    CalculatorRig rig;
    // With nothing to clear, the accessor answers null and not a hidden key, so a caller has to
    // test the pointer before using it.
    EXPECT_EQ(rig.calc->clearKey(), nullptr);
    rig.w.window->activateWindow();
    rig.calc->field()->setFocus();
    typeText(rig.calc->field(), QStringLiteral("7*6"));
    pumpTurns();
    EXPECT_EQ(rig.expression.value(), QStringLiteral("7*6"));
    EXPECT_EQ(rig.calc->result(), QStringLiteral("42"));
    ASSERT_NE(rig.calc->clearKey(), nullptr);
    EXPECT_EQ(rig.calc->clearKey()->label(), QStringLiteral("মুছুন"));
    tap(rig.calc->clearKey());
    // Clearing reaches the host's controller as well as the field, and the result falls back to
    // "0", the value for an empty expression.
    EXPECT_EQ(rig.expression.value(), QString());
    EXPECT_EQ(rig.calc->field()->toPlainText(), QString());
    EXPECT_EQ(rig.calc->result(), QStringLiteral("0"));
    EXPECT_EQ(rig.calc->clearKey(), nullptr);
}

TEST(InlineCalculatorTest, TypedDandaBecomesAPointAndBothDigitSetsPass) {
    CalculatorRig rig;
    rig.w.window->activateWindow();
    rig.calc->field()->setFocus();
    typeText(rig.calc->field(), QStringLiteral("১২।৫+0.5"));
    pumpTurns();
    // Only the danda is rewritten; the digits keep the script they were typed in, and mixed
    // scripts still add up: 12.5 + 0.5 is 13. One character replaces one, so the caret ends at 8,
    // the length of the text.
    EXPECT_EQ(rig.expression.value(), QStringLiteral("১২.৫+0.5"));
    EXPECT_EQ(rig.calc->result(), QStringLiteral("13"));
    EXPECT_EQ(rig.calc->field()->textCursor().position(), 8);
}

TEST(InlineCalculatorTest, FieldIsFourLinesHighAndMultiLine) {
    CalculatorRig rig;
    QPlainTextEdit* field = rig.calc->field();
    const int line = QFontMetrics(field->font()).lineSpacing();
    // The range leaves less than one line for frame and margins, so it holds for any font while
    // still ruling out a fifth line.
    EXPECT_GE(field->height(), 4 * line);
    EXPECT_LT(field->height(), 5 * line);
    // The line break counts as white space: an expression may run over several lines and still
    // gives one result.
    rig.expression.setValue(QStringLiteral("1+\n2"));
    pumpTurns();
    EXPECT_EQ(rig.calc->result(), QStringLiteral("3"));
}

// While the field has the keyboard its caret is painted in indigo after the typed text, which
// stays in ink; no pixel of the field is indigo while it does not have the keyboard.
TEST(InlineCalculatorTest, TheCaretIsIndigo) {
    CalculatorRig rig;
    QPlainTextEdit* field = rig.calc->field();
    const QColor indigo(0x4F, 0x46, 0xE5);
    // Collects, from left to right, each column with at least one pixel of exactly this indigo.
    // The break keeps a column from being listed twice, so front() and back() are the left and
    // right edges of the bar. Blended edge pixels do not match. Every call grabs the viewport
    // afresh, so the same lambda serves before and after focus.
    auto indigoColumns = [&] {
        const QImage shot = field->viewport()->grab().toImage();
        std::vector<int> columns;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (shot.pixelColor(x, y) == indigo) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    rig.expression.setValue(QStringLiteral("12+3"));
    pumpTurns();
    // The text is already in place here, so this also shows that the digits themselves are not
    // drawn in indigo.
    EXPECT_TRUE(indigoColumns().empty());
    rig.w.window->activateWindow();
    field->setFocus();
    pumpTurns();
    QTextCursor end = field->textCursor();
    end.movePosition(QTextCursor::End);
    field->setTextCursor(end);
    pumpTurns();
    const std::vector<int> columns = indigoColumns();
    // front() and back() are undefined on an empty vector, so the test has to stop here if no
    // caret was painted.
    ASSERT_FALSE(columns.empty());
    // A thin bar at the caret, after the text.
    EXPECT_LE(columns.back() - columns.front(), 2);
    // cursorRect() is in viewport coordinates, the same as the grabbed image, so the two can be
    // compared directly.
    EXPECT_NEAR(columns.front(), field->cursorRect().left(), 1);
    // Half the text's width is a loose bound; it is enough to tell a caret at the end from one at
    // the start.
    EXPECT_GT(columns.front(),
              QFontMetrics(field->font()).horizontalAdvance(QStringLiteral("12+3")) / 2);
}

TEST(InlineCalculatorTest, TheHostKeepsTheExpressionWhenTheElementGoes) {
    KitWindow w;
    TextController expression(QStringLiteral("2**10"));
    auto* calc = w.place(new InlineCalculator(&expression));
    // ** is the power operator. The result is there without any typing or change signal, so the
    // constructor already evaluates the text it finds.
    EXPECT_EQ(calc->result(), QStringLiteral("1024"));
    delete calc;
    pumpTurns();
    EXPECT_EQ(expression.value(), QStringLiteral("2**10"));
    // A listener left behind would be called on the next change of the expression, after its
    // calculator was deleted.
    EXPECT_FALSE(expression.hasListeners());
    // A second calculator on the same controller picks up the text, so the expression lives in the
    // host and not in the element.
    auto* again = w.place(new InlineCalculator(&expression));
    EXPECT_EQ(again->field()->toPlainText(), QStringLiteral("2**10"));
    EXPECT_EQ(again->result(), QStringLiteral("1024"));
}

}  // namespace
