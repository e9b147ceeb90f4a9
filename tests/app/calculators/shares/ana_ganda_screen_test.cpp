// The ana-ganda converter screen offscreen: its starting values, the sample value of the total
// land, the co-sharer lists of the two modes, the 16-ana check, the decimal conversion, the copy
// action, the tool registry and the tear-down.
#include "calculators/shares/ana_ganda_screen.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QStackedWidget>

#include "calculators/shares/dag_share_screen.h"
#include "calculators/shares/explanation_card.h"
#include "calculators/shares/install_shares.h"
#include "shares_test_support.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/registry/tool_registry.h"

using namespace quillmark;
using namespace quillmark::calc;
using framework::findAllByKey;
using framework::findByKey;
using quillmark::testing::focusField;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;
using quillmark::testing::typeInto;

namespace {

// Fixture for one test. The members are initialised in the order they are declared, and that order
// matters: the window must exist before place() can put the page in it, and the page before
// calculator() can be asked for its state. Tests drive the page through widgets or through state
// and then read the other side.
struct Rig {
    Rig() : screen(w.place(new AnaGandaConverterPage(), true)), state(screen->calculator()) {}
    KitWindow w;
    AnaGandaConverterPage* screen;
    AnaGandaConverterPageState* state;

    // Collects the cards under the host by counting keys up from 0 until one is missing, so it
    // relies on numbering without gaps: with keys 0 and 1 present the search for 2 ends the loop
    // and two cards come back. It searches afresh on each call, so tests call it again after a
    // change instead of keeping old card pointers.
    std::vector<CoSharerCard*> cards(const char* hostKey) const {
        std::vector<CoSharerCard*> found;
        auto* host = findByKey<QWidget>(screen, hostKey);
        for (int i = 0;; ++i) {
            auto* card = findByKey<CoSharerCard>(host, QStringLiteral("co-sharer-card-%1").arg(i));
            if (!card) break;
            found.push_back(card);
        }
        return found;
    }
    // Reads one value per grid card. A missing grid gives an empty list, which then fails the
    // caller's comparison rather than crashing.
    QStringList gridValues(const char* gridKey) const {
        QStringList values;
        auto* grid = findByKey<TwoColumnGrid>(screen, gridKey);
        for (int i = 0; grid && grid->card(i); ++i) {
            // The value is taken to be the last KitText found in the card, so a text added after
            // it would be read in its place. A card needs at least one KitText for last() to be
            // valid.
            const QList<KitText*> texts = grid->card(i)->findChildren<KitText*>();
            values << texts.last()->text();
        }
        return values;
    }
    // The key must name a ScaledText in the current tree, as the result is used without a null
    // check; steps() has the same precondition.
    QString text(const char* key) const { return findByKey<ScaledText>(screen, key)->text(); }
    QStringList steps(const char* key) const {
        return findByKey<ExplanationCard>(screen, key)->steps();
    }
    // Picks `count` for `unit` in the card through its picker sheet.
    void pick(CoSharerCard* card, AnaUnit unit, int count) {
        // The ASSERT_ macros below return from this helper alone, which is why it must return
        // void. A failed pick is recorded, but the calling test still runs on.
        tap(card->shareInput()->tile(unit)->box());
        // Looks the cell up anew on each call, because it comes and goes with the sheet, and
        // searches from the window, since the sheet need not be a child of the screen.
        auto cell = [&] {
            return findByKey<PressableCard>(w.window.get(),
                                            QStringLiteral("ana-pick-%1").arg(count));
        };
        ASSERT_TRUE(pumpUntil([&] { return cell() != nullptr; }));
        tap(cell());
        // Waits for the sheet to go. Otherwise a following pick could find a cell of the old sheet
        // and tap that one.
        ASSERT_TRUE(pumpUntil([&] { return cell() == nullptr; }));
        pumpTurns();
    }
};

std::vector<QString> names(const std::vector<std::unique_ptr<ShareOwnerRow>>& rows) {
    std::vector<QString> out;
    for (const auto& row : rows) out.push_back(row->name->value());
    return out;
}

// Checks the state first and then the first frame, so a failure shows whether the starting data or
// its display is off.
TEST(AnaGandaScreenTest, StartsFromItsStartingValues) {
    Rig r;
    AnaGandaConverterPageState& s = *r.state;
    EXPECT_EQ(s.mode(), 0);
    EXPECT_EQ(s.totalLand().value(), QStringLiteral("১০০"));
    EXPECT_EQ(s.unit(), QStringLiteral("শতক"));
    EXPECT_EQ(names(s.rows(0)),
              (std::vector<QString>{QStringLiteral("শরিক ১"), QStringLiteral("শরিক ২")}));
    EXPECT_EQ(s.rows(0)[0]->share, (AnaGandaShare{8, 0, 0, 0, 0}));
    // The distribution sample deliberately does not add up to 16 ana: 8 ana is 38400 til and 4 ana
    // 10 ganda is 4 × 4800 + 10 × 240 = 21600, together 60000 of 76800.
    EXPECT_EQ(s.rows(0)[1]->share, (AnaGandaShare{4, 10, 0, 0, 0}));
    EXPECT_EQ(names(s.rows(1)),
              (std::vector<QString>{QStringLiteral("শরিক ১"), QStringLiteral("শরিক ২")}));
    // The check rows are a separate list, and their 8 + 8 ana make exactly the whole, so check
    // mode opens with a matching verdict.
    EXPECT_EQ(s.rows(1)[0]->share, (AnaGandaShare{8, 0, 0, 0, 0}));
    EXPECT_EQ(s.rows(1)[1]->share, (AnaGandaShare{8, 0, 0, 0, 0}));
    EXPECT_TRUE(s.surveyKind().isEmpty());
    EXPECT_TRUE(s.customSurvey().value().isEmpty());
    EXPECT_TRUE(s.khatian().value().isEmpty());
    EXPECT_TRUE(s.mouza().value().isEmpty());
    EXPECT_FALSE(s.surveyInfoOpen());
    EXPECT_FALSE(s.legendOpen());
    EXPECT_EQ(s.decimal().value(), QStringLiteral("০.২৫"));
    // Armed means the total still holds the sample value, which the first focus will clear.
    EXPECT_TRUE(s.sampleArmed());

    // What the first frame shows for them.
    auto* header = findByKey<KitText>(r.screen, "tool-header-title");
    EXPECT_EQ(header->text(), QStringLiteral("আনা-গন্ডা কনভার্টার"));
    auto* mode = findByKey<SegmentedChoice>(r.screen, "ana-mode");
    EXPECT_EQ(mode->labels(),
              (QStringList{QStringLiteral("জমি বন্টন"), QStringLiteral("খতিয়ান যাচাই"),
                           QStringLiteral("দশমিক থেকে")}));
    auto cards = r.cards("ana-dist-cards");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->leftValue(), QStringLiteral("৫০.০০০ শতক"));
    // 21600 / 76800 = 0.28125, so of a total of 100 this sharer gets 28.125, and the percentage
    // has the same digits.
    EXPECT_EQ(cards[1]->leftValue(), QStringLiteral("২৮.১২৫ শতক"));
    EXPECT_EQ(cards[1]->rightValue(), QStringLiteral("২৮.১২৫%"));
    // The sums over both cards: 60000 / 76800 = 0.78125, shown as 78.125 of the land and, cut to
    // three decimals, as a fraction of 0.781.
    EXPECT_EQ(r.gridValues("ana-dist-grid"),
              (QStringList{QStringLiteral("৭৮.১২৫ শতক"), QStringLiteral("০.৭৮১ অংশ")}));
    auto* total = findByKey<BadgedInputRow>(r.screen, "ana-total-land");
    EXPECT_EQ(total->input()->text(), QStringLiteral("১০০"));
    EXPECT_TRUE(findByKey<QWidget>(r.screen, "ana-mode-0")->isVisible());
}

