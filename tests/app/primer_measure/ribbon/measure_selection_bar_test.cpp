// The selection command bar: its buttons for items, a map layer and CAD entities, its side form,
// what its buttons start, and how the screen's parts show it only while something is selected.

#include "primer_measure/ribbon/measure_selection_bar.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

#include "primer_measure/ribbon/measure_selection_queries.h"
#include "primer_measure/screen/measure_editor_body.h"
#include "ribbon_test_support.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"

namespace quillmark::testing {
namespace {

using primer::MeasureSideRef;
using primer::SelectionCommandBar;
using Json = nlohmann::ordered_json;
using Keys = std::vector<std::string>;

// Each test arranges the fixture's state first, then builds a bar from it and reads the result
// through widget keys, so the checks depend on keys, texts and dynamic properties and not on where
// a button sits in the layout.
class SelectionBarTest : public RibbonFixture {
  protected:
    // Tests call this again after changing the state, so what they check is how a new bar reads
    // that state, not how a standing bar reacts to the change. The caller owns the bar.
    std::unique_ptr<SelectionCommandBar> bar() {
        return std::make_unique<SelectionCommandBar>(*state, commands);
    }
    // Gives the keys without their prefix, in bar order: "selection-hatch" comes back as "hatch".
    // The close button is not part of this list, so it needs its own check.
    static Keys keys(QWidget* bar) { return buttonKeys(bar, "selection-"); }
    static QString title(QWidget* bar) {
        auto* label = framework::findByKey<QWidget>(bar, "selection-title");
        return label ? label->property("text").toString() : QStringLiteral("<none>");
    }
    // Takes the key without its prefix and gives null when the current selection does not offer
    // that button. Absence checks rely on that null; a call that clicks or reads the button must
    // first select something that offers it.
    static QAbstractButton* button(QWidget* bar, const char* key) {
        return framework::findByKey<QAbstractButton>(
            bar, QStringLiteral("selection-") + QString::fromLatin1(key));
    }

    // Clicking a button leaves the name of its command in `ran`, with arguments after a colon, as
    // in "startBasePointMove:1". Nothing is really moved, exported or scaled.
    std::shared_ptr<const primer::MeasureRibbonCommands> commands = recordingCommands();
};

// Each row compares the whole key list, so an extra button, a missing one or a changed order all
// fail. A new button in the item form therefore has to be added to each row whose selection offers
// it.
TEST_F(SelectionBarTest, ItemFormOffersWhatFitsTheSelection) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* title;
        Keys buttons;
    };
    // The rows isolate what brings a button in. "number" needs a single plot, "paste" a filled
    // clipboard, "ungroup" a grouped item. A line of two points gets "arrows" but no "bend", while
    // one of three points gets both. The stale index still counts in the title, yet brings no
    // button that depends on an item's kind.
    const Case cases[] = {
        {"one plot",
         [this] { state->itemSelection() = {addSquare()}; },
         "১টি নির্বাচিত",
         {"hatch", "number", "display", "road", "base-move", "base-copy", "copy", "bend",
          "area-hide", "dxf", "print-desk", "freeform", "properties", "scale"}},
        {"two plots, one hiding its area",
         [this] {
             state->itemSelection() = {addSquare(), addSquare(Json{{"hideArea", true}})};
         },
         "২টি নির্বাচিত",
         {"hatch", "display", "road", "base-move", "base-copy", "copy", "group", "bend",
          "area-hide", "area-show", "dxf", "print-desk", "freeform", "properties", "scale"}},
        {"one grouped line of two points with a clipboard",
         [this] {
             state->itemSelection() = {addItem("line", {{0, 0}, {4, 0}}, Json{{"group", "g"}})};
             state->clipboard = {primer::MeasureItem{"line", {{0, 0}, {1, 1}}}};
         },
         "১টি নির্বাচিত",
         {"base-move", "base-copy", "copy", "paste", "group", "ungroup", "arrows", "print-desk",
          "properties", "scale"}},
        {"a curved line of three points and a symbol",
         [this] {
             state->itemSelection() = {
                 addItem("line", {{0, 0}, {4, 0}, {4, 4}}, Json{{"curve", true}}),
                 addItem("symbol", {{2, 2}})};
         },
         "২টি নির্বাচিত",
         {"base-move", "base-copy", "copy", "group", "remove-curves", "bend", "symbols", "arrows",
          "print-desk", "properties", "scale"}},
        {"only CAD entities",
         [this] {
             editor->cadDrawing = Json::object();
             state->cadSelection = {"1A", "2B"};
         },
         "২টি নির্বাচিত",
         {"base-move", "cad-print", "delete", "properties", "scale"}},
        {"a map layer",
         [this] {
             primer::MeasureMapLayer layer;
             layer.name = "মৌজা ১";
             editor->mapLayers.push_back(layer);
             state->selectedMapLayer = 0;
         },
         "মৌজা ১",
         {"properties-of", "properties", "scale"}},
        {"a stale index only",
         [this] { state->itemSelection() = {40}; },
         "১টি নির্বাচিত",
         {"base-move", "base-copy", "copy", "properties", "scale"}},
    };
    // All rows share one fixture, so everything a row may set is put back before its setUp runs.
    // Without this the clipboard of the grouped line would still be filled for the row after it. A
    // row that sets further state, such as a selected side, needs a reset here too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->document.items.clear();
        editor->mapLayers.clear();
        editor->cadDrawing.reset();
        state->itemSelection().clear();
        state->cadSelection.clear();
        state->selectedMapLayer.reset();
        state->clipboard.clear();
        c.setUp();
        auto b = bar();
        // The dynamic property tells which of the two forms was built; without a selected side it
        // must be the item form.
        EXPECT_FALSE(b->property("sideForm").toBool());
        EXPECT_EQ(title(b.get()), QString::fromUtf8(c.title));
        EXPECT_EQ(keys(b.get()), c.buttons);
        EXPECT_NE(framework::findByKey<QPushButton>(b.get(), "selection-close"), nullptr);
    }
}

