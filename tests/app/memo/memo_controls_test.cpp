// The memo screens' shared controls offscreen: chips, text fields, the amount and date fields,
// the two-up pair, the option tile, the confirmation dialog and the memo sheet.
#include "memo/memo_controls.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QTest>

#include "framework/text_field.h"
#include "memo/memo_sheets.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "tests/app/shell/panels/kit_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Drives the memo controls with taps, key clicks and event-loop turns, then checks what they show
// and what they hand to their callbacks. The fixture supplies a KitWindow: controls are placed in
// it, dialogs and sheets are opened from its page and looked up by object name under its
// navigator. Table cases place a control, check it and delete it before the next one, because
// callbacks and controllers are locals of the same pass. Dialogs and sheets answer through
// futures, so those tests pump until the widget appears, act on it, and pump again until the
// answer completes.
class MemoControlsTest : public ::testing::Test {
  protected:
    // The picker is set through a free function, so it outlives a test body. The date test
    // installs a lambda that captures its own locals by reference; clearing it here keeps a later
    // tap from calling into them, and it also runs when an ASSERT has left the test early.
    void TearDown() override { setMemoDatePicker(nullptr); }
    KitWindow kit;
};

// With three chips the valid indexes are 0 to 2. Index 3 is the first one past the end and must
// behave like -1: no highlight, no clamping to the last chip.
TEST_F(MemoControlsTest, ChipsHighlightOnlyAValidSelectionAndReportTaps) {
    struct Case {
        int selected;
        int highlighted;  // -1: none
    };
    const Case cases[] = {{-1, -1}, {0, 0}, {2, 2}, {3, -1}, {9, -1}};
    for (const Case& c : cases) {
        // The tap callback holds a reference to this vector, which is why the chips are deleted at
        // the end of the pass, before it goes out of scope.
        std::vector<int> taps;
        auto* chips = kit.place(new MemoChoiceChips(
            {QStringLiteral("নগদ"), QStringLiteral("বিকাশ"), QStringLiteral("রকেট")}, c.selected,
            [&taps](int index) { taps.push_back(index); }));
        for (int i = 0; i < chips->count(); ++i) {
            EXPECT_EQ(chips->isHighlighted(i), i == c.highlighted) << c.selected << " chip " << i;
            // rgb() leaves the alpha out, so the fill and the palette colour are compared by their
            // colour channels alone.
            EXPECT_EQ(chips->chipFill(i).rgb(), i == c.highlighted
                                                    ? kitColor(memocolour::accent).rgb()
                                                    : kitColor(memocolour::field).rgb());
        }
        tap(chips->chip(1));
        // No case selects chip 1, so the tap lands on an unhighlighted chip and must be reported
        // exactly once, even when the selection itself is out of range.
        EXPECT_EQ(taps, std::vector<int>{1}) << c.selected;
        delete chips;
    }
}

// Tells the logical selection from the painted one: isHighlighted() follows setSelected() at once,
// while chipFill() gets to its new colour over several event-loop turns.
TEST(MemoChoiceChipsMotion, MovingTheSelectionGlidesTheFills) {
    KitWindow animated(QSize(900, 700), true);
    auto* chips = animated.place(new MemoChoiceChips(
        {QStringLiteral("এক"), QStringLiteral("দুই"), QStringLiteral("তিন")}, 0, nullptr));
    const QRgb accent = kitColor(memocolour::accent).rgb();
    const QRgb field = kitColor(memocolour::field).rgb();
    chips->setSelected(2);
    EXPECT_TRUE(chips->isHighlighted(2));
    EXPECT_FALSE(chips->isHighlighted(0));
    // Not there yet at once, there after the glide.
    EXPECT_NE(chips->chipFill(2).rgb(), accent);
    // Waits for both ends of the move, chip 2 reaching the accent and chip 0 falling back to the
    // field colour. The ASSERT matters because the next step must start from a settled fill.
    ASSERT_TRUE(pumpUntil(
        [&] { return chips->chipFill(2).rgb() == accent && chips->chipFill(0).rgb() == field; }));
    // -1 takes the selection away, so chip 2 has to glide back without another chip taking over.
    chips->setSelected(-1);
    ASSERT_TRUE(pumpUntil([&] { return chips->chipFill(2).rgb() == field; }));
    EXPECT_FALSE(chips->isHighlighted(2));
}