TEST(AnaGandaScreenTest, FirstTapEmptiesTheSampleTotalOnlyOnce) {
    Rig r;
    auto* total = findByKey<BadgedInputRow>(r.screen, "ana-total-land");
    ASSERT_TRUE(focusField(r.w, total->input()->field()));
    // Clearing the sample also disarms it, and it is this flag that keeps a later focus from
    // emptying the field again.
    ASSERT_TRUE(pumpUntil([&] { return !r.state->sampleArmed(); }));
    EXPECT_TRUE(r.state->totalLand().value().isEmpty());
    pumpTurns();
    // With no total every card shows zero land in the unit.
    for (CoSharerCard* card : r.cards("ana-dist-cards"))
        EXPECT_EQ(card->leftValue(), QStringLiteral("০.০০০ শতক"));
    typeInto(total->input()->field(), QStringLiteral("২০০"));
    // The first sharer holds 8 of 16 ana, so half of the typed 200.
    EXPECT_EQ(r.cards("ana-dist-cards")[0]->leftValue(), QStringLiteral("১০০.০০০ শতক"));
    // A later focus keeps what was typed.
    total->input()->field()->clearFocus();
    // Lets the loss of focus take effect, so that the next call is a real second focus.
    pumpTurns();
    ASSERT_TRUE(focusField(r.w, total->input()->field()));
    EXPECT_EQ(r.state->totalLand().value(), QStringLiteral("২০০"));
}

