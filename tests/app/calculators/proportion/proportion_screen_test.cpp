// The proportion split calculator offscreen: its starting values, the live split, validation,
// copying a share, the rows it adds and removes, the sample values and its tear-down.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>

#include "calculators/proportion/inline_calculator.h"
#include "calculators/proportion/install_proportion_calculator.h"
#include "calculators/proportion/proportion_calculator.h"
#include "framework/keys.h"
#include "framework/text_field.h"
#include "shell/kits/kit_label.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_counter.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"
#include "shell/registry/tool_registry.h"
#include "tests/app/shell/panels/kit_test_support.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;

namespace {

// The two messages a user can meet, compared both with proportionInputError and with the notice on
// the screen.
const QString kNoTotal = QStringLiteral("যত ভাগ করতে চান সেই মোট সংখ্যাটি লিখুন।");
const QString kNoAmounts = QStringLiteral("অন্তত একটি ঘরে বর্তমান পরিমাণ লিখুন।");
const QColor kSampleGrey(0x8B, 0x98, 0xAC);

// Puts the screen in a small window and keeps its state at hand. The helpers go through the
// widgets, as a user would, while tests reach into the state for values and for calls such as
// removeRow.
struct ScreenRig {
    KitWindow w{QSize(420, 800)};
    ProportionCalculatorScreen* screen = nullptr;
    ProportionCalculatorState* state = nullptr;
    ScreenRig() {
        screen = w.place(new ProportionCalculatorScreen(), true);
        state = screen->calculatorState();
    }
    // Looked up on each call, because rows are added and removed during a test and a kept pointer
    // could belong to a row that has gone. at() throws on an index past the end.
    ProportionRowView* row(std::size_t i) const { return state->rowViews().at(i); }
    // The share texts from the first row to the last, with "—" where a row has no share.
    QStringList shares() const {
        QStringList out;
        for (ProportionRowView* view : state->rowViews()) out << view->shareBox()->shownText();
        return out;
    }
    // Focus does more than direct the keys: while the samples are armed, focusing one of the
    // amount or total fields empties them all. The window has to be active first, or Qt would not
    // hand over the focus.
    void focus(NumberInputField* input) {
        w.window->activateWindow();
        input->field()->setFocus(Qt::OtherFocusReason);
        pumpTurns();
    }
    // Replaces what the field holds. The first use in a test also disarms the samples through
    // focus(), so the fields not typed into are left empty and not at their sample values.
    void type(NumberInputField* input, const QString& text) {
        focus(input);
        input->field()->selectAll();
        QTest::keyClicks(input->field(), text);
        pumpTurns();
    }
    NumberInputField* totalInput() const {
        return findByKey<BadgedInputRow>(screen, "proportion-total")->input();
    }
    // Samples differ from typed values only in the colour of their text, so the palette is what
    // tells them apart.
    bool mutedText(NumberInputField* input) const {
        return input->field()->palette().color(QPalette::Text) == kSampleGrey;
    }
};

// Opens the page's help and answers the sheet's title followed by its steps.
QStringList openHelp(KitWindow& w, QWidget* screen) {
    // A missing button or sheet gives an empty list, so the caller's comparison fails with a
    // readable difference and no null pointer is followed.
    auto* help = findByKey<QWidget>(screen, "tool-page-help");
    if (!help) return {};
    QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(10, 10));
    pumpTurns(8);
    auto* title = w.window->findChild<kit::KitLabel*>("how-to-title");
    if (!title) return {};
    QStringList out{title->text()};
    for (auto* label : w.window->findChildren<kit::KitLabel*>("how-to-step-text"))
        out << label->text();
    return out;
}

QStringList stepTextsOf(CalculationStepsCard* card) {
    QStringList out;
    for (KitText* text : card->body()->findChildren<KitText*>(QStringLiteral("steps-text")))
        out << text->text();
    return out;
}

TEST(ProportionSplitTest, MessageComesFromTheTotalFirstThenTheSum) {
    // A missing total wins whatever the sum is, so a wholly empty form asks for the total and not
    // for an amount.
    EXPECT_EQ(proportionInputError(std::nullopt, 0.0), kNoTotal);
    EXPECT_EQ(proportionInputError(std::nullopt, 5.0), kNoTotal);
    EXPECT_EQ(proportionInputError(100.0, 0.0), kNoAmounts);
    EXPECT_EQ(proportionInputError(100.0, -1.0), kNoAmounts);
    // Zero is a total like any other; only an absent one is an error. The sum, by contrast, must
    // be above zero.
    EXPECT_EQ(proportionInputError(0.0, 1.0), std::nullopt);
    EXPECT_EQ(proportionInputError(100.0, 0.5), std::nullopt);
}

