// Named dimension styles: what a saved style holds, the name checks, applying to the drawing or to
// the selected dimensions, deleting, and the DIMSTYLE sheet with its prompt; and the Style sheet's
// scope and its one undo step on close.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "framework/keys.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_style_sheet.h"
#include "primer_measure/maptools/label_size_rescale.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/style/measure_dimension_styles.h"
#include "primer_measure/style/measure_style_scope.h"
#include "style_test_support.h"
#include "tests/app/primer_measure/cadedit/cad_test_support.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;

// Each test starts from normalized settings with two values set by hand: "#0000aa" for the
// dimension colour and 0.5 for the line width. A result that shows one of them took it from the
// drawing, not from an item or a preset.
class DimensionStyles : public StyleFixture {
  protected:
    // The base set-up has to run first, because the lines after it write through editor, which
    // this class does not create.
    void SetUp() override {
        StyleFixture::SetUp();
        editor->document.drawingStyle = primer::normalizeDrawingSettings(std::nullopt);
        settings()["dimensionColor"] = "#0000aa";
        settings()["dimensionLineWidthFt"] = 0.5;
    }
    // This is a reference into the live document, so a write through it changes the drawing at
    // once and leaves no undo step. Tests that compare with an earlier state have to take a copy.
    Json& settings() { return editor->document.drawingStyle; }
    // Returns the item index of the new two-point dimension, the value the tests put into
    // itemSelection() and pass to data().
    std::size_t addDimension(Json data = Json::object()) {
        return add("dimension", {{0, 0}, {10, 0}}, std::move(data));
    }
    // The non-const operator[] creates a missing key with a null value, so even a read through
    // this helper can add the presets key to the settings. Assigning a whole object through it
    // sets up records without the save command and its undo step.
    Json& presets() { return settings()[primer::kPresetsKey]; }
    // Tells the DIMSTYLE sheet from other dialogs by its scope label. The result is null when no
    // dialog is up and also when the page lacks that label, so a wait on it does not end on some
    // other page.
    QWidget* sheet() const {
        QWidget* page = dialogPage();
        return page && framework::findByKey<QWidget>(page, "dimstyle-scope") ? page : nullptr;
    }
};

TEST_F(DimensionStyles, TheElevenDimensionKeysInTheDefaultsOrder) {
    // Vectors compare element by element, so a changed order fails just as a missing key does. The
    // order matters because the next test checks a saved record against this list by position.
    EXPECT_EQ(primer::dimensionStyleKeys(),
              (std::vector<std::string>{
                  "dimensionPlacement", "dimensionColor", "dimensionTextColor",
                  "dimensionBackground", "dimensionBackgroundColor", "dimensionTextStroke",
                  "dimensionTextAbove", "dimensionLineWidthFt", "dimensionFontHeightFt",
                  "dimensionArrowSizeFt", "dimensionArrowStyle"}));
}

// Each value of the record comes from the first selected dimension if it has its own, and
// otherwise from the drawing. An item keeps its colour under "color" while the record calls it
// "dimensionColor", so saving has to translate the key.
TEST_F(DimensionStyles, SavedStyleTakesTheFirstSelectedDimensionsOwnValues) {
    const std::size_t plot = addPlot(Json{{"color", "#ff0000"}});
    const std::size_t dim =
        addDimension(Json{{"color", "#00aa00"}, {"dimensionArrowStyle", "tick"}});
    // With the red plot in front, a lookup that took the first selected item of any kind would
    // save "#ff0000" instead of "#00aa00".
    state->itemSelection() = {plot, dim};
    ASSERT_EQ(primer::storeDimensionPreset(*state, "  সীমানা  "), primer::PresetSave::saved);
    ASSERT_TRUE(presets().contains("সীমানা")) << presets().dump();
    const Json& record = presets()["সীমানা"];
    // The sizes must agree before the loop runs, since n indexes the key list and an extra entry
    // in the record would read past its end.
    ASSERT_EQ(record.size(), primer::dimensionStyleKeys().size());
    std::size_t n = 0;
    for (const auto& [key, value] : record.items()) {
        EXPECT_EQ(key, primer::dimensionStyleKeys()[n++]) << "in the keys' order";
    }
    EXPECT_EQ(record["dimensionColor"], "#00aa00") << "the dimension's own colour";
    EXPECT_EQ(record["dimensionArrowStyle"], "tick");
    EXPECT_EQ(record["dimensionLineWidthFt"], 0.5) << "the drawing's value";
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"Dimension স্টাইল সংরক্ষণ"}));

    // With an empty selection the own values of the existing dimension play no part, so the second
    // preset gets the drawing's "#0000aa".
    state->itemSelection().clear();
    ASSERT_EQ(primer::storeDimensionPreset(*state, "B"), primer::PresetSave::saved);
    EXPECT_EQ(presets()["B"]["dimensionColor"], "#0000aa");
}

