// The land unit converter screen offscreen: its starting values, live and explicit conversions,
// the mixed total, the history and its file, reopening entries, reset, tabs, the stored files
// applied on opening, and the outputs of the result card.
#include <QGuiApplication>

#include "calculators/converter/install_land_unit_converter.h"
#include "converter_fixture.h"
#include "framework/dialogs.h"
#include "shell/panels/choices.h"
#include "shell/registry/tool_registry.h"

using namespace quillmark;
using quillmark::testing::ConverterFixture;
using quillmark::testing::Json;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

class ConverterScreenTest : public ConverterFixture {};

const QString kAmount = QStringLiteral("converter-amount-field");

// Builds the key of one unit's field on the mixed tab from the same unit key that the result tiles
// use.
QString mixedKey(LucUnit unit) {
    return QString::fromStdString("converter-mixed-" + landUnitKey(unit));
}

}  // namespace

TEST_F(ConverterScreenTest, OpensWithItsStartingValues) {
    open();
    LandUnitConverterState& s = state();
    EXPECT_EQ(s.tab(), 0);
    EXPECT_EQ(s.mode(), "single");
    EXPECT_EQ(s.sqft(), 0);
    EXPECT_EQ(s.label(), "");
    EXPECT_EQ(s.settings(), (LandUnitSettings{4, true, "bd-standard"}));
    EXPECT_TRUE(s.presets().empty());
    EXPECT_TRUE(s.history().empty());
    EXPECT_FALSE(s.moreResultsOpen());
    EXPECT_EQ(s.fromUnit(), LucUnit::shotok);
    EXPECT_EQ(s.amountText().value(), "");
    for (LucUnit unit : kMixedUnitOrder) EXPECT_EQ(s.mixedText(unit).value(), "");
    EXPECT_EQ(s.customName().value(), "");
    // The custom fields start with the sizes of the standard preset, 720 square feet to the katha
    // and 20 katha to the bigha.
    EXPECT_EQ(s.customKathaSqft().value(), "720");
    EXPECT_EQ(s.customKathaPerBigha().value(), "20");
    EXPECT_EQ(s.currentKathaPreset(), standardKathaPreset());

    EXPECT_TRUE(shown("converter-single-card"));
    EXPECT_FALSE(shown("converter-mixed-card"));
    EXPECT_FALSE(shown("converter-history-card"));
    EXPECT_TRUE(shown("converter-result-card"));
    EXPECT_FALSE(shown("converter-further-results"));
    EXPECT_FALSE(shown("converter-combined"));
    // Finding a value by key does not need it to be visible, so the units in the folded part are
    // checked as well.
    for (LucUnit unit : kAllLandUnits) EXPECT_EQ(shownValue(unit), "০");
    EXPECT_EQ(find<KitText>("converter-result-preset")->text(), "প্রচলিত বাংলাদেশ মাপ");
    // Nothing is written merely by opening.
    EXPECT_FALSE(file("settings"));
    EXPECT_FALSE(file("history"));
}

