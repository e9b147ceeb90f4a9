// The ribbon's group panels: which buttons each group shows for a state (with their highlights
// and warnings), the texts above and under them, what the ribbon's own buttons change, and that
// the panel follows state updates and closes itself.

#include "primer_measure/ribbon/measure_ribbon_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "primer_measure/ribbon/measure_ribbon_actions.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "ribbon_test_support.h"

namespace quillmark::testing {
namespace {

using primer::MeasureEditorTool;
using primer::MeasureSideRef;
using primer::RibbonPanel;
using Json = nlohmann::ordered_json;
using Keys = std::vector<std::string>;

// Builds a group's panel straight from the shared state, without the ribbon around it, and reads
// it back through object names of the form "ribbon-" plus a key. Tests change the state and editor
// fields directly, so a panel shows such a change only when it is built afterwards or after
// state->update().
class RibbonPanelTest : public RibbonFixture {
  protected:
    std::unique_ptr<QWidget> open(const std::string& group,
                                  std::shared_ptr<const primer::MeasureRibbonCommands> commands) {
        // No parent is passed, so the unique_ptr is the panel's sole owner. The true argument puts
        // the separator on the panel's top edge; the separator test covers both values.
        return std::unique_ptr<QWidget>(
            primer::buildRibbonSubmenu(*state, group, true, std::move(commands)));
    }
    std::unique_ptr<QWidget> openRecording(const std::string& group) {
        return open(group, recordingCommands());
    }
    // The ribbon's own commands only: no command of another library is given.
    std::unique_ptr<QWidget> openBare(const std::string& group) {
        // Every command in this object is unset, which separates the buttons the ribbon handles
        // itself from those that need a command.
        return open(group, std::make_shared<const primer::MeasureRibbonCommands>());
    }
    // Keys come back without the "ribbon-" prefix and in panel order, so comparing lists also
    // checks the order.
    static Keys keys(QWidget* panel) { return buttonKeys(panel, "ribbon-"); }
    static QString text(QWidget* panel, const char* key) {
        auto* label = framework::findByKey<QLabel>(panel, QString::fromLatin1(key));
        return label ? label->text() : QStringLiteral("<none>");
    }
    static void tap(QWidget* panel, const std::string& key) {
        auto* button =
            framework::findByKey<QAbstractButton>(panel, QString::fromStdString("ribbon-" + key));
        // A failed ASSERT leaves just this helper, not the calling test. The test goes on with the
        // tap not done, so later failures there may follow from this one.
        ASSERT_NE(button, nullptr) << key;
        button->click();
    }
    // The size is arbitrary here. What the panels react to is whether the editor has a layer at
    // all.
    void addMapLayer(const std::string& name) {
        primer::MeasureMapLayer layer;
        layer.name = name;
        layer.drawWidth = 100;
        layer.drawHeight = 80;
        editor->mapLayers.push_back(std::move(layer));
    }
    // Having a drawing is what counts as CAD being open. The darkBackground value matters to the
    // background toggle alone.
    void openCad() { editor->cadDrawing = Json{{"darkBackground", true}}; }
};

TEST_F(RibbonPanelTest, GroupsListTheirButtonsForEachState) {
    // The three key lists are compared whole, so an extra, missing or reordered button fails the
    // case. setUp runs after the common reset and states just what differs from it.
    struct Case {
        const char* name;
        std::string group;
        std::function<void()> setUp;
        Keys buttons;
        Keys active;
        Keys danger;
    };
    const Case cases[] = {
        {"manage without CAD",
         "manage",
         [] {},
         {"quick-select", "select-all", "group", "ungroup", "base-move", "base-copy", "copy",
          "paste", "move", "edit", "properties", "scale", "selection-style", "delete", "hatch",
          "symbols", "table", "layers", "check-boundary"},
         {},
         {"delete"}},
        {"manage with CAD, move tool (tool buttons are never highlighted)",
         "manage",
         [this] {
             openCad();
             state->tool = MeasureEditorTool::move;
         },
         {"quick-select",  "select-all", "group",           "ungroup",        "base-move",
          "base-copy",     "copy",       "paste",           "move",           "edit",
          "properties",    "scale",      "selection-style", "delete",         "hatch",
          "symbols",       "table",      "layers",          "check-boundary", "cad-text",
          "cad-background"},
         {},
         {"delete"}},
        {"project", "project", [] {}, {"save", "save-as", "load", "export", "licences"}, {}, {}},
        {"select, side mode and lasso",
         "select",
         [this] {
             // Target and shape are independent choices, so one button of each is highlighted at
             // the same time.
             state->tapTarget = "side";
             state->selectionShape = "lasso";
         },
         {"target-auto", "target-plot", "target-side", "remove-mode", "shape-box", "shape-lasso",
          "shape-fence", "select-all", "clear-selection", "invert-selection", "previous-selection"},
         {"target-side", "shape-lasso"},
         {}},
        {"select in remove mode",
         "select",
         [this] { state->removeMode = true; },
         {"target-auto", "target-plot", "target-side", "remove-mode", "shape-box", "shape-lasso",
          "shape-fence", "select-all", "clear-selection", "invert-selection", "previous-selection"},
         {"target-auto", "remove-mode", "shape-box"},
         {}},
        {"plot, not drawing",
         "plot",
         [] {},
         {"draw-plot", "draw-road", "bend", "circle", "line", "snap"},
         {"snap"},
         {}},
        {"plot, road of two corners, snap off",
         "plot",
         [this] {
             // A road in progress hides "draw-plot". With two corners "cancel" is offered but
             // "finish" is not; the next case shows "finish" for a plot of three corners.
             state->tool = MeasureEditorTool::draw;
             state->drawingRoad = true;
             editor->document.currentPoints = {{0, 0}, {5, 0}};
             editor->document.drawingStyle["snap"] = false;
         },
         {"draw-road", "cancel", "bend", "circle", "line", "snap"},
         {"draw-road"},
         {"cancel"}},
        {"plot, plot of three corners",
         "plot",
         [this] {
             state->tool = MeasureEditorTool::draw;
             editor->document.currentPoints = {{0, 0}, {5, 0}, {5, 5}};
         },
         {"draw-plot", "finish", "cancel", "bend", "circle", "line", "snap"},
         {"draw-plot", "finish", "snap"},
         {"cancel"}},
        {"plot, drawing with no corner",
         "plot",
         [this] { state->tool = MeasureEditorTool::draw; },
         {"draw-plot", "bend", "circle", "line", "snap"},
         {"draw-plot", "snap"},
         {}},
        {"hatch, nothing selected", "hatch", [] {}, {"selection-hatch", "new-hatch"}, {}, {}},
        {"hatch, a plot selected",
         "hatch",
         [this] { state->itemSelection() = {addSquare()}; },
         {"selection-hatch", "new-hatch"},
         {"selection-hatch"},
         {}},
        {"point without survey points, dots shown",
         "point",
         [] {},
         {"survey-file", "point-edit", "point-move", "corner-dots"},
         {},
         {}},
        {"point with survey points, dots hidden",
         "point",
         [this] {
             // An empty array is enough: the key being present brings up the survey buttons, not
             // the number of points in it.
             editor->document.projectMap["surveyPoints"] = Json::array();
             // The "corner-dots" highlight marks the dots as hidden. In the case above they are
             // shown and the button is plain.
             editor->document.drawingStyle["showCornerDots"] = false;
         },
         {"survey-file", "survey-points", "survey-names", "survey-order", "point-edit",
          "point-move", "corner-dots"},
         {"survey-names", "corner-dots"},
         {}},
        {"dimension, total tool",
         "dimension",
         [this] { state->tool = MeasureEditorTool::totalDimension; },
         {"dimstyle", "dimension", "total", "auto", "dim-select"},
         {},
         {}},
        {"partition",
         "partition",
         [] {},
         {"freeform", "divide-ratio", "divide-area", "manual-cut", "report"},
         {},
         {}},
        {"maps without layers", "maps", [] {}, {"map-device", "map-cloud", "map-panel"}, {}, {}},
        {"maps with a layer",
         "maps",
         [this] { addMapLayer("mouza"); },
         {"map-move", "map-align", "map-device", "map-cloud", "map-panel"},
         {},
         {}},
        {"maps with a layer over CAD",
         "maps",
         [this] {
             // The toggle needs both a layer and a CAD drawing. The case before this one has the
             // layer alone and lacks the button.
             addMapLayer("mouza");
             openCad();
         },
         {"map-move", "map-align", "maps-toggle", "map-device", "map-cloud", "map-panel"},
         {},
         {}},
        {"rotate without layers", "rotate", [] {}, {}, {}, {}},
        {"rotate with a layer",
         "rotate",
         [this] { addMapLayer("mouza"); },
         {"rotate-0", "rotate-1", "rotate-2", "rotate-3", "rotate-4", "rotate-5", "map-choose"},
         {},
         {}},
    };
    // All cases share one state and editor, so whatever a setUp may touch is put back first. A new
    // case that changes another field needs its reset added here, or it leaks into the cases after
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->document.items.clear();
        // The default settings have snap on, which is why "snap" is highlighted in the plot cases
        // that don't turn it off.
        editor->document.drawingStyle = primer::normalizeDrawingSettings(std::nullopt);
        editor->document.currentPoints.clear();
        editor->document.projectMap = Json::object();
        editor->mapLayers.clear();
        editor->cadDrawing.reset();
        // The selection holds item indexes, which would point at nothing once the items are
        // cleared.
        state->itemSelection().clear();
        state->tool = MeasureEditorTool::pan;
        state->tapTarget = "auto";
        state->selectionShape = "box";
        state->removeMode = false;
        state->drawingRoad = false;
        // Has to come after the reset and before the panel is opened, because the panel is built
        // from the state as it stands then.
        c.setUp();
        auto panel = openRecording(c.group);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->objectName().toStdString(), "ribbon-panel-" + c.group);
        EXPECT_EQ(keys(panel.get()), c.buttons);
        EXPECT_EQ(activeKeys(panel.get(), "ribbon-"), c.active);
        EXPECT_EQ(dangerKeys(panel.get(), "ribbon-"), c.danger);
        // The close button is looked up on its own because the expected key lists don't contain
        // it.
        EXPECT_NE(framework::findByKey<QPushButton>(panel.get(), "ribbon-close"), nullptr);
    }
}

