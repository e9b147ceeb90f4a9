/*
 * Traces plots point by point over a map and lets the corners of finished plots be dragged. Input
 * arrives through the handlers that installMouzaTraceTool puts on the tool. With the polyline
 * command active, a tap snaps and then adds a point or finishes the trace; without it, a tap
 * selects a traced vertex. A drag start records its vertex in one shared slot, which the updates
 * read and the drag end clears, so an update without a claimed start does nothing.
 */
#include "freeform/maps/mouza_trace_tool.h"

#include <Qt>
#include <cmath>
#include <limits>
#include <string>

#include "freeform/document/mouza_records.h"
#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "freeform/geometry/pick_tolerance.h"
#include "freeform/groups/feature_tools.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/partition/mouza_trace_finish.h"
#include "freeform/tools/draw_canvas_context.h"
#include "freeform/tools/draw_tool.h"
#include "freeform/tools/snap_candidates.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

namespace {

// The traced vertex being dragged, by any workspace; a drag ends before another one starts.
std::optional<TracedVertexRef>& draggedTracedVertex() {
    static std::optional<TracedVertexRef> dragged;
    return dragged;
}

double tracedPickRadius(const CanvasPointerEvent& pointer) {
    // The floor keeps the division finite. Touch at zoom 2 gives 34 / 2 = 17 plan units; a mouse
    // at zoom 0 is taken as 0.01 and gives 2500.
    const double zoom = pointer.zoom > 0.01 ? pointer.zoom : 0.01;
    return (pointer.isTouch ? 34.0 : 25.0) / zoom;
}

// A hit points into the document, while the reference holds just index and plot id and so can be
// kept between events.
TracedVertexRef refOf(const TracedVertexHit& hit) {
    return TracedVertexRef{hit.index, hit.plot->id.value_or("")};
}

// Looked up afresh on each drag step, so a plot removed meanwhile gives null and not a stale
// pointer.
MouzaPlot* plotWithId(ProjectDocument& document, const std::string& id) {
    for (MouzaPlot& plot : document.mouzaPlots) {
        if (plot.id.value_or("") == id) return &plot;
    }
    return nullptr;
}

// The variant with the number needs a widget to work with; without a canvas context the trace is
// finished directly.
void finishRunningTrace(FreeformWorkspace& workspace) {
    QWidget* context = canvasBuildContext(workspace);
    if (context) {
        finishTraceWithDagNumber(context, workspace);
    } else {
        finishMouzaTrace(workspace);
    }
}

// Where a dragged traced vertex lands: the nearest main-boundary point or point of another
// traced plot within the pick radius when snapping to traced points is on, else the pointer.
CanvasPoint draggedVertexTarget(const FreeformWorkspace& workspace, const CanvasPointerEvent& pointer,
                                const std::string& plotId) {
    const CanvasPoint p = pointer.planPoint;
    const WorkspaceSettings& settings = workspace.settings();
    if (!settings.partMagnetEnabled || !settings.mouzaPointSnapEnabled) return p;
    const double zoom = pointer.zoom > 0.01 ? pointer.zoom : 0.01;
    // Starts at the tolerance and shrinks with each closer point, so the nearest one wins. A point
    // exactly at the tolerance does not catch.
    double best = pickTolerance(pointer.isTouch, settings.magnetLevel) / zoom;
    CanvasPoint target = p;
    const auto consider = [&](double x, double y) {
        const double d = std::hypot(x - p.x, y - p.y);
        if (d < best) {
            best = d;
            target = {x, y};
        }
    };
    const ProjectDocument& document = workspace.document();
    for (const BoundaryPoint& point : document.points) consider(point.x, point.y);
    for (const MouzaPlot& plot : document.mouzaPlots) {
        // The plot's own corners are left out: the dragged vertex would otherwise snap back to
        // where it already is, and small moves would have no effect.
        if (plot.id.value_or("") == plotId) continue;
        for (const BoundaryPoint& point : plot.points) consider(point.x, point.y);
    }
    return target;
}

}  // namespace

// The radius is inclusive, and on equal distance the later vertex wins, for example where two
// plots share a corner. The hit is good until the document's plots change.
std::optional<TracedVertexHit> tracedVertexAt(const ProjectDocument& document, CanvasPoint p,
                                              double radius) {
    std::optional<TracedVertexHit> hit;
    double best = radius;
    for (const MouzaPlot& plot : document.mouzaPlots) {
        for (std::size_t i = 0; i < plot.points.size(); ++i) {
            const double d = std::hypot(plot.points[i].x - p.x, plot.points[i].y - p.y);
            if (d <= best) {
                best = d;
                hit = TracedVertexHit{i, &plot};
            }
        }
    }
    return hit;
}

void addTracePoint(FreeformWorkspace& workspace, CanvasPoint p) {
    if (!polylineCommandActive(workspace)) {
        workspace.showToast(kTraceNotStartedText);
        return;
    }
    appendBoundaryPoint(workspace, p);
    dropSnapPreview(workspace);
    mapUnderlayOf(workspace).notifyChanged(workspace);
}