TEST_F(ConverterScreenTest, TypingConvertsLiveAndOnlyTheButtonOrSubmitRemembers) {
    open();
    // A whole number followed by a fraction is read as 2.5. That is 2.5 × 435.6 = 1089 square
    // feet, and 1089 / 720 = 1.5125 katha. The label shows the amount as a decimal, not as it was
    // typed.
    type(kAmount, "২ ১/২");
    EXPECT_DOUBLE_EQ(state().sqft(), 2.5 * 435.6);
    EXPECT_EQ(state().label(), "২.৫ শতক");
    EXPECT_EQ(shownValue(LucUnit::shotok), "২.৫");
    EXPECT_EQ(shownValue(LucUnit::sqft), "১,০৮৯");
    EXPECT_EQ(shownValue(LucUnit::katha), "১.৫১২৫");
    // Live conversion must leave the history alone, or every keystroke would add an entry.
    EXPECT_TRUE(state().history().empty());

    tap("converter-convert-button");
    ASSERT_EQ(state().history().size(), 1u);
    const ConversionHistoryEntry& entry = state().history()[0];
    EXPECT_EQ(entry.label, "২.৫ শতক");
    EXPECT_EQ(entry.mode, "single");
    EXPECT_EQ(entry.id, std::to_string(clockMicros / 1000));
    EXPECT_EQ(entry.preset, standardKathaPreset());
    EXPECT_EQ(toastText(), "হিসাব সাম্প্রতিক তালিকায় রাখা হয়েছে");
    EXPECT_FALSE(toastIsError());
    // The entry is in the state at once, but its file is written later, so the test waits for it.
    ASSERT_TRUE(fileSettles("history", [](const Json& j) { return j.size() == 1; }));
    EXPECT_EQ((*file("history"))[0]["label"], "২.৫ শতক");

    // The submit key remembers too; the same amount again is a second entry.
    submit(kAmount);
    EXPECT_EQ(state().history().size(), 2u);
    // The clock has not moved between the two requests, so the time alone would give both entries
    // the same id. The ids must differ all the same.
    EXPECT_NE(state().history()[0].id, state().history()[1].id);
}

TEST_F(ConverterScreenTest, BadAmountsKeepTheResultAndExplicitRequestsSayWhy) {
    open();
    type(kAmount, "10");
    ASSERT_EQ(state().label(), "১০ শতক");
    // Letters are refused by the field; a fraction over 0 is typed but is no amount.
    typeChars(find<NumberInputField>(kAmount)->field(), "abc");
    EXPECT_EQ(state().amountText().value(), "10");
    typeChars(find<NumberInputField>(kAmount)->field(), "/0");
    pumpTurns();
    EXPECT_EQ(state().amountText().value(), "10/0");
    // The field already holds the bad text while the result still belongs to the last good amount.
    EXPECT_EQ(state().label(), "১০ শতক");
    // A half-typed amount is no reason for a message; the button below is what brings it up.
    EXPECT_EQ(toastText(), "");
    tap("converter-convert-button");
    EXPECT_EQ(toastText(), "সঠিক পরিমাণ লিখুন");
    EXPECT_TRUE(toastIsError());
    EXPECT_EQ(state().label(), "১০ শতক");
    EXPECT_TRUE(state().history().empty());
}

TEST_F(ConverterScreenTest, ZeroOrEmptyConvertsToZeroWithoutHistory) {
    open();
    for (const char* text : {"", "0"}) {
        // A nonzero amount comes first, so the zero checked below cannot be left over from
        // opening. Empty text counts as zero here, not as a bad amount.
        type(kAmount, "5");
        type(kAmount, text);
        tap("converter-convert-button");
        EXPECT_EQ(state().sqft(), 0) << text;
        EXPECT_EQ(shownValue(LucUnit::acre), "০");
        EXPECT_TRUE(state().history().empty()) << text;
    }
}

TEST_F(ConverterScreenTest, TheFromUnitChipRecalculates) {
    open();
    type(kAmount, "1");
    auto* chips = find<ChoiceChipRow>("converter-from-units");
    // The typed 1 stays and is read in the new unit: 43560 / 435.6 = 100 shotok, and 43560 / (720
    // × 20) = 3.025 bigha.
    tap(chips->chip(3));  // acre
    EXPECT_EQ(state().fromUnit(), LucUnit::acre);
    EXPECT_EQ(state().label(), "১ একর");
    EXPECT_EQ(shownValue(LucUnit::shotok), "১০০");
    EXPECT_EQ(shownValue(LucUnit::bigha), "৩.০২৫");
}

