// Replacing a CAD text, a layer's colour and visibility, and the drawing unit.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "cad_test_support.h"
#include "framework/keys.h"
#include "primer_measure/cadedit/measure_cad_properties.h"
#include "primer_measure/document/measure_history.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/kit_label.h"

namespace quillmark::testing {
namespace {

// Tests the text, layer and unit edits by calling the apply functions directly and by working
// their dialogs. An accepted edit writes its override or unit and pushes one undo entry, while a
// refused, unchanged or cancelled one pushes none, so the undo history tells the outcomes apart.
// Commands that open a dialog need the event loop: a test pumps it until the page or the undo
// entry appears before it looks further.
class CadProperties : public CadStateFixture {
  protected:
    void SetUp() override {
        CadStateFixture::SetUp();
        openDrawing();
    }
    // Returns a copy, so a colour set through record("10") is seen only by a call made afterwards.
    Json layerRecord() { return record("10"); }
};

TEST_F(CadProperties, TextCandidatesIncludeBlockContents) {
    std::vector<std::string> handles;
    for (const auto& c : primer::cadTextCandidates(*state)) handles.push_back(c.handle);
    // The list follows the order of the stored records and reaches into blocks: B1 belongs to
    // block 2F, not to the model space. AC has no text_value and is still offered.
    EXPECT_EQ(handles, (std::vector<std::string>{"A3", "A5", "AC", "B1"}));
}

TEST_F(CadProperties, TextEditRecordsOnlyARealChange) {
    // The third argument is the new text and the last one the text it replaces. When they are
    // equal the call returns false and leaves no undo step.
    EXPECT_FALSE(primer::applyCadTextEdit(*state, "A3", "দাগ", "দাগ"));
    EXPECT_TRUE(state->history.undoEntries.empty());

    const int revision = state->cadRevision;
    // An empty text is a real replacement. It is stored as an override of "" and must not be taken
    // for a missing override, or the old text would show again.
    EXPECT_TRUE(primer::applyCadTextEdit(*state, "A3", "", "দাগ"));
    EXPECT_EQ(cad("textOverrides"), (Json{{"A3", ""}}));
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{primer::kCadTextUndoLabel});
    EXPECT_EQ(state->cadRevision, revision + 1);
    EXPECT_EQ(primer::cadTextCandidates(*state)[0].text, "") << "shown as replaced";
}

TEST_F(CadProperties, DrawingWithoutTextsSaysSo) {
    // Only the line is left, so there is no candidate. The toast is checked without pumping the
    // event loop, so the command has to show it before it returns.
    cad("source")["OBJECTS"] = Json::array({record("A1")});
    auto done = primer::editCadText(*state, std::nullopt);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kNoEditableCadText));
}

TEST_F(CadProperties, LayerFormStartsFromTheLayer) {
    // Colour index 1 is given as the hex text #ff0000. With no visibility entry the layer counts
    // as visible, and the count of 1 is the line A1, the one entity whose layer reference ends in
    // "10".
    record("10")["color"] = 1;
    auto form = primer::cadLayerForm(*state, layerRecord());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->name, "WALL");
    EXPECT_EQ(form->colourText, "#ff0000");
    EXPECT_TRUE(form->visible) << "never hidden";
    EXPECT_EQ(form->entityCount, 1);

    // Overrides are keyed by the layer's name, not its handle, and win over the record's colour,
    // which is still 1 here.
    cad("layerColors")["WALL"] = "#00ff00";
    cad("visibility")["WALL"] = false;
    form = primer::cadLayerForm(*state, layerRecord());
    EXPECT_EQ(form->colourText, "#00ff00");
    EXPECT_FALSE(form->visible);
}