TEST_F(SelectionBarTest, LabelsAndTooltipsFollowTheSelection) {
    // One road and one plot: mark as road; only roads: back to plot.
    const std::size_t road = addSquare(Json{{"role", "road"}});
    const std::size_t plot = addSquare();
    // A mixed selection counts as not yet marked: one plot among the roads is enough for the
    // button to offer marking instead of turning back.
    state->itemSelection() = {road, plot};
    auto b = bar();
    EXPECT_EQ(button(b.get(), "road")->text(), QString::fromUtf8("রাস্তা"));
    EXPECT_EQ(button(b.get(), "road")->toolTip(), QString::fromUtf8("রাস্তা হিসেবে চিহ্নিত করুন"));
    EXPECT_EQ(button(b.get(), "print-desk")->toolTip(), QString::fromUtf8("নির্বাচন Print Desk-তে"));
    EXPECT_EQ(button(b.get(), "freeform")->toolTip(), QString::fromUtf8("নির্বাচন ভাগ-বণ্টনে"));
    // What a screen reader says for the two hand-off buttons is their longer label.
    const auto spoken = [&](const char* key) {
        // Qt keeps ownership of the interface, so it is not deleted here. The query can give null,
        // and the fallback text then makes the comparison fail instead of crashing the test.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button(b.get(), key));
        return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    EXPECT_EQ(spoken("print-desk"), QString::fromUtf8("নির্বাচন Print Desk-তে"));
    EXPECT_EQ(spoken("freeform"), QString::fromUtf8("নির্বাচন ভাগ-বণ্টনে"));
    state->itemSelection() = {road};
    // The assignment destroys the previous bar, so a button pointer taken from it must not be used
    // past this point.
    b = bar();
    EXPECT_EQ(button(b.get(), "road")->text(), QString::fromUtf8("প্লট হিসেবে ফেরান"));
    EXPECT_EQ(button(b.get(), "road")->toolTip(), QString::fromUtf8("প্লট হিসেবে ফেরান"));
    EXPECT_EQ(button(b.get(), "number")->text(), QString::fromUtf8("নম্বর"));
    EXPECT_EQ(button(b.get(), "display")->text(), QString::fromUtf8("দেখান / লুকান"));
    EXPECT_EQ(button(b.get(), "hatch")->text(), QString::fromUtf8("হ্যাচ"));
    // A road shows no area by default, so its area can be brought back.
    EXPECT_NE(button(b.get(), "area-show"), nullptr);
    // Hiding is offered only while some selected area is shown. The lone road has none to hide,
    // whereas a shown plot beside a hidden one gets both buttons.
    EXPECT_EQ(button(b.get(), "area-hide"), nullptr);

    // A CAD text's properties; the delete button warns.
    editor->cadDrawing = Json::object();
    state->itemSelection().clear();
    state->cadSelection = {"7F"};
    // The selected text is held apart from the CAD selection. It is what adds the properties
    // button here: a CAD selection without it shows none.
    state->selectedCadText = "7F";
    b = bar();
    EXPECT_EQ(button(b.get(), "properties-of")->text(), QString::fromUtf8("টেক্সট প্রপার্টিজ"));
    EXPECT_EQ(dangerKeys(b.get(), "selection-"), Keys{"delete"});
}

TEST_F(SelectionBarTest, ButtonsStartTheirCommands) {
    // The hidden area brings in "area-show" and the line of three points brings in "arrows", so
    // this one selection offers every key clicked below.
    const std::size_t plot = addSquare(Json{{"hideArea", true}});
    const std::size_t line = addItem("line", {{0, 0}, {4, 0}, {4, 4}});
    state->itemSelection() = {plot, line};
    auto b = bar();
    for (const char* key :
         {"hatch", "display", "road", "base-move", "base-copy", "copy", "group", "bend", "arrows",
          "area-show", "dxf", "print-desk", "freeform", "properties", "scale", "close"}) {
        button(b.get(), key)->click();
    }
    // Entries follow the click order one for one. Moving and copying by base point share a command
    // and differ in its argument, 0 for move and 1 for copy, and the close button runs the same
    // command as Escape.
    EXPECT_EQ(ran, (Keys{"editSelectionHatch", "editPlotDisplay", "toggleRoadMarking",
                         "startBasePointMove:0", "startBasePointMove:1", "copySelection",
                         "groupSelection", "startBend", "cycleLineArrows", "setAreaHidden:0",
                         "exportPlotDxf", "sendSelectionToPrintDesk", "sendPlotsToFreeform",
                         "showSelectionProperties", "scaleSelection", "cancelOnEscape"}));

    // Emptied so that the map layer's click can be compared alone.
    ran.clear();
    primer::MeasureMapLayer layer;
    editor->mapLayers.push_back(layer);
    state->itemSelection().clear();
    state->selectedMapLayer = 0;
    b = bar();
    button(b.get(), "properties-of")->click();
    // The same key serves different selections: for a map layer it opens the scale, while for a
    // CAD text it is labelled as text properties.
    EXPECT_EQ(ran, Keys{"editMapScale"});
}

TEST_F(SelectionBarTest, SideFormShowsTheSideAndItsStyle) {
    // At 2 feet per pixel the 50 pixel top side is 100 feet long.
    editor->document.feetPerPixel = 2;
    const std::size_t plot =
        addItem("plot", {{0, 0}, {50, 0}, {50, 30}, {0, 30}}, Json{{"lineStyle", "dashed"}});
    state->itemSelection() = {plot};
    state->selectedSide = MeasureSideRef{plot, 0};
    auto b = bar();
    EXPECT_TRUE(b->property("sideForm").toBool());
    // The full title is compared with the query's own answer, and the next check pins only its
    // start: side index 0 is shown as number 1. The length's wording is left to the tests of the
    // query.
    EXPECT_EQ(title(b.get()), QString::fromStdString(primer::selectedSideLabel(*state)));
    EXPECT_TRUE(title(b.get()).startsWith(QString::fromUtf8("বাহু ১ · ")));
    // The bend and straighten commands come before the one that hands the side back to the
    // item's own style.
    EXPECT_EQ(keys(b.get()), (Keys{"side-solid", "side-dashed", "side-dotted", "side-bend",
                                   "side-straighten", "side-follow", "side-whole"}));
    // The side has no style of its own, so the highlighted button is the one for the item's dashed
    // line.
    EXPECT_EQ(activeKeys(b.get(), "selection-"), Keys{"side-dashed"});
    EXPECT_EQ(button(b.get(), "side-dotted")->toolTip(), QString::fromUtf8("বাহু: ডট"));
    for (const char* key : {"side-dotted", "side-follow", "side-bend", "side-straighten"}) {
        button(b.get(), key)->click();
    }
    // Following the item's style is sent as a side style of none, so the side holds no value of
    // its own. The bend command receives item and side as "item/side", unlike in the item form,
    // where it gets no target.
    EXPECT_EQ(ran, (Keys{"setSelectedSideStyle:dotted", "setSelectedSideStyle:none",
                         "startBend:" + std::to_string(plot) + "/0", "straightenSelectedSide"}));

    // A selected line adds its arrows; "পুরো প্লট" goes back to the item form.
    state->itemSelection() = {plot, addItem("line", {{0, 0}, {1, 0}})};
    b = bar();
    EXPECT_NE(button(b.get(), "side-arrows"), nullptr);
    // This button clears the selected side in the state and leaves the item selection alone, so
    // the next bar falls back to the item form.
    button(b.get(), "side-whole")->click();
    EXPECT_FALSE(state->selectedSide.has_value());
    EXPECT_FALSE(bar()->property("sideForm").toBool());
}

// The item form titles the selection in the plain 13 px slate face of the editor's bar texts; the
// side form sets its side in a larger semibold face.
TEST_F(SelectionBarTest, TitleFaceFollowsTheForm) {
    const std::size_t plot = addItem("plot", {{0, 0}, {50, 0}, {50, 30}, {0, 30}});
    state->itemSelection() = {plot};
    struct Case {
        bool side;
        double pixelSize;
        int weight;
        int width;
    };
    // The order matters: the second pass sets the selected side and nothing clears it, so a case
    // for the item form placed after it would get the side form.
    for (const Case& c : {Case{false, 13, QFont::Normal, 70}, Case{true, 15, QFont::DemiBold, 104}}) {
        if (c.side) state->selectedSide = MeasureSideRef{plot, 0};
        auto b = bar();
        // The lookup asks for the kit's label class because the font and colour are read from it;
        // the plain text property would not give them.
        auto* label = framework::findByKey<kit::KitLabel>(b.get(), "selection-title");
        ASSERT_NE(label, nullptr) << c.side;
        const QFont font = label->textFont();
        EXPECT_EQ(font.pixelSize(), c.pixelSize) << c.side;
        EXPECT_EQ(font.weight(), c.weight) << c.side;
        EXPECT_EQ(label->look().color, kit::kSlate) << c.side;
        EXPECT_EQ(label->maximumWidth(), c.width) << c.side;
    }
}

TEST_F(SelectionBarTest, ScreenPartsShowTheBarOnlyWithASelection) {
    primer::MeasureEditorScreenParts parts;
    primer::useMeasureRibbon(parts, commands);
    ASSERT_TRUE(parts.selectionBar);
    ASSERT_TRUE(parts.panel);
    QWidget host;
    // Null means that there is nothing to show, so a caller of this part has to check the result
    // before using it.
    EXPECT_EQ(parts.selectionBar(*state, &host), nullptr);
    state->cadSelection = {"1A"};
    QWidget* shown = parts.selectionBar(*state, &host);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectName(), QStringLiteral("measure-selection-bar"));
    // The panel's object name is built from the name asked for, and a name without a panel gives
    // null.
    QWidget* panel = parts.panel(*state, "partition", true, &host);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), QStringLiteral("ribbon-panel-partition"));
    EXPECT_EQ(parts.panel(*state, "unknown", true, &host), nullptr);

    // The defaults take the screen's commands and menu commands for what they lack.
    primer::MeasureEditorScreenParts withMenu;
    int imports = 0;
    // The counter is captured by reference, so it has to outlive each call of the command.
    withMenu.menuCommands["surveyImport"] = [&imports](primer::MeasureEditorState&) { ++imports; };
    const primer::MeasureRibbonCommands defaults = primer::defaultMeasureRibbonCommands(withMenu);
    ASSERT_TRUE(defaults.importSurveyFile);
    defaults.importSurveyFile(*state);
    EXPECT_EQ(imports, 1);
    EXPECT_TRUE(defaults.scaleSelection);
    // A command that neither the screen nor the defaults supply stays empty, so it has to be
    // tested before it is called.
    EXPECT_FALSE(defaults.groupSelection);
}