TEST(AnaGandaScreenTest, UnitIsALabelOnlyAndChangesEveryLandAmount) {
    Rig r;
    // Chips count from 0, so this is the second unit.
    tap(findByKey<ChoiceChipRow>(r.screen, "ana-unit-chips")->chip(1));
    pumpTurns();
    EXPECT_EQ(r.state->unit(), QStringLiteral("একর"));
    // The number stays 50.000 while the unit name changes: nothing is converted between units.
    EXPECT_EQ(r.cards("ana-dist-cards")[0]->leftValue(), QStringLiteral("৫০.০০০ একর"));
    EXPECT_EQ(r.gridValues("ana-dist-grid").at(0), QStringLiteral("৭৮.১২৫ একর"));
    // Searched inside the total-land row, so that a suffix with the same key in another input
    // cannot match.
    auto* suffix =
        findByKey<QLabel>(findByKey<QWidget>(r.screen, "ana-total-land"), "number-suffix");
    EXPECT_EQ(suffix->text(), QStringLiteral("একর"));
}

TEST(AnaGandaScreenTest, RowsAreAddedAndRemovedPerModeAndTheLastCannotGo) {
    Rig r;
    tap(findByKey<QWidget>(r.screen, "ana-dist-add"));
    pumpTurns();
    ASSERT_EQ(r.state->rows(0).size(), 3u);
    // A new row is named after the new row count: two rows were there, so this is number 3, and
    // its share starts at zero.
    EXPECT_EQ(r.state->rows(0)[2]->name->value(), QStringLiteral("শরিক ৩"));
    EXPECT_TRUE(r.state->rows(0)[2]->share.isZero());
    EXPECT_EQ(r.state->rows(1).size(), 2u);  // the check rows stay apart
    auto cards = r.cards("ana-dist-cards");
    ASSERT_EQ(cards.size(), 3u);

    // Remove the first: the new numbering is by count, so names can repeat.
    tap(cards[0]->removeButton());
    pumpTurns();
    ASSERT_EQ(r.state->rows(0).size(), 2u);
    tap(findByKey<QWidget>(r.screen, "ana-dist-add"));
    pumpTurns();
    // After the removal the rows are 2 and 3. The count is two again, so the next row is named 3 a
    // second time.
    EXPECT_EQ(names(r.state->rows(0)),
              (std::vector<QString>{QStringLiteral("শরিক ২"), QStringLiteral("শরিক ৩"),
                                    QStringLiteral("শরিক ৩")}));
    // Down to one: no remove action.
    tap(r.cards("ana-dist-cards")[0]->removeButton());
    pumpTurns();
    tap(r.cards("ana-dist-cards")[0]->removeButton());
    pumpTurns();
    ASSERT_EQ(r.state->rows(0).size(), 1u);
    EXPECT_EQ(r.cards("ana-dist-cards")[0]->removeButton(), nullptr);
    // Calls the state directly, past the missing button, to show that removeRow() itself also
    // refuses to take the last row.
    r.state->removeRow(0, 0);
    pumpTurns();
    EXPECT_EQ(r.state->rows(0).size(), 1u);
}

