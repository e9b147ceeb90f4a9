#pragma once
// Puts the partition palette and its companions into the workspace's partition group before the
// workspace is built: the status card (top), the palette (bottom), the floating pattern preview
// (over the canvas), the bars of the pick and point sub-tools, the group's palette actions, the
// commands "partition.checkGeometry" and "partition.exit" where the group has none of its own,
// and the phase rules of the partition tool family.
//
// Inline so that this library does not link the groups, which link it.

#include <memory>
#include <string>
#include <utility>

#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/group_states.h"
#include "freeform/opening/partition_command_group.h"
#include "freeform/partition/auto_pick.h"
#include "freeform/partition/integrity_check.h"
#include "freeform/partition/palette_actions.h"
#include "freeform/partition/palette_bar.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/partition/pattern_preview.h"
#include "freeform/partition/status_card.h"
#include "freeform/partition/sub_tool_bar.h"
#include "freeform/tools/action_availability.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

// Orders of the partition panels within their slots.
inline constexpr double kStatusCardOrder = 10;
inline constexpr double kPaletteOrder = 20;
inline constexpr double kFloatingPreviewOrder = 30;

// The ids of the group's palette actions besides the automatic division's.
inline constexpr std::pair<const char*, const char*> kPaletteActionKeys[] = {
    {"partition.fixedPlot", "part-fixed"},
    {"partition.directSplit", "part-split"},
    {"partition.hatch", "part-hatch"},
    {"partition.emptySpaceRoad", "part-empty-road"},
    {"partition.exit", "part-exit"}};

inline void installPartitionPalette(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> group = featureGroupNamed(groups, "partition");
    if (!group) return;
    const auto inner = std::dynamic_pointer_cast<PartitionCommandGroup>(group->inner());

    // The check and the way out, unless the engine handed in operations of its own.
    if (!inner || !inner->operations().checkGeometry) {
        group->addCommand(
            kCheckGeometryCommand, [](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                runPartitionIntegrityCheck(workspace, partitionPhaseStateOf(workspace));
                return framework::readyFuture();
            });
    }
    if (!inner || !inner->operations().exitPartition) {
        group->addCommand(kExitPartitionCommand,
                          [](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                              exitPartition(workspace);
                              return framework::readyFuture();
                          });
    }

    WorkspacePanel status;
    status.slot = PanelSlot::top;
    status.order = kStatusCardOrder;
    status.visible = partitionPanelLive;
    status.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        return new PartitionStatusCard(workspace, parent);
    };
    group->addPanel(std::move(status));

    WorkspacePanel palette;
    palette.slot = PanelSlot::bottom;
    palette.order = kPaletteOrder;
    palette.visible = partitionPickLive;
    palette.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        return new PartitionPalette(workspace, parent);
    };
    group->addPanel(std::move(palette));

    WorkspacePanel floating;
    floating.slot = PanelSlot::overlay;
    floating.order = kFloatingPreviewOrder;
    floating.visible = autoPreviewLive;
    floating.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        return new PreviewFloatingCard(workspace, parent);
    };
    group->addPanel(std::move(floating));

    // Bars of the sub-tools this module owns; a tool whose feature already gave it a panel
    // keeps that one.
    for (const char* id : {kAutoPickTool, kPointModeTool}) {
        const std::shared_ptr<FeatureTool> tool = featureToolOf(groups, id);
        if (!tool || tool->spec().bottomPanel) continue;
        tool->spec().bottomPanel = [toolId = std::string(id)](QWidget* parent,
                                                              FreeformWorkspace& workspace) {
            return partitionSubToolBar(parent, workspace, toolId);
        };
    }

    for (const auto& [id, key] : kPaletteActionKeys) {
        ToolAction action;
        action.id = id;
        action.placement = "partition";
        action.available = [key = std::string(key)](const FreeformWorkspace& workspace) {
            if (!partitionPickLive(workspace)) return false;
            for (const PaletteEntry& entry : partitionPaletteEntries(workspace)) {
                if (entry.key == key) return entry.enabled();
            }
            return false;
        };
        action.run = [key = std::string(key)](QWidget* context, FreeformWorkspace& workspace) {
            for (const PaletteEntry& entry : partitionPaletteEntries(workspace)) {
                if (entry.key == key && entry.action) entry.action(context, workspace);
            }
            return framework::readyFuture();
        };
        group->addAction(std::move(action));
    }

    // Runs after the group's own phase hook, which ends the division in progress on leaving the
    // phase; entering the phase follows the tool family's rules, leaving it drops the integrity
    // report and the picks, hovers and marks of the partition tools.
    group->addPhaseHook(
        [](FreeformWorkspace& workspace, FreeformWorkflow oldPhase, FreeformWorkflow newPhase) {
            if (newPhase == FreeformWorkflow::partition) {
                followPartitionPhase(workspace, oldPhase, newPhase);
            } else if (oldPhase == FreeformWorkflow::partition) {
                clearIntegrityReport(workspace);
                partitionGroupStateOf(workspace) = PartitionGroupState{};
                // A sub-tool left half-way must not wake up when the phase is entered again:
                // the label rotation bar would come back and a later tap could still change a
                // side's length.
                PartitionPhaseState& state = partitionPhaseStateOf(workspace);
                state.labelRotatePlot.reset();
                state.pendingSideEdit.reset();
                state.diagonalEdit.reset();
            }
        });
}

}  // namespace quillmark::freeform
