/*
 * Turns a canvas tap into a call carrying the index of the boundary corner it hit, and registers
 * one such intent that selects the corner. The callbacks passed in decide when an intent is on and
 * what it does.
 */
#include "freeform/tools/vertex_tap_intent.h"

#include "freeform/groups/freeform_command_groups.h"
#include "freeform/tools/move_tool.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

VertexTapIntent::VertexTapIntent(std::string id, Action action, Enabled enabled)
    : id_(std::move(id)), action_(std::move(action)), enabled_(std::move(enabled)) {}

bool VertexTapIntent::enabledFor(const FreeformWorkspace& workspace) const {
    return enabled_ ? enabled_(workspace) : true;
}

bool VertexTapIntent::run(FreeformWorkspace& workspace, CanvasPoint point) {
    if (!action_) return false;
    // Dividing by the zoom converts screen pixels to plan units: at zoom 2 the plan radius is half
    // of kVertexHitPixels. A zoom of zero or less counts as 1, so the division stays defined.
    const double zoom = workspace.zoom() > 0 ? workspace.zoom() : 1;
    const int vertex = boundaryVertexAt(workspace, point, kVertexHitPixels / zoom);
    if (vertex < 0) return false;
    return action_(workspace, vertex, id_);
}

void installCornerTapIntent(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> result = featureGroupNamed(groups, "result");
    // Without a "result" group nothing is added and no error is raised.
    if (!result) return;
    result->addIntent(std::make_shared<VertexTapIntent>(
        result->name(),
        [](FreeformWorkspace& workspace, int vertex, const std::string&) {
            workspace.setSelection(CanvasSelection{"vertex", std::nullopt, vertex});
            workspace.refreshSelection();
            return true;
        },
        [](const FreeformWorkspace& workspace) {
            if (workspace.phase() != FreeformWorkflow::result) return false;
            const CanvasTool* tool = workspace.activeTool();
            return !tool || tool->id(workspace) == "annot-edit";
        }));
}

}  // namespace quillmark::freeform