TEST_F(RibbonPanelTest, ButtonsWithoutTheirCommandAreLeftOut) {
    // Only the tool switches and the ribbon's own commands remain.
    struct Case {
        const char* group;
        Keys buttons;
    };
    // In the bend group "next-side" survives because it just clears fields of the state, while
    // radius, flip and straighten each need a command.
    const Case cases[] = {
        {"manage", {"move"}},
        {"project", {}},
        {"plot", {"circle", "line", "snap"}},
        {"point", {"point-edit", "point-move", "corner-dots"}},
        {"dimension", {"dimension", "total", "dim-select"}},
        {"bend", {"next-side"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        auto panel = openBare(c.group);
        EXPECT_EQ(keys(panel.get()), c.buttons);
    }
    // A group without a panel gives null rather than an empty widget, so a caller must check the
    // result. No commands object is needed to find that out.
    EXPECT_EQ(primer::buildRibbonSubmenu(*state, "history", false, nullptr), nullptr);
}

TEST_F(RibbonPanelTest, TitlesLabelsAndTexts) {
    struct Case {
        const char* group;
        const char* title;
    };
    const Case titles[] = {
        {"select", "নির্বাচনের ধরন"}, {"bend", "বাঁকানোর ধাপ"},        {"plot", "আঁকুন"},
        {"hatch", "হ্যাচ"},           {"manage", "Manage"},           {"project", "Project"},
        {"style", "স্টাইল"},          {"scale", "Scale Set"},         {"partition", "ভাগ বণ্টন"},
        {"point", "Point"},          {"dimension", "CAD Dimension"}, {"maps", "ম্যাপ + −"},
        {"rotate", "Rotate"},
    };
    for (const Case& c : titles) {
        SCOPED_TRACE(c.group);
        auto panel = openRecording(c.group);
        EXPECT_EQ(text(panel.get(), "ribbon-title"), QString::fromUtf8(c.title));
    }

    // The plot group's line counts the corners of the draft.
    state->tool = MeasureEditorTool::draw;
    // Four corners make a plot that can be finished, so the text explains how to close it. With
    // one corner left it asks for more instead.
    editor->document.currentPoints = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    // The temporary panel lives until the end of the full expression, and text() returns a copy of
    // the string, so nothing dangles.
    EXPECT_EQ(text(openRecording("plot").get(), "ribbon-text"),
              QString::fromUtf8("৪টি কোণ · শুরুর সবুজ বৃত্তে ট্যাপ করলে প্লট শেষ হবে, অথবা \"শেষ করুন\""));
    editor->document.currentPoints.resize(1);
    EXPECT_EQ(text(openRecording("plot").get(), "ribbon-text"),
              QString::fromUtf8("১টি কোণ · আরও কোণ ট্যাপ করুন"));
    state->tool = MeasureEditorTool::pan;
    // The draft still holds a corner, but the line depends on the tool, so it goes away outside
    // drawing.
    EXPECT_EQ(text(openRecording("plot").get(), "ribbon-text"), QStringLiteral("<none>"));

    // The hatch group counts selected plots and circles, and names the hatch of new plots.
    state->itemSelection() = {addSquare(), addItem("circle", {{0, 0}}),
                              addItem("line", {{0, 0}, {1, 1}})};
    // Three items are selected, yet the text says two, because the line is not counted. The
    // pattern "cross" appears on the button as "ঘর (+)".
    editor->document.drawingStyle["newHatch"] = Json{{"pattern", "cross"}};
    auto hatch = openRecording("hatch");
    EXPECT_EQ(text(hatch.get(), "ribbon-text"), QString::fromUtf8("২টি নির্বাচিত প্লট / বৃত্ত"));
    auto* fresh = framework::findByKey<QAbstractButton>(hatch.get(), "ribbon-new-hatch");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->text(), QString::fromUtf8("নতুন প্লটের হ্যাচ: ঘর (+)"));
    // An empty object means new plots get no hatch, which the button writes as "বন্ধ" (off).
    editor->document.drawingStyle["newHatch"] = Json::object();
    state->itemSelection().clear();
    // Opened again because the fields were changed without an update, so the earlier panel has not
    // been told.
    hatch = openRecording("hatch");
    EXPECT_EQ(framework::findByKey<QAbstractButton>(hatch.get(), "ribbon-new-hatch")->text(),
              QString::fromUtf8("নতুন প্লটের হ্যাচ: বন্ধ"));
    EXPECT_EQ(text(hatch.get(), "ribbon-text"),
              QString::fromUtf8("প্লট নির্বাচন করে হ্যাচ দিন, অথবা নতুন প্লটের জন্য ডিফল্ট হ্যাচ ঠিক করুন"));

    // The select group's help line follows the target mode.
    struct Help {
        const char* mode;
        const char* help;
    };
    const Help helps[] = {
        {"plot", "যেকোনো জায়গায় ট্যাপ করলে পুরো প্লট বাছা হবে।"},
        {"side", "প্লটের বাহুর কাছে ট্যাপ করুন, শুধু ওই বাহু বাছা হবে।"},
        {"auto",
         "বাহুর কাছে ট্যাপ করলে বাহু, ভিতরে ট্যাপ করলে প্লট। বাঁ থেকে ডানে টানলে (নীল) পুরো ভিতরের "
         "সব, ডান থেকে বাঁয়ে (সবুজ) ছুঁয়ে যাওয়া সব।"},
    };
    for (const Help& h : helps) {
        state->tapTarget = h.mode;
        EXPECT_EQ(text(openRecording("select").get(), "ribbon-help"), QString::fromUtf8(h.help));
    }

    // The rotate steps are written with their decimal and sign.
    addMapLayer("mouza");
    // The rotate buttons exist only with a map layer, so one was added first.
    auto rotate = openRecording("rotate");
    QStringList labels;
    for (int i = 0; i < 6; ++i) {
        labels << framework::findByKey<QAbstractButton>(rotate.get(),
                                                        QStringLiteral("ribbon-rotate-%1").arg(i))
                      ->text();
    }
    // Index order is −90, −1, −0.1, +0.1, +1, +90 degrees. The test that turns a layer relies on
    // it: 5 is +90 and 2 is −0.1.
    EXPECT_EQ(labels.join(' '), QString::fromUtf8("-৯০.০° -১.০° -০.১° +০.১° +১.০° +৯০.০°"));
}

TEST_F(RibbonPanelTest, BendGroupNeedsAValidTarget) {
    // A square with sides 0 to 3. Side 1 has a bulge of 0.5 and the item is flagged as a curve, so
    // this one item serves both the invalid and the curved target.
    const std::size_t plot = addSquare(Json{{"edgeBulge", Json{{"1", 0.5}}}, {"curve", true}});
    auto commands = recordingCommands();
    const QString guide = QString::fromUtf8(
        "১. যে বাহু বাঁকাবেন তার কাছে ট্যাপ করুন\n২. সাদা হ্যান্ডেল আঙুলে টেনে বাঁকান · ছাড়লেই সেট\n"
        "৩. ঠিক মাপ চাইলে \"ব্যাসার্ধ দিন\"");

    // A side index past the item's sides is no target: the guide shows and the first three
    // buttons only ask for a side.
    state->bendTarget = MeasureSideRef{plot, 4};
    // Index 4 is the first one past the square's sides, the nearest invalid value.
    auto panel = open("bend", commands);
    EXPECT_EQ(text(panel.get(), "ribbon-text"), guide);
    EXPECT_EQ(keys(panel.get()), (Keys{"radius", "flip", "straighten", "next-side"}));
    for (const char* key : {"radius", "flip", "straighten"}) tap(panel.get(), key);
    EXPECT_TRUE(ran.empty());
    // One toast for each of the three taps and no command run: the buttons stay usable but check
    // the target themselves.
    EXPECT_EQ(toasts, std::vector<QString>(3, QString::fromUtf8(primer::kPickSideFirst)));

    // A curved side of a whole curve: straightening warns, the whole curve can go, and the
    // commands run.
    state->bendTarget = MeasureSideRef{plot, 1};
    // A kept tool is what adds "back-to-drawing" and its highlight. It was unset above, so the
    // button was missing there.
    state->bendReturnTool = MeasureEditorTool::line;
    panel = open("bend", commands);
    // Sides are counted from 0 in the state and from 1 in the text, so side 1 reads "বাহু ২".
    EXPECT_TRUE(text(panel.get(), "ribbon-text").startsWith(QString::fromUtf8("বাহু ২ · ")));
    EXPECT_EQ(keys(panel.get()), (Keys{"radius", "flip", "straighten", "remove-curve", "next-side",
                                       "back-to-drawing"}));
    // Straightening would discard the bulge of 0.5, so it is marked as a warning. The straight
    // draft side further down has nothing to lose and gets no mark.
    EXPECT_EQ(dangerKeys(panel.get(), "ribbon-"), Keys{"straighten"});
    EXPECT_EQ(activeKeys(panel.get(), "ribbon-"), Keys{"back-to-drawing"});
    for (const char* key : {"radius", "flip", "straighten", "remove-curve"}) tap(panel.get(), key);
    EXPECT_EQ(ran,
              (Keys{"askSideRadius", "flipBend", "straightenBendTarget", "removeBendTargetCurve"}));

    // A straight side of the plot draft is marked as being drawn and does not warn.
    editor->document.currentPoints = {{0, 0}, {8, 0}, {8, 8}};
    // The draft is no item yet, so a special value takes the place of the item index, and side 0
    // runs from (0, 0) to (8, 0) of the current points.
    state->bendTarget = MeasureSideRef{primer::kPlotDraftTarget, 0};
    panel = open("bend", commands);
    EXPECT_TRUE(
        text(panel.get(), "ribbon-text").startsWith(QString::fromUtf8("বাহু ১ (আঁকা চলছে) · ")));
    EXPECT_EQ(dangerKeys(panel.get(), "ribbon-"), Keys{});
}

TEST_F(RibbonPanelTest, RibbonOwnButtonsChangeTheState) {
    // Drawing is the single command supplied, and it is the real one rather than a recorder. The
    // other buttons tapped in this test have to work without a command.
    auto commands = std::make_shared<primer::MeasureRibbonCommands>();
    commands->startDrawing = primer::startMeasureDrawing;
    // A copy, not a reference, so it still holds the old values after the taps. Reading a const
    // JSON object by key does not add missing keys, so both settings must already be present.
    const auto plain = editor->document.drawingStyle;

    // Selection settings change only editor fields: no undo entry.
    auto select = open("select", commands);
    tap(select.get(), "target-plot");
    tap(select.get(), "shape-fence");
    EXPECT_EQ(state->tapTarget, "plot");
    EXPECT_EQ(state->selectionShape, "fence");
    tap(select.get(), "remove-mode");
    EXPECT_TRUE(state->removeMode);
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kRemoveModeHint));
    tap(select.get(), "remove-mode");
    EXPECT_FALSE(state->removeMode);
    // Leaving remove mode brings back the ordinary hint, which here says that nothing is selected.
    EXPECT_EQ(state->statusHint(), QString::fromUtf8("কিছু নির্বাচিত নেই"));
    EXPECT_TRUE(state->history.undoLabels.empty());

    // Snap and the corner dots record an undo entry each and flip their setting.
    auto plot = open("plot", commands);
    tap(plot.get(), "snap");
    auto point = open("point", commands);
    tap(point.get(), "corner-dots");
    EXPECT_EQ(editor->document.drawingStyle["snap"], Json(!plain["snap"].get<bool>()));
    EXPECT_EQ(editor->document.drawingStyle["showCornerDots"],
              Json(!plain["showCornerDots"].get<bool>()));
    // The labels are in tap order, snap first, and an extra entry would fail the comparison too.
    EXPECT_EQ(state->history.undoLabels, (Keys{"স্ন্যাপ", "পয়েন্ট দেখান / লুকান"}));
    EXPECT_TRUE(editor->dirty);

    // Drawing a road: the draw tool, the plot panel, the road flag and its hint.
    tap(plot.get(), "draw-road");
    EXPECT_EQ(state->tool, MeasureEditorTool::draw);
    EXPECT_TRUE(state->drawingRoad);
    EXPECT_EQ(state->openPanelName, std::optional<std::string>("plot"));
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kRoadDrawingHint));

    // Tool buttons switch the tool.
    auto manage = open("manage", commands);
    tap(manage.get(), "move");
    EXPECT_EQ(state->tool, MeasureEditorTool::move);
    auto dimension = open("dimension", commands);
    tap(dimension.get(), "total");
    EXPECT_EQ(state->tool, MeasureEditorTool::totalDimension);
}

