/*
 * Assembles the workspace's command groups. A FeatureGroup puts its own tools, layers, commands
 * and hooks on top of an optional inner group: lists are the inner group's entries followed by its
 * own, and events reach the inner group before the group's hooks. The builder functions fill one
 * group each, and freeformCommandGroups returns them in a fixed order. Groups hold little state
 * themselves; hooks and commands work on the workspace's side records, which load hooks reset so
 * that nothing points into the document before. Other features find a registered tool or group
 * through the two lookup functions.
 */
#include "freeform/groups/freeform_command_groups.h"

#include <utility>

#include "freeform/cad/cad_command_group.h"
#include "freeform/canvas/measurement_input_overlays.h"
#include "freeform/curvetool/curve_side_sheet.h"
#include "freeform/groups/feature_tools.h"
#include "freeform/groups/group_states.h"
#include "freeform/groups/group_tear_downs.h"
#include "freeform/opening/measurement_command_group.h"
#include "freeform/partition/auto_pick.h"
#include "freeform/partition/mouza_partition_picker.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/project/freeform_start_page.h"
#include "freeform/project/project_command_group.h"
#include "freeform/settings_panel/settings_sheet.h"
#include "freeform/tools/action_availability.h"
#include "freeform/wizard/drawing_commands.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"

namespace quillmark::freeform {

// The inner group may be null; each method that forwards to it checks for that first.
FeatureGroup::FeatureGroup(std::string name, std::shared_ptr<CommandGroup> inner)
    : name_(std::move(name)), inner_(std::move(inner)) {}

namespace {

// Takes the first list by value so that a temporary can be moved in and extended; the second is
// copied behind it, so [a, b] and [c] give [a, b, c]. Duplicates are kept.
template <typename T>
std::vector<T> joined(std::vector<T> first, const std::vector<T>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace

std::vector<CanvasLayer> FeatureGroup::canvasLayers() {
    return joined(inner_ ? inner_->canvasLayers() : std::vector<CanvasLayer>{}, layers_);
}

std::vector<std::shared_ptr<CanvasTool>> FeatureGroup::tools() {
    return joined(inner_ ? inner_->tools() : std::vector<std::shared_ptr<CanvasTool>>{}, tools_);
}

std::vector<std::shared_ptr<CanvasIntent>> FeatureGroup::intents() {
    return joined(inner_ ? inner_->intents() : std::vector<std::shared_ptr<CanvasIntent>>{},
                  intents_);
}

std::vector<ToolAction> FeatureGroup::actions() {
    return joined(inner_ ? inner_->actions() : std::vector<ToolAction>{}, actions_);
}

// Priority items come from the inner group alone; the feature group has no list of its own to add.
std::vector<PriorityItem> FeatureGroup::priorityItems() {
    return inner_ ? inner_->priorityItems() : std::vector<PriorityItem>{};
}

std::vector<HeaderAction> FeatureGroup::headerActions() {
    return joined(inner_ ? inner_->headerActions() : std::vector<HeaderAction>{}, headerActions_);
}

std::vector<std::pair<std::string, CommandHandler>> FeatureGroup::commands() {
    return joined(
        inner_ ? inner_->commands() : std::vector<std::pair<std::string, CommandHandler>>{},
        commands_);
}

std::vector<WorkspacePanel> FeatureGroup::panels() {
    return joined(inner_ ? inner_->panels() : std::vector<WorkspacePanel>{}, panels_);
}

std::vector<RailItem> FeatureGroup::railItems(FreeformWorkspace& workspace) {
    std::vector<RailItem> items = inner_ ? inner_->railItems(workspace) : std::vector<RailItem>{};
    // Sources run again on each call and in the order they were added, so their items can follow
    // the workspace's current state.
    for (const auto& source : railSources_) items = joined(std::move(items), source(workspace));
    return items;
}

std::vector<CanvasHitHandler> FeatureGroup::hitHandlers() {
    return joined(inner_ ? inner_->hitHandlers() : std::vector<CanvasHitHandler>{}, hitHandlers_);
}

std::vector<ContextMenuProvider> FeatureGroup::contextMenuProviders() {
    return joined(inner_ ? inner_->contextMenuProviders() : std::vector<ContextMenuProvider>{},
                  menuProviders_);
}

// The first handler that returns true ends the search. The inner group goes first and can
// therefore keep a key from the handlers added here.
bool FeatureGroup::handleKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event) {
    if (inner_ && inner_->handleKey(workspace, event)) return true;
    for (const auto& handler : keyHandlers_) {
        if (handler(workspace, event)) return true;
    }
    return false;
}

std::shared_ptr<CanvasTool> FeatureGroup::toolById(const std::string& id) const {
    // Asked while the groups are put together, before any workspace: the group's own tools
    // answer by the id they were registered under.
    for (const auto& tool : tools_) {
        // Tools that are not FeatureTools are passed over, as they have no registered id, and the
        // inner group's tools are not searched. With two tools under one id the one added first is
        // found.
        const auto* feature = dynamic_cast<const FeatureTool*>(tool.get());
        if (feature && feature->registeredId() == id) return tool;
    }
    return nullptr;
}

void FeatureGroup::attached(FreeformWorkspace& workspace) {
    if (inner_) inner_->attached(workspace);
    for (const auto& hook : attachHooks_) hook(workspace);
}

void FeatureGroup::changed(FreeformWorkspace& workspace) {
    if (inner_) inner_->changed(workspace);
    // There is one changed hook, unlike the lists of the other events, and it may be empty.
    if (changedHook_) changedHook_(workspace);
}

void FeatureGroup::phaseChanged(FreeformWorkspace& workspace, FreeformWorkflow oldPhase,
                                FreeformWorkflow newPhase) {
    if (inner_) inner_->phaseChanged(workspace, oldPhase, newPhase);
    for (const PhaseHook& hook : phaseHooks_) hook(workspace, oldPhase, newPhase);
}

// Replaces the whole list, including hooks added earlier by addPhaseHook. A group that wants both
// must set first and add afterwards; setting an empty hook leaves none.
void FeatureGroup::setPhaseHook(PhaseHook hook) {
    phaseHooks_.clear();
    addPhaseHook(std::move(hook));
}

void FeatureGroup::addPhaseHook(PhaseHook hook) {
    // Empty hooks are dropped here because calling an empty std::function throws, and phaseChanged
    // calls the list without a check.
    if (hook) phaseHooks_.push_back(std::move(hook));
}

void FeatureGroup::documentLoaded(FreeformWorkspace& workspace) {
    if (inner_) inner_->documentLoaded(workspace);
    for (const auto& hook : loadHooks_) hook(workspace);
}

void FeatureGroup::detached(FreeformWorkspace& workspace) {
    if (inner_) inner_->detached(workspace);
    // These run after the inner group has detached, so a hook must not count on what the inner
    // group held.
    for (const auto& hook : detachHooks_) hook(workspace);
}

namespace {

using P = FreeformWorkflow;

// Makes a tool without a wrapped one, so the id and phases given here are the ones it reports.
// With no press function it answers normal, and with no onDeactivate leaving it clears nothing.
std::shared_ptr<CanvasTool> groupTool(std::string id, std::set<FreeformWorkflow> phases,
                                      std::function<PressMode(const FreeformWorkspace&)> press = {},
                                      std::function<void(FreeformWorkspace&)> onDeactivate = {}) {
    FeatureToolSpec spec;
    spec.id = std::move(id);
    spec.phases = std::move(phases);
    spec.press = std::move(press);
    spec.onDeactivate = std::move(onDeactivate);
    return std::make_shared<FeatureTool>(std::move(spec));
}

// A header button that runs a workspace command by id.
HeaderAction commandHeader(std::string id, double order, std::string label, std::string icon,
                           std::string command) {
    HeaderAction action;
    action.id = std::move(id);
    action.order = order;
    action.label = std::move(label);
    action.icon = std::move(icon);
    // The button keeps the command's id, not its handler, and the command is run by that id at
    // each press. The empty continuation drops the bool result, since a header action has none to
    // give.
    action.action = [command = std::move(command)](QWidget* context, FreeformWorkspace& workspace) {
        return workspace.runCommand(command, context).then([](bool) {});
    };
    return action;
}

std::shared_ptr<FeatureGroup> drawingGroup() {
    auto group = std::make_shared<FeatureGroup>("drawing", makeDrawingCommandGroup());
    group->addTool(groupTool("draw", {P::drawing}, drawPressMode));
    group->addTool(groupTool("move", {P::drawing}));
    return group;
}

std::shared_ptr<FeatureGroup> measurementGroup() {
    auto group =
        std::make_shared<FeatureGroup>("measurement", std::make_shared<MeasurementCommandGroup>());
    group->addTool(groupTool("measure-input", {P::inputting}));
    // Each layer is moved out of the list made for this loop. The group draws them after the inner
    // group's layers in its list.
    for (CanvasLayer& layer : measurementInputOverlayLayers()) group->addLayer(std::move(layer));
    return group;
}

std::shared_ptr<FeatureGroup> settingsGroup() {
    auto group = std::make_shared<FeatureGroup>("settings");
    // Order numbers are shared across groups: download 20, reset 30, project 40, settings 50 and
    // print 60. A new button between two of them can take a number in the gap.
    group->addHeaderAction(
        commandHeader("settings", 50, "সেটিংস খুলুন", "settings", kOpenSettingsCommand));
    group->addCommand(kOpenSettingsCommand, openSettingsCommand());
    return group;
}

std::shared_ptr<FeatureGroup> projectsGroup() {
    auto group =
        std::make_shared<FeatureGroup>("projects", std::make_shared<ProjectCommandGroup>());
    // A project exists only once the start page is left.
    HeaderAction download =
        commandHeader("download", 20, "প্রজেক্ট ডাউনলোড", "download", "projects.exportCurrent");
    download.available = pastStartLive;
    group->addHeaderAction(std::move(download));
    // The only header action shown as a word: a red "RESET" with no icon beside it.
    HeaderAction reset = commandHeader("reset", 30, "সব রিসেট", "", "projects.reset");
    reset.shortText = "RESET";
    reset.colour = 0xFFDC2626u;
    group->addHeaderAction(std::move(reset));
    group->addHeaderAction(
        commandHeader("project", 40, "প্রজেক্ট খুলুন", "folder", "projects.openSheet"));
    return group;
}

std::shared_ptr<FeatureGroup> curvesGroup() {
    auto group = std::make_shared<FeatureGroup>("curves", makeCurveToolGroup());
    // The empty braces skip the press function, so the curve tool answers normal and still gets
    // its leave function.
    group->addTool(groupTool("curve", {P::drawing}, {}, leaveCurveTool));
    return group;
}

std::shared_ptr<FeatureGroup> roadsGroup() {
    auto group = std::make_shared<FeatureGroup>("roads");
    group->addTool(groupTool("road-pen", {P::partition}, roadPenPressMode, leaveRoadTool));
    for (const char* id : {"road-edit", "road-network", "road-extension"})
        group->addTool(groupTool(id, {P::partition}, {}, leaveRoadTool));
    group->setChangedHook(dropStaleRoadReference);
    // Replaces the whole record, the road being entered included, because its road ids belong to
    // the document before.
    group->addLoadHook(
        [](FreeformWorkspace& workspace) { roadGroupStateOf(workspace) = RoadGroupState{}; });
    return group;
}

std::shared_ptr<FeatureGroup> mapsGroup() {
    auto group = std::make_shared<FeatureGroup>("maps");
    group->addTool(groupTool("map-calibration", {P::drawing}, mapCalibrationPressMode,
                             [](FreeformWorkspace& workspace) {
                                 endMapCalibration(workspace);
                                 leaveMapTool(workspace);
                             }));
    group->addTool(groupTool("mouza-trace", {P::drawing}, mouzaTracePressMode, leaveMapTool));
    HeaderAction print = commandHeader("print", 60, "প্রিন্ট/PDF", "print", "print.openHub");
    print.available = pastStartLive;
    group->addHeaderAction(std::move(print));
    group->addCommand("mouza.openPartitionPicker",
                      [](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
                          return openMouzaPartitionPicker(context, workspace);
                      });
    group->setChangedHook(followMouzaTraceMode);
    group->addPhaseHook(followMouzaTracePhase);
    group->addDetachHook(tearDownMapUnderlay);
    return group;
}

framework::Future<void> startAutoDivision(QWidget* context, FreeformWorkspace& workspace) {
    // The pick works on the workspace's shared phase record, the same one the partition group's
    // load and phase hooks reset.
    return startAutoPartitionPick(context, workspace, partitionPhaseStateOf(workspace));
}

std::shared_ptr<FeatureGroup> partitionGroup(PartitionOperations operations) {
    // Must come before the operations are moved into the command group below. A start handed in by
    // the caller is kept; the built-in one fills only an empty entry.
    if (!operations.openAuto) operations.openAuto = startAutoDivision;
    auto group = std::make_shared<FeatureGroup>(
        "partition", std::make_shared<PartitionCommandGroup>(std::move(operations)));
    // These tools share one leave function because their hover marks sit in one record; switching
    // from one to another clears the marks as well.
    for (const char* id : {"partition-auto-pick", "partition-split", "partition", "partition-point",
                           "partition-area-fix", "partition-diag"})
        group->addTool(groupTool(id, {P::partition}, {}, leavePartitionTool));

    // The automatic division, offered in the partition phase through its command (so that a
    // start handed in with the operations is the one that runs).
    ToolAction autoDivision;
    autoDivision.id = kAutoDivisionActionId;
    autoDivision.placement = "partition";
    autoDivision.available = partitionPickLive;
    autoDivision.run = [](QWidget* context, FreeformWorkspace& workspace) {
        // Runs the command instead of calling startAutoDivision directly, which would bypass a
        // start given by the caller.
        return workspace.runCommand(kOpenAutoCommand, context).then([](bool) {});
    };
    group->addAction(std::move(autoDivision));

    group->setChangedHook(syncPartitionState);
    // What the division tools held points into the document before; only the status card's
    // state is the user's own and stays.
    group->addLoadHook([](FreeformWorkspace& workspace) {
        // Both records are cleared: this one holds the tools' hover marks, the next one the
        // division in progress.
        partitionGroupStateOf(workspace) = PartitionGroupState{};
        PartitionPhaseState& phase = partitionPhaseStateOf(workspace);
        PartitionPhaseState cleared;
        // `phase` refers to the live record, so the two status values are copied out before the
        // assignment overwrites it. A new field that should survive loading has to be copied here
        // too.
        cleared.statusShown = phase.statusShown;
        cleared.statusCollapsed = phase.statusCollapsed;
        phase = std::move(cleared);
    });
    // A division in progress belongs to the partition phase; leaving the phase ends it.
    group->setPhaseHook(
        [](FreeformWorkspace& workspace, FreeformWorkflow oldPhase, FreeformWorkflow newPhase) {
            // A notice with partition as both old and new phase keeps the panel; going from
            // partition to result drops it.
            if (oldPhase == P::partition && newPhase != P::partition)
                partitionPhaseStateOf(workspace).panelState.reset();
        });
    return group;
}

std::shared_ptr<FeatureGroup> annotationsGroup() {
    auto group = std::make_shared<FeatureGroup>("annotations");
    for (auto& [id, cad] : cadCommandTools()) {
        FeatureToolSpec spec;
        // The id is needed even though the wrapped tool has one: toolById finds the tool by it
        // before there is a workspace. Phases are left out, as the wrapped tool supplies them.
        spec.id = id;
        spec.inner = cad;
        // Overrides the wrapped tool's own press mode; the other CAD tools keep theirs.
        if (id == "cad-line") spec.press = cadLinePressMode;
        group->addTool(std::make_shared<FeatureTool>(std::move(spec)));
    }
    FeatureToolSpec dimension;
    dimension.id = "dimension";
    // Dimensions can be placed in four phases, while annotation editing below is limited to
    // drawing and result.
    dimension.phases = {P::drawing, P::inputting, P::result, P::partition};
    dimension.press = dimensionPressMode;
    dimension.onKey = dimensionToolKey;
    group->addTool(std::make_shared<FeatureTool>(std::move(dimension)));
    FeatureToolSpec edit;
    edit.id = "annot-edit";
    edit.phases = {P::drawing, P::result};
    edit.onKey = annotationEditToolKey;
    edit.onDeactivate = leaveAnnotationEditTool;
    group->addTool(std::make_shared<FeatureTool>(std::move(edit)));
    // Starting a line chain or a boundary command ends the unfinished annotation commands first.
    for (auto& [id, handler] : cadCommandHandlers()) {
        // The handler is captured by copy because the group keeps this wrapper after the loop has
        // ended.
        group->addCommand(id, [handler](QWidget* context, FreeformWorkspace& workspace,
                                        const std::any& argument) {
            // Released before the handler runs; the other way round it could drop the step the
            // handler has just begun.
            releaseAnnotationSteps(workspace);
            return handler(context, workspace, argument);
        });
    }
    group->addDetachHook(releaseAnnotationSteps);
    // A CAD command belongs to the phase it was started in: a real phase change ends it and
    // hands the canvas to the new phase's own tool. The result phase is annotation editing.
    group->addPhaseHook([](FreeformWorkspace& workspace, P oldPhase, P newPhase) {
        const CanvasTool* tool = workspace.activeTool();
        // The id test leaves other tools as they are, so a phase change with, say, "move" active
        // does not go through this block.
        if (oldPhase != newPhase && tool && FreeformWorkspace::isCadTool(tool->id(workspace))) {
            releaseAnnotationSteps(workspace);
            // The remembered tool belongs to the old phase; without this reset a later return
            // could bring it back in the new one.
            workspaceUiStateOf(workspace).returnTool.reset();
            std::optional<std::string> next = workspace.defaultToolForPhase(newPhase);
            const CanvasTool* candidate = workspace.toolFor(next);
            // A default that does not exist or is not allowed in the new phase becomes no tool,
            // instead of leaving the canvas with one that does not fit.
            if (!candidate || !candidate->allowedIn(workspace, newPhase)) next.reset();
            workspace.setToolMode(next);
        }
        // Checked after the block above, so a result phase entered without a usable default tool
        // still ends up with annotation editing. A tool that is active is not replaced.
        if (newPhase == P::result && !workspace.activeTool())
            workspace.setToolMode(std::string("annot-edit"));
    });
    // What the annotation commands held belonged to the document before.
    group->addLoadHook([](FreeformWorkspace& workspace) {
        // Unfinished steps go first, then the selection and the remembered tool, so that none of
        // the old document's text ids stays selected.
        releaseAnnotationSteps(workspace);
        WorkspaceUiState& ui = workspaceUiStateOf(workspace);
        ui.selectedTextIds.clear();
        ui.primaryTextId.reset();
        ui.multiSelect = false;
        ui.returnTool.reset();
        // The same fallback as in the phase hook, repeated so that a document loaded in the result
        // phase has a tool even when no phase change follows.
        if (workspace.phase() == P::result && !workspace.activeTool())
            workspace.setToolMode(std::string("annot-edit"));
    });
    return group;
}

std::shared_ptr<FeatureGroup> surveyGroup() {
    auto group = std::make_shared<FeatureGroup>("survey");
    group->addDetachHook(dropSurveyPointCache);
    return group;
}

}  // namespace

std::shared_ptr<FeatureGroup> featureGroupNamed(const CommandGroupList& groups,
                                                const std::string& name) {
    for (const auto& group : groups) {
        // A group of another type gives null here and is passed over. The first group with the
        // name wins.
        auto feature = std::dynamic_pointer_cast<FeatureGroup>(group);
        if (feature && feature->name() == name) return feature;
    }
    return nullptr;
}

// Lets a later feature fetch a tool its group has already built and fill in the pointer callbacks
// through spec(). The result shares ownership with the group, so changes reach the tool the
// workspace uses. Tools that sit in a group's inner group are not found; null means there is no
// such tool.
std::shared_ptr<FeatureTool> featureToolOf(const CommandGroupList& groups, const std::string& id) {
    for (const auto& group : groups) {
        auto feature = std::dynamic_pointer_cast<FeatureGroup>(group);
        if (!feature) continue;
        if (auto tool = std::dynamic_pointer_cast<FeatureTool>(feature->toolById(id))) return tool;
    }
    return nullptr;
}

namespace {

// The start page's group: a new project under a name the user gives.
std::shared_ptr<FeatureGroup> startGroup() {
    auto group = std::make_shared<FeatureGroup>("start");
    group->addCommand("start.createProject",
                      [](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
                          return promptNewProject(context, workspace);
                      });
    return group;
}

}  // namespace

// Each call builds new groups and tools, so two lists share none of them. The order matters to the
// lookups above, which return the first match. "base" and "result" start empty and serve as named
// places that featureGroupNamed can find. The partition operations are moved out of the services.
CommandGroupList freeformCommandGroups(FreeformGroupServices services) {
    return {std::make_shared<FeatureGroup>("base"),
            startGroup(),
            drawingGroup(),
            std::make_shared<FeatureGroup>("result"),
            measurementGroup(),
            settingsGroup(),
            projectsGroup(),
            curvesGroup(),
            roadsGroup(),
            mapsGroup(),
            partitionGroup(std::move(services.partition)),
            annotationsGroup(),
            surveyGroup()};
}

}  // namespace quillmark::freeform
