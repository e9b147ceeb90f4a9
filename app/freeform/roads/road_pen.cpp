/*
 * Turns taps and drags on the canvas into edits of the road pen session: the path being drawn
 * (currentPoints), the finished branches (sections) and the two side widths. A tap asks
 * roadPenSnap where the point lands, lets joinToEarlierPath add a joint to the branch it hit, then
 * appends to the current path. A drag is three calls in order: roadPenDragStart records a handle
 * or a point index in the session, dragRoadPenPoint acts on that record, and roadPenDragEnd closes
 * it. Pixel radii are divided by the zoom, so the reach stays constant on screen.
 */
#include "freeform/roads/road_pen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "freeform/partition/partition_scene.h"
#include "freeform/roads/road_results.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {

using geometry::lengthOrOne;
using geometry::SegmentProjection;

namespace {

constexpr double kJoinVertexTolerance = 0.001;
// The magnet reach of the pen never exceeds this many screen pixels.
constexpr double kPenMagnetCapPixels = 24;
// Width handles and path points are grabbed within these radii (mouse / touch, pixels).
constexpr double kHandlePixelsMouse = 20;
constexpr double kHandlePixelsTouch = 30;
constexpr double kPointPixelsMouse = 18;
constexpr double kPointPixelsTouch = 28;
// Floor for a dragged width: a handle pulled onto the path's end gives 0.5, not a road without
// area.
constexpr double kMinHandleWidth = 0.5;

constexpr const char* kBranchJoinedText = "শাখার প্রথম পয়েন্ট আগের রাস্তার সাথে যুক্ত হয়েছে।";

double distanceOf(CanvasPoint a, CanvasPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The snap of the first point of a new branch onto a finished branch, or none.
std::optional<RoadPenSnap> joinSnap(const std::vector<RoadPath>& branches, CanvasPoint point,
                                    double radius) {
    std::optional<RoadPenSnap> hit;
    // Starting from the radius makes it an exclusive limit: a hit exactly at that distance is not
    // taken.
    double best = radius;
    for (std::size_t b = 0; b < branches.size(); ++b) {
        const RoadPath& branch = branches[b];
        for (std::size_t v = 0; v < branch.size(); ++v) {
            const double d = distanceOf(branch[v], point);
            if (d < best) {
                best = d;
                hit = RoadPenSnap{branch[v], static_cast<int>(b), static_cast<int>(v), {}};
            }
        }
        // Segments are tested after the branch's vertices and must be strictly nearer, so a tie
        // keeps the vertex and no extra joint is needed. For a branch (0,0)-(10,0) and a point
        // (3,1), the vertex is 3.16 away but the foot (3,0) is 1 away, so the segment wins.
        for (std::size_t s = 0; s + 1 < branch.size(); ++s) {
            const SegmentProjection foot = projectOntoSegment(
                toPlanePoint(point), toPlanePoint(branch[s]), toPlanePoint(branch[s + 1]));
            if (foot.distance < best) {
                best = foot.distance;
                hit = RoadPenSnap{
                    toCanvasPoint(foot.foot), static_cast<int>(b), {}, static_cast<int>(s)};
            }
        }
    }
    return hit;
}

// Gives direct access to the session stored in the workspace's tool state, so edits through the
// pointer take effect at once; null while no pen session exists.
RoadPenSession* drawingSession(FreeformWorkspace& workspace) {
    RoadToolState& state = roadToolStateOf(workspace);
    return state.penSession ? &*state.penSession : nullptr;
}

}  // namespace

std::vector<PlanePoint> toPlanePoints(const RoadPath& path) {
    std::vector<PlanePoint> points;
    points.reserve(path.size());
    for (CanvasPoint p : path) points.push_back(toPlanePoint(p));
    return points;
}

RoadPath toRoadPath(const std::vector<PlanePoint>& points) {
    RoadPath path;
    path.reserve(points.size());
    for (PlanePoint p : points) path.push_back(toCanvasPoint(p));
    return path;
}

std::pair<CanvasPoint, std::vector<RoadPath>> joinToEarlierPath(
    const RoadPenSnap& snap, const std::vector<RoadPath>& paths) {
    std::vector<RoadPath> result = paths;
    // A free point, or an index that no longer fits the list, leaves the paths unchanged.
    if (!snap.pathIndex || *snap.pathIndex < 0 ||
        *snap.pathIndex >= static_cast<int>(result.size())) {
        return {snap.point, std::move(result)};
    }
    RoadPath& path = result[static_cast<std::size_t>(*snap.pathIndex)];
    if (snap.vertexIndex && *snap.vertexIndex >= 0 &&
        *snap.vertexIndex < static_cast<int>(path.size())) {
        // The branch's own vertex is returned rather than the snapped point, so both paths share
        // exactly the same coordinates.
        return {path[static_cast<std::size_t>(*snap.vertexIndex)], std::move(result)};
    }
    if (snap.segmentIndex && *snap.segmentIndex >= 0) {
        // The joint goes in front of the segment's end vertex: segment 0 of (0,0),(10,0) with a
        // snap at (4,0) gives next = 1 and the path (0,0),(4,0),(10,0). Near the end vertex the
        // insertion is skipped, which avoids a segment of almost no length.
        const std::size_t next = static_cast<std::size_t>(*snap.segmentIndex) + 1;
        const bool onNextVertex =
            next < path.size() && distanceOf(path[next], snap.point) <= kJoinVertexTolerance;
        if (!onNextVertex) {
            path.insert(path.begin() + static_cast<std::ptrdiff_t>(std::min(next, path.size())),
                        snap.point);
        }
    }
    return {snap.point, std::move(result)};
}

RoadPenSnap roadPenSnap(FreeformWorkspace& workspace, const RoadPenSession& session,
                        CanvasPoint point, double zoom, bool joining) {
    // Keeps the divisions below finite: a NaN or infinite zoom counts as 1, and zero or negative
    // zoom as 0.01.
    const double z = std::max(std::isfinite(zoom) ? zoom : 1.0, 0.01);
    // Joining comes before the magnet setting is read, so a branch can attach to an earlier path
    // even with the magnet off. Once the current path has a point, this step is passed over.
    if (joining && session.currentPoints.empty() && !session.sections.empty()) {
        if (auto hit = joinSnap(session.sections, point, kRoadPenJoinPixels / z)) return *hit;
    }
    if (!workspace.settings().partMagnetEnabled) return {point, {}, {}, {}};

    std::vector<CanvasPoint> candidates;
    const PartitionScene scene = partitionSceneOf(workspace);
    for (PlanePoint p : scene.network.boundary.exactPoints) candidates.push_back(toCanvasPoint(p));
    for (const PlotRecord& item : workspace.document().subPlots) {
        const PlotRecordBase& base = plotBase(item);
        if (base.points.size() <= 2) continue;
        for (const BoundaryPoint& p : base.points) candidates.push_back({p.x, p.y});
    }
    for (std::size_t b = 0; b < session.sections.size(); ++b) {
        const RoadPath& branch = session.sections[b];
        for (std::size_t v = 0; v < branch.size(); ++v) {
            // The dragged vertex must not attract itself, or small moves would keep pulling it
            // back to where it was. While a point of the current path is dragged, dragSection is
            // -1 and matches no branch.
            if (session.dragSection == static_cast<int>(b) &&
                session.dragPoint == static_cast<int>(v))
                continue;
            candidates.push_back(branch[v]);
        }
    }
    // Drags pass joining as false, which keeps the current path, and with it a dragged point of
    // that path, out of the candidates.
    if (joining) {
        candidates.insert(candidates.end(), session.currentPoints.begin(),
                          session.currentPoints.end());
    }
    // The cap applies in pixels before the zoom: a magnet radius of 40 at zoom 2 gives min(40, 24)
    // / 2 = 12 plan units.
    const double radius = std::min(roadMagnetRadius(workspace), kPenMagnetCapPixels) / z;
    double best = radius;
    std::optional<CanvasPoint> nearest;
    for (CanvasPoint candidate : candidates) {
        const double d = distanceOf(candidate, point);
        if (d < best) {
            best = d;
            nearest = candidate;
        }
    }
    // No path index is set even when the candidate belongs to a branch, so such a snap moves the
    // point without adding a joint or showing the joined message.
    return {nearest.value_or(point), {}, {}, {}};
}

std::optional<RoadPenWidthHandles> roadPenWidthHandles(const RoadPenSession& session) {
    const RoadPath& path = session.currentPoints;
    if (path.size() < 2) return std::nullopt;
    const CanvasPoint p = path.back();
    const CanvasPoint q = path[path.size() - 2];
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    const double length = lengthOrOne(dx, dy);
    // The segment direction turned by a quarter: from (0,0) to (10,0) the normal is (0,1), so
    // widths of 6 left and 4 right put the handles at (10,6) and (10,-4).
    const CanvasPoint n{-dy / length, dx / length};
    return RoadPenWidthHandles{{p.x + n.x * session.leftWidth, p.y + n.y * session.leftWidth},
                               {p.x - n.x * session.rightWidth, p.y - n.y * session.rightWidth},
                               p,
                               n};
}

void roadPenTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    RoadPenSession* session = drawingSession(workspace);
    // Points go down only once the path is being drawn: the place and the path type come first.
    if (!session || session->step != "path" || session->pathStage != "drawing") return;
    // Must come before the branches are replaced and the point is appended, since one tap can
    // change both.
    session->pushUndo();
    const RoadPenSnap snap = roadPenSnap(workspace, *session, pointer.planPoint, pointer.zoom);
    auto [point, paths] = joinToEarlierPath(snap, session->sections);
    session->sections = std::move(paths);
    session->currentPoints.push_back(point);
    notifyRoadToolsWithCanvas(workspace);
    if (snap.pathIndex) workspace.showSuccess(kBranchJoinedText);
}