TEST_F(ConverterScreenTest, HistoryKeepsTheNewestTwenty) {
    open();
    for (int i = 1; i <= 21; ++i) {
        // One millisecond for each entry, the step in which ids are counted.
        clockMicros += 1000;
        type(kAmount, QString::number(i));
        submit(kAmount);
    }
    // Of 21 entries the first one remembered, 1 shotok, has dropped out, so the list runs from 21
    // down to 2.
    ASSERT_EQ(state().history().size(), 20u);
    EXPECT_EQ(state().history().front().label, "২১ শতক");
    EXPECT_EQ(state().history().back().label, "২ শতক");
    // The file must have the same limit and order as the list in memory, newest first.
    ASSERT_TRUE(fileSettles(
        "history", [](const Json& j) { return j.size() == 20 && j[0]["label"] == "২১ শতক"; }));
}

TEST_F(ConverterScreenTest, MixedTotalsLiveAndReportsBadFieldsOnlyWhenAsked) {
    open();
    tap(find<SegmentedChoice>("converter-tabs"));  // the middle segment
    ASSERT_EQ(state().tab(), 1);
    EXPECT_EQ(state().mode(), "mixed");
    type(mixedKey(LucUnit::acre), "1");
    type(mixedKey(LucUnit::katha), "3");
    // 43560 for the acre and 3 × 720 for the katha.
    EXPECT_DOUBLE_EQ(state().sqft(), 45720);
    EXPECT_EQ(state().label(), "১ একর + ৩ কাঠা");
    EXPECT_TRUE(shown("converter-combined"));
    EXPECT_EQ(find<NoticeBox>("converter-combined")->text(), "সমন্বিত প্রকাশ: ১ একর + ৩ কাঠা");

    // A negative amount is refused like any other bad one: the last good total stays, and the
    // message waits until the total is asked for.
    type(mixedKey(LucUnit::katha), "-1");
    EXPECT_EQ(state().label(), "১ একর + ৩ কাঠা");
    EXPECT_EQ(toastText(), "");
    tap("converter-total-button");
    EXPECT_EQ(toastText(), "মিশ্র পরিমাণে সঠিক সংখ্যা লিখুন");
    EXPECT_TRUE(state().history().empty());

    type(mixedKey(LucUnit::katha), "2");
    submit(mixedKey(LucUnit::katha));
    // The refused request above left no entry, so this is the first.
    ASSERT_EQ(state().history().size(), 1u);
    EXPECT_EQ(state().history()[0].mode, "mixed");
    EXPECT_EQ(state().history()[0].label, "১ একর + ২ কাঠা");
}

TEST_F(ConverterScreenTest, SwitchingTabsSetsTheModeWithoutRecalculating) {
    open();
    // 100 shotok are exactly one acre, so the label and the combined line can be told apart: the
    // label keeps the unit typed, the combined line restates the same area in the largest units.
    type(kAmount, "100");
    state().selectTab(1);
    pumpTurns();
    EXPECT_EQ(state().mode(), "mixed");
    EXPECT_EQ(state().label(), "১০০ শতক");
    EXPECT_TRUE(shown("converter-combined"));
    EXPECT_EQ(find<NoticeBox>("converter-combined")->text(), "সমন্বিত প্রকাশ: ১ একর");
    state().selectTab(2);
    pumpTurns();
    // The history tab has no mode of its own and keeps the one set before it. Going back to the
    // first tab sets single again.
    EXPECT_EQ(state().mode(), "mixed");
    EXPECT_FALSE(shown("converter-result-card"));
    EXPECT_TRUE(shown("converter-history-empty"));
    EXPECT_FALSE(shown("converter-clear-history"));
    state().selectTab(0);
    pumpTurns();
    EXPECT_EQ(state().mode(), "single");
    EXPECT_FALSE(shown("converter-combined"));
}

