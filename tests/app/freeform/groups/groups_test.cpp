// The Freeform workspace's groups as a real workspace builds them.

#include <gtest/gtest.h>

#include <Qt>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "freeform/cad/cad_command_state.h"
#include "freeform/groups/feature_tools.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/group_states.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/workspace_attachments.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::freeform {
namespace {

using P = FreeformWorkflow;
using testing::fastOptions;

// Builds complete workspaces from freeformCommandGroups() and checks what the groups do together:
// the records they attach, the tools and actions they register, and the hooks that run on phase,
// document and tool changes. A test creates a GroupsHarness, brings the workspace into a phase and
// tool, seeds the records reached through accessors such as partitionGroupStateOf(), then triggers
// one change and reads the same records again. Order matters in the hook tests: transient state is
// seeded while its tool is active, because leaving a tool clears it. Document edits go through
// applyChange() or are followed by markChanged(), since the groups react to a change only then.
struct GroupsHarness {
    std::unique_ptr<FreeformWorkspace> workspace;

    GroupsHarness() {
        // Runs before the workspace is built, which is why the workspace is created in the body: a
        // member initializer would run ahead of this call.
        testing::ensureCoreApp();
        workspace = std::make_unique<FreeformWorkspace>(
            freeformCommandGroups(), std::make_shared<MemoryProjectStore>(), fastOptions());
    }
    FreeformWorkspace& ws() { return *workspace; }
    std::string activeToolId() const {
        // With no active tool the text "none" is returned, so a comparison fails with a readable
        // value instead of dereferencing null.
        return workspace->activeTool() ? workspace->activeTool()->id(*workspace) : "none";
    }
    // Draws `n` corners of a square-ish outline.
    void drawPoints(int n) {
        // Replaces the outline rather than adding to it, so drawPoints(0) empties it. The second
        // coordinate alternates between 0 and 7: n = 3 gives (0, 0), (10, 7), (20, 0).
        ws().applyChange([n](ProjectDocument& d) {
            d.points.clear();
            for (int i = 0; i < n; ++i) d.points.push_back(testing::point(10.0 * i, i % 2 * 7.0));
        });
    }
    // Swaps the whole list of sub plots in one change, so the hooks see only the final list. {4,
    // 3} gives plot 0 four corners and plot 1 three; an empty list deletes every plot.
    void setSubPlots(const std::vector<int>& pointCounts) {
        ws().applyChange([&pointCounts](ProjectDocument& d) {
            d.subPlots.clear();
            for (int count : pointCounts) {
                SubPlotRecord plot;
                // Corners lie at (i, i²), for example (0, 0), (1, 1), (2, 4), (3, 9), so no three
                // of them fall on one line.
                for (int i = 0; i < count; ++i) plot.points.push_back(testing::point(i, i * i));
                d.subPlots.emplace_back(std::move(plot));
            }
        });
    }
};

// Returns how often the notifier fires while the action runs. The listener is removed before
// returning, so later notifications are not counted. The listener shares ownership of the counter,
// and calls can be nested to watch two notifiers during one action.
int countNotifications(framework::ChangeNotifier& notifier, const std::function<void()>& action) {
    auto count = std::make_shared<int>(0);
    const auto id = notifier.addListener([count] { ++*count; });
    action();
    notifier.removeListener(id);
    return *count;
}

// --- attachments ---

TEST(WorkspaceAttachments, EachAccessorGivesOneRecordPerWorkspace) {
    GroupsHarness first;
    // A second workspace is needed to tell a record kept per workspace from one shared by the
    // whole process.
    GroupsHarness second;
    // The records have unrelated types, so each accessor hands back a bare address and the loop
    // can compare identity alone.
    const std::map<std::string, std::function<const void*(FreeformWorkspace&)>> accessors = {
        {"ui", [](FreeformWorkspace& w) -> const void* { return &workspaceUiStateOf(w); }},
        {"maps", [](FreeformWorkspace& w) -> const void* { return &mapUnderlayOf(w); }},
        {"survey", [](FreeformWorkspace& w) -> const void* { return &surveyPointsOf(w); }},
        {"snap", [](FreeformWorkspace& w) -> const void* { return &snapPreviewOf(w); }},
        {"partition",
         [](FreeformWorkspace& w) -> const void* { return &partitionGroupStateOf(w); }},
        {"roads", [](FreeformWorkspace& w) -> const void* { return &roadGroupStateOf(w); }},
    };
    for (const auto& [name, access] : accessors) {
        SCOPED_TRACE(name);
        const void* record = access(first.ws());
        // The same address twice means that the record is created once and then reused; a fresh
        // record per call would lose whatever a group had stored in it.
        EXPECT_EQ(record, access(first.ws()));
        EXPECT_NE(record, access(second.ws()));
    }
}

TEST(WorkspaceAttachments, RecordsKeepTheirStateAcrossALoad) {
    GroupsHarness h;
    workspaceUiStateOf(h.ws()).statusText = "LINE";
    mapUnderlayOf(h.ws()).pendingHint = "hint";
    // Replaces the document only. The attached records belong to the workspace, so text and hints
    // set before the load must still be there after it.
    h.ws().loadDocument(ProjectDocument{});
    EXPECT_EQ(workspaceUiStateOf(h.ws()).statusText, "LINE");
    EXPECT_EQ(mapUnderlayOf(h.ws()).pendingHint, "hint");
}

// Pins the defaults of a record nobody has written to yet. The form values are compared one by
// one, so changing a default means changing it here as well.
TEST(MapUnderlay, StartsReadyWithTheTraditionalScale) {
    GroupsHarness h;
    const MapUnderlayState& underlay = mapUnderlayOf(h.ws());
    EXPECT_TRUE(underlay.loadedLayers.empty());
    EXPECT_TRUE(underlay.loadingLayerIds.empty());
    EXPECT_TRUE(underlay.failedLayerIds.empty());
    EXPECT_FALSE(underlay.closed);
    EXPECT_EQ(underlay.stage, SetupStage::ready);
    EXPECT_EQ(underlay.form.kind, "traditional");
    EXPECT_EQ(underlay.form.traditionalValue, 16);
    EXPECT_EQ(underlay.form.groundValue, 3960);
    EXPECT_EQ(underlay.form.groundUnit, "inch");
    EXPECT_EQ(underlay.form.dpi, 96);
    EXPECT_FALSE(underlay.calibration.has_value());
    EXPECT_FALSE(underlay.pendingHint.has_value());
}

TEST(MapUnderlay, NotifiesItsListenersAndTheCanvasUnlessClosed) {
    GroupsHarness h;
    MapUnderlayState& underlay = mapUnderlayOf(h.ws());
    // Performs one notifyChanged() under two nested counters: the outer one listens to the canvas
    // repaint, the inner one to the underlay itself. The pair is {underlay, canvas}.
    auto notifyBoth = [&] {
        int own = 0;
        const int canvas = countNotifications(h.ws().repaint(), [&] {
            own = countNotifications(underlay, [&] { underlay.notifyChanged(h.ws()); });
        });
        return std::pair{own, canvas};
    };
    EXPECT_EQ(notifyBoth(), (std::pair{1, 1}));
    // Once closed is set, the same call must reach neither side, so the pair goes from {1, 1} to
    // {0, 0}.
    underlay.closed = true;
    EXPECT_EQ(notifyBoth(), (std::pair{0, 0}));
}

TEST(SurveyPoints, ReadsTheReadableItemsOncePerRevision) {
    GroupsHarness h;
    EXPECT_TRUE(cachedSurveyPoints(h.ws()).empty());
    // Two of the five items are readable. "bad" has text for x, the third is no object at all, and
    // the last has no x and y under those names. Unreadable items are skipped without losing the
    // ones around them.
    h.ws().applyChange([](ProjectDocument& d) {
        d.unknownKeys["surveyPoints"] =
            Json::array({{{"id", "P1"}, {"x", 100.5}, {"y", -200.25}, {"code", "BND"}},
                         {{"id", "bad"}, {"x", "x"}, {"y", 1}},
                         "not a point",
                         {{"id", 7}, {"x", 1}, {"y", 2}, {"z", 3.5}},
                         {{"easting", 1}, {"northing", 2}}});
    });
    const auto& points = cachedSurveyPoints(h.ws());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].id, "P1");
    EXPECT_DOUBLE_EQ(points[0].x, 100.5);
    EXPECT_DOUBLE_EQ(points[0].y, -200.25);
    EXPECT_EQ(points[0].code, "BND");
    // A numeric id is accepted and turned into text: 7 becomes "7".
    EXPECT_EQ(points[1].id, "7");
    EXPECT_EQ(points[1].z, std::optional<double>(3.5));
    // The record remembers the revision it was read at; comparing this with the workspace's
    // revision decides whether the document has to be read again.
    EXPECT_EQ(surveyPointsOf(h.ws()).revision, h.ws().revision());

    // Without a new revision the cached points stand, whatever the document holds now.
    h.ws().document().unknownKeys["surveyPoints"] = Json::array();
    EXPECT_EQ(cachedSurveyPoints(h.ws()).size(), 2u);
    h.ws().markChanged();
    EXPECT_TRUE(cachedSurveyPoints(h.ws()).empty());

    // A value that is not an array counts as having no points, not as an error.
    h.ws().document().unknownKeys["surveyPoints"] = "no list";
    h.ws().markChanged();
    EXPECT_TRUE(cachedSurveyPoints(h.ws()).empty());
}

