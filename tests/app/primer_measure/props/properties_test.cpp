// The Properties menu, the element properties of a drawn item and the CAD text properties.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <numbers>

#include "primer_measure/props/measure_properties.h"
#include "props_test_support.h"
#include "shell/kits/kit_controls.h"

namespace quillmark::testing {
namespace {

// Follows properties from the selection to storage: the menu decides which entries apply, a form
// is filled from the item or CAD record, and a dialog checks it and writes it back as one undo
// step. Values missing on an item come from the drawing style set in SetUp. CAD texts are
// addressed by the keys of their records, and their changes are kept in separate override maps.
// Most checks read the form or the stored data directly; the dialog tests type into the keyed
// fields and press apply.
class Properties : public PropsFixture {
  protected:
    void SetUp() override {
        PropsFixture::SetUp();
        // Each setting has its own value, so a form field filled from the wrong one is noticed.
        editor->document.drawingStyle =
            Json{{"lineColor", "#123456"}, {"lineWidthFt", 0.5}, {"fontHeightFt", 3.0}};
        // The plot carries no properties and takes the defaults; the text has its own wording and
        // font size.
        items() = {
            primer::makeMeasureItem("plot", {{0, 0}, {4, 0}, {4, 4}}, Json::object()),
            primer::makeMeasureItem("text", {{1, 1}}, Json{{"text", "উত্তর"}, {"fontSizeFt", 4.5}})};
    }
    // Keeps the order of the menu, so the comparisons check the sequence of entries as well as
    // their presence.
    std::vector<QString> entryKeys(const primer::PropertiesMenuCommands& commands) {
        std::vector<QString> keys;
        for (const auto& e : primer::propertiesMenuEntries(*state, commands)) keys.push_back(e.key);
        return keys;
    }
};

TEST_F(Properties, MenuCountsTheSelectionAndOffersWhatApplies) {
    openDrawing();
    const auto all = primer::standardPropertiesCommands(*state);
    // One drawn item and one CAD entity count as two, and exactly one drawn item is what brings in
    // the element entry.
    state->itemSelection() = {0};
    state->cadSelection = {"A1"};
    EXPECT_EQ(primer::propertiesCountText(*state), QString::fromUtf8("২টি উপাদান নির্বাচিত"));
    EXPECT_EQ(entryKeys(all), (std::vector<QString>{"properties-style", "properties-scale",
                                                    "properties-dimstyle", "properties-element"}));
    // With two items the element entry goes, since its dialog edits a single item. The picked CAD
    // text brings in its own entry.
    state->itemSelection() = {0, 1};
    state->selectedCadText = "A3";
    state->selectedMapLayer = 0;
    EXPECT_EQ(primer::propertiesCountText(*state), QString::fromUtf8("৪টি উপাদান নির্বাচিত"));
    primer::PropertiesMenuCommands withMap = all;
    // The map scale entry depends on this command being given as well as on a selected map layer.
    withMap.editMapScale = [] {};
    EXPECT_EQ(entryKeys(withMap),
              (std::vector<QString>{"properties-style", "properties-scale", "properties-dimstyle",
                                    "properties-cad-text", "properties-map-scale"}));
    // Commands that are not given are not offered.
    state->itemSelection().clear();
    state->selectedCadText.reset();
    state->selectedMapLayer.reset();
    // The CAD entity A1 is still selected here, but a selection alone offers nothing without a
    // matching command.
    EXPECT_TRUE(entryKeys({}).empty());
}

TEST_F(Properties, MenuEntryClosesTheSheetThenRuns) {
    state->itemSelection() = {0};
    bool styleOpened = false;
    primer::PropertiesMenuCommands commands;
    // Records whether the sheet was already gone when the command ran. Were it run too early, the
    // flag would stay false and the wait below would fail.
    commands.openStyleSheet = [&] { styleOpened = dialogPage() == nullptr; };
    auto done = primer::openPropertiesSheet(*state, commands);
    ASSERT_TRUE(waitDialog());
    EXPECT_EQ(inDialog<QLabel>("properties-count")->text(),
              QString::fromUtf8("১টি উপাদান নির্বাচিত"));
    press("properties-style");
    ASSERT_TRUE(pumpUntil([&] { return styleOpened; }));
    // The element entry leads to the element dialog of the one selected item.
    auto again = primer::openPropertiesSheet(*state, {});
    ASSERT_TRUE(waitDialog());
    // This sheet got no commands at all, so the element entry depends only on the one selected
    // item.
    press("properties-element");
    ASSERT_TRUE(pumpUntil([&] { return inDialog("element-dialog") != nullptr; }));
    EXPECT_EQ(inDialog<QLineEdit>("element-text")->text(), QString::fromUtf8("প্লট"));
}

TEST_F(Properties, ElementFormFallsBackToTheSettings) {
    // With no name, colour or sizes of its own, the plot shows a default name and the drawing
    // style's values, written as text.
    const auto plot = primer::elementForm(*state, 0);
    ASSERT_TRUE(plot);
    EXPECT_FALSE(plot->isText);
    EXPECT_EQ(plot->text, QString::fromUtf8("প্লট"));
    EXPECT_EQ(plot->colour, "#123456");
    EXPECT_EQ(plot->lineWidth, "0.5");
    EXPECT_EQ(plot->fontSize, "3.0");
    EXPECT_TRUE(plot->visible);
    const auto label = primer::elementForm(*state, 1);
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isText);
    EXPECT_EQ(label->text, QString::fromUtf8("উত্তর"));
    // The item's own 4.5 wins over the 3.0 of the settings.
    EXPECT_EQ(label->fontSize, "4.5");
    // An index below zero or past the last item gives no form instead of reading outside the list.
    EXPECT_FALSE(primer::elementForm(*state, -1));
    EXPECT_FALSE(primer::elementForm(*state, 2));
}

TEST_F(Properties, ElementFormChecksColourAndSizes) {
    struct Case {
        const char* colour;
        const char* width;
        const char* font;
        bool valid;
    };
    // Spaces around the colour, either letter case and Bengali digits are accepted. Refused are
    // five or seven hex digits, a missing #, a zero or negative size and anything that is not a
    // number.
    for (const Case c : {Case{" #aBcDeF ", "0.5", "3", true}, Case{"#ABCDEF", "১।৫", "২", true},
                         Case{"#abcde", "1", "1", false}, Case{"abcdef", "1", "1", false},
                         Case{"#abcdefa", "1", "1", false}, Case{"#abcdef", "0", "1", false},
                         Case{"#abcdef", "1", "-2", false}, Case{"#abcdef", "x", "1", false}}) {
        primer::ElementForm form;
        form.colour = QString::fromUtf8(c.colour);
        form.lineWidth = QString::fromUtf8(c.width);
        form.fontSize = QString::fromUtf8(c.font);
        EXPECT_EQ(primer::elementFormValid(form), c.valid)
            << c.colour << " " << c.width << " " << c.font;
    }
}

TEST_F(Properties, ElementDialogRefusesThenAppliesInOneStep) {
    auto done = primer::editElementProperties(*state, 0);
    ASSERT_TRUE(waitDialog());
    // A refused value keeps the dialog open with an error toast, so the user can correct it; the
    // same dialog is used for the valid input below.
    type("element-line-width", "0");
    press("element-apply");
    ASSERT_NE(dialogPage(), nullptr);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kElementPropertiesRefused));
    EXPECT_TRUE(toasts[0].error);
    type("element-line-width", "0.75");
    // The surrounding spaces are removed before storing, but the letter case stays as typed.
    type("element-colour", "  #AbCdEf ");
    ASSERT_TRUE(inDialog<kit::ToggleSwitch>("element-visible")->isOn());
    QTest::mouseClick(inDialog<kit::ToggleSwitch>("element-visible"), Qt::LeftButton);
    EXPECT_FALSE(inDialog<kit::ToggleSwitch>("element-visible")->isOn());
    press("element-apply");
    // The stored data is read only once the undo entry exists, which marks the change as applied.
    ASSERT_TRUE(pumpUntil([&] { return !state->history.undoEntries.empty(); }));
    const Json& data = items()[0].data;
    EXPECT_EQ(data["name"], "প্লট") << "the unchanged display name is stored";
    EXPECT_EQ(data["color"], "#AbCdEf");
    EXPECT_EQ(data["lineWidthFt"], 0.75);
    // The font size was never touched, yet it is stored: applying writes the whole form, so a
    // default shown from the settings becomes the item's own value.
    EXPECT_EQ(data["fontSizeFt"], 3.0);
    EXPECT_EQ(data["visible"], false);
    // All five values share one undo entry, so one undo takes back the whole dialog.
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{"উপাদানের প্রপার্টিজ"});
}