TEST_F(ConverterScreenTest, ResetEmptiesTheInputsAndKeepsTheHistory) {
    open();
    type(kAmount, "7");
    submit(kAmount);
    state().selectTab(1);
    pumpTurns();
    type(mixedKey(LucUnit::bigha), "2");
    // Everything a reset has to undo is touched first: a single amount, a mixed amount, the unit
    // chip and the tab.
    tap(find<ChoiceChipRow>("converter-from-units")->chip(1));
    state().selectTab(2);
    pumpTurns();
    tap("converter-reset-button");
    EXPECT_EQ(state().tab(), 0);
    EXPECT_EQ(state().mode(), "single");
    EXPECT_EQ(state().sqft(), 0);
    EXPECT_EQ(state().label(), "");
    EXPECT_EQ(state().fromUnit(), LucUnit::shotok);
    EXPECT_EQ(state().amountText().value(), "");
    EXPECT_EQ(state().mixedText(LucUnit::bigha).value(), "");
    // Checked in the widget too, because a state that is cleared without its field following would
    // leave the old text on screen.
    EXPECT_EQ(find<NumberInputField>(kAmount)->text(), "");
    EXPECT_EQ(state().history().size(), 1u);
    EXPECT_EQ(toastText(), "ইনপুট রিসেট হয়েছে");
}

TEST_F(ConverterScreenTest, HistoryRowsDeleteAndOpen) {
    open();
    for (const char* amount : {"1", "2"}) {
        // Moved before each entry, so after the loop the clock still holds the time of the newest
        // one, which the detail line is compared with.
        clockMicros += 5000;
        type(kAmount, amount);
        submit(kAmount);
    }
    state().selectTab(2);
    pumpTurns();
    EXPECT_TRUE(shown("converter-clear-history"));
    auto* row = find("converter-history-row-0");
    // Label and detail have the same key in each row, so the search is limited to the row.
    EXPECT_EQ(find<KitText>("converter-history-label", row)->text(), "২ শতক");
    EXPECT_EQ(find<KitText>("converter-history-detail", row)->text().toStdString(),
              "প্রচলিত বাংলাদেশ মাপ · " + historyTimeText(clockMicros));

    // Row 0 is the newest entry, 2 shotok. Once it is gone, 1 shotok moves up to row 0 and is the
    // one opened below.
    tap("converter-history-delete-0");
    ASSERT_EQ(state().history().size(), 1u);
    EXPECT_EQ(state().history()[0].label, "১ শতক");
    ASSERT_TRUE(fileSettles("history", [](const Json& j) { return j.size() == 1; }));

    type(kAmount, "9");  // the field is not refilled by opening
    state().selectTab(2);
    pumpTurns();
    tap("converter-history-open-0");
    // Opening restores the stored result over the one just typed, while the amount field keeps its
    // 9.
    EXPECT_EQ(state().label(), "১ শতক");
    EXPECT_DOUBLE_EQ(state().sqft(), 435.6);
    EXPECT_EQ(state().tab(), 0);
    EXPECT_EQ(state().amountText().value(), "9");
    EXPECT_EQ(toastText(), "সাম্প্রতিক হিসাব খোলা হয়েছে");
    // Opening an entry also saves the settings, with the preset it left selected.
    EXPECT_TRUE(
        fileSettles("settings", [](const Json& j) { return j["presetId"] == "bd-standard"; }));
}