TEST(AnaGandaScreenTest, ModeChangeKeepsEachModesRowsAndFields) {
    Rig r;
    tap(findByKey<QWidget>(r.screen, "ana-dist-add"));
    // Changes the mode through the state here and by a tap further down, so both ways in are
    // covered.
    r.state->setMode(2);
    pumpTurns();
    EXPECT_TRUE(findByKey<QWidget>(r.screen, "ana-mode-2")->isVisible());
    auto* decimal = findByKey<BadgedInputRow>(r.screen, "ana-decimal");
    // Removes the sample 0.25 first, so that the field ends up holding just the typed 0.5.
    decimal->input()->field()->clear();
    typeInto(decimal->input()->field(), QStringLiteral("০.৫"));
    // The middle segment of the mode choice is the check.
    tap(findByKey<SegmentedChoice>(r.screen, "ana-mode"));
    // The tap lands in the middle of the whole control, and with three segments that is index 1.
    ASSERT_TRUE(pumpUntil([&] { return r.state->mode() == 1; }));
    pumpTurns();
    EXPECT_TRUE(findByKey<QWidget>(r.screen, "ana-mode-1")->isVisible());
    EXPECT_EQ(r.state->rows(1).size(), 2u);
    EXPECT_EQ(r.cards("ana-check-cards").size(), 2u);
    r.state->setMode(0);
    pumpTurns();
    EXPECT_EQ(r.state->rows(0).size(), 3u);
    EXPECT_EQ(r.state->decimal().value(), QStringLiteral("০.৫"));
    // The total field was never focused in this test, so its sample value is still there.
    EXPECT_EQ(r.state->totalLand().value(), QStringLiteral("১০০"));
}