TEST(SnapPreview, DroppingRepaintsOnlyWhenSomethingWasShown) {
    GroupsHarness h;
    // Nothing is shown yet, so dropping must not cost a repaint.
    EXPECT_EQ(countNotifications(h.ws().repaint(), [&] { dropSnapPreview(h.ws()); }), 0);
    // The pointer and the target are set one at a time: either of them alone has to be enough to
    // cause exactly one repaint, and each has to be cleared.
    snapPreviewOf(h.ws()).pointer = CanvasPoint{1, 2};
    EXPECT_EQ(countNotifications(h.ws().repaint(), [&] { dropSnapPreview(h.ws()); }), 1);
    EXPECT_FALSE(snapPreviewOf(h.ws()).pointer.has_value());
    snapPreviewOf(h.ws()).target = SnapTarget{{3, 4}, "mid"};
    EXPECT_EQ(countNotifications(h.ws().repaint(), [&] { dropSnapPreview(h.ws()); }), 1);
    EXPECT_FALSE(snapPreviewOf(h.ws()).target.has_value());
}

// --- composition ---

TEST(FreeformGroups, ComeInTheirOrderWithTheirTools) {
    GroupsHarness h;
    // Lists the groups in the order the workspace must hold them, each with its tools in order. A
    // group without tools still appears, with an empty list.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"base", {}},
        {"start", {}},
        {"drawing", {"draw", "move"}},
        {"result", {}},
        {"measurement", {"measure-input"}},
        {"settings", {}},
        {"projects", {}},
        {"curves", {"curve"}},
        {"roads", {"road-pen", "road-edit", "road-network", "road-extension"}},
        {"maps", {"map-calibration", "mouza-trace"}},
        {"partition",
         {"partition-auto-pick", "partition-split", "partition", "partition-point",
          "partition-area-fix", "partition-diag"}},
        {"annotations", {"cad-line", "cad-boundary", "dimension", "annot-edit"}},
        {"survey", {}}};
    const auto& groups = h.ws().groups();
    // Stops the test on a different count, because the loop uses the same index for both lists.
    ASSERT_EQ(groups.size(), expected.size());
    std::size_t toolCount = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The workspace holds its groups through a base type, while the name and the tools are
        // read from FeatureGroup. A group of another type ends the test here, before the null
        // pointer is used.
        auto* group = dynamic_cast<FeatureGroup*>(groups[i].get());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->name(), expected[i].first);
        // The table of names has to stay in step with the order in which the groups are built.
        EXPECT_EQ(group->name(), kFreeformGroupNames[i]);
        std::vector<std::string> ids;
        for (const auto& tool : group->tools()) ids.push_back(tool->id(h.ws()));
        EXPECT_EQ(ids, expected[i].second) << group->name();
        for (const auto& id : expected[i].second) {
            ASSERT_NE(h.ws().toolFor(id), nullptr) << id;
            EXPECT_EQ(h.ws().toolFor(id)->id(h.ws()), id);
        }
        toolCount += expected[i].second.size();
    }
    // The groups list 20 tools in total. An equal count shows that no tool is registered besides
    // those found in the groups.
    EXPECT_EQ(h.ws().tools().size(), toolCount);
}