TEST_F(SelectionBarTest, EditorBodyShowsTheRibbonPanelsAndTheBar) {
    primer::MeasureEditorScreenParts parts;
    primer::useMeasureRibbon(parts, commands);
    state->openPanelName = "plot";
    primer::EditorBody body(*state, parts);
    // The body takes up the open panel and the selection when it is rebuilt, so each change of
    // state in this test is followed by another call.
    body.rebuild();
    ASSERT_NE(body.bottomPanel(), nullptr);
    EXPECT_EQ(body.bottomPanel()->objectName(), QStringLiteral("ribbon-panel-plot"));
    EXPECT_EQ(body.topPanel(), nullptr);
    EXPECT_EQ(framework::findByKey<SelectionCommandBar>(&body, "measure-selection-bar"), nullptr);

    state->itemSelection() = {addSquare()};
    state->openPanelName = "manage";
    body.rebuild();
    // The "manage" panel goes to the top slot and "plot" to the bottom one; after the switch the
    // old slot must be empty again.
    ASSERT_NE(body.topPanel(), nullptr);
    EXPECT_EQ(body.topPanel()->objectName(), QStringLiteral("ribbon-panel-manage"));
    EXPECT_EQ(body.bottomPanel(), nullptr);
    auto* shown = framework::findByKey<SelectionCommandBar>(&body, "measure-selection-bar");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(title(shown), QString::fromUtf8("১টি নির্বাচিত"));
}

}  // namespace
}  // namespace quillmark::testing