TEST_F(RibbonPanelTest, CadBackgroundMapTurnsAndBendStepsChangeTheState) {
    // Both are needed: the background button shows only with CAD, the rotate buttons only with a
    // layer, and the maps toggle only with the two together.
    openCad();
    addMapLayer("mouza");
    auto commands = std::make_shared<const primer::MeasureRibbonCommands>();

    auto manage = open("manage", commands);
    tap(manage.get(), "cad-background");
    EXPECT_EQ((*editor->cadDrawing)["darkBackground"], Json(false));
    tap(manage.get(), "cad-background");
    EXPECT_EQ((*editor->cadDrawing)["darkBackground"], Json(true));
    // Neither tap on the background can be undone, but the change is still due to be saved, so the
    // autosave must be armed.
    EXPECT_TRUE(state->history.undoLabels.empty());
    EXPECT_TRUE(editor->autosaveArmed());

    auto rotate = open("rotate", commands);
    tap(rotate.get(), "rotate-5");
    tap(rotate.get(), "rotate-2");
    // The turns add up: 0 + 90 − 0.1 = 89.9. The tolerance allows for 0.1 having no exact binary
    // value.
    EXPECT_NEAR(editor->mapLayers[0].rotationDeg, 89.9, 1e-9);

    auto maps = open("maps", commands);
    tap(maps.get(), "maps-toggle");
    EXPECT_FALSE(editor->mapLayers[0].visible);

    // "পরের বাহু" forgets the side; "আঁকায় ফিরুন" goes back to the kept tool.
    const std::size_t plot = addSquare();
    state->tool = MeasureEditorTool::bend;
    // The target and the selected side name the same side, and "next-side" has to clear both, or
    // the old side would stay marked.
    state->bendTarget = MeasureSideRef{plot, 0};
    state->selectedSide = MeasureSideRef{plot, 0};
    state->bendReturnTool = MeasureEditorTool::line;
    auto bend = open("bend", commands);
    tap(bend.get(), "next-side");
    EXPECT_FALSE(state->bendTarget.has_value());
    EXPECT_FALSE(state->selectedSide.has_value());
    tap(bend.get(), "back-to-drawing");
    EXPECT_EQ(state->tool, MeasureEditorTool::line);
    // The kept tool is used up by going back, so the button does not linger for a later bend.
    EXPECT_FALSE(state->bendReturnTool.has_value());
}