// The heights follow from rows of 40 px with 8 px between them: one row is 40, two rows are 40 * 2
// + 8 = 88. The narrow case asks for at least 88, since the number of rows at 200 px depends on
// how wide the font draws the labels.
TEST_F(MemoControlsTest, ChipsWrapOntoAnotherRowWhenNarrow) {
    QStringList labels;
    for (int i = 0; i < 8; ++i) labels << QStringLiteral("প্রস্তাবিত কাজ %1").arg(i);
    // Neither placed nor shown: heightForWidth() has to work out the rows from the width it is
    // given, not from the widget's present size.
    MemoChoiceChips chips(labels, 0, nullptr);
    EXPECT_EQ(chips.heightForWidth(100000), 40);
    EXPECT_GE(chips.heightForWidth(200), 40 * 2 + 8);
}

// A field has exactly one of three inputs, and the getters for the other two return null. A plain
// single line takes the plain input, a single line with the e-mail or phone keyboard the line
// input, and two lines the multi-line input.
TEST_F(MemoControlsTest, TextFieldPicksItsInputByLinesAndKeyboard) {
    struct Case {
        const char* name;
        int lines;
        MemoKeyboard keyboard;
        bool plain, line, multi;
    };
    const Case cases[] = {
        {"plain one line", 1, MemoKeyboard::plain, true, false, false},
        {"e-mail one line", 1, MemoKeyboard::email, false, true, false},
        {"phone one line", 1, MemoKeyboard::phone, false, true, false},
        {"two lines", 2, MemoKeyboard::plain, false, false, true},
    };
    for (const Case& c : cases) {
        TextController controller(QStringLiteral("আগের লেখা"));
        QStringList changes;
        MemoTextField::Options options;
        options.label = QStringLiteral("গ্রাহকের নাম");
        options.hint = QStringLiteral("নাম লিখুন");
        options.lines = c.lines;
        options.keyboard = c.keyboard;
        options.onChange = [&changes](const QString& text) { changes << text; };
        auto* field = kit.place(new MemoTextField(&controller, options));
        EXPECT_EQ(field->plainInput() != nullptr, c.plain) << c.name;
        EXPECT_EQ(field->lineInput() != nullptr, c.line) << c.name;
        EXPECT_EQ(field->multiLineInput() != nullptr, c.multi) << c.name;
        // "Own" covers the line and multi-line inputs, so this is the opposite of having the plain
        // one.
        EXPECT_EQ(field->usesOwnInput(), !c.plain) << c.name;
        ASSERT_TRUE(field->input()) << c.name;
        EXPECT_EQ(field->input()->objectName(), QStringLiteral("memo-text-input"));
        if (c.keyboard == MemoKeyboard::email) {
            EXPECT_TRUE(field->lineInput()->inputMethodHints() & Qt::ImhEmailCharactersOnly);
        }

        // Typing reaches the controller and on-change; the controller's changes reach the field.
        field->input()->setFocus();
        // End puts the caret behind the existing text; otherwise the place where the x lands would
        // depend on where focusing left the caret.
        QTest::keyClick(field->input(), Qt::Key_End);
        QTest::keyClicks(field->input(), QStringLiteral("x"));
        EXPECT_EQ(controller.value(), QStringLiteral("আগের লেখাx")) << c.name;
        ASSERT_FALSE(changes.isEmpty()) << c.name;
        // Just the last report is compared, so the field may call on-change more than once for a
        // keystroke.
        EXPECT_EQ(changes.last(), QStringLiteral("আগের লেখাx")) << c.name;
        controller.setValue(QStringLiteral("নতুন"));
        // The multi-line input gives its text through toPlainText(); the other two kinds are both
        // reached as a QLineEdit.
        const QString shown = field->multiLineInput()
                                  ? field->multiLineInput()->toPlainText()
                                  : qobject_cast<QLineEdit*>(field->input())->text();
        EXPECT_EQ(shown, QStringLiteral("নতুন")) << c.name;
        // The field was built on a pointer to the controller of this pass, so it has to go first.
        delete field;
    }
}