TEST(ProportionSplitTest, ShareNeedsAmountTotalAndAPositiveSum) {
    // The share is amount × total ÷ sum, here 1 × 10 ÷ 3.
    EXPECT_DOUBLE_EQ(*proportionShare(1.0, 10.0, 3.0), 10.0 / 3.0);
    // An amount of zero has a share of zero, which is a value; a missing amount has none. The
    // screen can then show "০" for the one and "—" for the other.
    EXPECT_DOUBLE_EQ(*proportionShare(0.0, 10.0, 3.0), 0.0);
    EXPECT_EQ(proportionShare(std::nullopt, 10.0, 3.0), std::nullopt);
    EXPECT_EQ(proportionShare(1.0, std::nullopt, 3.0), std::nullopt);
    // The sum is the divisor, so at zero there is no share to give.
    EXPECT_EQ(proportionShare(1.0, 10.0, 0.0), std::nullopt);
}

TEST(ProportionScreenTest, OpensWithGreySamplesSplitThirtyTwentyFifty) {
    ScreenRig rig;
    EXPECT_EQ(rig.state->totalField().value(), QStringLiteral("১০০"));
    ASSERT_EQ(rig.state->rows().size(), 3u);
    EXPECT_EQ(rig.state->rows()[0].amount->value(), QStringLiteral("৩০"));
    EXPECT_EQ(rig.state->rows()[1].amount->value(), QStringLiteral("২০"));
    EXPECT_EQ(rig.state->rows()[2].amount->value(), QStringLiteral("৫০"));
    EXPECT_EQ(rig.state->expression().value(), QString());
    EXPECT_TRUE(rig.state->sampleSet().armed());
    // The total and the three amounts. The inline calculator's expression is not among them, so
    // using the calculator leaves the samples in place.
    EXPECT_EQ(rig.state->sampleSet().fields().size(), 4u);

    // The sample amounts add up to the sample total, so each share equals its own amount.
    EXPECT_EQ(rig.shares(), (QStringList{"৩০", "২০", "৫০"}));
    EXPECT_EQ(rig.row(0)->numberText(), QStringLiteral("১."));
    EXPECT_EQ(rig.row(2)->numberText(), QStringLiteral("৩."));
    EXPECT_TRUE(rig.row(2)->isLastRow());
    EXPECT_FALSE(rig.row(0)->isLastRow());
    EXPECT_TRUE(rig.mutedText(rig.totalInput()));
    for (ProportionRowView* view : rig.state->rowViews()) EXPECT_TRUE(rig.mutedText(view->input()));
    EXPECT_FALSE(rig.state->notice()->isVisibleTo(rig.screen));
    EXPECT_EQ(rig.state->sumLabel()->text(), QStringLiteral("মোট ১০০"));
    EXPECT_TRUE(rig.state->summary()->hasValue());
    EXPECT_EQ(rig.state->summary()->numberLine()->targetText(), QStringLiteral("১০০.০০০"));
    auto* steps = rig.state->steps();
    ASSERT_NE(steps, nullptr);
    EXPECT_FALSE(steps->isExpanded());
    EXPECT_EQ(steps->findChild<KitText*>(QStringLiteral("steps-title"))->text(),
              QStringLiteral("হিসাব কীভাবে হলো"));
    // The 100 in the first line is the sum of the amounts and the one in the second is the total.
    // They merely coincide for the samples; the live split test has 3 and 10 in these places.
    EXPECT_EQ(stepTextsOf(steps), (QStringList{"এখনকার সব পরিমাণ যোগ করলে হয় ১০০।",
                                               "প্রতিটি ঘরের জন্য: নিজের পরিমাণ ÷ মোট × ১০০",
                                               "এভাবে নতুন ভাগগুলো আগের অনুপাতেই থাকে।"}));
}

