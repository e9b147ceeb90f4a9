/*
 * Turns pointer positions into new road geometry for three gestures: moving a whole road, pulling
 * one end along a fixed direction, and attaching road ends of a network to a plot outline.
 * `dragRoad` handles the first two and computes from the geometry saved in the drag, not from the
 * live record, so repeated calls do not add up their offsets. `finishRoadEndReattach` handles the
 * third: it takes the pending drag from the road tool state, finds the nearest outline point,
 * rebuilds the bands and hands the roads back to the scene.
 */
#include "freeform/roads/road_drags.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <variant>

#include "freeform/road_engine/road_network.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {

using geometry::SegmentProjection;

namespace {

// Widths at or below this count as no width on that side.
constexpr double kNoOffset = 0.001;
// A road without a width is pulled as if it were this wide.
constexpr double kDefaultPullWidth = 2;
// Along-edge test of a dropped road: collinear within this much, covering all but the slack.
constexpr double kAlongEdgeTolerance = 0.2;
constexpr double kAlongEdgeSlack = 0.3;
// Shorter segments are refused outright. With the slack of 0.3, a segment of 0.2 would need an
// overlap of only -0.1, which any overlap meets.
constexpr double kShortestAlongEdgeSegment = 0.25;

double distanceOf(PlanePoint a, PlanePoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

double pullWidth(const RoadModel& road) {
    // A missing width is folded into the zero case, so missing, 0 and NaN all give the default.
    const double w = road.width.value_or(0);
    return w == 0 || std::isnan(w) ? kDefaultPullWidth : w;
}

std::vector<PlanePoint> shifted(const std::vector<PlanePoint>& points, PlanePoint delta) {
    std::vector<PlanePoint> moved;
    moved.reserve(points.size());
    for (PlanePoint p : points) moved.push_back(p + delta);
    return moved;
}

// The outline a plot had before roads were cut out of it.
const std::vector<PlanePoint>& outlineBeforeRoads(const ScenePlot& plot) {
    // The result refers into `plot` and must not outlive it. A pre-road outline that is present
    // but empty is passed over too.
    return plot.preRoadPoints && !plot.preRoadPoints->empty() ? *plot.preRoadPoints : plot.points;
}

}  // namespace

PlanePoint snapRoadAnchor(PlanePoint point, std::span<const PlanePoint> boundaryPoints,
                          bool magnetOn, const std::vector<std::vector<PlanePoint>>& pointLists,
                          double radiusPixels, double zoom) {
    if (!magnetOn) return point;
    const double z = zoom > 0 && std::isfinite(zoom) ? zoom : 1.0;
    // The radius is given in screen pixels and turned into plan units, so the magnet feels equally
    // strong at each zoom: 12 pixels at zoom 2 reach 6 units. A zoom that is zero, negative or not
    // finite counts as 1.
    double best = radiusPixels / z;
    std::optional<PlanePoint> nearest;
    const auto consider = [&](PlanePoint candidate) {
        const double d = distanceOf(candidate, point);
        // The strict comparison leaves out a point exactly at the radius and lets the first of two
        // equally near points win, so boundary points come before those in the lists.
        if (d < best) {
            best = d;
            nearest = candidate;
        }
    };
    for (PlanePoint p : boundaryPoints) consider(p);
    for (const auto& list : pointLists)
        for (PlanePoint p : list) consider(p);
    return nearest.value_or(point);
}

RoadModel translatedRoad(const RoadMoveState& move, const RoadModel& road,
                         PlanePoint snappedAnchor) {
    // One offset, measured from the anchor saved at the start of the move, shifts outline and
    // centerline together, so the road keeps its shape.
    const PlanePoint delta = snappedAnchor - move.anchor;
    RoadModel moved = road;
    moved.points = shifted(move.points, delta);
    if (move.centerline) {
        moved.centerline = shifted(*move.centerline, delta);
        // Derived again from the shifted centerline, so the drawn line follows the move.
        moved.renderedCenterline =
            road.smooth ? smoothPolyline(*moved.centerline) : *moved.centerline;
    } else {
        moved.centerline.reset();
    }
    return moved;
}

RoadModel rebuildRoadBand(const RoadNetwork& network, const RoadModel& road, int index,
                          PlanePoint point, double width) {
    // Without a centerline, or with an index outside it, the road comes back unchanged.
    if (!road.centerline || index < 0 || index >= static_cast<int>(road.centerline->size()))
        return road;
    std::vector<PlanePoint> centerline = *road.centerline;
    centerline[static_cast<std::size_t>(index)] = point;
    double left = road.leftOffset;
    double right = road.rightOffset;
    // Only a road with no width on both sides gets new offsets; one empty side is a valid
    // one-sided road and is kept. A width of 12 gives 6 and 6, and a width of 0.6 gives the
    // minimum of 0.5 on each side.
    if (left <= kNoOffset && right <= kNoOffset) {
        left = std::max(width / 2, 0.5);
        right = left;
    }
    std::vector<PlanePoint> band = roadBand(network, centerline, road.boundaryAligned,
                                            road.location, left, right, road.smooth);
    return road.copyWith({.points = std::move(band),
                          .centerline = centerline,
                          .renderedCenterline = centerline,
                          .leftOffset = left,
                          .rightOffset = right});
}

RoadModel dragRoadEnd(const RoadNetwork& network, const RoadModel& road, const RoadEndPull& pull,
                      PlanePoint pointer) {
    const double w = std::max(pullWidth(road), 1.0);
    const PlanePoint travel = pointer - pull.origin;
    // Projects the pointer's travel onto the pull direction, so sideways movement has no effect.
    // The direction must have length 1 for the result to be a distance from the origin.
    const double along = travel.x * pull.direction.x + travel.y * pull.direction.y;
    // Keeps the road at least as long as it is wide and at most `longest`, which wins when the two
    // conflict. With `longest` 40 and width 10, 55 becomes 40 and -5 becomes 10; with `longest` 6
    // the length is 6 wherever the pointer is.
    const double length = std::max(std::min(pull.longest, w), std::min(pull.longest, along));
    const PlanePoint end = pull.origin + pull.direction * length;
    return rebuildRoadBand(network, road, pull.index, end, pullWidth(road));
}

void dragRoad(const RoadDrag& drag, FreeformWorkspace& workspace, PlanePoint pointer, double zoom) {
    auto& items = workspace.document().subPlots;
    // The index was stored with the drag, so it is checked against the present list, and the item
    // must still be a road.
    if (drag.itemIndex < 0 || drag.itemIndex >= static_cast<int>(items.size())) return;
    if (!std::holds_alternative<RoadRecord>(items[static_cast<std::size_t>(drag.itemIndex)]))
        return;
    std::optional<RoadModel> model;
    if (drag.endPull) {
        const PartitionScene scene = partitionSceneOf(workspace);
        model = dragRoadEnd(scene.network, drag.road, *drag.endPull, pointer);
    } else if (drag.move) {
        const RoadMoveState& move = *drag.move;
        // Carries the anchor by the pointer's travel since the grab, so the road does not jump to
        // the pointer. Anchor (10, 10), grabbed at (14, 11) with the pointer now at (20, 11),
        // gives (16, 10).
        const PlanePoint target = move.anchor + (pointer - move.grabbedPointer);
        std::vector<std::vector<PlanePoint>> others;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The road's own points are left out, otherwise it would snap to its old place. Other
            // roads stay in as targets along with the plots.
            if (static_cast<int>(i) == drag.itemIndex) continue;
            const PlotRecordBase& base = plotBase(items[i]);
            if (base.points.size() <= 2) continue;
            std::vector<PlanePoint>& list = others.emplace_back();
            for (const BoundaryPoint& p : base.points) list.push_back({p.x, p.y});
        }
        const PartitionScene scene = partitionSceneOf(workspace);
        const PlanePoint snapped = snapRoadAnchor(target, scene.network.boundary.exactPoints,
                                                  workspace.settings().partMagnetEnabled, others,
                                                  roadMagnetRadius(workspace), zoom);
        model = translatedRoad(move, drag.road, snapped);
    }
    // A drag that carries neither an end pull nor a move changes nothing and is not counted.
    if (!model) return;
    // Building a scene does not change the list, so the record is still where it was.
    applyRoadModel(std::get<RoadRecord>(items[static_cast<std::size_t>(drag.itemIndex)]), *model);
    workspace.markChanged();
}