TEST_F(RibbonPanelTest, HatchButtonWithoutSelectionLeadsToTheSelectPanel) {
    auto commands = recordingCommands();
    auto hatch = open("hatch", commands);
    // With nothing to hatch, the button sends the user to select something instead of running the
    // command.
    tap(hatch.get(), "selection-hatch");
    EXPECT_EQ(state->tool, MeasureEditorTool::select);
    EXPECT_EQ(state->openPanelName, std::optional<std::string>("select"));
    // The second tap finds the select panel already open and closes it, so the button acts as a
    // toggle while the selection is empty.
    tap(hatch.get(), "selection-hatch");
    EXPECT_FALSE(state->openPanelName.has_value());
    EXPECT_TRUE(ran.empty());

    state->itemSelection() = {addSquare()};
    // The panel was built with an empty selection and has had no update since the selection was
    // set, so the button must read the selection when it is tapped.
    tap(hatch.get(), "selection-hatch");
    EXPECT_EQ(ran, Keys{"editHatchOfSelection"});
}

TEST_F(RibbonPanelTest, RecordedCommandsGetTheirFlags) {
    addMapLayer("mouza");
    auto commands = recordingCommands();
    auto manage = open("manage", commands);
    // Pairs of buttons share one command and differ in its flag, recorded after the colon: 0 for
    // move and 1 for copy, then 0 for ratio and 1 for area.
    tap(manage.get(), "base-move");
    tap(manage.get(), "base-copy");
    auto partition = open("partition", commands);
    tap(partition.get(), "divide-ratio");
    tap(partition.get(), "divide-area");
    // With a map layer the new map is added as a further layer.
    auto maps = open("maps", commands);
    tap(maps.get(), "map-device");
    editor->mapLayers.clear();
    // With the layers cleared the flag becomes 0, so the cloud map is not treated as a further
    // layer.
    maps = open("maps", commands);
    tap(maps.get(), "map-cloud");
    EXPECT_EQ(ran, (Keys{"startBasePointMove:0", "startBasePointMove:1", "askDivision:0",
                         "askDivision:1", "addMapFromFile:1", "addMapFromCloud:0"}));
}

