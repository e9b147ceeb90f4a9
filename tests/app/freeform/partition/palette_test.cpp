// The partition palette through a real workspace: when it shows, its entries per state, the
// command fallbacks, presses running their commands, the hatch and exit buttons, the group's
// actions, the sub-tool bars and the phase rules of the partition tools.

#include <any>
#include <map>

#include "freeform/groups/group_states.h"
#include "freeform/partition/auto_pick.h"
#include "freeform/partition/palette_actions.h"
#include "freeform/partition/palette_bar.h"
#include "freeform/partition/palette_tool_button.h"
#include "freeform/partition/pattern_preview.h"
#include "freeform/partition/sub_tool_bar.h"
#include "palette_test_support.h"

namespace quillmark::testing {
namespace {

using freeform::PaletteToolButton;
using P = FreeformWorkflow;

// What each command run received: id -> the arguments, in order.
using CommandLog = std::shared_ptr<std::map<std::string, std::vector<std::any>>>;

// The handler holds the shared log and the id by value, so it can be called long after this
// function has returned. Each run appends its argument under the id, an empty one included, and
// hands back a finished future so that the caller has nothing to wait for.
freeform::CommandHandler recording(CommandLog log, std::string id) {
    return [log, id](QWidget*, FreeformWorkspace&, const std::any& argument) {
        (*log)[id].push_back(argument);
        return framework::readyFuture();
    };
}

// Registers each id in the "annotations" group with a recording handler.
std::function<void(const freeform::CommandGroupList&)> registering(CommandLog log,
                                                                   std::vector<std::string> ids) {
    // One group takes all the ids, even those beginning with "roads." or "print.". The buttons
    // still find them, so the lookup goes by the full id and not by the group that holds it.
    return [log, ids](const freeform::CommandGroupList& groups) {
        auto group = freeform::featureGroupNamed(groups, "annotations");
        for (const std::string& id : ids) group->addCommand(id, recording(log, id));
    };
}

// Adds the command log and lazy access to one shown palette. A test calls build() and load()
// first, because the helpers read the workspace.
class Palette : public PaletteFixture {
  protected:
    // Asks each entry whether it is enabled at the moment of the call, so the result is a snapshot
    // and not a live view.
    std::map<std::string, bool> enabledByKey() {
        std::map<std::string, bool> states;
        for (const auto& entry : freeform::partitionPaletteEntries(ws()))
            states[entry.key] = entry.enabled();
        return states;
    }
    // The widget is created and shown on the first call and reused after that, so several presses
    // in one test go to the same palette. The first call therefore has to come after build() and
    // load().
    freeform::PartitionPalette* palette() {
        if (!palette_) palette_ = show(new freeform::PartitionPalette(ws()));
        return palette_;
    }
    // Creates the palette if no call has done so yet.
    PaletteToolButton* button(const QString& key) {
        return find<PaletteToolButton>(palette(), key);
    }

    // Shared with the recording handlers, which write to it while the test reads it after the
    // presses.
    CommandLog commands = std::make_shared<std::map<std::string, std::vector<std::any>>>();
    freeform::PartitionPalette* palette_ = nullptr;
};

TEST_F(Palette, ElevenEntriesInOrderWithTheirLabels) {
    build();
    load(rectangle(halves()));
    // A list of pairs and not a map, so that the comparison also checks the order.
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& entry : freeform::partitionPaletteEntries(ws()))
        shown.emplace_back(entry.key, entry.label.toStdString());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"part-fixed", "প্লট তৈরী"},
        {"part-split", "সরাসরি ভাগ"},
        {"part-auto", "অটো বন্টন"},
        {"part-hatch", "হ্যাচ"},
        {"part-road", "রাস্তা আঁকুন"},
        {"part-text", "টেক্সট"},
        {"part-measured", "Measured"},
        {"part-unscaled", "স্কেলবিহীন"},
        {"part-empty-road", "ফাঁকা→রাস্তা"},
        {"part-print", "প্রিন্ট/PDF"},
        {"part-exit", "বন্ধ"}};
    EXPECT_EQ(shown, expected);

    // The rail follows the order of the entries, so the indexes below mean: 0 part-fixed, 2
    // part-auto, 9 part-print and 10 part-exit.
    const QList<PaletteToolButton*> buttons = palette()->rail()->buttons();
    // Stops the test here if the count is off, as the checks below index up to 10.
    ASSERT_EQ(buttons.size(), 11);
    EXPECT_EQ(palette()->rail()->objectName(), "partition-toolbar");
    EXPECT_EQ(palette()->rail()->height(), 50);
    EXPECT_EQ(buttons[0]->size(), QSize(60, 46));
    EXPECT_EQ(buttons[2]->spec().badge, "BETA");
    EXPECT_TRUE(buttons[10]->spec().danger);
    EXPECT_EQ(buttons[10]->contentColor(), QColor(0xDC, 0x26, 0x26));
    EXPECT_EQ(buttons[9]->spec().colour, QColor(0x0F, 0x1B, 0x2D));
}

