/*
 * Puts command handlers, one panel and rail buttons into the feature groups of a group list that
 * already exists. The list is passed as const, yet the groups change, because they are reached
 * through shared pointers. A group is looked up by name, and a name that is not in the list skips
 * what would have gone into that group without an error. Commands and buttons meet through the
 * command constants: a button runs its command on the workspace, which passes the tapped widget on
 * as the context.
 */
#include "freeform/assembly/command_install.h"

#include <QVBoxLayout>
#include <algorithm>
#include <any>

#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/maps/map_layer_dialogs.h"
#include "freeform/opening/result_breakdown.h"
#include "freeform/partition/hand_plots.h"
#include "freeform/partition/live_font_bar.h"
#include "freeform/partition/measuring_overlays.h"
#include "freeform/partition/partition_summary.h"
#include "freeform/partition/status_card.h"
#include "freeform/print/freeform_outputs.h"
#include "freeform/print/print_hub.h"
#include "freeform/tools/action_availability.h"
#include "freeform/tools/annotation_bars.h"
#include "freeform/tools/auto_dimensions.h"
#include "freeform/tools/dimension_tool.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {

namespace {

using P = FreeformWorkflow;

// A handler that opens something with the command's context (the workspace's screen when the
// command came without one) and ignores the argument.
template <class Open>
CommandHandler openingHandler(Open open) {
    // The function is captured by value, so the handler does not depend on the argument of this
    // call. Its result is returned as the handler's own, so it must convert to what a
    // CommandHandler returns.
    return [open](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
        return open(workspaceDialogContext(context, workspace), workspace);
    };
}

// A handler for an output that answers whether it was made; the command itself completes.
template <class Output>
CommandHandler output(Output make) {
    // The continuation drops the bool, so an output that answers false still completes the command
    // like one that answers true.
    return [make](QWidget*, FreeformWorkspace& workspace, const std::any&) {
        return make(workspace).then([](bool) {});
    };
}

// A rail button that runs a command of the workspace with the button's context.
RailItem commandRailItem(std::string id, std::string label, std::string icon, std::string tooltip,
                         std::set<FreeformWorkflow> phases, double order, FreeformWorkspace& ws,
                         std::string command) {
    RailItem item;
    item.id = std::move(id);
    item.label = std::move(label);
    item.icon = std::move(icon);
    item.tooltip = std::move(tooltip);
    item.phases = std::move(phases);
    item.order = order;
    // The tap handler outlives this call, so it holds a WorkspaceRef rather than the reference.
    // When the ref gives null, the tap does nothing.
    const WorkspaceRef ref(ws);
    item.onTap = [ref, command = std::move(command)](QWidget* context) {
        if (FreeformWorkspace* live = ref.get()) (void)live->runCommand(command, context);
    };
    return item;
}

// Without a "result" group neither the breakdown command nor the bar is installed.
void installResult(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> result = featureGroupNamed(groups, "result");
    if (!result) return;
    result->addCommand(kOpenBreakdownCommand, openingHandler(showResultBreakdown));
    // The result bar: the way to the breakdown beside the measured area.
    WorkspacePanel bar;
    bar.slot = PanelSlot::bottom;
    bar.order = 5;
    bar.visible = resultLive;
    bar.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        // The host belongs to the given parent, and the layout and the ResultPanel belong to the
        // host, so Qt deletes all of them with the parent.
        auto* host = new QWidget(parent);
        host->setObjectName(QStringLiteral("result-panel-host"));
        auto* column = new QVBoxLayout(host);
        column->setContentsMargins(10, 8, 10, 8);
        column->addWidget(new ResultPanel(workspace, host));
        return host;
    };
    // Kept across the frame's rebuilds: the bar follows the workspace itself.
    bar.keepKey = "result-panel";
    result->addPanel(std::move(bar));
}

// The print and save commands live in the "maps" group too, so a list without that group has none
// of them.
void installMapsAndPrint(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> maps = featureGroupNamed(groups, "maps");
    if (!maps) return;
    maps->addCommand(kOpenMapLayersCommand, openingHandler(openMapLayersDialog));
    maps->addCommand(kOpenMouzaViewSettingsCommand, openingHandler(openMapViewSettings));
    maps->addCommand(kOpenPrintHubCommand, openingHandler(openFreeformPrintHub));
    maps->addCommand(kQuickPrintCommand,
                     output([](FreeformWorkspace& ws) { return quickPrintFreeform(ws); }));
    maps->addCommand(kSavePdfCommand,
                     output([](FreeformWorkspace& ws) { return saveFreeformPdf(ws); }));
    maps->addCommand(kSaveSvgCommand,
                     output([](FreeformWorkspace& ws) { return saveFreeformSvg(ws); }));
}