TEST_F(CadProperties, LayerColourMustBeSixHexDigits) {
    const std::pair<const char*, bool> rows[] = {{"#ABCDEF", true},
                                                 {" #abcdef ", true},
                                                 {"abcdef", false},
                                                 {"#abcd", false},
                                                 {"#abcdeg", false}};
    for (const auto& [text, accepted] : rows) {
        // An accepted row leaves overrides and an undo entry behind and a refused one leaves a
        // toast, so all of these are reset or the next row would count them.
        openDrawing();
        state->history.clear();
        toasts.clear();
        EXPECT_EQ(primer::applyCadLayerProperties(*state, "WALL", QString::fromUtf8(text), false),
                  accepted)
            << text;
        if (accepted) {
            EXPECT_EQ(cad("layerColors")["WALL"], QString::fromUtf8(text).trimmed().toStdString());
            EXPECT_EQ(cad("visibility")["WALL"], false);
            EXPECT_EQ(state->history.undoLabels,
                      std::vector<std::string>{primer::kCadLayerUndoLabel});
        } else {
            EXPECT_EQ(cad("layerColors"), Json::object());
            EXPECT_TRUE(state->history.undoEntries.empty());
            ASSERT_EQ(toasts.size(), 1u);
            EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kLayerColourRefused));
            EXPECT_TRUE(toasts[0].error);
        }
    }
}

TEST_F(CadProperties, UnitDialogStartsFromOverrideOrDrawing) {
    struct Row {
        Json insUnits;
        Json override;
        double fpp;
        std::int64_t start;
    };
    // An override wins over the header's unit, and the scale decides when the header has code 0: 1
    // foot per pixel starts at 2, 0.5 at 6. Header code 3 is not taken over and starts at 2 with a
    // scale of 1.
    const Row rows[] = {{0, nullptr, 1, 2},
                        {0, nullptr, 0.5, 6},
                        {6, nullptr, 1, 6},
                        {6, 4, 1, 4},
                        {3, nullptr, 1, 2}};
    for (const Row& row : rows) {
        cad("source")["HEADER"] = {{"INSUNITS", row.insUnits}};
        // The fourth row leaves an override of 4 in the document, which would win in the fifth row
        // if it were not erased.
        editor->document.projectMap.erase("cadUnitCodeOverride");
        if (!row.override.is_null()) {
            editor->document.projectMap["cadUnitCodeOverride"] = row.override;
        }
        editor->document.feetPerPixel = row.fpp;
        EXPECT_EQ(primer::drawingUnitStartCode(*state), row.start) << row.insUnits;
    }
}

TEST_F(CadProperties, SwitchingMetreToFeetKeepsMapsTheirSizeInFeet) {
    editor->document.feetPerPixel = 1 / 0.3048;
    primer::MeasureMapLayer layer;
    layer.drawWidth = 100;
    layer.drawHeight = 50;
    editor->mapLayers = {layer};
    // Map sizes are held in drawing units, so they are multiplied by the old feet per unit over
    // the new: 100 units of 1 / 0.3048 feet are about 328.08 feet, hence 328.08 units of one foot.
    // Unchanged numbers would shrink the map to 100 feet.
    ASSERT_TRUE(primer::applyTemplateUnit(*state, 2, 1));
    EXPECT_DOUBLE_EQ(editor->mapLayers[0].drawWidth, 100 / 0.3048);
    EXPECT_DOUBLE_EQ(editor->mapLayers[0].drawHeight, 50 / 0.3048);
    EXPECT_EQ(editor->document.feetPerPixel, 1);
    EXPECT_EQ(editor->document.projectMap["cadUnitCodeOverride"], 2);
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{primer::kDrawingUnitUndoLabel});

    // Undo takes back the map sizes, the scale and the override together. The override did not
    // exist before, so its key must be gone and not merely reset to some value.
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(editor->mapLayers[0].drawWidth, 100);
    EXPECT_DOUBLE_EQ(editor->document.feetPerPixel, 1 / 0.3048);
    EXPECT_FALSE(editor->document.projectMap.contains("cadUnitCodeOverride"));
}

