// The layer sheet: CAD layer, map layer and item visibility, side label switches, label restore,
// the selection box, the template unit row and the CAD background.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "primer_measure/document/measure_tools.h"
#include "primer_measure/props/measure_layer_sheet.h"
#include "props_test_support.h"
#include "shell/kits/kit_controls.h"

namespace quillmark::testing {
namespace {

// Opens the layer sheet over a small document, clicks its rows by key and reads the result back
// from the item data, the CAD maps, the selection and the undo labels. The tests look widgets up
// again after a click instead of trusting an earlier pointer. They also pin which changes count as
// edits: visibility and label changes are undoable, the background only marks the document dirty,
// and selecting does neither. The last two tests call the CAD commands directly, without the
// sheet.
class LayerSheet : public PropsFixture {
  protected:
    // The plot has four sides; the road has three points and therefore two sides. Row keys such as
    // layer-item-0-eye use these indexes.
    void SetUp() override {
        PropsFixture::SetUp();
        items() = {
            primer::makeMeasureItem("plot", {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                    Json{{"name", "ক"}}),
            primer::makeMeasureItem("line", {{0, 0}, {5, 0}, {5, 5}}, Json{{"role", "road"}}),
        };
    }
    // The ASSERT here leaves only this helper, so after a failed opening the calling test still
    // runs on.
    void open(primer::LayerSheetCommands commands = {}) {
        sheet = primer::showLayerSheet(*state, std::move(commands));
        ASSERT_TRUE(waitDialog());
    }
    // Finds a widget by key on the current dialog page and skips hidden ones, so null can mean no
    // dialog, no such key or a hidden widget. isHidden looks at the widget's own flag, so a child
    // of a hidden parent still counts as shown.
    template <class T = QWidget>
    T* shown(const QString& key) {
        QWidget* page = dialogPage();
        if (!page) return nullptr;
        for (T* w : page->findChildren<T*>()) {
            if (framework::keyOf(w) == key && !w->isHidden()) return w;
        }
        return nullptr;
    }
    // click() on a disabled button does nothing, so such a row shows up as a missing change in the
    // test. The event turns afterwards let the sheet react before the next lookup.
    void click(const QString& key) {
        auto* button = shown<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
        pumpTurns();
    }
    // Holds the future of the latest opening; a second open() in the same test replaces it.
    framework::Future<void> sheet;
};

TEST_F(LayerSheet, CadLayerEyeStoresFalseThenTrue) {
    openDrawing();
    open();
    EXPECT_NE(shown("layer-sheet-unit"), nullptr);
    auto* eye = shown<QToolButton>("cad-layer-row-WALL-eye");
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->toolTip(), QString::fromUtf8("লেয়ার লুকান"));
    // The eye is an icon, open while the layer shows and crossed out once it is hidden.
    EXPECT_TRUE(eye->text().isEmpty());
    ASSERT_FALSE(eye->icon().isNull());
    // The icon has no text to compare, so its picture is kept before the click and compared at the
    // same size afterwards.
    const QImage openEye = eye->icon().pixmap(20).toImage();
    click("cad-layer-row-WALL-eye");
    EXPECT_EQ(cad("visibility")["WALL"], false);
    EXPECT_EQ(shown<QToolButton>("cad-layer-row-WALL-eye")->toolTip(),
              QString::fromUtf8("লেয়ার দেখান"));
    EXPECT_NE(shown<QToolButton>("cad-layer-row-WALL-eye")->icon().pixmap(20).toImage(), openEye);
    auto* unitRow = shown<QPushButton>("layer-sheet-unit");
    ASSERT_NE(unitRow, nullptr);
    EXPECT_FALSE(unitRow->icon().isNull()) << "the unit row leads with its ruler icon";
    // Showing the layer again stores true instead of removing the key, and each click makes its
    // own undo entry.
    click("cad-layer-row-WALL-eye");
    EXPECT_EQ(cad("visibility")["WALL"], true);
    EXPECT_EQ(state->history.undoLabels,
              (std::vector<std::string>{"CAD লেয়ার দৃশ্যমানতা", "CAD লেয়ার দৃশ্যমানতা"}));
    EXPECT_TRUE(editor->dirty);
}

TEST_F(LayerSheet, WithoutCadDrawingOrItemsItShowsTheHint) {
    // The hint needs both conditions: no items and no CAD drawing. Without a drawing the unit row
    // is missing too.
    items().clear();
    open();
    EXPECT_EQ(shown("layer-sheet-unit"), nullptr);
    auto* hint = shown<QLabel>("layer-sheet-empty");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QString::fromUtf8("প্লট, লাইন বা টেক্সট তৈরি করলে এখানে পাওয়া যাবে।"));
}

TEST_F(LayerSheet, ItemEyesHideAndShowAndMapRowsOpenTheirScale) {
    openDocument();
    open();
    click("layer-item-0-eye");
    EXPECT_EQ(items()[0].data["visible"], false);
    // An item's visible flag is written as true when shown again; it is not erased the way
    // showLabels is when it returns to its default.
    click("layer-item-0-eye");
    EXPECT_EQ(items()[0].data["visible"], true);
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>(2, "লেয়ার দৃশ্যমানতা"));
    // A map row carries its name and the tune icon at its end, and no eye: the map panel shows
    // and hides.
    EXPECT_EQ(inDialog("map-layer-row-0-eye"), nullptr);
    auto* mapRow = inDialog<QPushButton>("map-layer-row-0");
    ASSERT_NE(mapRow, nullptr);
    EXPECT_FALSE(mapRow->text().contains(QStringLiteral("⚙")));
    auto* tune = inDialog<QToolButton>("map-layer-row-0-icon");
    ASSERT_NE(tune, nullptr);
    EXPECT_FALSE(tune->icon().isNull());
    EXPECT_TRUE(tune->text().isEmpty());
    // The map layer's row makes it the active layer and opens its scale sheet.
    int scaleSheets = 0;
    // This sheet was opened without commands, so the row selects the map layer and closes the
    // sheet, and nothing further happens.
    click("map-layer-row-0");
    ASSERT_TRUE(waitNoDialog());
    pumpTurns();
    EXPECT_EQ(state->selectedMapLayer, std::optional<std::size_t>(0));
    EXPECT_EQ(scaleSheets, 0) << "no scale sheet command given";
    // The scale command is the second member of the commands; the first is left empty.
    open({{}, [&] { ++scaleSheets; }});
    click("map-layer-row-0");
    ASSERT_TRUE(pumpUntil([&] { return scaleSheets == 1; }));
}