TEST(ProportionScreenTest, FocusingAnyStartingFieldEmptiesAllOfThemOnce) {
    ScreenRig rig;
    // A middle row is used on purpose: the total and the other rows must empty too, though they
    // never had the focus.
    rig.focus(rig.row(1)->input());
    EXPECT_FALSE(rig.state->sampleSet().armed());
    EXPECT_EQ(rig.state->totalField().value(), QString());
    for (const ProportionRow& row : rig.state->rows()) EXPECT_EQ(row.amount->value(), QString());
    EXPECT_FALSE(rig.mutedText(rig.totalInput()));
    EXPECT_FALSE(rig.mutedText(rig.row(0)->input()));
    EXPECT_TRUE(rig.state->notice()->isVisibleTo(rig.screen));
    // Total and amounts are both missing now, and the total is asked for first.
    EXPECT_EQ(rig.state->notice()->text(), kNoTotal);
    EXPECT_EQ(rig.shares(), (QStringList{"—", "—", "—"}));
    EXPECT_FALSE(rig.state->summary()->hasValue());
    EXPECT_EQ(rig.state->summary()->prompt()->text(), QStringLiteral("উপরের ঘরগুলো পূরণ করুন"));

    // Later focus changes leave typed values alone (the digit shown as the screen's numbers are).
    rig.type(rig.row(0)->input(), QStringLiteral("5"));
    rig.focus(rig.totalInput());
    EXPECT_EQ(rig.state->rows()[0].amount->value(), QStringLiteral("৫"));
}

TEST(ProportionScreenTest, SplitsLiveAndCopiesAShareInAsciiDigits) {
    ScreenRig rig;
    CalculationStepsCard* steps = rig.state->steps();
    // Opened before any typing, so that the checks below can tell a card that was updated from one
    // that was rebuilt and closed again.
    tap(steps->header());
    EXPECT_TRUE(steps->isExpanded());
    rig.type(rig.totalInput(), QStringLiteral("10"));
    rig.type(rig.row(0)->input(), QStringLiteral("1"));
    rig.type(rig.row(1)->input(), QStringLiteral("2"));
    // The sum is 1 + 2 = 3, so the shares are 10 ÷ 3 and 20 ÷ 3 at six decimals. The third row was
    // emptied with the samples: it adds nothing to the sum and has no share.
    EXPECT_EQ(rig.shares(), (QStringList{"৩.৩৩৩৩৩৩", "৬.৬৬৬৬৬৭", "—"}));
    EXPECT_EQ(rig.state->sumLabel()->text(), QStringLiteral("মোট ৩"));
    EXPECT_EQ(rig.state->summary()->numberLine()->targetText(), QStringLiteral("১০.০০০"));
    EXPECT_FALSE(rig.row(2)->shareBox()->tappable());
    // The explanation follows the numbers and stays open as the user left it.
    EXPECT_EQ(rig.state->steps(), steps);
    EXPECT_TRUE(steps->isExpanded());
    EXPECT_EQ(stepTextsOf(steps), (QStringList{"এখনকার সব পরিমাণ যোগ করলে হয় ৩।",
                                               "প্রতিটি ঘরের জন্য: নিজের পরিমাণ ÷ মোট × ১০",
                                               "এভাবে নতুন ভাগগুলো আগের অনুপাতেই থাকে।"}));

    QGuiApplication::clipboard()->clear();
    tap(rig.row(0)->shareBox());
    // The clipboard gets ASCII digits so that the number can be pasted elsewhere as a number,
    // while the message keeps the screen's Bengali digits.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("3.333333"));
    EXPECT_EQ(rig.w.messageText(), QStringLiteral("কপি হয়েছে — ৩.৩৩৩৩৩৩"));
}

TEST(ProportionScreenTest, EmptyOrZeroAmountsAskForAnAmount) {
    ScreenRig rig;
    rig.type(rig.totalInput(), QStringLiteral("50"));
    // One zero and two empty fields both count as nothing, so the sum is 0. Even the row that
    // holds a value shows no share, because a share needs a positive sum.
    rig.type(rig.row(0)->input(), QStringLiteral("0"));
    EXPECT_EQ(rig.state->notice()->text(), kNoAmounts);
    EXPECT_TRUE(rig.state->notice()->isVisibleTo(rig.screen));
    EXPECT_EQ(rig.shares(), (QStringList{"—", "—", "—"}));
    EXPECT_FALSE(rig.row(0)->shareBox()->tappable());
    EXPECT_FALSE(rig.state->summary()->hasValue());
}

