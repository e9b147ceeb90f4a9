// The tofsil distribution screen offscreen: its three empty owners at the start, typing and the
// shares in both forms, the total, copying a share, adding and removing owners, the report's
// refusal without land, and the report pages drawn from a distribution.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "calculators/hissa/amount_rows.h"
#include "calculators/hissa/install_hissa.h"
#include "calculators/hissa/tofsil_division_screen.h"
#include "calculators/hissa/tofsil_report.h"
#include "calculators/shares/explanation_card.h"
#include "framework/text_field.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_page.h"
#include "shell/registry/tool_registry.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/toolkit/framework/typing.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::embedding::EncodableMap;
using quillmark::embedding::EncodableValue;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;
using quillmark::testing::typeInto;

namespace {

// Places the screen in a test window and drives it as a user would, by typing and tapping. The
// tests then compare what the widgets show with what the calculator state holds.
class TofsilScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = window.place(new TofsilDivisionScreen(), true);
        state = screen->calculator();
        ASSERT_NE(state, nullptr);
        pumpTurns();
    }

    // Looks the card up anew on each call, because the index in the key is the card's present
    // position and not its owner. Once the first owner is removed, owner(0) is the one that
    // followed.
    TofsilOwnerCard* owner(int index) const {
        return findByKey<TofsilOwnerCard>(screen,
                                          QStringLiteral("tofsil-owner-") + QString::number(index));
    }
    // Fills the cards from the first one on. A shorter list leaves the remaining owners as they
    // were; the list must not be longer than the number of cards.
    void typeAmounts(const QStringList& amounts) {
        for (int i = 0; i < amounts.size(); ++i)
            typeInto(owner(i)->amountField()->field(), amounts[i]);
    }
    // Goes through the state's own cards and not through keys, so comparing the list also checks
    // the number of owners and their order.
    QStringList shownShares() const {
        QStringList texts;
        for (TofsilOwnerCard* card : state->ownerCards())
            texts.append(card->resultBox()->shownText());
        return texts;
    }
    QString keyedText(const char* key) const {
        return findByKey<KitText>(screen, QString::fromLatin1(key))->text();
    }
    SummaryTile* summary() const { return findByKey<SummaryTile>(screen, "tofsil-summary"); }

    KitWindow window;
    // Plain pointers into the window's content, set in SetUp; the fixture does not delete them.
    TofsilDivisionScreen* screen = nullptr;
    TofsilDivisionState* state = nullptr;
};

TEST_F(TofsilScreenTest, StartsWithThreeEmptyOwnersInThousands) {
    EXPECT_TRUE(state->base1000());
    ASSERT_EQ(state->ownerCount(), 3u);
    for (const TofsilOwnerInput& input : state->ownerInputs()) {
        EXPECT_TRUE(input.name.isEmpty());
        EXPECT_TRUE(input.amount.isEmpty());
    }
    EXPECT_EQ(findByKey<SegmentedChoice>(screen, "tofsil-form-choice")->selected(), 0);
    EXPECT_EQ(keyedText("tofsil-base-value"), QStringLiteral("১০০০"));
    EXPECT_EQ(keyedText("tofsil-total-label"), QStringLiteral("মোট ০"));
    EXPECT_FALSE(summary()->hasValue());
    EXPECT_EQ(summary()->prompt()->text(), QStringLiteral("মালিকদের জমির পরিমাণ লিখুন"));
    // Indexes start at 0 and badges at 1, so the card at index 2 shows ৩.
    EXPECT_EQ(owner(2)->badgeText(), QStringLiteral("৩"));
    EXPECT_EQ(shownShares(),
              (QStringList{QStringLiteral("০"), QStringLiteral("০"), QStringLiteral("০")}));
    // The box shows ০ although it has no result, so the shown text alone does not tell whether
    // there is a share to copy.
    EXPECT_FALSE(owner(0)->resultBox()->hasResult());
}