TEST_F(LayerSheet, SideSwitchesAndRestore) {
    open();
    EXPECT_EQ(shown("layer-item-0-side-1"), nullptr) << "cards start collapsed";
    click("layer-item-0-expand");
    ASSERT_NE(shown("layer-item-0-side-4"), nullptr);
    auto* side2 = shown<kit::ToggleSwitch>("layer-item-0-side-2");
    ASSERT_NE(side2, nullptr) << "each side is a switch";
    EXPECT_EQ(side2->accessibleName(), QString::fromUtf8("বাহু ২"));
    EXPECT_TRUE(side2->isOn());
    click("layer-item-0-side-2");
    // Keys count sides from 1 but hiddenEdges counts edges from 0, so switching off side 2 stores
    // 1.
    EXPECT_EQ(items()[0].data["hiddenEdges"], Json::array({1}));
    EXPECT_FALSE(shown<kit::ToggleSwitch>("layer-item-0-side-2")->isOn());
    click("layer-item-0-side-2");
    // Switching the side on again leaves an empty array; only the restore below removes the key.
    EXPECT_EQ(items()[0].data["hiddenEdges"], Json::array());
    // Hides a side again and adds nativeLabels by hand, so that the restore has two stored keys to
    // remove.
    click("layer-item-0-side-3");
    items()[0].data["nativeLabels"] = Json::object();
    click("layer-item-0-restore");
    for (const char* key : {"nativeLabels", "hiddenEdges", "showLabels"}) {
        EXPECT_FALSE(items()[0].data.contains(key)) << key;
    }
    EXPECT_EQ(state->history.undoLabels.back(), "লেবেল পুনরুদ্ধার");
    // Two clicks on side 2, one on side 3 and the restore make four; the direct write of
    // nativeLabels adds none.
    EXPECT_EQ(state->history.undoLabels.size(), 4u);
}