TEST(AnaGandaScreenTest, CheckModeVerdictSumAndStepsAgree) {
    Rig r;
    r.state->setMode(1);
    pumpTurns();
    auto* notice = findByKey<NoticeBox>(r.screen, "sixteen-ana-notice");
    EXPECT_EQ(notice->text(), QStringLiteral("ঠিক আছে — সবার অংশ মিলে পুরো ১৬ আনা হয়েছে।"));
    EXPECT_EQ(r.text("ana-check-sum-full"), QStringLiteral("১৬ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল"));
    EXPECT_EQ(r.text("ana-check-sum-symbol"), QStringLiteral("সাঙ্কেতিক রূপ — ১ (সম্পূর্ণ)"));
    EXPECT_EQ(r.text("ana-check-sum-fraction"), QStringLiteral("অংশ ১.০০০"));
    // The third step carries the verdict, and it has to agree with the notice above.
    EXPECT_EQ(r.steps("ana-check-steps").at(2),
              QStringLiteral("ঠিক ৭৬,৮০০ তিল হয়েছে, অর্থাৎ খতিয়ান মিলেছে।"));

    // 8 ana and 7 ana 19 ganda: 240 til short.
    auto cards = r.cards("ana-check-cards");
    r.pick(cards[1], AnaUnit::ana, 7);
    // The cards are looked up again, since the first pick may have replaced them. Between the
    // picks the share is 7 ana 0 ganda, because each pick sets a single unit.
    r.pick(r.cards("ana-check-cards")[1], AnaUnit::ganda, 19);
    EXPECT_EQ(r.state->rows(1)[1]->share, (AnaGandaShare{7, 19, 0, 0, 0}));
    // 38400 + 7 × 4800 + 19 × 240 = 76560, which is 240 til or one ganda short; the notice below
    // gives the same gap in units.
    EXPECT_EQ(r.state->checkSumTil(), 76800 - 240);
    notice = findByKey<NoticeBox>(r.screen, "sixteen-ana-notice");
    EXPECT_EQ(
        notice->text(),
        QStringLiteral("১৬ আনা এখনো পূর্ণ হয়নি। আরও ০ আনা ১ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল বাকি আছে।"));
    // The whole is written with a grouping comma, but the computed sum and the difference are
    // plain digits.
    EXPECT_EQ(
        r.steps("ana-check-steps"),
        (QStringList{QStringLiteral("পুরো খতিয়ান = ১৬ আনা = ৭৬,৮০০ তিল।"),
                     QStringLiteral("সবার অংশ তিলে এনে যোগ করা হয়েছে — মোট ৭৬৫৬০ তিল।"),
                     QStringLiteral("৭৬,৮০০ তিলের চেয়ে ২৪০ তিল কম হয়েছে — কারও অংশ বাদ পড়েছে।")}));
    // In check mode the left value is the symbol form of the share, not a land amount as on the
    // distribution cards.
    EXPECT_EQ(r.cards("ana-check-cards")[1]->leftValue(), QStringLiteral("৷৶ ১৯ গণ্ডা"));

    // Over the whole.
    r.pick(r.cards("ana-check-cards")[1], AnaUnit::ana, 9);
    // The verdict is read from the balance property here, so this check does not depend on the
    // wording of the notice.
    EXPECT_EQ(findByKey<NoticeBox>(r.screen, "sixteen-ana-notice")->property("balance").toInt(),
              static_cast<int>(SixteenAnaBalance::over));
    // The 19 ganda from before are still set, so the second share is 9 × 4800 + 19 × 240 = 47760
    // til. With the first 38400 that makes 86160, which is 9360 over.
    EXPECT_EQ(r.steps("ana-check-steps").at(2),
              QStringLiteral("৭৬,৮০০ তিলের চেয়ে ৯৩৬০ তিল বেশি হয়েছে — কারও অংশ বেশি লেখা আছে।"));
    // The distribution rows never saw these changes.
    EXPECT_EQ(r.state->rows(0)[1]->share, (AnaGandaShare{4, 10, 0, 0, 0}));
}

TEST(AnaGandaScreenTest, SurveyCardOpensAndTheCustomNameOnlyForOtherSurveys) {
    Rig r;
    r.state->setMode(1);
    pumpTurns();
    // The body exists while the card is closed and is merely hidden, so the same pointer can be
    // checked again after the tap.
    auto* body = findByKey<QWidget>(r.screen, "ana-survey-body");
    EXPECT_FALSE(body->isVisible());
    tap(findByKey<QWidget>(r.screen, "ana-survey-header"));
    pumpTurns();
    EXPECT_TRUE(r.state->surveyInfoOpen());
    EXPECT_TRUE(body->isVisible());
    auto* survey = findByKey<QComboBox>(r.screen, "ana-survey");
    // The ten entries include the prompt at index 0, which stands for no choice.
    ASSERT_EQ(survey->count(), 10);
    EXPECT_EQ(survey->itemText(0), QStringLiteral("নির্বাচন করুন"));
    auto* custom = findByKey<QWidget>(r.screen, "ana-custom-survey");
    EXPECT_FALSE(custom->isVisible());
    r.state->setSurveyKind(QStringLiteral("BS"));
    pumpTurns();
    EXPECT_EQ(survey->currentText(), QStringLiteral("BS"));
    EXPECT_FALSE(custom->isVisible());
    // For a named survey reportedSurvey() is the chosen kind. With the "other" entry it is the
    // text typed in the custom field, as checked further down.
    EXPECT_EQ(r.state->reportedSurvey(), QStringLiteral("BS"));
    r.state->setSurveyKind(QStringLiteral("অন্যান্য"));
    pumpTurns();
    EXPECT_TRUE(custom->isVisible());
    typeInto(findByKey<TextAreaField>(r.screen, "ana-custom-survey")->field(),
             QStringLiteral("খাস জরিপ"));
    EXPECT_EQ(r.state->reportedSurvey(), QStringLiteral("খাস জরিপ"));
    typeInto(findByKey<TextAreaField>(r.screen, "ana-khatian")->field(), QStringLiteral("১২৩"));
    EXPECT_EQ(r.state->khatian().value(), QStringLiteral("১২৩"));
}