// The number of lines is left at its default; the e-mail keyboard alone selects the line input
// that is used here.
TEST_F(MemoControlsTest, AnEmailFieldStaysOnOneLine) {
    TextController controller;
    MemoTextField::Options options;
    options.label = QStringLiteral("ইমেইল");
    options.keyboard = MemoKeyboard::email;
    auto* field = kit.place(new MemoTextField(&controller, options));
    field->lineInput()->setFocus();
    QTest::keyClicks(field->lineInput(), QStringLiteral("a@b.c"));
    // Return comes after the address, so an accepted line break would show up as an extra last
    // character.
    QTest::keyClick(field->lineInput(), Qt::Key_Return);
    EXPECT_EQ(controller.value(), QStringLiteral("a@b.c"));
    EXPECT_FALSE(controller.value().contains(QLatin1Char('\n')));
}

// badge() is null for a required label, hence its text is read only in the optional pass.
TEST_F(MemoControlsTest, OptionalLabelsCarryTheBadge) {
    for (const bool optional : {false, true}) {
        MemoFieldLabel label(QStringLiteral("রেফারেন্স"), optional);
        EXPECT_EQ(label.isOptional(), optional);
        EXPECT_EQ(label.badge() != nullptr, optional);
        if (optional) {
            EXPECT_EQ(label.badge()->text(), QStringLiteral("ঐচ্ছিক"));
        }
    }
}

// In a narrow place the label wraps (two lines at most); the badge stays whole beside it.
TEST_F(MemoControlsTest, ANarrowLabelWrapsAndKeepsItsBadgeWhole) {
    auto* holder = kit.place(new QWidget());
    // 150 px is too little for the label and its badge on one line, which forces the wrap.
    holder->setFixedWidth(150);
    auto* column = new QVBoxLayout(holder);
    // Without margins the label gets the full 150 px, and positions mapped to the holder can be
    // compared with its width directly.
    column->setContentsMargins(0, 0, 0, 0);
    auto* label = new MemoFieldLabel(QStringLiteral("পরবর্তী যোগাযোগ/Follow-up"), true, holder);
    column->addWidget(label);
    // Wrapping depends on the width the layout hands out, so the layout needs a few turns to
    // settle before any geometry is read.
    pumpTurns(4);
    KitText* badge = label->badge();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->shownLines(), QStringList{QStringLiteral("ঐচ্ছিক")});
    // The pill pads its word by 6 px at each side.
    EXPECT_EQ(badge->parentWidget()->width(), badge->width() + 12);
    // Above and below the word the pill adds 1 px each, 2 px in all.
    EXPECT_EQ(badge->parentWidget()->height(), badge->height() + 2);
    // The badge's right edge in the holder's coordinates must not pass 150, or the badge would be
    // cut off.
    EXPECT_LE(badge->mapTo(holder, QPoint(badge->width(), 0)).x(), holder->width());
    auto* text = label->findChild<KitText*>(QStringLiteral("memo-field-label"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->shownLines().size(), 2);
    // The badge's word begins 6 px inside its pill. Text that ends 6 px or more before the word
    // therefore ends at or before the pill's left edge and does not run under it.
    EXPECT_LE(text->mapTo(holder, QPoint(text->width(), 0)).x() + 6, badge->mapTo(holder, QPoint()).x());
}