// The switch stores a value only where it differs from the item's default. A road turned on stores
// true and loses the key when turned off, while a plot turned off stores false.
TEST_F(LayerSheet, AllSidesSwitchKeepsOnlyNonDefaultValues) {
    open();
    click("layer-item-1-expand");  // a road: labels off by default
    EXPECT_EQ(shown("layer-item-1-side-3"), nullptr) << "a line has one side fewer";
    ASSERT_NE(shown("layer-item-1-side-2"), nullptr);
    ASSERT_NE(shown<kit::ToggleSwitch>("layer-item-1-labels"), nullptr);
    EXPECT_FALSE(shown<kit::ToggleSwitch>("layer-item-1-labels")->isOn());
    click("layer-item-1-labels");
    EXPECT_EQ(items()[1].data["showLabels"], true);
    EXPECT_TRUE(shown<kit::ToggleSwitch>("layer-item-1-labels")->isOn());
    click("layer-item-1-labels");
    EXPECT_FALSE(items()[1].data.contains("showLabels"));
    click("layer-item-0-expand");
    click("layer-item-0-labels");  // a plot: on by default
    EXPECT_EQ(items()[0].data["showLabels"], false);
}

TEST_F(LayerSheet, PropertiesRowOpensTheElementDialog) {
    open();
    click("layer-item-1-expand");
    click("layer-item-1-props");
    ASSERT_TRUE(pumpUntil([&] { return inDialog("element-dialog") != nullptr; }));
    // The item has no name, so the text field shows its kind.
    EXPECT_EQ(inDialog<QLineEdit>("element-text")->text(), "line");
}

TEST_F(LayerSheet, SelectionBoxChangesOnlyTheSelection) {
    open();
    click("layer-item-1-expand");
    click("layer-item-1-select");
    EXPECT_EQ(state->itemSelection(), std::vector<std::size_t>{1});
    EXPECT_TRUE(shown<QCheckBox>("layer-item-1-select")->isChecked());
    click("layer-item-1-select");
    EXPECT_TRUE(state->itemSelection().empty());
    // Selecting is no edit: it must neither add an undo step nor ask for a save.
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_FALSE(editor->dirty);
}

TEST_F(LayerSheet, UnitRowChangesTheTemplateUnitKeepingMapsInFeet) {
    openDrawing();
    openDocument();
    editor->document.feetPerPixel = 1;
    editor->mapLayers[0].drawWidth = 1000;
    open();
    click("layer-sheet-unit");
    ASSERT_TRUE(pumpUntil([&] { return inDialog("cad-unit-dialog") != nullptr; }));
    auto* units = inDialog<QComboBox>("cad-unit-choice");
    ASSERT_NE(units, nullptr);
    // The entry is found by its stored value, so the order of the list does not matter.
    units->setCurrentIndex(units->findData(QVariant::fromValue<qlonglong>(6)));
    press("cad-unit-apply");
    ASSERT_TRUE(pumpUntil([&] { return !state->history.undoEntries.empty(); }));
    EXPECT_DOUBLE_EQ(editor->mapLayers[0].drawWidth, 1000 / 3.280839895013123);
    EXPECT_DOUBLE_EQ(editor->document.feetPerPixel, 3.280839895013123);
    EXPECT_EQ(editor->document.projectMap["cadUnitCodeOverride"], 6);
}

TEST_F(LayerSheet, ReadOnlyDrawingRefusesTheLayerEye) {
    openDrawing();
    editor->document.projectMap["cadReadOnly"] = true;
    ASSERT_TRUE(primer::isReadOnlyCad(*state));
    // The refusal sits in the command itself, not just in the sheet: it returns false, stores
    // nothing and shows an error toast.
    EXPECT_FALSE(primer::toggleCadLayerVisibility(*state, "WALL"));
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_TRUE(cad("visibility").empty());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].error);
}

TEST_F(LayerSheet, BackgroundTogglesWithoutUndo) {
    openDrawing();
    primer::toggleCadBackground(*state);
    // The first toggle stores false, so the drawing starts with the dark background.
    EXPECT_EQ(cad("darkBackground"), false);
    primer::toggleCadBackground(*state);
    EXPECT_EQ(cad("darkBackground"), true);
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_TRUE(editor->dirty);
}

}  // namespace
}  // namespace quillmark::testing