void installPartition(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> partition = featureGroupNamed(groups, "partition");
    if (!partition) return;
    partition->addCommand(kOpenReportCommand, openingHandler(showPartitionReport));
}

// The three installers take the whole list and run before the lookup, so a missing "annotations"
// group only costs the rail buttons below.
void installAnnotations(const CommandGroupList& groups) {
    installDimensionTool(groups);
    installAutoDimensions(groups);
    installAnnotationBars(groups);
    const std::shared_ptr<FeatureGroup> annotations = featureGroupNamed(groups, "annotations");
    if (!annotations) return;
    annotations->addRailItems([](FreeformWorkspace& ws) {
        std::vector<RailItem> items;
        // In these two phases the list stays empty, which also keeps out the pinned tools,
        // whatever phases they name themselves.
        if (ws.phase() == P::start || ws.phase() == P::calculating) return items;
        items.push_back(commandRailItem("cad-tools", "Tools", "tools", "CAD Tools",
                                        {P::drawing, P::inputting, P::result, P::partition}, 78, ws,
                                        kOpenCadPaletteCommand));
        // The tools pinned out of the palette stand beside it.
        for (RailItem& pin : pinnedCadToolRailItems(ws)) items.push_back(std::move(pin));
        const WorkspaceRef ref(ws);
        RailItem rotate;
        rotate.id = "plan-rotate";
        rotate.label = "ঘোরান";
        rotate.icon = "rotate";
        rotate.tooltip = "সম্পূর্ণ নকশা ঘোরান";
        rotate.phases = {P::result, P::partition};
        rotate.order = 3;
        // Tests that an angle is present, not its value: a rotation of 0 degrees still shows the
        // button as active. This is the state when the list is built; the tap asks the workspace
        // again, so it finishes or starts a rotation by the state at that moment.
        rotate.active = planRotationAngle(ws).has_value();
        rotate.onTap = [ref](QWidget* context) {
            FreeformWorkspace* live = ref.get();
            if (!live) return;
            if (planRotationAngle(*live)) {
                finishPlanRotation(*live);
            } else {
                (void)live->runCommand(kOpenPlanRotationCommand, context);
            }
        };
        items.push_back(std::move(rotate));
        RailItem line;
        line.id = "line-thickness-side";
        line.label = "রেখা";
        line.icon = "line-weight";
        line.tooltip = "রেখার পুরুত্ব";
        line.phases = {P::result, P::partition};
        line.order = 80;
        line.active = lineThicknessBarOpen(ws);
        line.onTap = [ref](QWidget* context) {
            FreeformWorkspace* live = ref.get();
            if (!live) return;
            // The same toggle as the rotation button: an open bar is closed directly by passing
            // false for both flags, and a closed one is opened through its command.
            if (lineThicknessBarOpen(*live)) {
                setAnnotationBars(*live, false, false);
            } else {
                (void)live->runCommand(kOpenLineThicknessCommand, context);
            }
        };
        items.push_back(std::move(line));
        return items;
    });
}

}  // namespace

// Fills two members of the operations and leaves the others as they are. It has to run before the
// operations are moved into the groups, since it writes to the caller's object.
void addHandPlotOperations(PartitionOperations& operations) {
    operations.addFixedPlot = [](FreeformWorkspace& workspace, double decimals) {
        // The body is a plain statement, so a result of the call would be dropped, while the free
        // plot's operation below returns its result to the caller.
        addFixedPlot(workspace, decimals);
    };
    operations.addFreePlot = [](FreeformWorkspace& workspace) { return addFreePlot(workspace); };
}

// The groups must already be in the list when this runs, because names are looked up once, here; a
// group added later gets none of these commands.
void installFreeformCommands(const CommandGroupList& groups) {
    installResult(groups);
    installMapsAndPrint(groups);
    installPartition(groups);
    installAnnotations(groups);
}

}  // namespace quillmark::freeform