// The caller names the unit's feet: feet to metres turns a map drawn 1000 wide into 304.8.
TEST_F(CadProperties, TemplateUnitTakesTheGivenFeetPerUnit) {
    editor->document.feetPerPixel = 1;
    primer::MeasureMapLayer layer;
    layer.drawWidth = 1000;
    layer.drawHeight = 500;
    editor->mapLayers = {layer};
    ASSERT_TRUE(primer::applyTemplateUnit(*state, 6, 3.280839895013123));
    EXPECT_NEAR(editor->mapLayers[0].drawWidth, 304.8, 1e-9);
    EXPECT_NEAR(editor->mapLayers[0].drawHeight, 152.4, 1e-9);
    EXPECT_EQ(editor->document.feetPerPixel, 3.280839895013123);
    EXPECT_EQ(editor->document.projectMap["cadUnitCodeOverride"], 6);
    // A factor that gives no size changes nothing and records nothing.
    for (const double bad : {0.0, -1.0, std::nan("")}) {
        EXPECT_FALSE(primer::applyTemplateUnit(*state, 2, bad)) << bad;
    }
    EXPECT_EQ(editor->document.feetPerPixel, 3.280839895013123);
    EXPECT_NEAR(editor->mapLayers[0].drawWidth, 304.8, 1e-9);
    EXPECT_EQ(state->history.undoLabels.size(), 1u);
}

TEST_F(CadProperties, UnscaledDrawingKeepsItsMapsWhenGivenAUnit) {
    editor->document.feetPerPixel = 0;
    primer::MeasureMapLayer layer;
    layer.drawWidth = 100;
    editor->mapLayers = {layer};
    // With 0 feet per pixel the map has no size in feet to preserve. The usual ratio, 0 over 3.28,
    // would shrink it to nothing, so the width stays at 100 and the scale is simply set.
    ASSERT_TRUE(primer::applyTemplateUnit(*state, 6, 1 / 0.3048));
    EXPECT_EQ(editor->mapLayers[0].drawWidth, 100);
    EXPECT_DOUBLE_EQ(editor->document.feetPerPixel, 1 / 0.3048);
}

TEST_F(CadProperties, ReadOnlyDrawingRefusesEveryEdit) {
    // The edits below have valid arguments, so the flag alone causes the refusals. Each refusal
    // shows its own toast, three in all.
    editor->document.projectMap["cadReadOnly"] = true;
    EXPECT_FALSE(primer::applyCadTextEdit(*state, "A3", "নতুন", "দাগ"));
    EXPECT_FALSE(primer::applyCadLayerProperties(*state, "WALL", "#000000", true));
    EXPECT_FALSE(primer::applyTemplateUnit(*state, 2, 1));
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_EQ(toasts.size(), 3u);
    EXPECT_EQ(cad("textOverrides"), Json::object());
}

TEST_F(CadProperties, LayerDialogKeepsABadColourAndAppliesAGoodOne) {
    auto done = primer::editCadLayer(*state, layerRecord());
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* colour = framework::findByKey<QLineEdit>(dialogPage(), "cad-layer-colour");
    auto* visible = framework::findByKey<kit::ToggleSwitch>(dialogPage(), "cad-layer-visible");
    auto* apply = framework::findByKey<QPushButton>(dialogPage(), "cad-layer-apply");
    ASSERT_TRUE(colour && visible && apply) << "the visible flag is a switch";
    EXPECT_TRUE(visible->isOn());

    colour->setText("abcdef");
    // QLineEdit::setText does not emit textEdited, the signal sent for typing, so the test emits
    // it itself. A dialog that listens to that signal would otherwise still hold the old colour at
    // Apply.
    emit colour->textEdited("abcdef");
    QTest::mouseClick(apply, Qt::LeftButton);
    pumpTurns();
    ASSERT_NE(dialogPage(), nullptr) << "stays open";
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kLayerColourRefused));

    colour->setText("#ABCDEF");
    emit colour->textEdited("#ABCDEF");
    QTest::mouseClick(visible, Qt::LeftButton);
    EXPECT_FALSE(visible->isOn());
    QTest::mouseClick(apply, Qt::LeftButton);
    // The edit may land in a later turn of the event loop, so the maps are read only after its
    // undo entry has appeared.
    ASSERT_TRUE(pumpUntil([&] { return !state->history.undoEntries.empty(); }));
    EXPECT_EQ(cad("layerColors")["WALL"], "#ABCDEF");
    EXPECT_EQ(cad("visibility")["WALL"], false);
}