TEST_F(RibbonPanelTest, PanelFollowsStateUpdatesAndClosesItself) {
    // The panel is built directly, so nothing has recorded it as open. Without this line the check
    // after closing would pass even if the button did nothing.
    state->openPanelName = "select";
    auto panel = open("select", recordingCommands());
    EXPECT_EQ(activeKeys(panel.get(), "ribbon-"), (Keys{"target-auto", "shape-box"}));
    tap(panel.get(), "target-side");
    // The same panel shows the new highlight without being opened again, so a tap also refreshes
    // the panel.
    EXPECT_EQ(activeKeys(panel.get(), "ribbon-"), (Keys{"target-side", "shape-box"}));
    // A change made elsewhere shows too once the state is updated.
    state->removeMode = true;
    state->update();
    // Looked up after the update, so the test does not depend on the button widgets surviving a
    // refresh.
    auto* remove = framework::findByKey<QAbstractButton>(panel.get(), "ribbon-remove-mode");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QString::fromUtf8("বাদ দিচ্ছেন"));

    auto* close = framework::findByKey<QPushButton>(panel.get(), "ribbon-close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QString::fromUtf8(primer::kCloseSubmenuHint));
    close->click();
    // Closing clears the open panel's name and nothing else: remove mode and the tap target keep
    // their values.
    EXPECT_FALSE(state->openPanelName.has_value());
    EXPECT_TRUE(state->removeMode);
    EXPECT_EQ(state->tapTarget, "side");
}

