/*
 * Turns the pointer's taps, hovers and drags on the canvas into work on the main boundary's curved
 * sides. A tap goes through the handle lookup, which asks for each stored curve's shape and
 * measures to its half-way point. Hovering writes the hovered side and the snap preview. The three
 * drag functions share one CurveDragState, kept as an attachment of the workspace, so start must
 * run before update, and update before end, on the same workspace.
 */
#include "freeform/tools/curve_tool.h"

#include <algorithm>

#include <cmath>
#include <limits>
#include <string>

#include "freeform/curvetool/curve_drag.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/group_states.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/tools/draw_canvas_context.h"
#include "freeform/tools/snap_candidates.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {

using geometry::SegmentProjection;

namespace {

// The result is above zero whatever comes in, so callers may divide by it: a zoom that is NaN,
// infinite, zero or negative gives way to the workspace's own, and that to 1 if it is not
// positive.
double usableZoom(const FreeformWorkspace& workspace, double zoom) {
    if (std::isfinite(zoom) && zoom > 0) return zoom;
    return workspace.zoom() > 0 ? workspace.zoom() : 1;
}

// std::stoi stops at the first character that is no digit, so "3a" would read as 3; comparing the
// used length with the key's refuses it. Text that is no number or does not fit an int makes stoi
// throw, which also ends as none.
std::optional<int> sideOfKey(const std::string& key) {
    if (key.empty()) return std::nullopt;
    std::size_t used = 0;
    try {
        const int side = std::stoi(key, &used);
        if (used != key.size()) return std::nullopt;
        return side;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

CurveDragState& curveDragStateOf(FreeformWorkspace& workspace) {
    return workspace.attachment<CurveDragState>(kCurveDragAttachment);
}

std::optional<CurvedEdge> curvedEdgeAt(const FreeformWorkspace& workspace, int side) {
    const ProjectDocument& document = workspace.document();
    const std::vector<PlanePoint> points = boundaryPointsFor(workspace.phase(), document);
    const int n = static_cast<int>(points.size());
    if (side < 0 || side >= n) return std::nullopt;
    // Curves are stored under the side's plain decimal text. A key such as "03" therefore parses
    // to 3 in sideOfKey but finds a shape here only if "3" is stored as well.
    const std::string key = std::to_string(side);
    bool stored = false;
    for (const auto& [k, curve] : document.curves) stored = stored || k == key;
    if (!stored) return std::nullopt;
    const BoundaryGeometry geometry = workspaceBoundaryGeometry(workspace);
    // The modulo closes the boundary: with 4 points, side 3 runs from point 3 back to point 0.
    return geometry.edgeCurve(side, points[static_cast<std::size_t>(side)],
                              points[static_cast<std::size_t>((side + 1) % n)],
                              workspace.usesExactShape());
}

int curveHandleAt(const FreeformWorkspace& workspace, CanvasPoint point, double zoom) {
    // Screen pixels become plan units by dividing by the zoom: at zoom 2 the 24 pixels reach 12
    // units.
    const double radius = kCurveHandleHitPixels / usableZoom(workspace, zoom);
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& [key, curve] : workspace.document().curves) {
        const std::optional<int> side = sideOfKey(key);
        if (!side) continue;
        const std::optional<CurvedEdge> edge = curvedEdgeAt(workspace, *side);
        if (!edge) continue;
        const PlanePoint handle = edge->pointAt(0.5);
        const double d = std::hypot(handle.x - point.x, handle.y - point.y);
        if (d <= radius && d < bestDistance) {
            best = *side;
            bestDistance = d;
        }
    }
    return best;
}

void curveToolTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    const int side = curveHandleAt(workspace, pointer.planPoint, pointer.zoom);
    // Side 0 is a real side, so only a negative number means that no handle was hit.
    if (side < 0) return;
    if (QWidget* context = canvasBuildContext(workspace))
        workspace.runCommand("curves.openSettings", context, side);
}

void curveToolHover(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    // While a side is being bent the snap preview belongs to the drag, and a hover must not
    // overwrite it.
    if (curveDragStateOf(workspace).edgeIndex >= 0) return;
    // A zoom below 0.01 (none, or a negative one) reaches as far as 0.01 does.
    const double zoom = std::isfinite(pointer.zoom) ? std::max(pointer.zoom, 0.01) : 0.01;
    const double pixels = pointer.isTouch ? kCurveSideLargeHitPixels : kCurveSideHitPixels;
    const PlanePoint at{pointer.planPoint.x, pointer.planPoint.y};
    const ProjectDocument& document = workspace.document();
    const int side = straightSideNear(document, at, pixels / zoom);
    // Stored before the magnet setting is looked at, so the hovered side stays known when no snap
    // preview is shown.
    curveToolStateOf(workspace).hoveredEdge = side;
    if (side < 0 || !workspace.settings().partMagnetEnabled) {
        dropSnapPreview(workspace);
        return;
    }
    const std::size_t n = document.points.size();
    const BoundaryPoint& a = document.points[static_cast<std::size_t>(side)];
    const BoundaryPoint& b = document.points[(static_cast<std::size_t>(side) + 1) % n];
    const SegmentProjection foot = projectOntoSegment(at, {a.x, a.y}, {b.x, b.y});
    SnapPreview& preview = snapPreviewOf(workspace);
    preview.pointer = pointer.planPoint;
    preview.target = SnapTarget{{foot.foot.x, foot.foot.y}, kSnapEdge};
    workspace.repaint().notifyListeners();
}

DragClaim curveToolDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    // The bend starts from where the press went down, not from where the pointer has moved to
    // since.
    const PlanePoint press{pointer.pressPlanPoint.x, pointer.pressPlanPoint.y};
    return startCurveDrag(curveDragStateOf(workspace), workspace, press, pointer.isTouch);
}

void curveToolDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    const PlanePoint at{pointer.planPoint.x, pointer.planPoint.y};
    // The bend's apex is shown as a snap target; the pointer itself draws no rubber band.
    const CurveSnapHint hint = [](FreeformWorkspace& w, std::optional<PlanePoint> target,
                                  std::string_view kind, PlanePoint) {
        SnapPreview& preview = snapPreviewOf(w);
        preview.pointer.reset();
        if (target) {
            preview.target = SnapTarget{{target->x, target->y}, std::string(kind)};
        } else {
            preview.target.reset();
        }
    };
    updateCurveDrag(curveDragStateOf(workspace), workspace, at, hint);
}

void curveToolDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent&) {
    // The preview is cleared before the listeners are told, so that they repaint without the last
    // apex mark.
    finishCurveDrag(curveDragStateOf(workspace), workspace, [](FreeformWorkspace& w) {
        clearSnapPreview(snapPreviewOf(w));
        w.repaint().notifyListeners();
    });
}

}  // namespace quillmark::freeform