TEST_F(TofsilScreenTest, SharesInBothFormsAndTheTotal) {
    // Latin and Bengali digits are mixed on purpose and must add up to 60. The shares are 10/60 ×
    // 1000 = 166.67, shown as 167, then 333.33 as 333, and 500.
    typeAmounts({QStringLiteral("10"), QStringLiteral("২০"), QStringLiteral("30")});
    EXPECT_EQ(shownShares(),
              (QStringList{QStringLiteral("১৬৭"), QStringLiteral("৩৩৩"), QStringLiteral("৫০০")}));
    EXPECT_EQ(keyedText("tofsil-total-label"), QStringLiteral("মোট ৬০"));
    EXPECT_TRUE(summary()->hasValue());
    EXPECT_EQ(summary()->numberLine()->targetText(), QStringLiteral("৬০"));

    auto* choice = findByKey<SegmentedChoice>(screen, "tofsil-form-choice");
    // The centre plus a quarter of the width lies at three quarters of the control, the middle of
    // the second of two equal segments.
    const QPoint second = choice->rect().center() + QPoint(choice->width() / 4, 0);
    QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, second);
    pumpTurns();
    // The switch computes again from the amounts already typed: 10 of 60 is now 0.1667, shown as
    // ০.১৬৭.
    EXPECT_FALSE(state->base1000());
    EXPECT_EQ(shownShares(), (QStringList{QStringLiteral("০.১৬৭"), QStringLiteral("০.৩৩৩"),
                                          QStringLiteral("০.৫০০")}));
    EXPECT_EQ(keyedText("tofsil-base-value"), QStringLiteral("১.০০০"));
    EXPECT_EQ(keyedText("tofsil-form-note"),
              QStringLiteral("খতিয়ানে যেভাবে লেখা থাকে — মোট অংশ ১ ধরা হয়, ফল ৩ দশমিকে।"));
    const auto* steps = findByKey<calc::ExplanationCard>(screen, "tofsil-steps");
    EXPECT_EQ(steps->steps()[1], QStringLiteral("নির্ণেয় অংশ = (মালিকের জমি ÷ মোট জমি) × ১.০০০।"));
}

// A total that is not whole is shown with three decimals in both the label and the summary, while
// the whole total of 60 above has none.
TEST_F(TofsilScreenTest, FractionalTotalShowsThreeDecimals) {
    typeAmounts({QStringLiteral("12.5")});
    EXPECT_EQ(keyedText("tofsil-total-label"), QStringLiteral("মোট ১২.৫০০"));
    EXPECT_EQ(summary()->numberLine()->targetText(), QStringLiteral("১২.৫০০"));
}

TEST_F(TofsilScreenTest, ShareBoxCopiesTheShareAsComputed) {
    // A known text goes in first, so that a clipboard left alone can be told from one that was
    // written.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    typeAmounts({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0")});
    // The owner with 0 has no result: a tap does nothing.
    tap(owner(2)->resultBox());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    tap(owner(0)->resultBox());
    // The box shows Bengali digits, but the copied text has the Latin digits of the computed
    // share: 1 of 3 is 333.33, rounded to 333.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("333"));
    EXPECT_EQ(window.messageText(), QStringLiteral("কপি হয়েছে — 333"));
}

TEST_F(TofsilScreenTest, AddingAndRemovingOwners) {
    tap(findByKey<ToolSecondaryButton>(screen, "tofsil-add-owner"));
    ASSERT_EQ(state->ownerCount(), 4u);
    // The new owner is scrolled into view.
    QScrollBar* bar = state->list()->verticalScrollBar();
    pumpTurns(8);
    // Without this check the next comparison would also hold for a list that fits the window,
    // where both values are 0.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(owner(3)->badgeText(), QStringLiteral("৪"));
    typeInto(owner(3)->nameField()->field(), QStringLiteral("করিম"));
    typeInto(owner(3)->amountField()->field(), QStringLiteral("5"));

    // Each removal moves the others up, so the same index removes the first three of four owners.
    // The one added last remains at index 0, with its name and a new badge.
    tap(owner(0)->removeButton());
    tap(owner(0)->removeButton());
    tap(owner(0)->removeButton());
    pumpTurns();
    ASSERT_EQ(state->ownerCount(), 1u);
    EXPECT_EQ(state->ownerInputs()[0].name, QStringLiteral("করিম"));
    EXPECT_EQ(owner(0)->badgeText(), QStringLiteral("১"));
    // The only owner left has 5 of 5, the full 1000.
    EXPECT_EQ(shownShares(), QStringList{QStringLiteral("১০০০")});

    // The last owner stays.
    tap(owner(0)->removeButton());
    pumpTurns();
    EXPECT_EQ(state->ownerCount(), 1u);
    EXPECT_EQ(window.messageText(), QStringLiteral("কমপক্ষে একজন মালিক থাকতেই হবে।"));
}

TEST_F(TofsilScreenTest, ReportWithoutLandOnlyWarns) {
    // A zero, a text that is no number and an owner left empty add up to 0, so there is nothing to
    // divide.
    typeAmounts({QStringLiteral("0"), QStringLiteral("abc")});
    auto* tiles = findByKey<ActionTileRow>(screen, "tofsil-print-tiles");
    for (int tile : {0, 1}) {
        // Clears the message before each tap; otherwise the second tile would pass on the message
        // left by the first.
        window.host->showToast(QString());
        tap(tiles->tile(tile));
        EXPECT_EQ(window.messageText(), QStringLiteral("আগে মালিকদের জমির পরিমাণ লিখুন"));
    }
    // Called directly, the export refuses too: its future completes with false.
    auto answer = state->exportReport(false);
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_FALSE(answer.value());
}