TEST(FreeformGroups, RegisterTheCommandsOfTheFeaturesTheyTakeIn) {
    GroupsHarness h;
    // Checks only that the commands are registered; none is run. The prefix of an id need not be a
    // group name: no group is called "mouza".
    for (const char* id : {"measurement.openUnitSheet", "projects.openSheet", "projects.reset",
                           "curves.openSettings", "partition.directSplit", "annotations.startLine",
                           "annotations.startBoundary", "drawing.editShape",
                           "mouza.openPartitionPicker", "partition.openAuto"}) {
        EXPECT_TRUE(h.ws().hasCommand(id)) << id;
    }
}

TEST(FreeformGroups, TheMeasurementGroupDrawsTheMeasurementPromptsAndCurveHighlights) {
    GroupsHarness h;
    std::vector<double> orders;
    for (const CanvasLayer& layer : h.ws().layers()) orders.push_back(layer.order);
    // Looks the layers up by their order value, so moving either layer to another order fails here
    // even if it still draws. Whole numbers like 420 are exact as doubles, so comparing with
    // equality is sound.
    EXPECT_NE(std::find(orders.begin(), orders.end(), 420.0), orders.end());
    EXPECT_NE(std::find(orders.begin(), orders.end(), 450.0), orders.end());
    // The layers must come out in ascending order; two layers with an equal order would still
    // pass.
    EXPECT_TRUE(std::is_sorted(orders.begin(), orders.end()));
}