TEST_F(ConverterScreenTest, OpeningEntriesBringsBackTheirPresets) {
    // The first preset is put into the stored file, the second is known only to a history entry,
    // as if it had been deleted since.
    KathaPreset saved = makeKathaPreset("custom-100", "খুলনা", 1000, 16);
    KathaPreset gone = makeKathaPreset("custom-50", "যশোর", 900, 18);
    writeFile("settings", R"({"precision":4,"bengali":true,"presetId":"custom-100"})");
    writeFile("presets", "[" + saved.toJson().dump() + "]");
    open();
    ASSERT_EQ(state().settings().presetId, "custom-100");

    ConversionHistoryEntry standard;
    standard.id = "1";
    standard.label = "১ কাঠা";
    standard.sqft = 720;
    standard.preset = standardKathaPreset();
    state().openHistoryEntry(standard);
    pumpTurns();
    // The standard preset leaves the saved one selected, whose sizes the amounts follow.
    EXPECT_EQ(state().settings().presetId, "custom-100");
    // The saved preset has 1000 square feet to the katha, so 720 give 0.72 and not the 1 the entry
    // was made with.
    EXPECT_EQ(shownValue(LucUnit::katha), "০.৭২");

    // An entry whose preset is no longer in the list: the preset returns to the front of the list
    // and is selected. The mixed mode opens the second tab, and an area that is not a number
    // becomes 0.
    ConversionHistoryEntry old = standard;
    old.preset = gone;
    old.mode = "mixed";
    old.sqft = NAN;
    state().openHistoryEntry(old);
    pumpTurns();
    ASSERT_EQ(state().presets().size(), 2u);
    EXPECT_EQ(state().presets()[0], gone);
    EXPECT_EQ(state().settings().presetId, "custom-50");
    EXPECT_EQ(state().tab(), 1);
    EXPECT_EQ(state().mode(), "mixed");
    EXPECT_EQ(state().sqft(), 0);
    EXPECT_TRUE(fileSettles(
        "presets", [](const Json& j) { return j.size() == 2 && j[0]["id"] == "custom-50"; }));
    EXPECT_TRUE(
        fileSettles("settings", [](const Json& j) { return j["presetId"] == "custom-50"; }));

    // An entry of the live custom preset comes back under "custom" and follows the custom fields.
    state().customKathaSqft().setValue("500");
    ConversionHistoryEntry custom = standard;
    custom.preset = makeKathaPreset("custom", "নিজস্ব মাপ", 800, 20);
    custom.sqft = 1000;
    state().openHistoryEntry(custom);
    pumpTurns();
    EXPECT_EQ(state().presets()[0].id, "custom");
    EXPECT_EQ(state().settings().presetId, "custom");
    EXPECT_EQ(state().currentKathaPreset().kathaSqft, 500);
    EXPECT_EQ(shownValue(LucUnit::katha), "২");
}

TEST_F(ConverterScreenTest, ClearingAsksFirstAndWritesAnEmptyList) {
    open();
    type(kAmount, "3");
    submit(kAmount);
    state().selectTab(2);
    pumpTurns();

    tap("converter-clear-history");
    ASSERT_TRUE(pumpUntil(
        [&] { return framework::findByKey<QWidget>(window.get(), "converter-clear-keep"); }));
    tap("converter-clear-keep");
    pumpTurns(10);
    EXPECT_EQ(state().history().size(), 1u);

    // Dismissing the dialog keeps the list as well.
    auto dismissed = state().clearHistory();
    ASSERT_TRUE(pumpUntil(
        [&] { return framework::findByKey<QWidget>(window.get(), "converter-clear-keep"); }));
    navigator->maybePop();  // as a tap outside the dialog does
    ASSERT_TRUE(pumpUntil([&] { return dismissed.isCompleted(); }));
    EXPECT_EQ(state().history().size(), 1u);

    auto cleared = state().clearHistory();
    ASSERT_TRUE(pumpUntil(
        [&] { return framework::findByKey<QWidget>(window.get(), "converter-clear-confirm"); }));
    tap("converter-clear-confirm");
    ASSERT_TRUE(pumpUntil([&] { return cleared.isCompleted(); }));
    EXPECT_TRUE(state().history().empty());
    // The clear waits for its write.
    EXPECT_EQ(file("history"), Json::array());
    EXPECT_TRUE(shown("converter-history-empty"));
}