void beginTracePolyline(FreeformWorkspace& workspace) {
    // Discards the unfinished outline and its inputs; the finished plots in mouzaPlots are not
    // touched.
    workspace.applyChange(
        [](ProjectDocument& document) {
            document.points.clear();
            document.exactPoints.clear();
            document.curves.clear();
            document.numericInputs.clear();
            document.otherInputs = Json::object();
            document.polylineCommandActive = true;
            document.drawingMode = "draw";
        },
        false);
    workspace.setToolMode("mouza-trace");
    dropSnapPreview(workspace);
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    // The pending point belonged to the previous outline and would otherwise linger until the next
    // hover.
    underlay.tracePending.reset();
    underlay.notifyChanged(workspace);
    workspace.showToast(kTracePolylineStartedText);
}

void mouzaTraceTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    const CanvasPoint p = pointer.planPoint;
    if (!polylineCommandActive(workspace)) {
        const std::optional<TracedVertexHit> hit =
            tracedVertexAt(workspace.document(), p, tracedPickRadius(pointer));
        // A tap on empty ground clears the selection.
        underlay.selectedTracedVertex =
            hit ? std::optional<TracedVertexRef>(refOf(*hit)) : std::nullopt;
        underlay.notifyChanged(workspace);
        return;
    }
    dropSnapPreview(workspace);
    const std::optional<SnapTarget> snap = drawingSnap(workspace, p, pointer);
    const CanvasPoint candidate = snap ? snap->point : p;
    // Tested before the duplicate check, so a tap on the closing target ends the trace and adds no
    // point.
    if (snap && snap->kind == kSnapClose) {
        finishRunningTrace(workspace);
        return;
    }
    // Stops a repeated point: a second tap on the last point gets the toast below instead of an
    // edge of zero length.
    if ((!snap || snap->kind != kSnapOwn) && !isLastBoundaryPoint(workspace, candidate)) {
        addTracePoint(workspace, candidate);
        return;
    }
    workspace.showToast(std::string(kPointAlreadyThere));
}

void mouzaTraceHover(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    if (!polylineCommandActive(workspace)) return;
    SnapPreview& preview = snapPreviewOf(workspace);
    preview.pointer = pointer.planPoint;
    preview.target = drawingSnap(workspace, pointer.planPoint, pointer);
    // Follows the snapped point, so the preview shows where a tap would land and not where the
    // pointer is.
    mapUnderlayOf(workspace).tracePending = preview.target ? preview.target->point : pointer.planPoint;
    workspace.repaint().notifyListeners();
}

bool mouzaTraceKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event) {
    // Releases are ignored, so one press does not act twice.
    if (!event.down) return false;
    if (event.key != Qt::Key_Return && event.key != Qt::Key_Enter && event.key != Qt::Key_Space)
        return false;
    if (workspace.document().polylineCommandActive == false) {
        beginTracePolyline(workspace);
    } else {
        finishRunningTrace(workspace);
    }
    return true;
}

DragClaim mouzaTraceDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    // Uses the place where the press began, because the pointer may have left the vertex by the
    // time the drag is recognised.
    const std::optional<TracedVertexHit> hit =
        tracedVertexAt(workspace.document(), pointer.pressPlanPoint, tracedPickRadius(pointer));
    if (!hit) return DragClaim::none;
    // Checked after the hit, so the lock message appears just when a vertex was really grabbed.
    if (workspace.settings().pointsLocked) {
        workspace.showToast(kTracedPointLockedText);
        return DragClaim::none;
    }
    // Taken once, before the first move, so one undo restores the vertex to where the drag began.
    workspace.pushUndo();
    const TracedVertexRef ref = refOf(*hit);
    draggedTracedVertex() = ref;
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    underlay.selectedTracedVertex = ref;
    underlay.notifyChanged(workspace);
    return DragClaim::claimed;
}

void mouzaTraceDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    const std::optional<TracedVertexRef> dragged = draggedTracedVertex();
    if (!dragged) return;
    const CanvasPoint target = draggedVertexTarget(workspace, pointer, dragged->plotId);
    workspace.applyChange(
        [&](ProjectDocument& document) {
            MouzaPlot* plot = plotWithId(document, dragged->plotId);
            // The plot may have been removed or shortened since the drag began; the step is then
            // skipped.
            if (!plot || dragged->index >= plot->points.size()) return;
            plot->points[dragged->index].x = target.x;
            plot->points[dragged->index].y = target.y;
            // The signed area changes sign with the direction of tracing, so a 10 by 10 square
            // gives 100 either way. Area and measurements are renewed on each step to match the
            // moved corner.
            plot->area = std::abs(signedPolygonArea(plot->points));
            plot->measurements = MouzaMeasurements::fromOutline(plot->points);
        },
        false);
}

void mouzaTraceDragEnd(FreeformWorkspace&, const CanvasPointerEvent&) {
    // Nothing is written to the document here, as the last update already placed the vertex.
    draggedTracedVertex().reset();
}

void installMouzaTraceTool(const CommandGroupList& groups) {
    const auto tool = featureToolOf(groups, "mouza-trace");
    // Groups without this tool are left as they are.
    if (!tool) return;
    FeatureToolSpec& spec = tool->spec();
    spec.onTap = mouzaTraceTap;
    spec.onHover = mouzaTraceHover;
    spec.onKey = mouzaTraceKey;
    spec.onDragStart = mouzaTraceDragStart;
    spec.onDragUpdate = mouzaTraceDragUpdate;
    spec.onDragEnd = mouzaTraceDragEnd;
}

}  // namespace quillmark::freeform