// One setup and the enabled state it should give for each entry key: the command ids to register,
// and whether the fixed plot service is supplied.
struct EnabledCase {
    const char* name;
    std::vector<std::string> registered;
    bool fixedPlotEngine;
    std::map<std::string, bool> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const EnabledCase& c, std::ostream* os) {
    *os << c.name;
}

class PaletteEnabled : public Palette, public ::testing::WithParamInterface<EnabledCase> {};

// Checks the entry list and the real buttons against the same table, so the two cannot drift
// apart.
TEST_P(PaletteEnabled, FollowsTheRegisteredCommands) {
    const EnabledCase& c = GetParam();
    freeform::FreeformGroupServices services;
    // An empty function is enough, because what counts here is that the service is set, not what
    // it does.
    if (c.fixedPlotEngine) services.partition.addFixedPlot = [](FreeformWorkspace&, double) {};
    build(registering(commands, c.registered), std::move(services));
    load(rectangle(halves()));
    // Comparing whole maps also fails on a missing or an extra entry.
    EXPECT_EQ(enabledByKey(), c.expected);
    for (const auto& [key, enabled] : c.expected) {
        EXPECT_EQ(button(QString::fromStdString(key))->isEnabled(), enabled) << key;
    }
}

// With nothing registered, five buttons stay on: part-split, part-auto, part-hatch,
// part-empty-road and part-exit. In the second case roads.draw and print.open alone are enough for
// the road and print buttons, although neither is the preferred command. The one id
// annotations.generateAllPlotDimensions turns on both part-measured and part-unscaled, and
// part-fixed depends on the service.
INSTANTIATE_TEST_SUITE_P(States, PaletteEnabled,
                         ::testing::Values(EnabledCase{"nothing_registered",
                                                       {},
                                                       false,
                                                       {{"part-fixed", false},
                                                        {"part-split", true},
                                                        {"part-auto", true},
                                                        {"part-hatch", true},
                                                        {"part-road", false},
                                                        {"part-text", false},
                                                        {"part-measured", false},
                                                        {"part-unscaled", false},
                                                        {"part-empty-road", true},
                                                        {"part-print", false},
                                                        {"part-exit", true}}},
                                           EnabledCase{"second_choices_and_engines",
                                                       {"roads.draw", "annotations.openText",
                                                        "annotations.generateAllPlotDimensions",
                                                        "print.open", "roads.emptySpaceToRoad"},
                                                       true,
                                                       {{"part-fixed", true},
                                                        {"part-split", true},
                                                        {"part-auto", true},
                                                        {"part-hatch", true},
                                                        {"part-road", true},
                                                        {"part-text", true},
                                                        {"part-measured", true},
                                                        {"part-unscaled", true},
                                                        {"part-empty-road", true},
                                                        {"part-print", true},
                                                        {"part-exit", true}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both commands of the road pair and of the print pair are registered, so each press has a choice
// to make: roads.startDrawing wins over roads.draw, and print.openHub over print.open.
TEST_F(Palette, PressesRunTheFirstRegisteredCommandOfEachPair) {
    build(registering(commands, {"roads.draw", "roads.startDrawing", "annotations.openText",
                                 "annotations.generateAllPlotDimensions", "print.openHub",
                                 "print.open", "roads.emptySpaceToRoad"}));
    load(rectangle(halves()));
    // The order matters for the dimension arguments checked below: part-measured is pressed before
    // part-unscaled, so its argument is the first one logged.
    for (const char* key : {"part-road", "part-text", "part-measured", "part-unscaled",
                            "part-print", "part-empty-road"}) {
        click(palette(), QString::fromUtf8(key));
    }
    EXPECT_EQ((*commands)["roads.startDrawing"].size(), 1u);
    // Indexing the map adds an empty list for an id that never ran, so this reads 0 and does not
    // throw.
    EXPECT_EQ((*commands)["roads.draw"].size(), 0u);
    EXPECT_EQ((*commands)["annotations.openText"].size(), 1u);
    EXPECT_EQ((*commands)["print.openHub"].size(), 1u);
    EXPECT_EQ((*commands)["print.open"].size(), 0u);
    EXPECT_EQ((*commands)["roads.emptySpaceToRoad"].size(), 1u);
    // Both dimension buttons run one command: "Measured" with false, "স্কেলবিহীন" with true.
    const auto& dims = (*commands)["annotations.generateAllPlotDimensions"];
    // Has to hold before the two elements are read.
    ASSERT_EQ(dims.size(), 2u);
    // The cast throws if the argument is not a bool, so the type is checked along with the value.
    EXPECT_FALSE(std::any_cast<bool>(dims[0]));
    EXPECT_TRUE(std::any_cast<bool>(dims[1]));
    // The text command is run with an empty argument.
    EXPECT_FALSE((*commands)["annotations.openText"][0].has_value());
}

// No road command is registered here, so the button is disabled. The press must leave no trace,
// neither a document change nor a message, and the content colour is the grey of a disabled
// button.
TEST_F(Palette, GreyButtonDoesNothing) {
    build();
    load(rectangle(halves()));
    const auto revision = ws().revision();
    click(palette(), QStringLiteral("part-road"));
    EXPECT_EQ(ws().revision(), revision);
    EXPECT_TRUE(ws().toasts().empty());
    EXPECT_EQ(button(QStringLiteral("part-road"))->contentColor(), QColor(0x8B, 0x98, 0xAC));
}

TEST_F(Palette, AutoDivisionRunsItsCommand) {
    int started = 0;
    freeform::FreeformGroupServices services;
    // Stands in for the real dialog: it counts the calls and finishes at once. The check on the
    // context shows that the press passes a widget along.
    services.partition.openAuto = [&started](QWidget* context, FreeformWorkspace&) {
        EXPECT_NE(context, nullptr);
        ++started;
        return framework::readyFuture();
    };
    build({}, std::move(services));
    load(rectangle(halves()));
    click(palette(), QStringLiteral("part-auto"));
    EXPECT_EQ(started, 1);
}

TEST_F(Palette, FixedPlotAsksForTheArea) {
    std::vector<double> made;
    freeform::FreeformGroupServices services;
    services.partition.addFixedPlot = [&made](FreeformWorkspace&, double d) { made.push_back(d); };
    build({}, std::move(services));
    load(rectangle(halves()));
    // The palette joins the anchor's widget tree before the press, and the dialog is then searched
    // for from the window.
    palette()->setParent(anchor);
    click(palette(), QStringLiteral("part-fixed"));
    // Gives the event loop some turns, so that the dialog has been built before it is looked up.
    pumpTurns(8);
    EXPECT_NE(find(window.get(), QStringLiteral("fixed-plot-dialog")), nullptr);
    EXPECT_NE(textOf(window.get(), QStringLiteral("fixed-plot-title")).find("প্লট তৈরী"),
              std::string::npos);
    EXPECT_TRUE(made.empty());
}

// The press sets a tool, and that tool in turn hides the palette. The diagonal tool, set directly,
// hides it as well.
TEST_F(Palette, SplitButtonSwitchesToTheCutLineAndHidesThePalette) {
    build();
    load(rectangle(halves()));
    EXPECT_TRUE(freeform::partitionPaletteVisible(ws()));
    click(palette(), QStringLiteral("part-split"));
    EXPECT_EQ(tool(), "partition-split");
    EXPECT_FALSE(freeform::partitionPaletteVisible(ws()));
    ws().setToolMode(std::string("partition-diag"));
    EXPECT_FALSE(freeform::partitionPaletteVisible(ws()));
}

TEST_F(Palette, HatchNeedsASelectedPlot) {
    build();
    // Records by index: 0 is plot a, 1 is the road and 2 is plot b.
    load(rectangle({plotRecord("PLOT_a", "ক", 0, 0, 50, 60), roadRecord("ROAD_1", 50, 0, 60, 60),
                    plotRecord("PLOT_b", "খ", 60, 0, 100, 60)}));
    std::vector<int> opened;
    // Replaces the opener of this workspace with one that notes the index it was given.
    freeform::setSubPlotHatchOpener(ws(), [&opened](QWidget*, FreeformWorkspace&, int index) {
        opened.push_back(index);
        return framework::readyFuture();
    });
    const std::string selectFirst = "আগে একটি প্লট বাছুন, তারপর হ্যাচ চাপুন";
    // Three ways of having no plot selected: 1 is the road, -1 is no selection and 3 lies just
    // past the last of the three records.
    for (int index : {1, -1, 3}) {
        ws().setActiveSubPlotIdx(index);
        click(palette(), QStringLiteral("part-hatch"));
        EXPECT_EQ(lastToast(), selectFirst) << index;
        EXPECT_EQ(lastToastKind(), ToastKind::info);
    }
    EXPECT_TRUE(opened.empty());
    // Index 2 is a plot, so the opener runs once and receives the same index, counted with the
    // road included.
    ws().setActiveSubPlotIdx(2);
    click(palette(), QStringLiteral("part-hatch"));
    EXPECT_EQ(opened, std::vector<int>{2});
}

// A workspace whose hatch sheet was never installed says so on the hatch button, and the test
// program hears of the empty slot.
TEST_F(Palette, HatchWithoutItsSheetSaysSo) {
    build();
    load(rectangle({plotRecord("PLOT_a", "ক", 0, 0, 50, 60)}));
    // Empties the slot after the build, so the press finds no opener although a plot is selected.
    freeform::setSubPlotHatchOpener(ws(), nullptr);
    std::vector<std::string> reported;
    // The setter returns the reporter it replaces, which is kept so that it can be put back.
    const auto previous = freeform::setUnknownCommandReporter(
        [&reported](const std::string& id) { reported.push_back(id); });
    ws().setActiveSubPlotIdx(0);
    click(palette(), QStringLiteral("part-hatch"));
    // Put back right after the press: the temporary reporter refers to a local list and must not
    // stay in place beyond this test.
    freeform::setUnknownCommandReporter(previous);
    EXPECT_EQ(lastToast(), freeform::kUnknownCommandMessage);
    EXPECT_EQ(lastToastKind(), ToastKind::error);
    EXPECT_EQ(reported.size(), 1u);
}

// Puts a selection, picked plots and an open division in place first, so that the checks show the
// exit clearing them and not merely finding them empty.
TEST_F(Palette, ExitLeavesForTheResultPhase) {
    build();
    load(rectangle(halves()));
    ws().setActiveSubPlotIdx(1);
    freeform::partitionGroupStateOf(ws()).pickedPlots = {0, 1};
    phase().panelState = std::make_shared<freeform::PartitionPanelState>();
    // Run before the exit, which must leave reportRevision at -1.
    freeform::runPartitionIntegrityCheck(ws(), phase());
    click(palette(), QStringLiteral("part-exit"));
    EXPECT_EQ(ws().phase(), P::result);
    EXPECT_EQ(ws().activeSubPlotIdx(), -1);
    EXPECT_TRUE(freeform::partitionGroupStateOf(ws()).pickedPlots.empty());
    EXPECT_EQ(phase().panelState, nullptr);
    EXPECT_EQ(phase().reportRevision, -1);
    // The way out is also registered as a command, so it can be run without the button.
    EXPECT_TRUE(ws().hasCommand(freeform::kExitPartitionCommand));
}

TEST_F(Palette, ExitFitsTheViewToTheResult) {
    build();
    load(rectangle(halves()));
    // A fit needs to know the size of the canvas.
    ws().setCanvasSize({800, 600});
    // A zoom and pan far from a fitted view, so that a fit is bound to show.
    ws().setView(6, 900, -700);
    click(palette(), QStringLiteral("part-exit"));
    ASSERT_EQ(ws().phase(), P::result);
    // Keeps the view as the exit left it, to compare with the result of a second fit.
    const double zoom = ws().zoom();
    const double panX = ws().panX();
    const double panY = ws().panY();
    EXPECT_NE(zoom, 6.0) << "the view was left where the division had it";
    // Fitting again changes nothing: the way out already fitted the view.
    ws().fitToContent();
    // If the exit had not fitted the view, the explicit fit would have moved these values.
    EXPECT_DOUBLE_EQ(ws().zoom(), zoom);
    EXPECT_DOUBLE_EQ(ws().panX(), panX);
    EXPECT_DOUBLE_EQ(ws().panY(), panY);
}

// --- visibility ---

enum class Division { none, plain, preview, previewPanelOpen, pick };

// The state to set up, and whether the palette and the floating preview card should show in it.
struct VisibilityCase {
    const char* name;
    P phase;
    const char* tool;  // "" for none
    Division division;
    bool labelRotation;
    bool palette;
    bool floating;
};

void PrintTo(const VisibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class PaletteVisibility : public Palette, public ::testing::WithParamInterface<VisibilityCase> {};

// Sets one combination of phase, tool and division, then asks both the visibility functions and
// the panel slots, which must agree.
TEST_P(PaletteVisibility, FollowsPhaseToolAndDivision) {
    const VisibilityCase& c = GetParam();
    build();
    load(rectangle(halves()), c.phase);
    // Set after load(), because entering the partition phase selects the partition tool by itself.
    // An empty name clears the tool altogether.
    ws().setToolMode(*c.tool ? std::optional<std::string>(c.tool) : std::nullopt);
    // With Division::none no panel state exists at all, while Division::plain gives one with no
    // preview and no pick stage. The palette shows in both cases.
    if (c.division != Division::none) {
        auto state = std::make_shared<freeform::PartitionPanelState>();
        state->previewActive =
            c.division == Division::preview || c.division == Division::previewPanelOpen;
        // The preview is active in both preview cases; this flag decides whether it floats over
        // the canvas or sits in the open panel.
        state->panelOpen = c.division == Division::previewPanelOpen;
        if (c.division == Division::pick) state->pickMode = freeform::AutoPickMode::start;
        phase().panelState = state;
    }
    // Index 0 is a real plot, so this means that the label of the first plot is being rotated.
    if (c.labelRotation) phase().labelRotatePlot = 0;
    EXPECT_EQ(freeform::partitionPaletteVisible(ws()), c.palette);
    EXPECT_EQ(freeform::previewFloatingCardVisible(ws()), c.floating);
    // The frame sees the same through the group's panels.
    EXPECT_EQ(ws().panelsIn(PanelSlot::bottom).size(), c.palette ? 1u : 0u);
    EXPECT_EQ(ws().panelsIn(PanelSlot::overlay).size(), c.floating ? 1u : 0u);
}

// No row shows the palette and the floating card together, and several show neither: the cut-line
// and diagonal tools, the result phase, label rotation, a preview inside the open panel and the
// pick stage. The road-edit tool keeps the palette.
INSTANTIATE_TEST_SUITE_P(
    Table, PaletteVisibility,
    ::testing::Values(
        VisibilityCase{"plain", P::partition, "partition", Division::none, false, true, false},
        VisibilityCase{"no_tool", P::partition, "", Division::none, false, true, false},
        VisibilityCase{"road_edit", P::partition, "road-edit", Division::none, false, true, false},
        VisibilityCase{"cut_line", P::partition, "partition-split", Division::none, false, false,
                       false},
        VisibilityCase{"diagonals", P::partition, "partition-diag", Division::none, false, false,
                       false},
        VisibilityCase{"result_phase", P::result, "", Division::none, false, false, false},
        VisibilityCase{"label_rotation", P::partition, "partition", Division::none, true, false,
                       false},
        VisibilityCase{"division_open", P::partition, "partition", Division::plain, false, true,
                       false},
        VisibilityCase{"preview_floating", P::partition, "partition", Division::preview, false,
                       false, true},
        VisibilityCase{"preview_in_panel", P::partition, "partition", Division::previewPanelOpen,
                       false, false, false},
        VisibilityCase{"pick_stage", P::partition, "partition-auto-pick", Division::pick, false,
                       false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Both ways of ending a floating preview must lead back to the same place: palette and status card
// shown, floating card gone.
TEST_F(Palette, KeepingOrDiscardingAFloatingPreviewBringsThePaletteBack) {
    build();
    load(rectangle(halves()));
    for (bool keep : {true, false}) {
        // A new state for each round, as the round before has ended its preview.
        auto state = std::make_shared<freeform::PartitionPanelState>();
        state->previewActive = true;
        state->panelOpen = false;
        phase().panelState = state;
        EXPECT_FALSE(freeform::partitionPaletteVisible(ws()));
        EXPECT_TRUE(freeform::previewFloatingCardVisible(ws()));
        EXPECT_FALSE(freeform::statusCardVisible(ws()));
        if (keep) {
            freeform::keepPattern(ws(), phase());
        } else {
            freeform::cancelAutoPartition(ws(), phase());
        }
        EXPECT_TRUE(freeform::partitionPaletteVisible(ws())) << keep;
        EXPECT_FALSE(freeform::previewFloatingCardVisible(ws())) << keep;
        EXPECT_TRUE(freeform::statusCardVisible(ws())) << keep;
    }
}

// --- group actions, sub-tool bars and phase rules ---

TEST_F(Palette, GroupOffersThePaletteActions) {
    build();
    load(rectangle(halves()));
    // The map keeps pointers into the workspace's action list, so they hold only as long as that
    // list stays as it is.
    std::map<std::string, const freeform::ToolAction*> actions;
    for (const auto& action : ws().actions()) actions[action.id] = &action;
    for (const char* id : {"partition.auto", "partition.fixedPlot", "partition.directSplit",
                           "partition.hatch", "partition.emptySpaceRoad", "partition.exit"}) {
        // Checked before indexing: looking up a missing id in the map would insert a null pointer,
        // which the next line would dereference.
        ASSERT_TRUE(actions.count(id)) << id;
        EXPECT_EQ(actions[id]->placement, "partition");
    }
    // Without its engine the fixed plot is not offered.
    EXPECT_FALSE(actions["partition.fixedPlot"]->available(ws()));
    // Available without any command registered, as its button is in the table above.
    EXPECT_TRUE(actions["partition.emptySpaceRoad"]->available(ws()));
    EXPECT_TRUE(actions["partition.directSplit"]->available(ws()));
    (void)actions["partition.directSplit"]->run(nullptr, ws());
    EXPECT_EQ(tool(), "partition-split");
    ws().setPhase(P::result);
    // The same action is asked again after the phase change, so availability is worked out on each
    // call.
    EXPECT_FALSE(actions["partition.exit"]->available(ws()));
}

TEST_F(Palette, PointModeBarClosesBackToThePartitionTool) {
    build();
    load(rectangle(halves()));
    ws().setToolMode(std::string(freeform::kPointModeTool));
    // Built without a parent, so it stands alone until it is shown.
    QWidget* bar = ws().activeTool()->bottomPanel(ws(), nullptr);
    ASSERT_NE(bar, nullptr);
    show(bar);
    EXPECT_NE(find(bar, QStringLiteral("point-tool-bar")), nullptr);
    EXPECT_EQ(textOf(bar, QStringLiteral("point-tool-text")),
              "Point mode: বাহুতে tap করলে point যোগ, point-এ tap করলে delete হবে।");
    click(bar, QStringLiteral("point-tool-close"));
    // Closing goes back to the partition tool and does not leave the workspace without one.
    EXPECT_EQ(tool(), "partition");
    EXPECT_EQ(lastToast(), freeform::kPointModeClosedToast);
    EXPECT_EQ(lastToastKind(), ToastKind::info);
}

// A tool without a bar returns null, which the partition and diagonal tools must do.
TEST_F(Palette, SubToolBarsByTool) {
    build();
    load(rectangle(halves()));
    const std::map<std::string, bool> hasBar = {{"partition-auto-pick", true},
                                                {"partition-point", true},
                                                {"partition", false},
                                                {"partition-diag", false}};
    for (const auto& [id, expected] : hasBar) {
        ws().setToolMode(id);
        // Makes sure the switch took place before the active tool is asked for its bar.
        ASSERT_EQ(tool(), id);
        // Built without a parent, so the test owns the bar and frees it at the end of each round.
        std::unique_ptr<QWidget> bar(ws().activeTool()->bottomPanel(ws(), nullptr));
        EXPECT_EQ(bar != nullptr, expected) << id;
        if (id == "partition-auto-pick" && bar) {
            EXPECT_NE(qobject_cast<freeform::AutoPickBar*>(bar.get()), nullptr);
        }
    }
}

TEST_F(Palette, EnteringThePartitionPhaseSelectsThePartitionTool) {
    build();
    // Starts in the drawing phase, so that the change below is a real entry into the partition
    // phase.
    load(rectangle(halves()), P::drawing);
    ws().setToolMode(std::string("draw"));
    // Closed beforehand, so that finding it open afterwards is the work of the phase change.
    phase().statusShown = false;
    ws().setPhase(P::partition);
    EXPECT_EQ(tool(), "partition");
    EXPECT_TRUE(phase().statusShown);

    // Set again while already in the phase: a tool of the family stays, the card stays closed.
    ws().setToolMode(std::string("partition-split"));
    phase().statusShown = false;
    // With true passed for a phase already set, the rule for the tool runs again, as the
    // "dimension" step below shows, but the status card is not reopened.
    ws().setPhase(P::partition, true);
    EXPECT_EQ(tool(), "partition-split");
    EXPECT_FALSE(phase().statusShown);

    // A tool of another family gives way.
    ws().setToolMode(std::string("dimension"));
    ws().setPhase(P::partition, true);
    EXPECT_EQ(tool(), "partition");
}

}  // namespace
}  // namespace quillmark::testing

namespace quillmark::testing {
namespace {

// One combination of button flags with the content and fill colours it should give.
struct ButtonLookCase {
    const char* name;
    bool selected;
    bool danger;
    bool warning;
    bool enabled;
    // When false, the button gets no tap handler even though it may be enabled.
    bool withAction;
    // A colour of the button's own; left empty, the flags alone decide the content colour.
    std::optional<QColor> colour;
    QColor content;
    QColor fill;
};

void PrintTo(const ButtonLookCase& c, std::ostream* os) {
    *os << c.name;
}

class PaletteButtonLook : public ::testing::TestWithParam<ButtonLookCase> {};

TEST_P(PaletteButtonLook, ColoursFollowTheButtonState) {
    ensureApp();
    const ButtonLookCase& c = GetParam();
    int taps = 0;
    freeform::PaletteToolButtonSpec spec;
    spec.key = QStringLiteral("b");
    spec.label = QStringLiteral("b");
    spec.selected = c.selected;
    spec.danger = c.danger;
    spec.warning = c.warning;
    spec.enabled = c.enabled;
    spec.colour = c.colour;
    // Without an action onTap stays empty, and the button must then look disabled and survive a
    // press.
    if (c.withAction) spec.onTap = [&taps] { ++taps; };
    PaletteToolButton button(spec);
    button.show();
    EXPECT_EQ(button.contentColor(), c.content);
    EXPECT_EQ(button.fillColor(), c.fill);
    // The border depends on the selection alone, so a selected but disabled button keeps the wider
    // one.
    EXPECT_EQ(button.borderWidth(), c.selected ? 1.4 : 1.0);
    QTest::mouseClick(&button, Qt::LeftButton);
    // A tap counts only when the button is enabled and has an action. The selected_disabled case
    // has an action but is off, so it expects 0.
    EXPECT_EQ(taps, c.enabled && c.withAction ? 1 : 0);
}

const QColor kWhite(Qt::white);
// The fill of a selected button, whether it is enabled or not.
const QColor kIndigoTint(0xEE, 0xF0, 0xFF);

// Shows which state wins. A disabled button has grey content even when selected, but keeps the
// selected fill. One without an action has the same grey on white. Danger changes the content
// colour alone, while warning changes the fill as well. An own colour replaces the plain content
// colour and leaves the fill white.
INSTANTIATE_TEST_SUITE_P(
    States, PaletteButtonLook,
    ::testing::Values(
        ButtonLookCase{
            "plain", false, false, false, true, true, {}, QColor(0x4A, 0x5A, 0x70), kWhite},
        ButtonLookCase{
            "selected", true, false, false, true, true, {}, QColor(0x37, 0x30, 0xA3), kIndigoTint},
        ButtonLookCase{"selected_disabled",
                       true,
                       false,
                       false,
                       false,
                       true,
                       {},
                       QColor(0x8B, 0x98, 0xAC),
                       kIndigoTint},
        ButtonLookCase{
            "no_action", false, false, false, true, false, {}, QColor(0x8B, 0x98, 0xAC), kWhite},
        ButtonLookCase{
            "danger", false, true, false, true, true, {}, QColor(0xDC, 0x26, 0x26), kWhite},
        ButtonLookCase{"warning",
                       false,
                       false,
                       true,
                       true,
                       true,
                       {},
                       QColor(0xB4, 0x53, 0x09),
                       QColor(0xFF, 0xF7, 0xE6)},
        ButtonLookCase{"own_colour", false, false, false, true, true, QColor(0x0F, 0x1B, 0x2D),
                       QColor(0x0F, 0x1B, 0x2D), kWhite}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmark::testing