// The editable pass is the control: the same tap and key change the value there, so an unchanged
// value in the read-only pass is not due to input that missed the field.
TEST_F(MemoControlsTest, AReadOnlyAmountCanNeitherBeFocusedNorEdited) {
    for (const bool readOnly : {false, true}) {
        TextController controller(QStringLiteral("১০০"));
        int changes = 0;
        auto* amount = kit.place(new MemoAmountField(
            QStringLiteral("পরিশোধিত"), &controller, [&changes](const QString&) { ++changes; },
            readOnly));
        framework::TextField* input = amount->input()->field();
        tap(input);
        input->setFocus();
        // keyClicks() delivers to the given widget whether or not it has focus, so this tests the
        // refusal to edit separately from the refusal to take focus.
        QTest::keyClicks(input, QStringLiteral("5"));
        if (readOnly) {
            EXPECT_FALSE(input->hasFocus());
            EXPECT_EQ(controller.value(), QStringLiteral("১০০"));
            EXPECT_EQ(changes, 0);
        } else {
            // Where the 5 lands depends on the caret, so the test asks for a change and not for a
            // particular number.
            EXPECT_NE(controller.value(), QStringLiteral("১০০"));
            EXPECT_GT(changes, 0);
        }
        EXPECT_EQ(amount->input()->field()->placeholderText(), QStringLiteral("০"));
        delete amount;
    }
}

// The clear button needs both an optional field and a date. A required date has none, and neither
// has an optional field that is still empty. Dates are written with Bengali digits and no leading
// zero, so day 5 is "৫".
TEST_F(MemoControlsTest, DateFieldTextAndClearButton) {
    struct Case {
        std::optional<QDate> date;
        bool optional;
        QString text;
        bool clear;
    };
    const Case cases[] = {
        {QDate(2026, 3, 5), false, QStringLiteral("৫ মার্চ, ২০২৬"), false},
        {QDate(2025, 12, 31), true, QStringLiteral("৩১ ডিসেম্বর, ২০২৫"), true},
        {QDate(2026, 1, 1), true, QStringLiteral("১ জানুয়ারি, ২০২৬"), true},
        {std::nullopt, true, QStringLiteral("তারিখ বাছুন"), false},
        {std::nullopt, false, QStringLiteral("তারিখ বাছুন"), false},
    };
    for (const Case& c : cases) {
        std::vector<std::optional<QDate>> changes;
        auto* field = kit.place(new MemoDateField(
            QStringLiteral("তারিখ"), c.date,
            [&changes](std::optional<QDate> day) { changes.push_back(day); }, c.optional));
        EXPECT_EQ(field->shownText(), c.text);
        EXPECT_EQ(field->clearButton() != nullptr, c.clear) << c.text.toStdString();
        if (c.clear) {
            tap(field->clearButton());
            ASSERT_EQ(changes.size(), 1u);
            // Clearing goes through the same callback as picking a day, with nullopt as the signal
            // for "no date".
            EXPECT_EQ(changes[0], std::nullopt);
        }
        delete field;
    }
}