// The dialogs' number fields ask for the number keypad; their text fields keep the full keyboard.
TEST_F(Properties, NumberFieldsAskForTheNumberKeypad) {
    // Tests the single keypad bit, so other input hints on the field do not matter. EXPECT is used
    // because ASSERT cannot leave a lambda that returns a value.
    const auto numeric = [this](const char* key) {
        auto* field = inDialog<QLineEdit>(key);
        EXPECT_NE(field, nullptr) << key;
        return field != nullptr &&
               (field->inputMethodHints() & Qt::ImhFormattedNumbersOnly) != Qt::ImhNone;
    };
    auto element = primer::editElementProperties(*state, 0);
    ASSERT_TRUE(waitDialog());
    for (const auto& [key, number] :
         {std::pair{"element-text", false}, std::pair{"element-colour", false},
          std::pair{"element-line-width", true}, std::pair{"element-font-size", true}}) {
        EXPECT_EQ(numeric(key), number) << key;
    }
    press("element-cancel");
    // The first dialog must be finished before the next opens, as the lookups work on the dialog
    // shown at the time.
    ASSERT_TRUE(pumpUntil([&] { return element.isCompleted(); }));

    openDrawing();
    state->selectedCadText = "A3";
    auto text = primer::editCadTextProperties(*state);
    ASSERT_TRUE(waitDialog());
    EXPECT_TRUE(numeric("cad-text-height"));
    EXPECT_TRUE(numeric("cad-text-rotation"));
    press("cad-text-cancel");
    ASSERT_TRUE(pumpUntil([&] { return text.isCompleted(); }));
}