TEST_F(CadProperties, UnitDialogStartsAtTheDrawingUnitAndApplies) {
    cad("source")["HEADER"] = {{"INSUNITS", 6}};
    editor->document.feetPerPixel = 1 / 0.3048;
    auto done = primer::editDrawingUnit(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    // One drop-down of the six units by name, starting on the drawing's own.
    auto* units = framework::findByKey<QComboBox>(dialogPage(), "cad-unit-choice");
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->count(), 6);
    EXPECT_EQ(units->currentData().toLongLong(), 6);
    EXPECT_EQ(units->currentText(), QString::fromUtf8("মিটার"));
    EXPECT_EQ(framework::findByKey<QRadioButton>(dialogPage(), "cad-unit-6"), nullptr);
    auto* note = framework::findByKey<QLabel>(dialogPage(), "cad-unit-note");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    // The note is set as styled text; its words stand in it unchanged.
    EXPECT_TRUE(note->text().contains(
        QString::fromUtf8("টেমপ্লেটে ব্যবহৃত আসল একক বাছুন। স্থানাঙ্ক অপরিবর্তিত "
                          "থাকবে; মৌজা ম্যাপের বাস্তব স্কেল মিলিয়ে আকার ঠিক হবে।")))
        << note->text().toStdString();
    // Chosen with the keyboard: the drop-down steps to the foot.
    units->setFocus();
    const int foot = units->findData(QVariant::fromValue<qlonglong>(2));
    ASSERT_GE(foot, 0);
    // Steps one item at a time towards the foot, whichever side it lies on. The check inside ends
    // the test when a key press moves nothing, where the loop would otherwise never finish.
    while (units->currentIndex() != foot) {
        const int before = units->currentIndex();
        QTest::keyClick(units, foot > before ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(units->currentIndex(), before);
    }
    QTest::mouseClick(framework::findByKey<QPushButton>(dialogPage(), "cad-unit-apply"),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !state->history.undoEntries.empty(); }));
    EXPECT_EQ(editor->document.feetPerPixel, 1);
    EXPECT_EQ(editor->document.projectMap["cadUnitCodeOverride"], 2);
}

TEST_F(CadProperties, TemplateUnitDialogWritesTheChosenCodeBack) {
    // The shared value works both ways: 4 selects the millimetre when the dialog opens, and a new
    // choice is written back into it at once, without pressing Apply.
    auto chosen = std::make_shared<std::int64_t>(4);
    primer::TemplateUnitDialog dialog(chosen);
    dialog.show();
    EXPECT_EQ(dialog.titleLabel()->text(), QString::fromUtf8("টেমপ্লেটের মূল একক"));
    QComboBox* units = dialog.unitChoice();
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->count(), 6);
    // Offered in this order, by name.
    const char* names[] = {"ফুট", "মিটার", "ইঞ্চি", "মিলিমিটার", "সেন্টিমিটার", "ইয়ার্ড"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(units->itemText(i), QString::fromUtf8(names[i])) << i;
    EXPECT_EQ(units->currentText(), QString::fromUtf8("মিলিমিটার"));
    units->setFocus();
    // From the millimetre at index 3, two steps pass the centimetre and reach the yard at index 5,
    // whose code is 10. List position and unit code are different numbers and must not be mixed
    // up.
    QTest::keyClick(units, Qt::Key_Down);
    QTest::keyClick(units, Qt::Key_Down);
    EXPECT_EQ(units->currentText(), QString::fromUtf8("ইয়ার্ড"));
    EXPECT_EQ(*chosen, 10) << "the caller reads the choice back";
}

