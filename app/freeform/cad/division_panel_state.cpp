/*
 * Builds and keeps the state of the partition panel, one holder per workspace. A request for the
 * same scope and target gets the panel already held, with the choices made in it; a different one
 * replaces it with a panel filled from defaults.
 */
#include "freeform/cad/division_panel_state.h"

#include <algorithm>

#include "freeform/document/area_format.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

constexpr const char* kPanelAttachment = "freeform-partition-panel";

AreaUnit divisionUnit(AreaUnit unit) {
    // The division works in the land units; hectares are shown in decimals.
    return unit == AreaUnit::hectare ? AreaUnit::decimal : unit;
}

}  // namespace

PartitionPanelHolder& partitionPanelHolderOf(FreeformWorkspace& workspace) {
    return workspace.attachment<PartitionPanelHolder>(kPanelAttachment);
}

// Describes two equal shares. Without a target the label, id and generation stay at their initial
// values, though the index is still recorded.
PartitionOptions defaultPartitionOptions(const std::string& scope, const SubPlot* target,
                                         std::optional<int> targetIndex, AreaUnit unit) {
    PartitionOptions options;
    options.areaUnit = unit;
    options.shareCount = 2;
    options.shareMode = "equal";
    options.shares = {PartitionShare{"প্লট ১", "", false}, PartitionShare{"প্লট ২", "", false}};
    options.scope = scope == kScopeSubplot ? kScopeSubplot : kScopeMain;
    if (target) {
        // An empty id is not copied, so targetId is set only when the sub-plot really has one.
        if (!target->id.empty()) options.targetId = target->id;
        options.targetLabel = target->label;
        options.targetGeneration =
            std::max<std::int64_t>(0, target->partitionGeneration.value_or(0));
    }
    options.targetIndex = targetIndex;
    return options;
}

std::shared_ptr<PartitionPanelState> partitionPanelStateFor(FreeformWorkspace& workspace,
                                                            PartitionPanelHolder& holder,
                                                            std::optional<int> targetIndex,
                                                            const std::string& scope) {
    const std::vector<std::string>& units = workspace.settings().mainAreaUnits;
    // The first main area unit is used, or decimals when the list is empty.
    const AreaUnit areaUnit = areaUnitFromKey(units.empty() ? "decimal" : units.front());
    const std::string wantedScope = scope == kScopeSubplot ? kScopeSubplot : kScopeMain;
    // Both values must match. The unit is not compared, so a held panel keeps the one it was
    // created with.
    if (holder.panel && holder.panel->options.scope == wantedScope &&
        holder.panel->options.targetIndex == targetIndex) {
        return holder.panel;
    }

    const SubPlot* target = nullptr;
    // Declared outside the block because target points into the cache, which must live until the
    // defaults have been copied from it.
    std::shared_ptr<GeometryCache> cache;
    if (targetIndex) {
        cache = workspaceGeometryCache(workspace);
        // An index outside the list, such as 3 with 3 sub-plots, leaves the target null.
        if (*targetIndex >= 0 && *targetIndex < static_cast<int>(cache->subPlots.size())) {
            target = &cache->subPlots[static_cast<std::size_t>(*targetIndex)];
        }
    }
    auto panel = std::make_shared<PartitionPanelState>();
    panel->options =
        defaultPartitionOptions(wantedScope, target, targetIndex, divisionUnit(areaUnit));
    panel->scope = panel->options.scope;
    holder.panel = panel;
    return panel;
}

}  // namespace quillmark::freeform