TEST_F(MemoControlsTest, DateFieldAsksThePickerAndPassesOnlyAPickedDay) {
    struct Asked {
        QDate initial, first, last;
    };
    std::vector<Asked> asked;
    // Captured by reference and read when the picker is called, so assigning it between taps sets
    // what the next tap gets.
    std::optional<QDate> answer;
    setMemoDatePicker([&](QWidget*, QDate initial, QDate first, QDate last) {
        asked.push_back({initial, first, last});
        // The future is already completed, so no dialog opens; the turns pumped after a tap let
        // the field act on the answer.
        return framework::readyFuture(answer);
    });
    std::vector<std::optional<QDate>> changes;
    auto* dated = kit.place(new MemoDateField(
        QStringLiteral("তারিখ"), QDate(2026, 3, 5),
        [&changes](std::optional<QDate> day) { changes.push_back(day); }, false));
    answer = std::nullopt;  // dismissed
    tap(dated->box());
    pumpTurns();
    // A dismissed picker must not reach the callback, because nullopt there means that the user
    // cleared the date.
    EXPECT_TRUE(changes.empty());
    answer = QDate(2026, 4, 9);
    tap(dated->box());
    pumpTurns();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], QDate(2026, 4, 9));
    // The dismissed request counts too; both taps reached the picker.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].initial, QDate(2026, 3, 5));
    EXPECT_EQ(asked[0].first, QDate(2000, 1, 1));
    // The range runs from the start of 2000 to 1 January ten years ahead; in 2026 that is 1
    // January 2036.
    EXPECT_EQ(asked[0].last, QDate(QDate::currentDate().year() + 10, 1, 1));
    delete dated;

    // Without a date the picker starts today.
    auto* empty = kit.place(new MemoDateField(
        QStringLiteral("Follow-up"), std::nullopt, [](std::optional<QDate>) {}, true));
    tap(empty->box());
    ASSERT_EQ(asked.size(), 3u);
    // Both fields' requests go into the same vector, which puts this one at index 2.
    EXPECT_EQ(asked[2].initial, QDate::currentDate());
}

// From 330 px up the width is shared after an 8 px gap, so each half of 330 is (330 - 8) / 2 =
// 161. At 329 the widgets are stacked at full width, 10 px apart.
TEST_F(MemoControlsTest, ThePairStandsSideBySideFrom330Pixels) {
    struct Case {
        int width;
        bool sideBySide;
    };
    for (const Case& c : {Case{329, false}, Case{330, true}, Case{600, true}, Case{200, false}}) {
        auto* first = new QWidget();
        // A bare QWidget has no size hint of its own; the minimum height gives the pair a height
        // to work with.
        first->setMinimumHeight(50);
        auto* second = new QWidget();
        second->setMinimumHeight(50);
        MemoFieldPair pair(first, second);
        // The height depends on the arrangement, so it is asked for at the width under test.
        pair.resize(c.width, pair.heightForWidth(c.width));
        pair.show();
        pumpTurns();
        EXPECT_EQ(pair.sideBySide(), c.sideBySide) << c.width;
        if (c.sideBySide) {
            EXPECT_EQ(first->y(), second->y()) << c.width;
            EXPECT_EQ(first->width(), (c.width - 8) / 2);
            EXPECT_EQ(second->x(), first->width() + 8);
        } else {
            EXPECT_EQ(first->width(), c.width);
            EXPECT_EQ(second->y(), first->height() + 10) << c.width;
        }
    }
}

// The tile's colour reaches the title for red; a tile made without a colour gets a dark title.
TEST_F(MemoControlsTest, OptionTileTitleIsRedOnlyForTheRedColour) {
    int taps = 0;
    MemoOptionTile red(
        QIcon(), QStringLiteral("মুছে ফেলুন"), QStringLiteral("স্থায়ীভাবে"), [&taps] { ++taps; },
        kitColor(memocolour::red));
    MemoOptionTile accent(QIcon(), QStringLiteral("কপি তৈরি"), QStringLiteral("নতুন"), nullptr);
    EXPECT_EQ(red.titleColour().rgb(), kitColor(memocolour::red).rgb());
    EXPECT_EQ(accent.titleColour().rgb(), kitColor(memocolour::dark).rgb());
    // The two tiles above are read for their colours and never tapped. The tap needs a tile placed
    // in the window, and the count of 1 comes from this one alone.
    auto* placed = kit.place(new MemoOptionTile(QIcon(), QStringLiteral("প্রিন্ট"),
                                                QStringLiteral("A4"), [&taps] { ++taps; }));
    tap(placed);
    EXPECT_EQ(taps, 1);
}

