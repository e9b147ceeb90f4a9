/*
 * Turns taps and hovers into edits of the boundary outline. Both ask drawingSnap, so the preview
 * shows the spot a tap would take; the tap then closes the outline, refuses a repeated point or
 * appends one. The document's polylineCommandActive flag links the steps: appending sets it,
 * closing clears it.
 */
#include "freeform/tools/draw_tool.h"

#include <cmath>
#include <string>

#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/groups/feature_tools.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/tools/draw_canvas_context.h"
#include "freeform/tools/outline_finish.h"
#include "freeform/tools/snap_candidates.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

bool canEditOutline(const FreeformWorkspace& workspace) {
    // Two points do not make a shape, so a short outline takes points even with the command off;
    // from three on the flag decides.
    return polylineCommandActive(workspace) || workspace.document().points.size() < 3;
}

void appendBoundaryPoint(FreeformWorkspace& workspace, CanvasPoint point) {
    BoundaryPoint added;
    added.x = point.x;
    added.y = point.y;
    added.id = newObjectId(workspace.ids(), "VTX");
    workspace.applyChange([&added](ProjectDocument& document) {
        document.points.push_back(std::move(added));
        document.polylineCommandActive = true;
        if (!document.drawingSourceMode) document.drawingSourceMode = "manual";
    });
}

bool isLastBoundaryPoint(const FreeformWorkspace& workspace, CanvasPoint point) {
    const auto& points = workspace.document().points;
    if (points.empty()) return false;
    const BoundaryPoint& last = points.back();
    return std::hypot(last.x - point.x, last.y - point.y) < 0.000001;
}

void drawToolTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    // Dropped first, so that no return below leaves the old hint on the canvas.
    dropSnapPreview(workspace);
    if (!canEditOutline(workspace)) return;
    const CanvasPoint p = pointer.planPoint;
    const std::optional<SnapTarget> snap = drawingSnap(workspace, p, pointer);
    if (!snap) {
        appendBoundaryPoint(workspace, p);
        return;
    }
    // Closing adds no point: the first point is not stored a second time at the end.
    if (snap->kind == kSnapClose) {
        // Closing is part of the last point's step: undo takes the last point away.
        workspace.applyChange(
            [](ProjectDocument& document) { document.polylineCommandActive = false; }, false);
        workspace.showSuccess(std::string(kOutlineClosedBySnap));
        // Without a canvas the finish command is not run, though the flag has already closed the
        // outline.
        if (QWidget* context = canvasBuildContext(workspace))
            workspace.runCommand(kFinishPolylineCommand, context);
        return;
    }
    // Tests the snapped point, not the raw tap: a near miss that snaps onto the last point would
    // otherwise add a side of no length.
    if (snap->kind == kSnapOwn || isLastBoundaryPoint(workspace, snap->point)) {
        workspace.showToast(std::string(kPointAlreadyThere));
        return;
    }
    appendBoundaryPoint(workspace, snap->point);
}

void drawToolHover(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    if (!canEditOutline(workspace)) {
        dropSnapPreview(workspace);
        return;
    }
    SnapPreview& preview = snapPreviewOf(workspace);
    preview.pointer = pointer.planPoint;
    preview.target = drawingSnap(workspace, pointer.planPoint, pointer);
    workspace.repaint().notifyListeners();
}

}  // namespace quillmark::freeform