TEST_F(DimensionStyles, NamesAreTrimmedUniqueAndCaseSensitive) {
    struct Case {
        const char* name;
        primer::PresetSave result;
    };
    // The rows run in order on one state, so later results depend on earlier ones. " North " is
    // stored as "North", which makes the next two rows duplicates, while "north" differs in case
    // and is saved. A name of spaces is blank once trimmed.
    const Case cases[] = {
        {" North ", primer::PresetSave::saved},     {"North", primer::PresetSave::duplicate},
        {"  North", primer::PresetSave::duplicate}, {"north", primer::PresetSave::saved},
        {"   ", primer::PresetSave::blank},         {"", primer::PresetSave::blank},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(primer::storeDimensionPreset(*state, QString::fromUtf8(c.name)), c.result)
            << "'" << c.name << "'";
    }
    EXPECT_EQ(primer::dimensionPresetNames(*state), (std::vector<std::string>{"North", "north"}));
    EXPECT_EQ(undoLabels().size(), 2u) << "refusals record nothing";
}

// With no selection the preset becomes the drawing's style. The dimensions' own values for the
// same properties have to go as well, because an own value takes precedence and would hide the new
// one.
TEST_F(DimensionStyles, ApplyingWithNothingSelectedSetsTheDrawingAndDropsOwnValues) {
    // The record holds four of the eleven keys. The arrow size checked further down is one of the
    // seven it leaves out.
    presets() = Json{{"Thin",
                      {{"dimensionColor", "#123456"},
                       {"dimensionTextColor", "#654321"},
                       {"dimensionLineWidthFt", 0.1},
                       {"dimensionBackground", true}}}};
    // In the dimension label, textColor and background repeat properties that the preset sets,
    // while rot does not. The area label has a textColor too, which shows whether the clean-up
    // stays within the dimension label.
    const Json labels{{"nativeLabels",
                       {{"dimension", {{"textColor", "#111111"}, {"background", true}, {"rot", 5}}},
                        {"area", {{"textColor", "#222222"}}}}}};
    Json own = labels;
    own["color"] = "#ff00ff";
    own["dimensionTextColor"] = "#00ffff";
    own["dimensionLineWidthFt"] = 2;
    const std::size_t dim = addDimension(own);
    const std::size_t plot = addPlot(Json{{"color", "#ff0000"}});

    ASSERT_TRUE(primer::applyDimensionPreset(*state, "Thin"));
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"Dimension স্টাইল প্রয়োগ"}));
    EXPECT_EQ(settings()["dimensionColor"], "#123456");
    EXPECT_EQ(settings()["dimensionTextColor"], "#654321");
    EXPECT_EQ(settings()["dimensionLineWidthFt"], 0.1);
    EXPECT_EQ(settings()["dimensionBackground"], true);
    EXPECT_EQ(settings()["dimensionArrowSizeFt"],
              primer::drawingSettingsDefaults()["dimensionArrowSizeFt"])
        << "a key the older record lacks takes its default";
    for (const char* key : {"color", "dimensionTextColor", "dimensionLineWidthFt"})
        EXPECT_FALSE(data(dim).contains(key)) << key;
    // The label is trimmed key by key, not dropped as a whole: textColor and background go, rot 5
    // stays.
    EXPECT_EQ(data(dim)["nativeLabels"]["dimension"], (Json{{"rot", 5}}));
    EXPECT_EQ(data(dim)["nativeLabels"]["area"], (Json{{"textColor", "#222222"}}));
    EXPECT_EQ(data(plot)["color"], "#ff0000") << "not a dimension";
}