TEST_F(TofsilScreenTest, ReportTilesSaveOrShareThePdf) {
    // The scripted renderer answers with these bytes, and they must reach the save or share call
    // unchanged.
    const std::vector<std::uint8_t> pdf{'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'};
    const std::string name = tofsilReportFileName(QDate::currentDate()).toStdString();
    struct Case {
        int tile;
        const char* channel;
        const char* method;
        EncodableValue answer;
        EncodableMap arguments;
    };
    // Both tiles render first and then differ in the channel they call. Sharing sends a title in
    // addition to the bytes, file name and type that saving sends.
    const Case cases[] = {
        {0, "quillmark/app_dir", "saveToDownloads",
         EncodableValue(EncodableMap{{"path", "/d/" + name}}),
         EncodableMap{{"bytes", pdf}, {"filename", name}, {"mime", "application/pdf"}}},
        {1, "quillmark/share", "shareBytes", EncodableValue(true),
         EncodableMap{{"bytes", pdf},
                      {"filename", name},
                      {"mime", "application/pdf"},
                      {"title", "রিপোর্ট শেয়ার করুন"}}},
    };
    typeAmounts({QStringLiteral("10"), QStringLiteral("20")});
    for (const Case& c : cases) {
        // A new script for each case starts with no recorded calls, so two calls mean one render
        // and one delivery.
        quillmark::testing::ScriptedNative native;
        native.reply("quillmark/pdf", "render", EncodableValue(pdf));
        native.reply(c.channel, c.method, c.answer);
        tap(findByKey<ActionTileRow>(screen, "tofsil-print-tiles")->tile(c.tile));
        ASSERT_TRUE(pumpUntil([&] { return native.calls.size() == 2u; })) << c.tile;
        EXPECT_EQ(native.calls[0].method, "render");
        EXPECT_EQ(native.calls[1].channel, c.channel);
        // The whole argument map is compared, so an extra or missing entry fails as well as a
        // wrong value.
        EXPECT_EQ(native.calls[1].arguments, EncodableValue(c.arguments)) << c.tile;
    }
}

TEST(InstallHissa, RegistersBothScreens) {
    // This test has no fixture window, and widgets cannot be created before the application object
    // exists.
    quillmark::testing::ensureApp();
    installHissa();
    for (const char* slug : {"hissa-calculator", "tofasil-division"}) {
        const ScreenBuilder builder = toolRegistry().builderFor(slug);
        ASSERT_TRUE(builder) << slug;
        // Built without a parent, the screen belongs to nobody else, so the unique_ptr must delete
        // it.
        std::unique_ptr<QWidget> screen(builder(nullptr));
        ASSERT_TRUE(screen) << slug;
        EXPECT_EQ(screen->objectName(), QString::fromLatin1(slug));
    }
}

// Every text drawn on the report's pages, in order.
std::vector<std::string> reportTexts(const TofsilResult& result) {
    // The texts of all pages go into one list, so a check does not depend on which page a text
    // falls on.
    std::vector<std::string> texts;
    for (const DrawingRecording& page :
         buildTofsilReport(result, {"calc.example", "tools.example"}))
        texts.insert(texts.end(), page.strings().begin(), page.strings().end());
    return texts;
}

// Compares whole texts, not parts: "২" is found only if it was drawn by itself, and "২ জন" does
// not count for it.
bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(TofsilReport, ListsCountedOwnersWithTheirSerials) {
    // The four owners cover each way an amount is treated: empty and exactly "0" are left out,
    // while "১০" and "0.0" are listed. So the report counts two persons, although four were
    // entered.
    const TofsilResult result = computeTofsil({{QStringLiteral("ক"), QString()},
                                               {QStringLiteral("খ"), QStringLiteral("১০")},
                                               {QStringLiteral("গ"), QStringLiteral("0.0")},
                                               {QStringLiteral("ঘ"), QStringLiteral("0")}},
                                              true);
    const std::vector<std::string> texts = reportTexts(result);
    EXPECT_TRUE(has(texts, "খ"));
    EXPECT_TRUE(has(texts, "গ"));
    EXPECT_FALSE(has(texts, "ক"));
    EXPECT_FALSE(has(texts, "ঘ"));
    // The second row keeps its serial; the owner with "0.0" is listed with "-".
    EXPECT_TRUE(has(texts, "২"));
    EXPECT_TRUE(has(texts, "৩"));
    EXPECT_TRUE(has(texts, "-"));
    EXPECT_TRUE(has(texts, "২ জন"));
    EXPECT_TRUE(has(texts, "সর্বমোট"));
    EXPECT_TRUE(has(texts, "১০০০"));
    EXPECT_TRUE(has(texts, "calc.example"));
}

TEST(TofsilReport, EmptyTableSaysSo) {
    // The only owner has no amount and is left out. The report is still built, with a line in
    // place of the rows, a count of zero and the base of the chosen form.
    const std::vector<std::string> texts =
        reportTexts(computeTofsil({{QStringLiteral("ক"), QString()}}, false));
    EXPECT_TRUE(has(texts, "কোনো তথ্য পাওয়া যায়নি"));
    EXPECT_TRUE(has(texts, "০ জন"));
    EXPECT_TRUE(has(texts, "১.০০০"));
}

}  // namespace