TEST_F(ConverterScreenTest, StoredFilesApplyOnOpening) {
    writeFile("settings", R"({"precision":2,"bengali":false,"presetId":"custom-7"})");
    writeFile("presets",
              R"([{"id":"custom-7","name":"সিলেট","kathaSqft":1440,"kathaPerBigha":20}, 3])");
    writeFile(
        "history",
        R"([{"id":"5","label":"১ একর","sqft":43560,"mode":"single","createdAt":"2025-03-14T21:05:00.000"}, "x"])");
    open();
    EXPECT_EQ(state().settings(), (LandUnitSettings{2, false, "custom-7"}));
    EXPECT_EQ(state().presets().size(), 1u);
    ASSERT_EQ(state().history().size(), 1u);
    EXPECT_EQ(find<KitText>("converter-result-preset")->text(), "সিলেট");
    type(kAmount, "1440");
    tap(find<ChoiceChipRow>("converter-from-units")->chip(4));  // sqft
    // 1440 square feet are one katha of the stored preset. 1440 / 435.6 is 3.3057…, shown as 3.31
    // with two decimals.
    EXPECT_EQ(shownValue(LucUnit::katha), "1");
    EXPECT_EQ(shownValue(LucUnit::shotok), "3.31");
    state().selectTab(2);
    pumpTurns();
    // The stored entry names no preset, so the standard one is shown. The time keeps Bengali
    // digits although the settings ask for ASCII ones, and 21:05 becomes 9:05 PM.
    EXPECT_EQ(find<KitText>("converter-history-detail")->text(),
              "প্রচলিত বাংলাদেশ মাপ · ১৪ মার্চ, ৯:০৫ PM");
}

TEST_F(ConverterScreenTest, AChangeBeforeTheFilesAreReadLosesNothingStored) {
    writeFile("history", R"([{"id":"5","label":"১ একর","sqft":43560}])");
    // The folder is answered only when the test lets it.
    framework::Promise<std::optional<std::string>> gate;
    LandUnitConverterEnvironment env = environment();
    // The lambda holds a copy of the promise that shares its outcome with the original, so
    // completing the gate below answers the screen's request.
    env.dataFolder = [gate] { return gate.future(); };
    open(env, false);
    ASSERT_FALSE(state().loaded());
    type(kAmount, "2");
    submit(kAmount);
    // Remembering works before loading has finished.
    EXPECT_EQ(state().history().size(), 1u);
    gate.complete(folder);
    ASSERT_TRUE(pumpUntil([&] { return state().loaded(); }));
    pumpTurns();
    // What was stored is merged behind the new entry instead of replacing it or being replaced.
    ASSERT_EQ(state().history().size(), 2u);
    EXPECT_EQ(state().history()[0].label, "২ শতক");
    EXPECT_EQ(state().history()[1].label, "১ একর");
    // The merged list must reach the file too; otherwise the older entry would be lost at the next
    // opening.
    EXPECT_TRUE(fileSettles("history", [](const Json& j) { return j.size() == 2; }));
}

TEST_F(ConverterScreenTest, ResultTilesAndSummaryCopyAndShare) {
    open();
    type(kAmount, "10");
    tap("converter-result-katha");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "৬.০৫ কাঠা");
    EXPECT_EQ(toastText(), "কাঠা কপি হয়েছে");

    tap("converter-copy-all");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), state().summaryText());
    EXPECT_EQ(toastText(), "ফলাফল কপি হয়েছে");
    // The newlines on both sides show that the katha amount is a line of its own.
    EXPECT_NE(state().summaryText().find("\nকাঠা: ৬.০৫ কাঠা\n"), std::string::npos);

    // Emptied so that the check after sharing can tell whether a successful share touched the
    // clipboard. It must not.
    QGuiApplication::clipboard()->clear();
    tap(find<ActionTileRow>("converter-output-actions")->tile(1));
    ASSERT_TRUE(pumpUntil([&] { return !shared.empty(); }));
    pumpTurns();
    EXPECT_EQ(shared[0].text, state().summaryText());
    EXPECT_EQ(shared[0].name, "ভূমি-একক-রূপান্তর.txt");
    EXPECT_EQ(shared[0].mime, "text/plain");
    EXPECT_EQ(shared[0].title, "ভূমি একক রূপান্তর");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");

    // Read by the share function when it is called, so it works on the screen already open. A
    // failed share falls back to copying the summary, and the future still completes without an
    // error.
    shareFails = true;
    auto done = state().shareSummary();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(done.hasError());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), state().summaryText());
    EXPECT_EQ(toastText(), "শেয়ার করার সারাংশ কপি হয়েছে");
}