// With dimensions in the selection the preset is written onto them as own values and the drawing
// is left alone. The selected plot is passed over, and so is the dimension outside the selection.
TEST_F(DimensionStyles, ApplyingWithDimensionsSelectedChangesOnlyThem) {
    presets() = Json{{"Red", {{"dimensionColor", "#ff0000"}, {"dimensionArrowStyle", "dot"}}}};
    const std::size_t a = addDimension();
    const std::size_t b = addDimension(Json{{"color", "#00ff00"}});
    const std::size_t other = addDimension(Json{{"color", "#0000ff"}});
    const std::size_t plot = addPlot();
    state->itemSelection() = {a, plot, b};
    // These must be copies. A reference into the document would change along with it, and the
    // comparisons below could not fail.
    const Json drawingBefore = settings();
    const Json plotBefore = data(plot);

    ASSERT_TRUE(primer::applyDimensionPreset(*state, "Red"));
    EXPECT_EQ(settings(), drawingBefore);
    // The preset's "dimensionColor" lands under the item's "color", replacing the green that b
    // had. The font height is not in the preset, so its default is written onto the item instead
    // of being left to the drawing.
    for (std::size_t i : {a, b}) {
        EXPECT_EQ(data(i)["color"], "#ff0000") << i;
        EXPECT_EQ(data(i)["dimensionArrowStyle"], "dot") << i;
        EXPECT_EQ(data(i)["dimensionFontHeightFt"],
                  primer::drawingSettingsDefaults()["dimensionFontHeightFt"]);
    }
    EXPECT_EQ(data(other), (Json{{"color", "#0000ff"}}));
    EXPECT_EQ(data(plot), plotBefore);
    // An unknown name returns false and records nothing, so the count stays at the one step of the
    // successful call.
    EXPECT_FALSE(primer::applyDimensionPreset(*state, "Missing"));
    EXPECT_EQ(undoLabels().size(), 1u);
}

TEST_F(DimensionStyles, DeletingKeepsTheOthersInOrderAndUndoes) {
    // Names and their order are what this test checks, so the records can be empty.
    presets() = Json{{"A", Json::object()}, {"B", Json::object()}, {"C", Json::object()}};
    ASSERT_TRUE(primer::deleteDimensionPreset(*state, "B"));
    EXPECT_EQ(primer::dimensionPresetNames(*state), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"সংরক্ষিত Dimension স্টাইল মুছুন"}));
    EXPECT_FALSE(primer::deleteDimensionPreset(*state, "B"));
    // One undo has to bring "B" back to its middle place, not to the end. The refused second
    // deletion left no step of its own, or this undo would have taken that one first.
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(primer::dimensionPresetNames(*state), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(DimensionStyles, SheetDeletesInPlaceAndAppliesOnTap) {
    presets() =
        Json{{"A", {{"dimensionColor", "#aaaaaa"}}}, {"B", {{"dimensionColor", "#bbbbbb"}}}};
    const std::size_t a = addDimension();
    const std::size_t b = addDimension();
    state->itemSelection() = {a, b};
    auto done = primer::openDimensionStyles(*state);
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
    auto* scope = framework::findByKey<QLabel>(sheet(), "dimstyle-scope");
    // The count is written in Bengali digits, so two selected dimensions read "২টি".
    EXPECT_EQ(scope->text(), QString::fromUtf8("নির্বাচিত ২টি Dimension"));

    // The widget keys number the rows by position, not by name. Deleting row 0 removes "A", and
    // "B" moves up from dimstyle-preset-1 to dimstyle-preset-0, so the entry has to be looked up
    // after the deletion.
    QTest::mouseClick(framework::findByKey<QToolButton>(sheet(), "dimstyle-preset-0-delete"),
                      Qt::LeftButton);
    pumpTurns();
    ASSERT_NE(sheet(), nullptr) << "stays open";
    EXPECT_EQ(primer::dimensionPresetNames(*state), (std::vector<std::string>{"B"}));
    auto* entry = framework::findByKey<QPushButton>(sheet(), "dimstyle-preset-0");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->text().startsWith("B"));
    EXPECT_FALSE(framework::findByKey<QPushButton>(sheet(), "dimstyle-preset-1"));

    QTest::mouseClick(entry, Qt::LeftButton);
    // Applying closes the dialog, whereas deleting left it open.
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    EXPECT_EQ(data(a)["color"], "#bbbbbb");
    EXPECT_EQ(data(b)["color"], "#bbbbbb");
    // The deletion recorded a step before this one, so the apply is the last label and not the
    // sole one.
    EXPECT_EQ(undoLabels().back(), "Dimension স্টাইল প্রয়োগ");
}