// One row of the decimal table: the text typed, then the expected texts of the page. They are
// UTF-8 bytes and must be turned into QString with fromUtf8() before comparing.
struct DecimalScreenCase {
    const char* typed;
    const char* full;
    const char* symbol;
    const char* til;
    const char* modern;
    const char* step;
};

class AnaGandaDecimalTest : public ::testing::TestWithParam<DecimalScreenCase> {};

TEST_P(AnaGandaDecimalTest, DecimalBecomesAnaGanda) {
    const DecimalScreenCase& c = GetParam();
    Rig r;
    r.state->setMode(2);
    pumpTurns();
    auto* field = findByKey<BadgedInputRow>(r.screen, "ana-decimal")->input()->field();
    // Empties the field by keyboard before typing. This matters most for the row with empty input:
    // nothing is typed there, so without the Backspace the sample 0.25 would remain and be
    // converted.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    typeInto(field, QString::fromUtf8(c.typed));
    pumpTurns();
    EXPECT_EQ(r.text("ana-decimal-full"), QString::fromUtf8(c.full));
    EXPECT_EQ(r.text("ana-decimal-symbol"), QString::fromUtf8(c.symbol));
    // The first card is the til count, the second the share of 1,000 parts. The second comes from
    // the typed decimal, not from the rounded til: 0.3333 gives 333.300, while 25597 / 76800 would
    // give 333.294.
    EXPECT_EQ(r.gridValues("ana-decimal-grid"),
              (QStringList{QString::fromUtf8(c.til), QString::fromUtf8(c.modern)}));
    EXPECT_EQ(r.steps("ana-decimal-steps").at(1), QString::fromUtf8(c.step));
}

// Traced for 0.3333: × 76,800 is 25597.44, rounded to 25597 til, which splits into 5 ana (24000),
// 6 ganda (1440), 2 kora (120), 1 kranti (20) and 17 til. The other rows cover an exact quarter, a
// share above the whole, empty input counted as 0, and exactly the whole with its own symbol.
// Latin digits are accepted as input but shown as Bengali ones.
INSTANTIATE_TEST_SUITE_P(
    Table, AnaGandaDecimalTest,
    ::testing::Values(DecimalScreenCase{"০.২৫", "৪ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "৷", "১৯২০০",
                                        "২৫০.০০০ অংশ", "আপনার অংশ ০.২৫ × ৭৬,৮০০ = ১৯২০০ তিল।"},
                      DecimalScreenCase{"০.৩৩৩৩", "৫ আনা ৬ গণ্ডা ২ কড়া ১ ক্রান্তি ১৭ তিল",
                                        "৷৴ ৬ গণ্ডা ৷৷ ৴ ১৭ তিল", "২৫৫৯৭", "৩৩৩.৩০০ অংশ",
                                        "আপনার অংশ ০.৩৩৩৩ × ৭৬,৮০০ = ২৫৫৯৭ তিল।"},
                      DecimalScreenCase{"2", "৩২ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "৩২", "১৫৩৬০০",
                                        "২,০০০.০০০ অংশ", "আপনার অংশ ২ × ৭৬,৮০০ = ১৫৩৬০০ তিল।"},
                      DecimalScreenCase{"", "০ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "০", "০",
                                        "০.০০০ অংশ", "আপনার অংশ ০ × ৭৬,৮০০ = ০ তিল।"},
                      DecimalScreenCase{"1", "১৬ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "১ (সম্পূর্ণ)",
                                        "৭৬৮০০", "১,০০০.০০০ অংশ",
                                        "আপনার অংশ ১ × ৭৬,৮০০ = ৭৬৮০০ তিল।"}));

