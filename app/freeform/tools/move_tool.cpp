/*
 * Matches presses against the boundary's corners and moves the one that was hit. The pick reach is
 * a fixed number of screen pixels divided by the zoom, so it feels the same at any magnification.
 * Drag start records the corner's index in gDraggedVertex, updates write the pointer's position or
 * the snap point into the document, and drag end resets the index to -1; an update without a
 * recorded corner changes nothing.
 */
#include "freeform/tools/move_tool.h"

#include <cmath>
#include <limits>
#include <string>

#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/tools/curve_tool.h"
#include "freeform/tools/draw_canvas_context.h"
#include "freeform/tools/snap_candidates.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

// A gesture drags one corner at a time in the whole program.
int gDraggedVertex = -1;

// The event's own zoom wins when it is finite and above zero, then the workspace's, then 1, so
// callers can divide by the result.
double pointerZoom(const FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    if (std::isfinite(pointer.zoom) && pointer.zoom > 0) return pointer.zoom;
    return workspace.zoom() > 0 ? workspace.zoom() : 1;
}

// The reach in plan units: at zoom 2 a mouse press reaches 25 / 2 = 12.5 units and a touch 34 / 2
// = 17.
double vertexRadius(const FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    return (pointer.isTouch ? kVertexTouchHitPixels : kVertexHitPixels) /
           pointerZoom(workspace, pointer);
}

}  // namespace

int boundaryVertexAt(const FreeformWorkspace& workspace, CanvasPoint point, double radius) {
    const std::vector<PlanePoint> points =
        boundaryPointsFor(workspace.phase(), workspace.document());
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = std::hypot(points[i].x - point.x, points[i].y - point.y);
        if (d <= radius && d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

int draggedBoundaryVertex() {
    return gDraggedVertex;
}

bool moveToolShowsDragLoupe() {
    return gDraggedVertex >= 0;
}

void moveToolTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    const int handle = curveHandleAt(workspace, pointer.planPoint, pointerZoom(workspace, pointer));
    if (handle >= 0) {
        // Without a canvas widget the tap falls through and is treated as one on a corner or on
        // empty canvas.
        if (QWidget* context = canvasBuildContext(workspace)) {
            workspace.runCommand("curves.openSettings", context, handle);
            return;
        }
    }
    const int vertex =
        boundaryVertexAt(workspace, pointer.planPoint, vertexRadius(workspace, pointer));
    if (vertex < 0) {
        workspace.setSelection(CanvasSelection::none());
        return;
    }
    CanvasSelection selection;
    selection.kind = "vertex";
    selection.index = vertex;
    workspace.setSelection(std::move(selection));
}

DragClaim moveToolDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    const int vertex =
        boundaryVertexAt(workspace, pointer.pressPlanPoint, vertexRadius(workspace, pointer));
    if (vertex < 0) return DragClaim::none;
    // Tested after the hit, so the toast appears only for a press on a corner, and before
    // pushUndo, so a refused drag leaves no undo step.
    if (workspace.settings().pointsLocked) {
        workspace.showToast(std::string(kPointsLockedToast));
        return DragClaim::none;
    }
    workspace.pushUndo();
    gDraggedVertex = vertex;
    CanvasSelection selection;
    selection.kind = "vertex";
    selection.index = vertex;
    workspace.setSelection(std::move(selection));
    return DragClaim::claimed;
}

void moveToolDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    const int vertex = gDraggedVertex;
    // The index is compared with the drawn points on every update, because the list may have
    // changed since the drag began.
    if (vertex < 0 || static_cast<std::size_t>(vertex) >= workspace.document().points.size())
        return;
    // The polyline's own points are not targets: a corner never lands on another corner.
    const std::optional<SnapTarget> snap =
        drawingSnap(workspace, pointer.planPoint, pointer, /*includeOwnPoints=*/false);
    const CanvasPoint to = snap ? snap->point : pointer.planPoint;
    BoundaryPoint& moved = workspace.document().points[static_cast<std::size_t>(vertex)];
    moved.x = to.x;
    moved.y = to.y;
    // Assigned even when nothing snapped, which removes the previous update's target from the
    // preview.
    snapPreviewOf(workspace).target = snap;
    workspace.markChanged();
}

void moveToolDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent&) {
    gDraggedVertex = -1;
    clearSnapPreview(snapPreviewOf(workspace));
    workspace.repaint().notifyListeners();
}

}  // namespace quillmark::freeform