// Covers the three ways out of the dialog. Backing out through the navigator must complete the
// future with false and not leave it pending.
TEST_F(MemoControlsTest, TheConfirmationAnswersTrueOnlyForItsConfirmButton) {
    struct Case {
        const char* how;  // "ok", "cancel", "dismiss"
        bool expected;
    };
    for (const Case& c : {Case{"ok", true}, Case{"cancel", false}, Case{"dismiss", false}}) {
        // The fifth argument is the message that is read back below. The closing true marks the
        // action as destructive, which turns the confirm colour red.
        auto answer = confirmMemoAction(kit.page, QStringLiteral("মুছে ফেলুন"),
                                        QStringLiteral("মেমোটি মুছবেন?"), QStringLiteral("থাক"),
                                        QStringLiteral("আর ফেরত পাওয়া যাবে না।"), true);
        QWidget* dialog = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            dialog = framework::findByKey<MemoConfirmDialog>(kit.navigator, "memo-confirm-content");
            return dialog != nullptr;
        }));
        // The cast holds because the lookup above searched for this very type and stored the
        // result as a QWidget.
        auto* content = static_cast<MemoConfirmDialog*>(dialog);
        EXPECT_EQ(content->confirmColour().rgb(), kitColor(memocolour::red).rgb());
        EXPECT_EQ(framework::findByKey<KitText>(dialog, "memo-confirm-message")->text(),
                  QStringLiteral("আর ফেরত পাওয়া যাবে না।"));
        if (std::string(c.how) == "ok") {
            tap(content->confirmButton());
        } else if (std::string(c.how) == "cancel") {
            tap(content->cancelButton());
        } else {
            kit.navigator->maybePop();
        }
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); })) << c.how;
        EXPECT_EQ(answer.value(), c.expected) << c.how;
    }
}

// With the message and the destructive flag left out, the confirm colour is the accent, and the
// message widget is absent altogether, not merely empty.
TEST_F(MemoControlsTest, ANonDestructiveConfirmationUsesTheAccentAndHasNoMessage) {
    auto answer =
        confirmMemoAction(kit.page, QStringLiteral("নমুনা বসান"), QStringLiteral("বসাবেন?"));
    MemoConfirmDialog* dialog = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        dialog = framework::findByKey<MemoConfirmDialog>(kit.navigator, "memo-confirm-content");
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->confirmColour().rgb(), kitColor(memocolour::accent).rgb());
    EXPECT_EQ(framework::findByKey<KitText>(dialog, "memo-confirm-message"), nullptr);
    kit.navigator->maybePop();
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_FALSE(answer.value());
}

// The future holds an optional: the value passed on closing, or nullopt when the sheet is popped
// without one.
TEST_F(MemoControlsTest, TheSheetAnswersItsClosingValueOrNothing) {
    for (const bool choose : {true, false}) {
        auto answer = showMemoSheetFor<std::string>(kit.page, [](QWidget* parent) -> QWidget* {
            auto* tile = new MemoOptionTile(QIcon(), QStringLiteral("কপি"), QString(), nullptr,
                                            kitColor(memocolour::accent), parent);
            tile->setObjectName(QStringLiteral("sheet-tile"));
            // The tap handler is stored in the tile that it refers to. A QPointer turns null when
            // the tile is destroyed, so the handler cannot act on a dead widget.
            QPointer<QWidget> guard(tile);
            tile->setOnTap([guard] {
                // The value is built as a std::string, the type the sheet was opened for.
                if (guard) closeMemoSheet(guard, std::string("duplicate"));
            });
            return tile;
        });
        QWidget* tile = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            tile = framework::findByKey<QWidget>(kit.navigator, "sheet-tile");
            // The tile can exist before it is on screen, and the tap needs it visible.
            return tile && tile->isVisible();
        }));
        EXPECT_TRUE(framework::findByKey<QWidget>(kit.navigator, "memo-sheet-card"));
        if (choose) {
            tap(tile);
        } else {
            kit.navigator->maybePop();
        }
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_EQ(answer.value(), choose ? std::optional<std::string>("duplicate") : std::nullopt);
    }
}

}  // namespace