// The message carries the error mark, an exclamation in a ring: along the ring's middle the bar
// stands in its upper half and the dot below it, with a gap between (an "i" has them the other
// way round).
TEST(ProportionScreenTest, TheMessageCarriesTheErrorOutlineMark) {
    ScreenRig rig;
    rig.type(rig.totalInput(), QStringLiteral("50"));
    rig.type(rig.row(0)->input(), QStringLiteral("0"));
    rig.type(rig.row(1)->input(), QStringLiteral("0"));
    rig.type(rig.row(2)->input(), QStringLiteral("0"));
    ASSERT_TRUE(rig.state->notice()->isVisibleTo(rig.screen));
    QLabel* icon = nullptr;
    // The notice holds several labels; the icon is the one with a picture, since a label that
    // shows text has a null pixmap.
    for (QLabel* label : rig.state->notice()->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) icon = label;
    }
    ASSERT_NE(icon, nullptr);
    // At 48 pixels one 24th of the mark is two pixels, whatever size the icon was drawn in.
    // Heights 10, 14 and 16 then fall on pixel rows 20, 28 and 32.
    const QImage mark =
        icon->pixmap().toImage().scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Looks at columns 23 to 25 and keeps the strongest alpha, so a stroke that smoothing has
    // shifted by a pixel still counts as ink.
    auto inkAt = [&mark](double y) {
        // The centre column and its neighbours, at a height in 24ths of the mark.
        int most = 0;
        for (int dx = -1; dx <= 1; ++dx)
            most = std::max(most, qAlpha(mark.pixel(24 + dx, static_cast<int>(y * 2))));
        return most > 128;
    };
    EXPECT_TRUE(inkAt(10)) << "the bar of the exclamation";
    EXPECT_FALSE(inkAt(14)) << "the gap between bar and dot";
    EXPECT_TRUE(inkAt(16)) << "the dot";
    // The mark is in the message's red: its most opaque pixel.
    const QImage shown = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Starts at alpha 0, so the first pixel with any ink replaces it. The most opaque pixel is the
    // one least blended at an edge, and a few steps of tolerance cover what rounding is left.
    QColor strongest(Qt::transparent);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y).alpha() > strongest.alpha())
                strongest = shown.pixelColor(x, y);
    EXPECT_GT(strongest.alpha(), 200);
    EXPECT_NEAR(strongest.red(), 0xDC, 6);
    EXPECT_NEAR(strongest.green(), 0x26, 6);
    EXPECT_NEAR(strongest.blue(), 0x26, 6);
}

TEST(ProportionScreenTest, BengaliDigitsWithADandaReadAsADecimal) {
    ScreenRig rig;
    // Disarms the samples without any focus change, so the values set next stand alone and the
    // third row is empty.
    rig.state->clearSamples();
    rig.state->totalField().setValue(QStringLiteral("২৫"));
    rig.state->rows()[0].amount->setValue(QStringLiteral("১২।৫"));
    rig.state->rows()[1].amount->setValue(QStringLiteral("12.5"));
    pumpTurns();
    // "১২।৫" and "12.5" both read as 12.5, so the sum is 25. With a total of 25 as well, each
    // share equals its amount.
    EXPECT_DOUBLE_EQ(rig.state->sum(), 25.0);
    EXPECT_EQ(rig.shares(), (QStringList{"১২.৫", "১২.৫", "—"}));
}

TEST(ProportionScreenTest, RemovingTheOnlyRowIsRefused) {
    ScreenRig rig;
    rig.state->clearSamples();
    // The last row is marked with a value so that it can be followed: it moves from index 2 to 1
    // and then to 0 as the rows before it are removed.
    rig.state->rows()[2].amount->setValue(QStringLiteral("8"));
    pumpTurns();
    tap(findByKey<QWidget>(rig.row(0), "row-remove"));
    ASSERT_EQ(rig.state->rows().size(), 2u);
    EXPECT_EQ(rig.state->rowViews().size(), 2u);
    // Numbers follow the place in the list, so the rows after a removed one are numbered again and
    // the last-row mark moves with them.
    EXPECT_EQ(rig.row(1)->numberText(), QStringLiteral("২."));
    EXPECT_TRUE(rig.row(1)->isLastRow());
    rig.state->removeRow(0);
    pumpTurns();
    ASSERT_EQ(rig.state->rows().size(), 1u);
    EXPECT_EQ(rig.state->rows()[0].amount->value(), QStringLiteral("8"));
    EXPECT_EQ(rig.row(0)->numberText(), QStringLiteral("১."));

    // The refusal must leave the row as it was: same count, same value, and a message that says
    // why.
    tap(findByKey<QWidget>(rig.row(0), "row-remove"));
    EXPECT_EQ(rig.state->rows().size(), 1u);
    EXPECT_EQ(rig.w.messageText(), QStringLiteral("অন্তত একটি ঘর থাকতে হবে"));
    EXPECT_EQ(rig.state->rows()[0].amount->value(), QStringLiteral("8"));
}