bool segmentRunsAlongPlotEdge(PlanePoint a, PlanePoint b, std::span<const ScenePlot> plots) {
    const double length = distanceOf(a, b);
    if (length < kShortestAlongEdgeSegment) return false;
    for (const ScenePlot& plot : plots) {
        const std::vector<PlanePoint>& outline = outlineBeforeRoads(plot);
        for (const auto& [c, d] : polygonEdges(outline)) {
            const auto overlap = collinearOverlap(c, d, a, b, kAlongEdgeTolerance);
            // One edge must carry the segment alone, as overlaps are not added up. A segment of 10
            // needs 9.7 on a single edge; 5 on each of two edges in line is not enough.
            if (overlap && overlap->length >= length - kAlongEdgeSlack) return true;
        }
    }
    return false;
}

PlotPointHit nearestPlotPoint(PlanePoint pointer, const RoadEndReattach& reattach,
                              std::span<const RoadModel> roads, std::span<const ScenePlot> plots) {
    // With no plot outline to search, the hit stays at the pointer itself.
    PlotPointHit hit{pointer, false};
    double best = std::numeric_limits<double>::infinity();
    for (const ScenePlot& plot : plots) {
        const std::vector<PlanePoint>& outline = outlineBeforeRoads(plot);
        const std::size_t n = outline.size();
        for (std::size_t l = 0; l < n; ++l) {
            // The vertex is tried before the edge starting at it, and a tie does not replace it,
            // so a pointer nearest to a corner gets the corner's exact coordinates.
            const double toVertex = distanceOf(outline[l], pointer);
            if (toVertex < best) {
                best = toVertex;
                hit.point = outline[l];
            }
            // The modulo joins the last point to the first, so the closing edge is searched too.
            const SegmentProjection foot =
                projectOntoSegment(pointer, outline[l], outline[(l + 1) % n]);
            if (foot.distance < best) {
                best = foot.distance;
                hit.point = foot.foot;
            }
        }
    }
    for (const auto& [index, position] : reattach.ends) {
        if (position < 0 || position >= static_cast<int>(roads.size())) continue;
        const RoadModel& road = roads[static_cast<std::size_t>(position)];
        if (!road.centerline || road.centerline->empty()) continue;
        // The end being moved is given by its centerline index, so the segment to test runs from
        // the hit to the opposite end of that road. One road along an edge is enough.
        const PlanePoint other = index == 0 ? road.centerline->back() : road.centerline->front();
        if (segmentRunsAlongPlotEdge(hit.point, other, plots)) {
            hit.alongEdge = true;
            break;
        }
    }
    return hit;
}