TEST_F(ConverterScreenTest, MoreResultsFoldOut) {
    open();
    type(kAmount, "1");
    tap("converter-more-results");
    EXPECT_TRUE(state().moreResultsOpen());
    EXPECT_TRUE(shown("converter-further-results"));
    // One shotok is 435.6 square feet, or 40.4686 square metres. In hectares that is 0.00404686,
    // rounded to 0.0040 at four decimals and shown without the last zero.
    EXPECT_EQ(shownValue(LucUnit::sqm), "৪০.৪৬৮৬");
    EXPECT_EQ(shownValue(LucUnit::hectare), "০.০০৪");
    tap("converter-more-results");
    EXPECT_FALSE(shown("converter-further-results"));
}

TEST_F(ConverterScreenTest, ClosingDropsLateAnswersAndTheSlugOpensTheScreen) {
    open();
    type(kAmount, "3");
    submit(kAmount);
    ASSERT_TRUE(fileSettles("history", [](const Json& j) { return j.size() == 1; }));
    state().selectTab(2);
    pumpTurns();
    auto cleared = state().clearHistory();
    ASSERT_TRUE(pumpUntil(
        [&] { return framework::findByKey<QWidget>(window.get(), "converter-clear-confirm"); }));
    // Closes everything while the confirmation is still unanswered. The pending clear has to
    // complete without deleting anything, and from here on only the file can be looked at, since
    // the screen and its state are gone.
    window.reset();
    pumpTurns(10);
    ASSERT_TRUE(pumpUntil([&] { return cleared.isCompleted(); }));
    // The list stayed as it was written.
    pumpTurns(10);
    ASSERT_TRUE(file("history"));
    EXPECT_EQ(file("history")->size(), 1u);

    installLandUnitConverter();
    ScreenBuilder builder = toolRegistry().builderFor("land-unit-converter");
    ASSERT_TRUE(static_cast<bool>(builder));
    // Declared before the screen, so it is destroyed after it. The other way round, a parent would
    // delete the child that the unique_ptr also owns.
    QWidget context;
    std::unique_ptr<QWidget> built(builder(&context));
    EXPECT_NE(dynamic_cast<LandUnitConverterScreen*>(built.get()), nullptr);
}

TEST_F(ConverterScreenTest, HelpOpensTheHowToSheetAndTheHeaderActionsHaveTheirTooltips) {
    open();
    EXPECT_EQ(find("converter-settings-button")->toolTip(), "হিসাবের সেটিংস");
    EXPECT_EQ(find("converter-reset-button")->toolTip(), "সব ইনপুট রিসেট করুন");
    tap("tool-page-help");
    ASSERT_TRUE(
        pumpUntil([&] { return framework::findByKey<QWidget>(window.get(), "how-to-title"); }));
    EXPECT_EQ(find<KitText>("how-to-title")->text(), "এই টুল কী করে");
    QStringList steps;
    // All steps have the same key, so they are gathered together and then told apart by position.
    for (auto* text : framework::findAllByKey<KitText>(window.get(), "how-to-step-text"))
        steps << text->text();
    // Fatal, because the lines below index the list up to 5.
    ASSERT_EQ(steps.size(), 6);
    EXPECT_EQ(steps[2],
              "\"মিশ্র জমির হিসাব\" পাতায় একর + বিঘা + কাঠা + শতক + বর্গফুট একসাথে লিখে মোট বের করুন।");
    // The twenty named in this text is the limit that the history keeps to, so the two have to
    // change together.
    EXPECT_EQ(steps[5], "\"রূপান্তর করুন\" চাপলে হিসাবটি সাম্প্রতিক তালিকায় (শেষ ২০টি) থাকবে।");
}