TEST(ProportionScreenTest, RowAddedWhileSamplesShowIsGreyButNotPartOfTheSamples) {
    ScreenRig rig;
    tap(findByKey<QWidget>(rig.screen, "proportion-add-row"));
    ASSERT_EQ(rig.state->rows().size(), 4u);
    ProportionRowView* added = rig.row(3);
    EXPECT_EQ(added->numberText(), QStringLiteral("৪."));
    EXPECT_TRUE(added->isLastRow());
    EXPECT_FALSE(rig.row(2)->isLastRow());
    // A new row takes the grey look while the samples show, but its field does not join the sample
    // set, as the value set further down proves.
    EXPECT_TRUE(rig.mutedText(added->input()));
    // The empty row counts 0 and shows no share; the others still split the samples.
    EXPECT_EQ(rig.shares(), (QStringList{"৩০", "২০", "৫০", "—"}));
    // The list glides to its end so that the new row is in view.
    auto* bar = rig.state->list()->verticalScrollBar();
    // The scroll is animated, so the end is waited for. Without maximum() > 0 the condition would
    // hold at once on a list that has nothing to scroll, as 0 equals 0.
    ASSERT_TRUE(pumpUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));

    // The new row gets a value while the samples are still armed, and it is then the one focused.
    // The four sample fields empty, the "৭" stays, and only the grey goes.
    rig.state->rows()[3].amount->setValue(QStringLiteral("৭"));
    pumpTurns();
    rig.focus(added->input());
    EXPECT_FALSE(rig.state->sampleSet().armed());
    EXPECT_EQ(rig.state->totalField().value(), QString());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.state->rows()[i].amount->value(), QString());
    EXPECT_EQ(rig.state->rows()[3].amount->value(), QStringLiteral("৭"));
    EXPECT_FALSE(rig.mutedText(added->input()));

    // A row added after the samples went is never emptied.
    rig.state->addRow();
    pumpTurns();
    // The samples are disarmed by now, so moving the focus to this row and away again must not
    // touch its value.
    rig.state->rows()[4].amount->setValue(QStringLiteral("3"));
    rig.focus(rig.row(4)->input());
    rig.focus(rig.totalInput());
    EXPECT_EQ(rig.state->rows()[4].amount->value(), QStringLiteral("3"));
}

// A starting row removed while the samples still show is gone with its field: the first focus
// afterwards empties the total and the starting rows that are left, and never reaches the field
// that went.
TEST(ProportionScreenTest, StartingRowRemovedWhileSamplesShowLeavesTheSamples) {
    ScreenRig rig;
    // Kept only to compare addresses. The row owns this controller and goes with it, so the
    // pointer must not be followed after the removal.
    const TextController* removed = rig.state->rows()[0].amount.get();
    tap(findByKey<QWidget>(rig.row(0), "row-remove"));
    ASSERT_EQ(rig.state->rows().size(), 2u);
    EXPECT_TRUE(rig.state->sampleSet().armed());
    // The set holds plain pointers to the fields. One left over from the removed row would be
    // written through when the samples are emptied.
    const auto& fields = rig.state->sampleSet().fields();
    EXPECT_EQ(std::count(fields.begin(), fields.end(), removed), 0)
        << "the samples still hold the field of the removed row";
    // The total and the two starting rows that remain.
    EXPECT_EQ(fields.size(), 3u);
    EXPECT_TRUE(rig.mutedText(rig.row(0)->input()));
    // The sum is now 20 + 50 = 70 against a total of 100: 2000 ÷ 70 is 28.571429 and 5000 ÷ 70 is
    // 71.428571.
    EXPECT_EQ(rig.shares(), (QStringList{"২৮.৫৭১৪২৯", "৭১.৪২৮৫৭১"}));

    rig.focus(rig.totalInput());
    EXPECT_FALSE(rig.state->sampleSet().armed());
    EXPECT_EQ(rig.state->totalField().value(), QString());
    for (const ProportionRow& row : rig.state->rows()) EXPECT_EQ(row.amount->value(), QString());
    EXPECT_EQ(rig.state->message(), kNoTotal);
}