DragClaim roadPenDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    RoadPenSession* session = drawingSession(workspace);
    if (!session) return DragClaim::none;
    // A zoom that is zero, negative or NaN counts as 1, so the grab radii stay usable.
    const double zoom = pointer.zoom > 0 ? pointer.zoom : 1.0;
    const CanvasPoint p = pointer.planPoint;

    // Handles are tried before points because they sit near the path's last point and would
    // otherwise lose the grab to it. Where both handles are in reach, the left one is taken.
    if (session->step == "width") {
        if (const auto handles = roadPenWidthHandles(*session)) {
            const double r = (pointer.isTouch ? kHandlePixelsTouch : kHandlePixelsMouse) / zoom;
            if (distanceOf(handles->left, p) <= r) {
                session->activeHandle = "left";
                return DragClaim::claimed;
            }
            if (distanceOf(handles->right, p) <= r) {
                session->activeHandle = "right";
                return DragClaim::claimed;
            }
        }
    }
    if (session->step != "path" && session->step != "width") return DragClaim::none;

    const double r = (pointer.isTouch ? kPointPixelsTouch : kPointPixelsMouse) / zoom;
    double best = std::numeric_limits<double>::infinity();
    int section = -1;
    int index = -1;
    for (std::size_t i = 0; i < session->currentPoints.size(); ++i) {
        const double d = distanceOf(session->currentPoints[i], p);
        // Of equally near points the later one wins.
        if (d <= r && d <= best) {
            best = d;
            index = static_cast<int>(i);
        }
    }
    // Branch points need to be strictly nearer, so on a joint shared with the current path the
    // current path's point is the one grabbed.
    for (std::size_t b = 0; b < session->sections.size(); ++b) {
        const RoadPath& branch = session->sections[b];
        for (std::size_t i = 0; i < branch.size(); ++i) {
            const double d = distanceOf(branch[i], p);
            if (d <= r && d < best) {
                best = d;
                section = static_cast<int>(b);
                index = static_cast<int>(i);
            }
        }
    }
    if (index < 0) return DragClaim::none;
    session->pushUndo();
    // A section of -1 stands for the current path; dragRoadPenPoint relies on this.
    session->dragSection = section;
    session->dragPoint = index;
    return DragClaim::claimed;
}