TEST_F(RibbonPanelTest, StyleAndScaleShowTheirBodies) {
    auto commands = std::make_shared<primer::MeasureRibbonCommands>();
    int bodies = 0;
    // The builder gets the panel's widget as parent, so Qt deletes the body with it. The counter
    // is captured by reference and is declared before the panel, so it outlives it.
    commands->stylePanel = [&bodies](primer::MeasureEditorState&, QWidget* parent) {
        ++bodies;
        auto* body = new QLabel(QStringLiteral("style body"), parent);
        body->setObjectName(QStringLiteral("test-style-body"));
        return body;
    };
    int sheets = 0;
    commands->styleSheet = [&sheets](primer::MeasureEditorState&) { ++sheets; };
    auto style = open("style", commands);
    EXPECT_NE(framework::findByKey<QLabel>(style.get(), "test-style-body"), nullptr);
    // Updates keep the body (and what is typed into it).
    state->update();
    EXPECT_EQ(bodies, 1);
    // This button opens the full settings through styleSheet, a command separate from the one that
    // builds the body.
    framework::findByKey<QPushButton>(style.get(), "ribbon-all-settings")->click();
    EXPECT_EQ(sheets, 1);

    // Without a scale body the panel has only its header.
    auto scale = open("scale", commands);
    // No scale command is set in this object, so the settings button is left out along with the
    // body, while closing stays possible.
    EXPECT_EQ(framework::findByKey<QPushButton>(scale.get(), "ribbon-all-settings"), nullptr);
    EXPECT_TRUE(keys(scale.get()).empty());
    EXPECT_NE(framework::findByKey<QPushButton>(scale.get(), "ribbon-close"), nullptr);
}