TEST(ProportionScreenTest, InlineCalculatorWorksOnTheScreensExpression) {
    ScreenRig rig;
    InlineCalculator* calc = rig.state->calculator();
    ASSERT_NE(calc, nullptr);
    // Set on the screen's controller and read from the calculator, which shows that both work on
    // the same expression.
    rig.state->expression().setValue(QStringLiteral("54+52+69*5/8"));
    pumpTurns();
    EXPECT_EQ(calc->shownResult(), QStringLiteral("১৪৯.১২৫"));
    // The calculator's field is not a sample field: focusing it keeps the samples.
    rig.w.window->activateWindow();
    calc->field()->setFocus();
    pumpTurns();
    EXPECT_TRUE(rig.state->sampleSet().armed());
}

TEST(ProportionScreenTest, TearDownReleasesTheControllersAfterTheirFields) {
    ScreenRig rig;
    // An extra row makes the check cover a controller made after the start as well as the three
    // sample ones.
    rig.state->addRow();
    pumpTurns();
    // Taken before unmount() and read after it: tear-down disposes the controllers, but the state
    // still owns them, so the references stay valid while the screen lives.
    TextController& total = rig.state->totalField();
    TextController& expression = rig.state->expression();
    std::vector<TextController*> amounts;
    for (const ProportionRow& row : rig.state->rows()) amounts.push_back(row.amount.get());
    rig.screen->unmount();
    pumpTurns();
    EXPECT_TRUE(total.disposed());
    EXPECT_TRUE(expression.disposed());
    for (TextController* amount : amounts) EXPECT_TRUE(amount->disposed());
    // The state outlives its widgets here and has to drop its pointer to the page, which would
    // otherwise dangle.
    EXPECT_EQ(rig.state->page(), nullptr);
    EXPECT_EQ(rig.screen->findChild<NumberInputField*>(), nullptr);
}

TEST(ProportionScreenTest, HelpExplainsTheTool) {
    ScreenRig rig;
    // The first string is the sheet's title and the rest are its steps in order. The expression in
    // the last one is the same that other tests evaluate to 149.125.
    EXPECT_EQ(
        openHelp(rig.w, rig.screen),
        (QStringList{"এই টুল কী করে",
                     "কয়েকজনের কাছে এখন যত জমি আছে, সেই একই অনুপাতে নতুন একটি পরিমাণ ভাগ করে দেয়।",
                     "উপরে লিখুন নতুন করে যত ভাগ করতে চান।",
                     "নিচের ঘরগুলোতে এখনকার পরিমাণগুলো একটি একটি করে লিখুন।",
                     "প্রতিটি ঘরের ডান পাশে তার নতুন ভাগ দেখা যাবে। ঘরে চাপ দিলে সংখ্যাটি কপি হবে।",
                     "নিচের ইনলাইন ক্যালকুলেটরে যেকোনো সমীকরণ লিখলে (যেমন 54+52+69*5/8) সাথে সাথে ফল "
                     "দেখাবে।"}));
}

TEST(ProportionScreenTest, InstallRegistersTheScreenUnderItsSlug) {
    KitWindow w;
    // Registers the builder in the shared registry; the screen itself is made only when the
    // builder is called with a parent.
    installProportionCalculator();
    const ScreenBuilder builder = toolRegistry().builderFor("ratio-calculator");
    ASSERT_TRUE(static_cast<bool>(builder));
    QWidget* built = builder(w.page);
    EXPECT_NE(qobject_cast<ProportionCalculatorScreen*>(built), nullptr);
    EXPECT_EQ(built->parentWidget(), w.page);
    // Deleting a child takes it out of its parent's list, so the window does not delete it a
    // second time.
    delete built;
}

}  // namespace