TEST(FreeformGroups, ToolsDeclareTheirPhases) {
    GroupsHarness h;
    // Three tools share this set of four phases; "annot-edit" has a narrower one, without
    // inputting and partition.
    const std::set<FreeformWorkflow> cad = {P::drawing, P::inputting, P::result, P::partition};
    const std::vector<std::pair<std::string, std::set<FreeformWorkflow>>> cases = {
        {"cad-line", cad},
        {"cad-boundary", cad},
        {"dimension", cad},
        {"annot-edit", {P::drawing, P::result}},
        {"curve", {P::drawing}},
        {"draw", {P::drawing}},
        {"move", {P::drawing}},
        {"map-calibration", {P::drawing}},
        {"mouza-trace", {P::drawing}},
        {"measure-input", {P::inputting}},
        {"partition-auto-pick", {P::partition}},
        {"partition-split", {P::partition}},
        {"partition", {P::partition}},
        {"partition-point", {P::partition}},
        {"partition-area-fix", {P::partition}},
        {"partition-diag", {P::partition}},
        {"road-pen", {P::partition}},
        {"road-edit", {P::partition}},
        {"road-network", {P::partition}},
        {"road-extension", {P::partition}}};
    // Every registered tool is in the table, and each answers through its contract, given the
    // workspace it works in.
    ASSERT_EQ(h.ws().tools().size(), cases.size());
    // Collects the different phase sets. The 20 tools come down to five, so a tool given a new
    // combination shows up in the comparison after the loop as well as in its own row.
    std::set<std::set<FreeformWorkflow>> distinct;
    for (const auto& [id, phases] : cases) {
        const CanvasTool* tool = h.ws().toolFor(id);
        ASSERT_NE(tool, nullptr) << id;
        EXPECT_EQ(tool->id(h.ws()), id);
        const std::set<FreeformWorkflow> allowed = tool->allowedPhases(h.ws());
        EXPECT_EQ(allowed, phases) << id;
        // allowedIn() must agree with allowedPhases() for each of the six phases, including start
        // and calculating, which no tool in the table allows.
        for (P phase :
             {P::start, P::drawing, P::inputting, P::result, P::partition, P::calculating})
            EXPECT_EQ(tool->allowedIn(h.ws(), phase), phases.count(phase) != 0) << id;
        distinct.insert(allowed);
    }
    EXPECT_EQ(distinct,
              (std::set<std::set<FreeformWorkflow>>{
                  cad, {P::drawing, P::result}, {P::drawing}, {P::inputting}, {P::partition}}));
    // The workflow's default tools come from the groups.
    h.drawPoints(3);
    h.ws().setPhase(P::drawing);
    EXPECT_EQ(h.activeToolId(), "draw");
    h.ws().setPhase(P::inputting);
    EXPECT_EQ(h.activeToolId(), "measure-input");
    h.ws().setPhase(P::result);
    // "measure-input" is allowed only while inputting, so restoring in the result phase has to
    // settle on another tool.
    h.ws().restoreTool();
    EXPECT_EQ(h.activeToolId(), "annot-edit");
}

TEST(FreeformGroups, HeaderActionsInTheirOrder) {
    GroupsHarness h;
    // Holds the fields that differ between header actions. That an action is enabled and has a
    // callback is the same for all of them and is checked directly in the loop.
    struct Expected {
        std::string id;
        double order;
        std::string label;
        std::string icon;
        std::string shortText;
        std::optional<std::uint32_t> colour;
    };
    // "reset" is the one action shown as a word alone, without an icon.
    const std::vector<Expected> expected = {
        {"download", 20, "প্রজেক্ট ডাউনলোড", "download", "", std::nullopt},
        {"reset", 30, "সব রিসেট", "", "RESET", 0xFFDC2626u},
        {"project", 40, "প্রজেক্ট খুলুন", "folder", "", std::nullopt},
        {"settings", 50, "সেটিংস খুলুন", "settings", "", std::nullopt},
        {"print", 60, "প্রিন্ট/PDF", "print", "", std::nullopt}};
    const auto& actions = h.ws().headerActions();
    ASSERT_EQ(actions.size(), expected.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(actions[i].id, expected[i].id);
        EXPECT_EQ(actions[i].order, expected[i].order);
        EXPECT_EQ(actions[i].label, expected[i].label);
        EXPECT_EQ(actions[i].icon, expected[i].icon);
        EXPECT_EQ(actions[i].shortText, expected[i].shortText);
        EXPECT_EQ(actions[i].colour, expected[i].colour);
        EXPECT_FALSE(actions[i].disabled);
        // Tests that the callback is set without calling it, so no action takes effect here.
        EXPECT_TRUE(static_cast<bool>(actions[i].action));
    }
}

// --- change hooks ---

