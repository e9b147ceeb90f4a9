/*
 * Keeps the partition phase's tool state attached to the workspace and hands out the division in
 * progress. A request with the scope and target index of the held division gets that same object
 * back, so its options and patterns carry over between callers; a different request builds default
 * options and replaces it. The unit for those options comes from the workspace settings.
 */
#include "freeform/partition/partition_phase_state.h"

#include "freeform/geometry/workspace_geometry.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

namespace {

// The automatic division types and shows amounts in the land units; any other unit (hectare,
// an unknown key) falls back to decimals.
AreaUnit divisionUnit(const std::vector<std::string>& mainAreaUnits) {
    if (mainAreaUnits.empty()) return AreaUnit::decimal;
    // Only the first configured unit counts: with hectare first and acre second the result is
    // decimal, not acre.
    const std::string& key = mainAreaUnits.front();
    for (AreaUnit unit :
         {AreaUnit::decimal, AreaUnit::sqft, AreaUnit::katha, AreaUnit::bigha, AreaUnit::acre}) {
        if (areaUnitKey(unit) == key) return unit;
    }
    return AreaUnit::decimal;
}

}  // namespace

AreaUnit partitionDivisionUnit(const FreeformWorkspace& workspace) {
    return divisionUnit(workspace.settings().mainAreaUnits);
}

PartitionPhaseState& partitionPhaseStateOf(FreeformWorkspace& workspace) {
    return workspace.attachment<PartitionPhaseState>(kPartitionPhaseAttachment);
}

std::shared_ptr<PartitionPanelState> partitionPanelStateFor(FreeformWorkspace& workspace,
                                                            PartitionPhaseState& phaseState,
                                                            const std::string& scope,
                                                            std::optional<int> targetIndex) {
    const std::string wantedScope = scope == kScopeSubplot ? kScopeSubplot : kScopeMain;
    if (phaseState.panelState && phaseState.panelState->options.scope == wantedScope &&
        phaseState.panelState->options.targetIndex == targetIndex) {
        return phaseState.panelState;
    }

    const SubPlot* target = nullptr;
    // Declared outside the branch because `target` points into its sub-plots and must stay valid
    // until the options are built.
    std::shared_ptr<GeometryCache> cache;
    if (targetIndex) {
        cache = workspaceGeometryCache(workspace);
        // An index outside the cached sub-plots leaves `target` null, but the index is still
        // passed on.
        if (*targetIndex >= 0 && *targetIndex < static_cast<int>(cache->subPlots.size())) {
            target = &cache->subPlots[static_cast<std::size_t>(*targetIndex)];
        }
    }
    auto state = std::make_shared<PartitionPanelState>(defaultPartitionOptions(
        wantedScope, target, targetIndex, partitionDivisionUnit(workspace)));
    phaseState.panelState = state;
    return state;
}

}  // namespace quillmark::freeform