// Follows both outcomes of the name prompt. A refused name ends in a toast with no sheet; an
// accepted one leads back to a newly opened sheet that lists the preset.
TEST_F(DimensionStyles, SaveFromTheSheetAsksANameAndRefusesADuplicate) {
    presets() = Json{{"Old", Json::object()}};
    auto done = primer::openDimensionStyles(*state);
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
    EXPECT_EQ(framework::findByKey<QLabel>(sheet(), "dimstyle-scope")->text(),
              QString::fromUtf8(primer::kDimStyleScopeDrawing));
    QTest::mouseClick(framework::findByKey<QPushButton>(sheet(), "dimstyle-save"), Qt::LeftButton);
    // The prompt may come up after the click has returned, so the answer waits until its title is
    // shown.
    ASSERT_TRUE(
        pumpUntil([&] { return promptTitle() == QString::fromUtf8("Dimension স্টাইলের নাম"); }));
    // Trimmed, this is "Old", which is already taken.
    answerNamePrompt(" Old ");
    ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kDimStyleDuplicate));
    EXPECT_FALSE(toasts[0].error);
    EXPECT_TRUE(undoLabels().empty());
    // The extra turns give a sheet that reopens late the chance to appear before its absence is
    // checked.
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr) << "no sheet after a refusal";

    auto again = primer::openDimensionStyles(*state);
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
    QTest::mouseClick(framework::findByKey<QPushButton>(sheet(), "dimstyle-save"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !promptTitle().isEmpty(); }));
    answerNamePrompt(" New ");
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; })) << "the sheet opens again";
    EXPECT_EQ(primer::dimensionPresetNames(*state), (std::vector<std::string>{"Old", "New"}));
    // The new preset is added after "Old", so its row has number 1.
    EXPECT_TRUE(framework::findByKey<QPushButton>(sheet(), "dimstyle-preset-1"));
}

// --- The Style sheet --------------------------------------------------------------------------

class StyleSheetVisit : public DimensionStyles {
  protected:
    // Searches the dialog page at any depth. The result is null when no dialog is up and also
    // while the page holds something else, such as the DIMSTYLE list, so a wait on it also covers
    // the change from that list to this sheet.
    primer::DrawingStyleSheet* styleSheet() const {
        QWidget* page = dialogPage();
        return page ? page->findChild<primer::DrawingStyleSheet*>() : nullptr;
    }
    // Has to return void, because the ASSERT macros leave the function with a bare return.
    void closeSheet() {
        QTest::mouseClick(framework::findByKey<QToolButton>(styleSheet(), "style-sheet-done"),
                          Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
        // Callers read undoLabels() right after this call, and the step of a visit appears only on
        // closing. The further turns let work that follows the closing finish first.
        pumpTurns();
    }
};

TEST_F(StyleSheetVisit, ClosingWithoutChangesRecordsNothing) {
    auto done = primer::openStyleSheet(*state);
    ASSERT_TRUE(pumpUntil([&] { return styleSheet() != nullptr; }));
    closeSheet();
    EXPECT_TRUE(undoLabels().empty());
}

// While the sheet is open, setValue writes into the settings and marks the document dirty, but the
// history stays empty. Closing turns the three writes into one step, so a single undo takes back
// the line colour and the line width together.
TEST_F(StyleSheetVisit, ThreeChangesMakeOneStep) {
    const Json before = settings();
    auto done = primer::openStyleSheet(*state);
    ASSERT_TRUE(pumpUntil([&] { return styleSheet() != nullptr; }));
    styleSheet()->setValue("lineColor", "#101010");
    styleSheet()->setValue("textColor", "#202020");
    styleSheet()->setValue("dimensionLineWidthFt", 1.5);
    EXPECT_EQ(settings()["lineColor"], "#101010") << "written at once";
    EXPECT_TRUE(editor->dirty);
    EXPECT_TRUE(undoLabels().empty());
    closeSheet();
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"Style"}));
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(settings()["lineColor"], before["lineColor"]);
    EXPECT_EQ(settings()["dimensionLineWidthFt"], before["dimensionLineWidthFt"]);
}