TEST(PhaseHooks, RunAfterTheInnerGroupsInTheOrderAdded) {
    GroupsHarness h;
    std::vector<std::string> log;
    // Makes a hook that checks the phases it is given and then logs its name. The name is captured
    // by value because the hook outlives this call; the log is captured by reference so that all
    // hooks write to the same list.
    const auto hook = [&log](std::string name) {
        return [&log, name](FreeformWorkspace&, FreeformWorkflow from, FreeformWorkflow to) {
            EXPECT_EQ(from, P::partition);
            EXPECT_EQ(to, P::result);
            log.push_back(name);
        };
    };
    auto inner = std::make_shared<FeatureGroup>("inner");
    inner->setPhaseHook(hook("inner"));
    // Wraps the inner group, whose own hook must run before any hook of the outer one.
    FeatureGroup outer("outer", inner);
    outer.addPhaseHook(hook("dropped"));
    outer.setPhaseHook(hook("first"));  // replaces every hook added before
    outer.addPhaseHook(hook("second"));
    // A null hook is ignored: it must neither fail when the phase changes nor keep "third" from
    // running.
    outer.addPhaseHook(nullptr);
    outer.addPhaseHook(hook("third"));
    // Called directly on the outer group. Neither group is registered with the workspace, which
    // serves only as an argument.
    outer.phaseChanged(h.ws(), P::partition, P::result);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "first", "second", "third"}));
}

TEST(PartitionHook, LeavingThePhaseEndsTheDivisionInProgress) {
    GroupsHarness h;
    h.ws().setPhase(P::partition);
    auto& state = partitionPhaseStateOf(h.ws());
    state.panelState = std::make_shared<PartitionPanelState>();
    // Setting the phase that is already active does not count as leaving it, so the division in
    // progress must survive. Only the move to the result phase below ends it.
    h.ws().setPhase(P::partition);
    EXPECT_NE(state.panelState, nullptr);
    h.ws().setPhase(P::result);
    EXPECT_EQ(state.panelState, nullptr);
}

TEST(PartitionHook, DeletingEverySubPlotClearsTheActivePlotAndLeavesTheAreaFix) {
    GroupsHarness h;
    h.drawPoints(4);
    h.setSubPlots({4, 4});
    h.ws().setPhase(P::partition);
    h.ws().setActiveSubPlotIdx(1);
    PartitionGroupState& state = partitionGroupStateOf(h.ws());
    // The first number is the plot and the second its corner count, here 4. The hook can compare
    // that count with the plot later. In a PlotPointRef the second number is an index instead, so
    // 3 is the last corner.
    state.areaFix = AreaFixTarget{1, 4};
    state.selectedVertex = PlotPointRef{1, 3};
    state.hoverEdge = PlotPointRef{0, 2};
    state.pickedPlots = {0, 1};
    // No plot has changed, yet the hook still runs and brings plotFlags to one entry per plot: two
    // plots give {false, false}.
    h.ws().markChanged();
    EXPECT_EQ(state.plotFlags, (std::vector<bool>{false, false}));
    state.plotFlags[1] = true;
    h.ws().setToolMode("partition-area-fix");

    // With no plots left, every index kept in the state points at nothing, so all of them have to
    // go. The active plot becomes -1, and the area-fix tool, now without a target, gives way to
    // "partition".
    h.setSubPlots({});

    EXPECT_EQ(h.ws().activeSubPlotIdx(), -1);
    EXPECT_EQ(h.activeToolId(), "partition");
    EXPECT_FALSE(state.areaFix.has_value());
    EXPECT_FALSE(state.selectedVertex.has_value());
    EXPECT_FALSE(state.hoverEdge.has_value());
    EXPECT_TRUE(state.pickedPlots.empty());
    EXPECT_TRUE(state.plotFlags.empty());
}

TEST(PartitionHook, KeepsWhatStillExistsAndDropsWhatNoLongerFits) {
    GroupsHarness h;
    h.setSubPlots({4, 4, 5});
    h.ws().setPhase(P::partition);
    h.ws().setActiveSubPlotIdx(1);
    PartitionGroupState& state = partitionGroupStateOf(h.ws());
    // The state is seeded so that some entries survive the coming edit and others do not: plot 0
    // stays as it is, plot 1 shrinks from four corners to three, and plot 2 disappears.
    state.areaFix = AreaFixTarget{1, 4};
    state.selectedVertex = PlotPointRef{1, 3};
    state.hoverVertex = PlotPointRef{0, 3};
    state.previewEdge = PlotPointRef{2, 4};
    state.pickedPlots = {2, 0, 1};
    state.plotFlags = {true, false};
    // Without the area-fix tool active no tool changes (and no hover is forgotten by leaving it).
    h.ws().setToolMode("partition-diag");

    // Plot 1 loses a corner and plot 2 goes away.
    h.setSubPlots({4, 3});

    // Two plots remain, so index 1 is still valid and the active plot is not reset.
    EXPECT_EQ(h.ws().activeSubPlotIdx(), 1);
    EXPECT_EQ(h.activeToolId(), "partition-diag");
    // The target recorded four corners for plot 1, which now has three, so it is dropped although
    // the plot still exists.
    EXPECT_FALSE(state.areaFix.has_value());
    // Plot 1 now has corners 0 to 2, so corner 3 is out of range. The same corner number on plot 0
    // stays valid, because that plot still has four.
    EXPECT_FALSE(state.selectedVertex.has_value());
    EXPECT_EQ(state.hoverVertex, (PlotPointRef{0, 3}));
    EXPECT_FALSE(state.previewEdge.has_value());
    // Only index 2 is removed from {2, 0, 1}; the rest keep their order.
    EXPECT_EQ(state.pickedPlots, (std::vector<int>{0, 1}));
    EXPECT_EQ(state.plotFlags, (std::vector<bool>{true, false}));

    // An area fix whose plot kept its corners stays, and so does its tool.
    state.areaFix = AreaFixTarget{0, 4};
    h.ws().setToolMode("partition-area-fix");
    h.ws().markChanged();
    ASSERT_TRUE(state.areaFix.has_value());
    EXPECT_EQ(h.activeToolId(), "partition-area-fix");
}

