/*
 * Adds a straight road to an existing road network in two taps. The first tap fixes a start point
 * on a centerline of the network and stores it in the road tool state; the second is moved to the
 * nearest plot outline and becomes the end. buildRoadExtension checks the line between them and
 * answers either a finished road or a message, without touching the workspace's roads or plots.
 * Only a finished road makes roadExtensionTap push undo, add it, re-cut the plots and reset the
 * road tools.
 */
#include "freeform/tools/road_extension_tool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "freeform/document/id_generator.h"
#include "freeform/road_engine/road_network.h"
#include "freeform/roads/road_delete.h"
#include "freeform/roads/road_results.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {

using geometry::SegmentProjection;

namespace {

constexpr double kOverlapTolerance = 0.2;
// Screen pixels, divided by the zoom before use: 28 at zoom 2 reaches 14 plan units.
constexpr double kCenterlineReach = 28;

// The sides of every plot's outline before roads.
template <typename Visit>
void forEachSide(const std::vector<ScenePlot>& plots, Visit&& visit) {
    for (std::size_t i = 0; i < plots.size(); ++i) {
        const std::vector<PlanePoint>& outline = preRoadOutline(plots[i]);
        const std::size_t n = outline.size();
        if (n < 2) continue;
        // The modulo closes the ring with a side from the last point to the first. A side shared
        // by two plots is visited once for each, so visitors must cope with duplicates.
        for (std::size_t k = 0; k < n; ++k) visit(i, outline[k], outline[(k + 1) % n]);
    }
}

// Measures to the sides only, so a tap deep inside a plot still lands on its outline, however far
// that is. The result is empty only when no side gives a finite distance, as when there are no
// plots.
std::optional<PlanePoint> nearestOutlinePointOfPlots(const std::vector<ScenePlot>& plots,
                                                     PlanePoint p) {
    std::optional<PlanePoint> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    forEachSide(plots, [&](std::size_t, PlanePoint a, PlanePoint b) {
        const SegmentProjection foot = projectOntoSegment(p, a, b);
        if (foot.distance < bestDistance) {
            bestDistance = foot.distance;
            best = foot.foot;
        }
    });
    return best;
}

// Whether the point lies inside the polygon or within 0.01 ft of its outline.
bool insideOrOn(const std::vector<PlanePoint>& polygon, PlanePoint p) {
    if (pointInPolygon(polygon, p)) return true;
    const std::size_t n = polygon.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (projectOntoSegment(p, polygon[k], polygon[(k + 1) % n]).distance <= 0.01) return true;
    }
    return false;
}

}  // namespace

std::optional<PlanePoint> nearestCenterlinePoint(const std::vector<RoadModel>& roads, PlanePoint p,
                                                 double zoomDivisor) {
    std::optional<PlanePoint> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const RoadModel& road : roads) {
        if (!road.centerline) continue;
        const std::vector<PlanePoint>& line = *road.centerline;
        // Writing the bound as k + 1 keeps an empty line from wrapping the unsigned size; a line
        // of one point has no segment and is skipped.
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
            const SegmentProjection foot = projectOntoSegment(p, line[k], line[k + 1]);
            if (foot.distance < bestDistance) {
                bestDistance = foot.distance;
                best = foot.foot;
            }
        }
    }
    // The limit is tested after the search, and a point exactly at the reach still counts. The
    // divisor must be above zero; a smaller one widens the reach.
    if (!best || bestDistance > kCenterlineReach / zoomDivisor) return std::nullopt;
    return best;
}

// Several sides may cover the line together, even from different plots. For a length of 50,
// stretches 0 to 30 and 20 to 50 add 30 + 20 = 50 and pass, while 0 to 30 and 31 to 50 add 49,
// below the 49.7 needed.
bool runsAlongPlotBoundaries(PlanePoint a, PlanePoint b, const std::vector<ScenePlot>& plots) {
    const double length = boundaryDistance(a, b);
    // Written as a negation so that a NaN length is refused along with a vanishing one.
    if (!(length >= 1e-6)) return false;
    // The stretches of a -> b that plot sides cover, as distances from a, merged.
    std::vector<std::pair<double, double>> covered;
    forEachSide(plots, [&](std::size_t, PlanePoint c, PlanePoint d) {
        if (const auto overlap = collinearOverlap(a, b, c, d, kOverlapTolerance)) {
            const double from = boundaryDistance(a, overlap->start);
            const double to = boundaryDistance(a, overlap->end);
            // A plot side may run against a -> b, so its two distances are put in rising order.
            covered.emplace_back(std::min(from, to), std::max(from, to));
        }
    });
    std::sort(covered.begin(), covered.end());
    double total = 0;
    double reach = 0;
    for (const auto& [from, to] : covered) {
        // Sorting by start lets reach mark the farthest point counted so far. Only the part beyond
        // it is added, so a stretch covered twice counts once.
        const double start = std::max(from, reach);
        if (to > start) total += to - start;
        reach = std::max(reach, to);
    }
    return total >= length - 0.3;
}