TEST_F(CadProperties, UnitCommandShowsTheUnitDialogAndItsCancelChangesNothing) {
    editor->document.feetPerPixel = 1;
    auto done = primer::editDrawingUnit(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* dialog = dynamic_cast<primer::TemplateUnitDialog*>(
        framework::findByKey<QWidget>(dialogPage(), "cad-unit-dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->unitChoice()->currentData().toLongLong(), 2) << "no unit in the file: foot";
    // Moves the choice to the metre before cancelling, so the test shows that a changed selection
    // does not reach the document.
    dialog->unitChoice()->setCurrentIndex(1);
    QTest::mouseClick(framework::findByKey<QPushButton>(dialogPage(), "cad-unit-cancel"),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    // One more round of the event loop lets work queued by the closing dialog run, so a late write
    // would still be caught below.
    pumpTurns();
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_EQ(editor->document.feetPerPixel, 1);
    EXPECT_FALSE(editor->document.projectMap.contains("cadUnitCodeOverride"));
}

TEST_F(CadProperties, LayerPropertiesDialogShowsTheLayerAndKeepsTheUsersChanges) {
    auto form = std::make_shared<primer::CadLayerForm>(
        primer::CadLayerForm{QStringLiteral("WALL"), QStringLiteral("#112233"), false, 3});
    int refusals = 0;
    // The 4 is the unit code shown beside the entity count. The callback runs when Apply refuses
    // the colour, which leaves telling the user to the caller.
    primer::CadLayerPropertiesDialog dialog(form, 4, [&refusals] { ++refusals; });
    dialog.show();
    EXPECT_EQ(dialog.titleLabel()->text(), QString::fromUtf8("লেয়ার প্রপার্টিজ · WALL"));
    bool countShown = false;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // Set as styled text; its words stand in it unchanged.
        countShown =
            countShown || label->text().contains(QString::fromUtf8("3টি CAD উপাদান · মূল একক 4"));
    }
    EXPECT_TRUE(countShown) << "count and unit code in plain digits";
    ASSERT_NE(dialog.colourField(), nullptr);
    ASSERT_NE(dialog.visibleSwitch(), nullptr);
    EXPECT_EQ(dialog.colourField()->text(), "#112233");
    EXPECT_FALSE(dialog.visibleSwitch()->isOn());

    // Selecting all first makes the typing replace #112233 instead of adding to it. The form
    // follows the field even while the colour is incomplete, so validity is judged at Apply and
    // not during typing.
    dialog.colourField()->selectAll();
    QTest::keyClicks(dialog.colourField(), "#12345");
    QTest::mouseClick(dialog.visibleSwitch(), Qt::LeftButton);
    EXPECT_EQ(form->colourText, "#12345");
    EXPECT_TRUE(form->visible);
    QTest::mouseClick(framework::findByKey<QPushButton>(&dialog, "cad-layer-apply"),
                      Qt::LeftButton);
    EXPECT_EQ(refusals, 1) << "five digits are refused";
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(CadProperties, LayerCommandShowsTheLayerPropertiesDialog) {
    auto done = primer::editCadLayer(*state, layerRecord());
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* dialog = framework::findByKey<QWidget>(dialogPage(), "cad-layer-dialog");
    ASSERT_NE(dynamic_cast<primer::CadLayerPropertiesDialog*>(dialog), nullptr);
    QTest::mouseClick(framework::findByKey<QPushButton>(dialogPage(), "cad-layer-cancel"),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    pumpTurns();
    EXPECT_TRUE(state->history.undoEntries.empty());
    // The maps must still be empty: even an entry equal to the layer's present values would count
    // as an override.
    EXPECT_EQ(cad("layerColors"), Json::object());
    EXPECT_EQ(cad("visibility"), Json::object());
}

}  // namespace
}  // namespace quillmark::testing