TEST(RoadsHook, DropsTheRoadOnlyWhenNoPlotOrRoadIsLeft) {
    GroupsHarness h;
    h.setSubPlots({4});
    RoadGroupState& roads = roadGroupStateOf(h.ws());
    roads.roadReference = "ROAD-1";
    // Runs the hook while one plot is left, which is enough to keep the reference. Deleting that
    // plot leaves neither plots nor roads, and only then is it cleared.
    h.ws().markChanged();
    EXPECT_EQ(roads.roadReference, "ROAD-1");
    h.setSubPlots({});
    EXPECT_FALSE(roads.roadReference.has_value());
}

TEST(MapsHook, TraceModeTakesOverFromDrawInTheDrawingPhase) {
    struct Case {
        const char* name;
        FreeformWorkflow phase;
        const char* tool;
        bool trace;
        const char* expected;
    };
    // The first row meets all the conditions for the switch. The others each break at least one:
    // trace mode off, a tool other than "draw", or another phase, where the tool differs too.
    const Case cases[] = {
        {"drawing, draw, trace on", P::drawing, "draw", true, "mouza-trace"},
        {"drawing, draw, trace off", P::drawing, "draw", false, "draw"},
        {"drawing, move, trace on", P::drawing, "move", true, "move"},
        {"result, annot-edit, trace on", P::result, "annot-edit", true, "annot-edit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupsHarness h;
        h.drawPoints(3);
        h.ws().setPhase(c.phase);
        h.ws().setToolMode(c.tool);
        // Makes sure the starting tool was really accepted, so that the later result comes from
        // the trace mode and not from a refused tool.
        ASSERT_EQ(h.activeToolId(), c.tool);
        h.ws().applyChange([&c](ProjectDocument& d) { d.mouzaTraceMode = c.trace; });
        EXPECT_EQ(h.activeToolId(), c.expected);
    }
}

// --- leaving tools ---

TEST(ToolLeaveHooks, MapCalibrationEndsItsRunAndClearsHintAndSnap) {
    GroupsHarness h;
    h.drawPoints(3);
    h.ws().setPhase(P::drawing);
    h.ws().setToolMode("map-calibration");
    MapUnderlayState& underlay = mapUnderlayOf(h.ws());
    // Run, hint and snap target are all set while the calibration tool is active, so leaving it
    // has something of each kind to clear.
    underlay.calibration = MapCalibrationRun{"L1", CalPhase::pickSecond, CanvasPoint{1, 1}, {}};
    underlay.pendingHint = "দ্বিতীয় বিন্দু";
    snapPreviewOf(h.ws()).target = SnapTarget{{2, 2}, "vertex"};

    int own = 0;
    // One tool change is watched by both counters: the outer one counts canvas repaints, the inner
    // one the underlay's own notifications.
    const int canvas = countNotifications(h.ws().repaint(), [&] {
        own = countNotifications(underlay, [&] { h.ws().setToolMode("draw"); });
    });
    EXPECT_FALSE(underlay.calibration.has_value());
    EXPECT_FALSE(underlay.pendingHint.has_value());
    EXPECT_FALSE(snapPreviewOf(h.ws()).target.has_value());
    EXPECT_EQ(own, 1);
    EXPECT_EQ(canvas, 2);  // the underlay's change, then the cleared hint

    // Nothing to clear: no notification at all.
    h.ws().setToolMode("mouza-trace");
    const int quiet = countNotifications(h.ws().repaint(), [&] {
        own = countNotifications(underlay, [&] { h.ws().setToolMode("draw"); });
    });
    EXPECT_EQ(own, 0);
    EXPECT_EQ(quiet, 0);
}

TEST(ToolLeaveHooks, EachToolForgetsItsOwnTransientState) {
    GroupsHarness h;
    h.setSubPlots({4});
    h.ws().setPhase(P::partition);

    h.ws().setToolMode("partition-diag");
    PartitionGroupState& partition = partitionGroupStateOf(h.ws());
    partition.hoverVertex = PlotPointRef{0, 1};
    partition.previewEdge = PlotPointRef{0, 2};
    partition.hoverPlot = 0;
    // Set next to the hover fields to show the limit of the clean-up: a chosen corner is not
    // transient and must outlast the tool change.
    partition.selectedVertex = PlotPointRef{0, 0};
    h.ws().setToolMode("road-edit");
    // Tests whether the optionals hold a value, not what the value is. hoverPlot was set to 0 and
    // would still count as present.
    EXPECT_FALSE(partition.hoverVertex || partition.previewEdge || partition.hoverPlot);
    EXPECT_TRUE(partition.selectedVertex.has_value());

    RoadGroupState& roads = roadGroupStateOf(h.ws());
    roads.hoverRoadId = "R1";
    roads.previewPoint = CanvasPoint{5, 5};
    // The chosen road is kept when the tool is left; only the hovered road and the preview point
    // are forgotten.
    roads.roadReference = "R1";
    h.ws().setToolMode("partition");
    EXPECT_FALSE(roads.hoverRoadId || roads.previewPoint);
    EXPECT_EQ(roads.roadReference, "R1");

    // A second workspace is used because the curve tool is allowed only in the drawing phase,
    // while the tools above belong to partition.
    GroupsHarness d;
    d.drawPoints(3);
    d.ws().setPhase(P::drawing);
    d.ws().setToolMode("curve");
    curveToolStateOf(d.ws()).hoveredEdge = 2;
    snapPreviewOf(d.ws()).pointer = CanvasPoint{1, 1};
    d.ws().setToolMode("annot-edit");
    // For the hovered edge, -1 stands for none, since 0 is a valid index.
    EXPECT_EQ(curveToolStateOf(d.ws()).hoveredEdge, -1);
    EXPECT_FALSE(snapPreviewOf(d.ws()).pointer.has_value());

    annotationEditStateOf(d.ws()).mode = "move";
    d.ws().setToolMode("draw");
    EXPECT_FALSE(annotationEditStateOf(d.ws()).mode.has_value());
}

TEST(ToolKeys, EscapeOnTheDimensionToolReturnsToTheToolBefore) {
    GroupsHarness h;
    h.drawPoints(3);
    h.ws().setPhase(P::drawing);
    h.ws().setToolMode("move");
    // Started through startCadTool() while "move" is active; that is the tool Escape has to bring
    // back.
    h.ws().startCadTool("dimension");
    ASSERT_EQ(h.activeToolId(), "dimension");
    WorkspaceUiState& ui = workspaceUiStateOf(h.ws());
    // The progress of a dimension is spread over the shared UI record and the tool's own step, so
    // Escape has to clear both.
    ui.pendingFirstPoint = CanvasPoint{1, 2};
    ui.pendingPick = 5;
    dimensionStepOf(h.ws()) = DimensionStep{"second"};

    // Only pressing Escape is handled. Another key, or Escape being released, returns false and
    // leaves the tool as it was.
    EXPECT_FALSE(h.ws().handleToolKey({Qt::Key_Return, true}));
    EXPECT_FALSE(h.ws().handleToolKey({Qt::Key_Escape, false}));
    EXPECT_EQ(h.activeToolId(), "dimension");
    EXPECT_TRUE(h.ws().handleToolKey({Qt::Key_Escape, true}));
    EXPECT_EQ(h.activeToolId(), "move");
    EXPECT_FALSE(ui.pendingFirstPoint.has_value());
    EXPECT_FALSE(ui.pendingPick.has_value());
    EXPECT_FALSE(dimensionStepOf(h.ws()).has_value());
}

TEST(ToolKeys, EscapeOnTheEditToolClearsTheTextSelection) {
    // These are the two phases that allow the edit tool, and Escape ends on a different tool in
    // each.
    for (const auto phase : {P::drawing, P::result}) {
        SCOPED_TRACE(std::string(enumName(phase)));
        GroupsHarness h;
        h.drawPoints(3);
        h.ws().setPhase(phase);
        h.ws().setToolMode("annot-edit");
        WorkspaceUiState& ui = workspaceUiStateOf(h.ws());
        // A text selection lives in the UI record as well as in the workspace's own selection.
        // Clearing only one would leave the two disagreeing.
        ui.selectedTextIds = {"T1", "T2"};
        ui.textInHand = "T1";
        ui.textDragging = true;
        h.ws().setSelection(CanvasSelection{"text", std::string("T1"), std::nullopt});

        EXPECT_TRUE(h.ws().handleToolKey({Qt::Key_Escape, true}));
        EXPECT_TRUE(ui.selectedTextIds.empty());
        EXPECT_FALSE(ui.textInHand.has_value());
        EXPECT_FALSE(ui.textDragging);
        EXPECT_TRUE(h.ws().selection().isNone());
        // Escape goes back to the phase's default tool. In the result phase that is the edit tool
        // itself, so only the selection changes there; in drawing it is "draw".
        EXPECT_EQ(h.activeToolId(), phase == P::result ? "annot-edit" : "draw");
    }
}

// --- press modes ---

TEST(PressModes, FollowTheStateEachToolReads) {
    struct Case {
        const char* name;
        const char* tool;
        std::function<void(GroupsHarness&)> setUp;
        PressMode expected;
    };
    // This helper and the ones below return a set-up step that runs later, on the harness of its
    // own row. They capture by value because their parameters are gone by then.
    const auto polyline = [](bool on) {
        return [on](GroupsHarness& h) {
            h.ws().applyChange([on](ProjectDocument& d) { d.polylineCommandActive = on; });
        };
    };
    const auto calibration = [](std::optional<CalPhase> phase) {
        return [phase](GroupsHarness& h) {
            // No phase means that no run exists at all, which is a different case from a run
            // standing in some phase.
            if (!phase) return;
            MapCalibrationRun run;
            run.layerId = "L1";
            run.phase = *phase;
            mapUnderlayOf(h.ws()).calibration = run;
        };
    };
    const auto road = [](std::string mode, bool drawing) {
        return [mode, drawing](GroupsHarness& h) {
            roadGroupStateOf(h.ws()).current = RoadEntry{mode, drawing};
        };
    };
    const auto dimension = [](std::optional<std::string> phase) {
        return [phase](GroupsHarness& h) {
            if (phase) dimensionStepOf(h.ws()) = DimensionStep{*phase};
        };
    };
    // line(false) still stores a command, but an inactive one. The row without any command covers
    // the case where the record holds none.
    const auto line = [](bool active) {
        return [active](GroupsHarness& h) {
            LineCommandState state;
            state.active = active;
            workspaceUiStateOf(h.ws()).lineCommand = state;
        };
    };
    const auto points = [](int n, bool polylineOn) {
        return [n, polylineOn](GroupsHarness& h) {
            h.drawPoints(n);
            h.ws().applyChange(
                [polylineOn](ProjectDocument& d) { d.polylineCommandActive = polylineOn; });
        };
    };
    // For "draw", precision applies below three points or while the polyline command is on: 2
    // points without it give precision, 3 give normal, and 5 with it give precision again. "move"
    // stays normal even with one point and the polyline on, so these rules belong to the tool and
    // not to the document.
    const Case cases[] = {
        {"draw, 2 points, no polyline", "draw", points(2, false), PressMode::precision},
        {"draw, 3 points, no polyline", "draw", points(3, false), PressMode::normal},
        {"draw, 5 points, polyline on", "draw", points(5, true), PressMode::precision},
        {"draw, 0 points", "draw", points(0, false), PressMode::precision},
        {"mouza-trace, polyline on", "mouza-trace", polyline(true), PressMode::precision},
        {"mouza-trace, polyline off", "mouza-trace", polyline(false), PressMode::normal},
        {"calibration, no run", "map-calibration", calibration(std::nullopt), PressMode::normal},
        {"calibration, pick first", "map-calibration", calibration(CalPhase::pickFirst),
         PressMode::precision},
        {"calibration, pick second", "map-calibration", calibration(CalPhase::pickSecond),
         PressMode::precision},
        {"calibration, ready for distance", "map-calibration", calibration(CalPhase::readyDistance),
         PressMode::normal},
        {"calibration, distance entry", "map-calibration", calibration(CalPhase::enterDistance),
         PressMode::normal},
        {"calibration, result", "map-calibration", calibration(CalPhase::result),
         PressMode::normal},
        {"road pen, path drawing", "road-pen", road("path", true), PressMode::precision},
        {"road pen, path not drawing", "road-pen", road("path", false), PressMode::normal},
        {"road pen, other mode drawing", "road-pen", road("width", true), PressMode::normal},
        {"road pen, no entry", "road-pen", [](GroupsHarness&) {}, PressMode::normal},
        {"cad-line, started", "cad-line", line(true), PressMode::precision},
        {"cad-line, not started", "cad-line", line(false), PressMode::normal},
        {"cad-line, no command", "cad-line", [](GroupsHarness&) {}, PressMode::normal},
        {"dimension, first point", "dimension", dimension("first"), PressMode::precision},
        {"dimension, second point", "dimension", dimension("second"), PressMode::precision},
        {"dimension, offset", "dimension", dimension("offset"), PressMode::normal},
        {"dimension, nothing in progress", "dimension", dimension(std::nullopt), PressMode::normal},
        {"move", "move", points(1, true), PressMode::normal},
        {"partition", "partition", [](GroupsHarness&) {}, PressMode::normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new workspace for each row keeps the state set by one case from reaching the next.
        GroupsHarness h;
        c.setUp(h);
        const CanvasTool* tool = h.ws().toolFor(c.tool);
        ASSERT_NE(tool, nullptr);
        // The tool is looked up but never made active, and no phase is set, so the mode must
        // follow from the document and the records alone.
        EXPECT_EQ(tool->pointerMode(h.ws()), c.expected);
    }
}

}  // namespace
}  // namespace quillmark::freeform