TEST(AnaGandaScreenTest, CopyPutsTheFullTextOnTheClipboard) {
    Rig r;
    r.state->setMode(2);
    pumpTurns();
    // Emptied first, so that text left from an earlier test cannot make this one pass.
    QGuiApplication::clipboard()->clear();
    tap(findByKey<QWidget>(r.screen, "ana-decimal-copy"));
    // The expected text is the full form of the sample 0.25, since nothing was typed.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("৪ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল"));
    // The message may appear some event turns after the tap, so it is waited for, unlike the
    // clipboard, which is read at once.
    ASSERT_TRUE(pumpUntil([&] { return !r.w.messageText().isEmpty(); }));
    EXPECT_EQ(r.w.messageText(), QStringLiteral("কপি হয়েছে"));
}

TEST(AnaGandaScreenTest, LegendToggleFlipsTheFlagAndTheGuide) {
    Rig r;
    auto* guide = findByKey<AnaSymbolGuide>(r.screen, "ana-symbol-guide");
    tap(guide->header());
    pumpTurns();
    // Both are checked after each tap, as the flag lives in the state and the expansion in the
    // widget, and the two must not drift apart.
    EXPECT_TRUE(r.state->legendOpen());
    EXPECT_TRUE(guide->expanded());
    tap(guide->header());
    pumpTurns();
    EXPECT_FALSE(r.state->legendOpen());
    EXPECT_FALSE(guide->expanded());
}

TEST(AnaGandaScreenTest, HelpOpensTheGuideSheet) {
    Rig r;
    tap(findByKey<QWidget>(r.screen, "tool-page-help"));
    // Two routes are the page itself and the sheet on top of it.
    ASSERT_TRUE(pumpUntil([&] { return r.w.navigator->routeCount() == 2; }));
}

TEST(AnaGandaScreenTest, TearDownOnlyReleases) {
    Rig r;
    // This reference is used again after unmount(), so the state and its controllers have to
    // outlive the unmounting. The listeners must be there beforehand, or the later check for none
    // would prove nothing.
    TextController& total = r.state->totalLand();
    EXPECT_TRUE(total.hasListeners());
    r.screen->unmount();
    EXPECT_FALSE(r.screen->isMounted());
    // The widgets that listened to the fields are gone; the values stay as they were.
    EXPECT_FALSE(total.hasListeners());
    EXPECT_FALSE(r.state->rows(0)[0]->name->hasListeners());
    EXPECT_EQ(total.value(), QStringLiteral("১০০"));
}

TEST(AnaGandaScreenTest, TheRegistryOpensBothCalculators) {
    // Must run before the lookups below, which expect both builders to be registered.
    installShares();
    KitWindow w;
    ScreenBuilder ana = toolRegistry().builderFor("ana-gonda");
    ScreenBuilder dag = toolRegistry().builderFor("dag-portion");
    // Stops the test before an empty builder would be called.
    ASSERT_TRUE(ana);
    ASSERT_TRUE(dag);
    QWidget* built = ana(w.page);
    EXPECT_NE(qobject_cast<AnaGandaConverterPage*>(built), nullptr);
    // The builder has to parent the page to the widget it is given.
    EXPECT_EQ(built->parentWidget(), w.page);
    // Deleting a child widget also takes it out of its parent, so the window will not delete it a
    // second time.
    delete built;
    built = dag(w.page);
    EXPECT_NE(qobject_cast<DagSharePage*>(built), nullptr);
    EXPECT_EQ(built->objectName(), QStringLiteral("dag-share-screen"));
    delete built;
}

}  // namespace