TEST_F(StyleSheetVisit, DimensionOnlyFormEditsTheSelectedDimensions) {
    const std::size_t dim = addDimension(Json{{"color", "#00aa00"}});
    const std::size_t plot = addPlot();
    state->itemSelection() = {plot, dim};
    // Passing true leaves the plot out although it is selected first, which gives one target and
    // one element. The copy uses the drawing's key names: the dimension's "color" appears as
    // "dimensionColor", and the line width it lacks is filled with the drawing's 0.5.
    const primer::StyleSheetScope scope = primer::styleSheetScope(*state, true);
    EXPECT_EQ(scope.targets, (std::vector<std::size_t>{dim}));
    EXPECT_EQ(scope.elementCount, 1);
    EXPECT_EQ(scope.copy["dimensionColor"], "#00aa00");
    EXPECT_EQ(scope.copy["dimensionLineWidthFt"], 0.5);

    auto done = primer::openStyleSheet(*state, true);
    ASSERT_TRUE(pumpUntil([&] { return styleSheet() != nullptr; }));
    ASSERT_EQ(styleSheet()->scope(), primer::DrawingStyleSheet::Scope::selection);
    // In selection scope the same setValue writes to the targeted items instead of the drawing,
    // and again translates the key, here from "dimensionColor" to "color".
    styleSheet()->setValue("dimensionColor", "#ababab");
    EXPECT_EQ(data(dim)["color"], "#ababab");
    EXPECT_EQ(settings()["dimensionColor"], "#0000aa") << "the drawing keeps its value";
    EXPECT_FALSE(data(plot).contains("color"));
    closeSheet();
    // The dimension-only form records its step under its own label, where the general sheet uses
    // "Style".
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"DIMSTYLE"}));
}

TEST_F(StyleSheetVisit, DimstyleSettingsEntryOpensTheDimensionOnlySheet) {
    const std::size_t dim = addDimension();
    state->itemSelection() = {dim};
    auto done = primer::openDimensionStyles(*state);
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
    // The list gives way to the Style sheet in its dimension-only form, and the selection still
    // decides the target: the arrow style ends up on the selected item.
    QTest::mouseClick(framework::findByKey<QPushButton>(sheet(), "dimstyle-open-settings"),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return styleSheet() != nullptr; }));
    EXPECT_EQ(styleSheet()->title(), QString::fromUtf8("DIMSTYLE · Dimension স্টাইল"));
    styleSheet()->setValue("dimensionArrowStyle", "tick");
    closeSheet();
    EXPECT_EQ(data(dim)["dimensionArrowStyle"], "tick");
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"DIMSTYLE"}));
}

TEST_F(StyleSheetVisit, ScopeOfTheWholeSelectionTakesTheFirstItemsValues) {
    const std::size_t plot = addPlot(Json{{"color", "#ff0000"}, {"fontSizeFt", 3}});
    const std::size_t dim = addDimension();
    state->itemSelection() = {plot, dim};
    state->cadSelection = {"A1", "A2"};
    // With false the plot counts too and, being first, supplies the values: its "color" fills
    // "lineColor" and its "fontSizeFt" of 3 fills "fontHeightFt".
    const primer::StyleSheetScope scope = primer::styleSheetScope(*state, false);
    EXPECT_EQ(scope.targets, (std::vector<std::size_t>{plot, dim}));
    // Two items and two CAD entities make 4. The targets hold item indices alone, so their number
    // can be lower than the count.
    EXPECT_EQ(scope.elementCount, 4);
    EXPECT_EQ(scope.copy["lineColor"], "#ff0000");
    EXPECT_EQ(scope.copy["fontHeightFt"], 3);
    EXPECT_EQ(scope.copy["dimensionColor"], "#0000aa") << "a key the plot is not reached by";
}