void dragRoadPenPoint(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    RoadPenSession* session = drawingSession(workspace);
    if (!session) return;
    if (!session->activeHandle) {
        if (session->dragPoint < 0) return;
        RoadPath* path = nullptr;
        if (session->dragSection < 0) {
            path = &session->currentPoints;
        } else if (session->dragSection < static_cast<int>(session->sections.size())) {
            path = &session->sections[static_cast<std::size_t>(session->dragSection)];
        }
        // The recorded indexes are checked again on each move, because the paths may have become
        // shorter since the drag began.
        if (!path || session->dragPoint >= static_cast<int>(path->size())) return;
        const RoadPenSnap snap =
            roadPenSnap(workspace, *session, pointer.planPoint, pointer.zoom, false);
        (*path)[static_cast<std::size_t>(session->dragPoint)] = snap.point;
    } else {
        const auto handles = roadPenWidthHandles(*session);
        if (!handles) return;
        // The width is the pointer's distance from the anchor measured along the normal. With
        // anchor (10,0), normal (0,1) and pointer (13,-7) the sum is 3 * 0 + -7 * 1 = -7, giving
        // 7: movement along the road has no effect, and crossing to the other side still gives a
        // positive width.
        const double w =
            std::max(std::abs((pointer.planPoint.x - handles->anchor.x) * handles->normal.x +
                              (pointer.planPoint.y - handles->anchor.y) * handles->normal.y),
                     kMinHandleWidth);
        if (session->symmetric) {
            session->leftWidth = w;
            session->rightWidth = w;
        } else if (*session->activeHandle == "left") {
            session->leftWidth = w;
        } else {
            session->rightWidth = w;
        }
        // A width changed by hand has to be confirmed again.
        session->widthConfirmed = false;
    }
    notifyRoadToolsWithCanvas(workspace);
}

void roadPenDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent&) {
    finishRoadPenDrag(workspace, roadToolStateOf(workspace));
}

}  // namespace quillmark::freeform