RoadExtensionOutcome buildRoadExtension(const std::string& group,
                                        const std::vector<RoadModel>& groupRoads,
                                        const std::vector<ScenePlot>& plots, PlanePoint tap,
                                        PlanePoint start, double width, IdGenerator& ids) {
    RoadExtensionOutcome outcome;
    const std::optional<PlanePoint> end = nearestOutlinePointOfPlots(plots, tap);
    if (!end || boundaryDistance(*end, start) < 1) {
        outcome.message = kExtensionTooShort;
        return outcome;
    }
    if (!runsAlongPlotBoundaries(start, *end, plots)) {
        outcome.message = kExtensionThroughPlot;
        return outcome;
    }
    const double length = boundaryDistance(start, *end);
    for (const RoadModel& road : groupRoads) {
        if (!road.centerline || road.centerline->size() < 2) continue;
        // Only the first and last centerline points are compared, so a bent road is treated as the
        // straight line between them. A road covering just part of the extension does not block
        // it.
        const auto overlap = collinearOverlap(start, *end, road.centerline->front(),
                                              road.centerline->back(), kOverlapTolerance);
        if (overlap && overlap->length >= length - kOverlapTolerance) {
            outcome.message = kExtensionExists;
            outcome.informative = true;
            return outcome;
        }
    }
    std::vector<std::size_t> touching;
    forEachSide(plots, [&](std::size_t plot, PlanePoint c, PlanePoint d) {
        const auto overlap = collinearOverlap(start, *end, c, d, kOverlapTolerance);
        // A plot counts here only if one of its sides covers nearly the whole extension by itself,
        // and it is listed once.
        if (overlap && overlap->length >= length - 0.3 &&
            std::find(touching.begin(), touching.end(), plot) == touching.end()) {
            touching.push_back(plot);
        }
    });
    // With no such plot, or with two or more, the road is centred on the line, half its width on
    // each side.
    double left = width / 2;
    double right = width / 2;
    if (touching.size() == 1) {
        const PlanePoint d = *end - start;
        // The probe sits 0.2 to the left of the middle. From (0, 0) to (10, 0) the normal is (0,
        // 1) and the probe (5, 0.2); if the plot contains it, a width of 20 gives left 20 and
        // right 0. The length is at least 1 here, so the division holds.
        const PlanePoint normal = PlanePoint{-d.y, d.x} * (1 / length);
        const PlanePoint probe = (start + *end) * 0.5 + normal * 0.2;
        // The whole road lies on the side of the one plot it runs along.
        if (insideOrOn(preRoadOutline(plots[touching.front()]), probe)) {
            left = width;
            right = 0;
        } else {
            left = 0;
            right = width;
        }
    }
    RoadModel road;
    road.id = newObjectId(ids, "ROAD");
    const auto band = straightBand(start, *end, left, right);
    road.points.assign(band.begin(), band.end());
    // The centerline stays on the plot boundary even when the band lies wholly to one side of it,
    // so it need not be the middle of the band.
    road.centerline = std::vector<PlanePoint>{start, *end};
    road.leftOffset = left;
    road.rightOffset = right;
    road.width = width;
    road.widthMode = RoadWidthMode::exact;
    road.roadType = RoadType::public_;
    road.roadTypeLabel.clear();
    road.label.clear();
    road.location = RoadLocation::inside;
    road.color = "#64748b";
    road.textColor = "#334155";
    road.networkGroup = group;
    road.manualExtension = true;
    road.guidedFontScale = 1;
    outcome.road = std::move(road);
    return outcome;
}

void roadExtensionTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    RoadToolState& state = roadToolStateOf(workspace);
    if (!state.extensionPlacement) return;
    // This is a copy, so the start point found below has to be written to the state itself to last
    // until the next tap.
    const RoadExtensionPlacement placement = *state.extensionPlacement;
    PartitionScene scene = partitionSceneOf(workspace);
    std::vector<RoadModel> group;
    for (const RoadModel& road : scene.network.roads) {
        // The start point and the check for an existing road look only at this network, while the
        // plots are searched in full.
        if (road.networkGroup == placement.networkGroup) group.push_back(road);
    }
    const PlanePoint p{pointer.planPoint.x, pointer.planPoint.y};

    if (!placement.startPoint) {
        const double zoom = pointer.zoom > 0 && std::isfinite(pointer.zoom) ? pointer.zoom : 1.0;
        // Dividing the zoom by 1.3 widens the reach for touch: at zoom 2 it is 18.2 plan units
        // instead of 14.
        const auto start = nearestCenterlinePoint(group, p, zoom / (pointer.isTouch ? 1.3 : 1.0));
        if (!start) {
            workspace.showError(kTapNearCenterline);
            return;
        }
        state.extensionPlacement->startPoint = CanvasPoint{start->x, start->y};
        notifyRoadToolsWithCanvas(workspace);
        return;
    }

    const PlanePoint start{placement.startPoint->x, placement.startPoint->y};
    RoadExtensionOutcome outcome =
        buildRoadExtension(placement.networkGroup, group, scene.network.plots, p, start,
                           placement.width, workspace.ids());
    // A refused tap returns before the undo step and leaves the placement as it is, so the next
    // tap tries another end from the same start.
    if (!outcome.road) {
        if (outcome.message) {
            workspace.showToast(*outcome.message,
                                outcome.informative ? ToastKind::info : ToastKind::error);
        }
        return;
    }
    workspace.pushUndo();
    std::vector<RoadModel> roads = scene.network.roads;
    roads.push_back(*outcome.road);
    scene.syncRoads(roads);
    // The plots are cut against the list that includes the new road; cutting against the old list
    // would leave its band uncut.
    const RoadRebuildResult rebuilt = rebuildCutPlots(copyWith(scene.network, roads));
    applySubPlotShapes(scene, rebuilt.plots);
    // The placement is ended before the change is marked, so whatever responds to the change no
    // longer finds an extension being placed.
    resetRoadTools(workspace);
    workspace.markChanged();
    workspace.showSuccess(kExtensionAdded);
}

}  // namespace quillmark::freeform
