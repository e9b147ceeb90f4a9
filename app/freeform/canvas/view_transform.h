#pragma once
// The plan-to-canvas transform of the Freeform canvas: canvas = plan x zoom + pan.

#include "freeform/workspace/workspace_types.h"

namespace quillmark::freeform {

struct ViewTransform {
    double zoom = 1;
    double panX = 0;
    double panY = 0;

    CanvasPoint toScreen(CanvasPoint plan) const {
        return {plan.x * zoom + panX, plan.y * zoom + panY};
    }
    CanvasPoint toPlan(CanvasPoint offset) const {
        return {(offset.x - panX) / zoom, (offset.y - panY) / zoom};
    }
    bool operator==(const ViewTransform&) const = default;

    // The workspace's current view.
    template <class Workspace>
    static ViewTransform ofWorkspace(const Workspace& workspace) {
        return {workspace.zoom(), workspace.panX(), workspace.panY()};
    }
};

// A plan point in canvas pixels through the workspace's current view (hit tests of the tools).
template <class Workspace>
CanvasPoint workspaceToScreen(const Workspace& workspace, CanvasPoint plan) {
    return ViewTransform::ofWorkspace(workspace).toScreen(plan);
}

}  // namespace quillmark::freeform
