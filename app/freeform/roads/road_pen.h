#pragma once
// The road pen: what a tap or a drag on the canvas does to the road being drawn. A tap anywhere in
// the path step adds a point (the first point of a new branch may start on an earlier path, which
// then gets that joint as a vertex); a drag moves a point of any path or, in the width step, one
// of the two width handles at the path's end. Only the pen session changes: the document is
// touched by road creation alone.

#include <optional>
#include <utility>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/roads/road_tool_state.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// Screen pixels within which the first point of a branch joins an earlier path.
inline constexpr double kRoadPenJoinPixels = 38;

// Where a pen point lands. With a path index it lies on that earlier path: on its vertex
// (vertex index) or on its segment (segment index).
struct RoadPenSnap {
    CanvasPoint point;
    std::optional<int> pathIndex;
    std::optional<int> vertexIndex;
    std::optional<int> segmentIndex;
};

// The point a branch starts from and the earlier paths after it joined them: on a vertex the
// paths stay as they are; on a segment the point is inserted into that path after the segment's
// first vertex, unless the segment's end vertex already lies within 0.001 ft of it.
std::pair<CanvasPoint, std::vector<RoadPath>> joinToEarlierPath(const RoadPenSnap& snap,
                                                                const std::vector<RoadPath>& paths);

// The pen's snapping of a plan point at view zoom `zoom`. With `joining`, the first point of a new
// branch joins the nearest vertex or segment of a finished branch within 38 px. Otherwise, with
// the partition magnet on, the nearest candidate strictly within min(magnet radius, 24) px: the
// solved boundary points, the outlines of the sub-plot list's items with more than 2 points, the
// finished branches (a branch whose point is being dragged without that point) and, when
// joining, the current path; else the point itself.
RoadPenSnap roadPenSnap(FreeformWorkspace& workspace, const RoadPenSession& session,
                        CanvasPoint point, double zoom, bool joining = true);

// The two width handles at the last point P of the current path and the unit normal n of its last
// segment: P + n * leftWidth and P - n * rightWidth. None for fewer than 2 points.
struct RoadPenWidthHandles {
    CanvasPoint left;
    CanvasPoint right;
    CanvasPoint anchor;
    CanvasPoint normal;
};
std::optional<RoadPenWidthHandles> roadPenWidthHandles(const RoadPenSession& session);

// The pen tool's pointer handling ("road-pen").
void roadPenTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
DragClaim roadPenDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void dragRoadPenPoint(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void roadPenDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

inline PlanePoint toPlanePoint(CanvasPoint p) {
    return {p.x, p.y};
}
inline CanvasPoint toCanvasPoint(PlanePoint p) {
    return {p.x, p.y};
}
std::vector<PlanePoint> toPlanePoints(const RoadPath& path);
RoadPath toRoadPath(const std::vector<PlanePoint>& points);

}  // namespace quillmark::freeform