TEST_F(RibbonPanelTest, SeparatorFacesTheCanvasAndHeightIsCapped) {
    auto top = std::unique_ptr<QWidget>(
        primer::buildRibbonSubmenu(*state, "plot", false, recordingCommands()));
    auto bottom = openRecording("plot");
    // The separator is told from the style sheet text, so renaming or restyling that border breaks
    // this test even if the panel looks the same.
    EXPECT_TRUE(top->styleSheet().contains(QStringLiteral("border-bottom")));
    EXPECT_TRUE(bottom->styleSheet().contains(QStringLiteral("border-top")));

    QWidget window;
    window.resize(800, 400);
    // Here the window is the parent and owns the panel, so a plain pointer is right. The cast is
    // unchecked and relies on the builder returning a RibbonPanel for this group.
    auto* panel = static_cast<RibbonPanel*>(
        primer::buildRibbonSubmenu(*state, "manage", true, recordingCommands(), &window));
    // 152 is 38% of the 400 px window. The same share of 1000 px would be 380, so there the fixed
    // ceiling of 250 applies.
    EXPECT_EQ(panel->heightCap(), 152);
    window.resize(800, 1000);
    // Asked again on the same panel, so the cap has to follow the window's present height rather
    // than the one it was built with.
    EXPECT_EQ(panel->heightCap(), 250);
}

}  // namespace
}  // namespace quillmark::testing