// The sheet opened by the editor brings the label sizes back to the map's scale after a restore:
// the own defaults' sizes at 16 inches per mile, here at 8, so twice as large.
TEST_F(StyleSheetVisit, RestoreFollowsTheMapScaleOfTheFirstLayer) {
    // The layer is 2000 units wide at 1.1 ft, or 2200 ft across 1000 image pixels, which is 2.2 ft
    // per pixel. At 8 inches per mile an inch covers 660 ft, so this corresponds to 300 image
    // pixels per inch.
    editor->document.feetPerPixel = 1.1;
    primer::MeasureMapLayer map;
    map.image = QImage(1000, 10, QImage::Format_RGB32);
    map.drawWidth = 2000;
    map.drawHeight = 10;
    editor->mapLayers.push_back(map);
    ASSERT_TRUE(primer::mapScaleRounded(*state));
    ASSERT_DOUBLE_EQ(*primer::mapScaleRounded(*state), 8);
    // A size set by hand, together with its mark in userSizeKeys. The restore has to replace the
    // size and also clear the mark.
    settings()["fontHeightFt"] = 2.0;
    settings()["userSizeKeys"] = Json::array({"fontHeightFt"});

    auto done = primer::openStyleSheet(*state);
    ASSERT_TRUE(pumpUntil([&] { return styleSheet() != nullptr; }));
    QTest::mouseClick(framework::findByKey<QPushButton>(styleSheet(), "style-restore"),
                      Qt::LeftButton);
    const double textAt16 = primer::currentMeasureDisplayDefaults().textFtAt16;
    const double text = *primer::labelSizeForMapScale(8, 1, textAt16);
    const double arrow = *primer::labelSizeForMapScale(8, 0.5, textAt16);
    // If the scaled size happened to equal the plain default, the checks below could not tell a
    // rescale from a simple reset.
    ASSERT_NE(text, primer::drawingSettingsDefaults()["fontHeightFt"].get<double>());
    EXPECT_NEAR(settings()["fontHeightFt"].get<double>(), text, 1e-9);
    EXPECT_NEAR(settings()["dimensionFontHeightFt"].get<double>(), text, 1e-9);
    EXPECT_NEAR(settings()["dimensionArrowSizeFt"].get<double>(), arrow, 1e-9);
    EXPECT_FALSE(settings().contains("userSizeKeys"));
    closeSheet();
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"Style"}));
}

// Without a map layer there is no map scale: the restore leaves the default sizes.
TEST_F(StyleSheetVisit, RestoreWithoutAMapLeavesTheDefaultSizes) {
    settings()["fontHeightFt"] = 2.0;
    auto done = primer::openStyleSheet(*state);
    ASSERT_TRUE(pumpUntil([&] { return styleSheet() != nullptr; }));
    QTest::mouseClick(framework::findByKey<QPushButton>(styleSheet(), "style-restore"),
                      Qt::LeftButton);
    // Read while the sheet is still open, because the restore writes to the settings at once and
    // does not wait for the close.
    EXPECT_EQ(settings()["fontHeightFt"], primer::drawingSettingsDefaults()["fontHeightFt"]);
    closeSheet();
}

// Uses the CAD fixture because the selection here consists of drawing entities, with no measure
// item among them.
class CadStyleScope : public CadStateFixture {};

TEST_F(CadStyleScope, OnlyCadEntitiesGiveTheFirstEntitysColour) {
    openDrawing();
    editor->document.drawingStyle = primer::normalizeDrawingSettings(std::nullopt);
    cad("entityColors")["A2"] = "#00ff00";
    // A2 stands before A1, so "first" means the order of the selection and not the order of the
    // names.
    state->cadSelection = {"A2", "A1"};
    const primer::StyleSheetScope scope = primer::styleSheetScope(*state, false);
    // Entities are not items, so there is no target to write to, yet both still count as selected
    // elements.
    EXPECT_TRUE(scope.targets.empty());
    EXPECT_EQ(scope.elementCount, 2);
    EXPECT_EQ(scope.copy["lineColor"], "#00ff00");
    EXPECT_EQ(scope.copy["textColor"], "#00ff00");
    const primer::DrawingStyleSheetInputs inputs = primer::styleSheetInputs(*state, scope);
    EXPECT_TRUE(inputs.cadOnly);
    ASSERT_TRUE(inputs.selectionSettings.has_value());
    EXPECT_EQ(inputs.selectedCount, 2);
}

}  // namespace
}  // namespace quillmark::testing