TEST_F(Properties, CadTextFormStartsFromTheTextRecord) {
    openDrawing();
    EXPECT_FALSE(primer::cadTextForm(*state)) << "no text picked";
    state->selectedCadText = "A3";
    auto form = primer::cadTextForm(*state);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->text, QString::fromUtf8("দাগ"));
    EXPECT_EQ(form->height, "2.5");
    EXPECT_EQ(form->rotation, "0.00");
    // MTEXT with only "text_height"; a stored rotation in radians.
    state->selectedCadText = "AC";
    // The record stores radians and the form shows degrees with two decimals: π/4 becomes 45.00.
    cad("textProperties")["AC"] = {{"rotation", std::numbers::pi / 4}};
    form = primer::cadTextForm(*state);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->height, "3");
    EXPECT_EQ(form->rotation, "45.00");
    // Neither height: 1.
    state->selectedCadText = "AD";
    // Turns this record into a text so that a form is made for it; with neither height present the
    // form falls back to 1.
    record("AD")["entity"] = "TEXT";
    form = primer::cadTextForm(*state);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->height, "1");
}

TEST_F(Properties, CadTextDialogStoresOverrideAndBothHeights) {
    openDrawing();
    state->selectedCadText = "B1";  // a text inside a block
    auto done = primer::editCadTextProperties(*state);
    ASSERT_TRUE(waitDialog());
    // A height of zero is refused like the element sizes, and the dialog stays open.
    type("cad-text-height", "0");
    press("cad-text-apply");
    ASSERT_NE(dialogPage(), nullptr);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kCadTextPropertiesRefused));
    // Bengali digits are read as numbers, so ২ is stored as 2.0. The typed rotation of -90 degrees
    // is stored as -π/2 radians.
    type("cad-text-height", "২");
    type("cad-text-rotation", "-90");
    inDialog<QPlainTextEdit>("cad-text-field")->setPlainText("নতুন\nলেখা");
    // Taken just before applying, to show that text, height and rotation together raise the
    // revision by one and not once per value.
    const int revision = state->cadRevision;
    press("cad-text-apply");
    ASSERT_TRUE(pumpUntil([&] { return !state->history.undoEntries.empty(); }));
    EXPECT_EQ(cad("textOverrides")["B1"], "নতুন\nলেখা");
    EXPECT_EQ(cad("textProperties")["B1"]["height"], 2.0);
    // The height is stored under both names, because a text record may carry it as either height
    // or text_height.
    EXPECT_EQ(cad("textProperties")["B1"]["text_height"], 2.0);
    EXPECT_DOUBLE_EQ(cad("textProperties")["B1"]["rotation"].get<double>(), -std::numbers::pi / 2);
    EXPECT_EQ(state->cadRevision, revision + 1);
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{"টেক্সট প্রপার্টিজ"});
}

TEST_F(Properties, ReadOnlyDrawingRefusesCadTextProperties) {
    openDrawing();
    editor->document.projectMap["cadReadOnly"] = true;
    state->selectedCadText = "A3";
    // A read-only drawing is refused before any dialog opens, so the user does not fill in a form
    // that cannot be applied.
    auto done = primer::editCadTextProperties(*state);
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].text.startsWith(QString::fromUtf8("লেখা বদলানো")));
}

}  // namespace
}  // namespace quillmark::testing
