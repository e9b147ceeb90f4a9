/*
 * Empties the side records that the groups keep on a workspace, one function per feature. The
 * records are reset in place through their accessors, so the attachments themselves remain.
 */
#include "freeform/groups/group_tear_downs.h"

#include "freeform/groups/group_states.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"

namespace quillmark::freeform {

void tearDownMapUnderlay(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    // Set before any source is closed, so whatever a close triggers already sees the underlay as
    // closed.
    underlay.closed = true;
    // Each open map source is closed once; the native side keeps its decoded image until then.
    auto sources = std::move(underlay.sources);
    // A moved-from container has unspecified contents, so it is cleared explicitly; the loop then
    // works on the local copy alone.
    underlay.sources.clear();
    for (auto& [id, source] : sources) {
        if (source) source->close();
    }
    underlay.busy = false;
    underlay.progressText.reset();
    underlay.loadedLayers.clear();
    underlay.loadingLayerIds.clear();
    underlay.failedLayerIds.clear();
    underlay.calibration.reset();
    underlay.pendingHint.reset();
    underlay.pendingScaleEntry.reset();
    underlay.dispose();
}

void releaseAnnotationSteps(FreeformWorkspace& workspace) {
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    ui.lineCommand.reset();
    ui.boundaryCommand.reset();
    ui.pendingPick.reset();
    ui.pendingFirstPoint.reset();
    ui.textDragOrigin.reset();
    ui.textDragging = false;
    dimensionStepOf(workspace).reset();
}

void dropSurveyPointCache(FreeformWorkspace& workspace) {
    SurveyPointsCache& cache = surveyPointsOf(workspace);
    // Points and revision are reset together, since an empty list under the old revision could
    // pass for that revision's result.
    cache.points = {};
    cache.revision = -1;
}

}  // namespace quillmark::freeform