std::vector<RoadModel> reattachRoadEnds(std::vector<RoadModel> roads,
                                        const RoadEndReattach& reattach, PlanePoint point) {
    for (const auto& [index, position] : reattach.ends) {
        if (position < 0 || position >= static_cast<int>(roads.size())) continue;
        RoadModel& road = roads[static_cast<std::size_t>(position)];
        if (!road.centerline || index < 0 || index >= static_cast<int>(road.centerline->size()))
            continue;
        (*road.centerline)[static_cast<std::size_t>(index)] = point;
        // The band is rebuilt as a straight one between the first and last centerline points with
        // the road's own offsets, so the point must be written into the centerline first.
        const auto band = straightBand(road.centerline->front(), road.centerline->back(),
                                       road.leftOffset, road.rightOffset);
        road.points.assign(band.begin(), band.end());
    }
    return roads;
}

const RoadEndReattach* activeRoadEndReattach(const RoadToolState& state) {
    if (!state.networkEdit) return nullptr;
    // The pointer form of `any_cast` gives null when the active drag is of another kind, instead
    // of throwing. The result points into `state` and holds only while `activeDrag` is left alone.
    return std::any_cast<RoadEndReattach>(&state.networkEdit->activeDrag);
}

void finishRoadEndReattach(RoadToolState& state, FreeformWorkspace& workspace, PlanePoint pointer) {
    const RoadEndReattach* pending = activeRoadEndReattach(state);
    if (!pending) return;
    // Copied so that the steps below do not depend on the drag stored in the state staying in
    // place.
    const RoadEndReattach reattach = *pending;
    PartitionScene scene = partitionSceneOf(workspace);
    const PlotPointHit hit =
        nearestPlotPoint(pointer, reattach, scene.network.roads, scene.network.plots);
    scene.syncRoads(reattachRoadEnds(scene.network.roads, reattach, hit.point));
    // The roads take the new point either way; the flag only records that none of them runs along
    // a plot edge from there.
    state.networkEdit->invalid = !hit.alongEdge;
    workspace.markChanged();
    notifyRoadToolsWithCanvas(workspace);
}

}  // namespace quillmark::freeform
