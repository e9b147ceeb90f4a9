/*
 * Changes roads that are already in the document: it shortens an open end, sets the width of a
 * road or its whole network, and turns empty areas of the plan into roads. shortenedRoad and
 * roadWithWidth only compute a new RoadModel. shortenRoad and setRoadWidth wrap them: they find
 * the road in the partition scene, take an undo step once the request is accepted, write the roads
 * back with syncRoads and report to the user. addCorridorRoad bypasses the scene and appends its
 * records to the document's sub-plot list.
 */
#include "freeform/roads/road_resize.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "freeform/document/id_generator.h"
#include "freeform/document/plot_records.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/palette_empty_space_roads.h"
#include "freeform/road_engine/road_network.h"
#include "freeform/roads/road_delete.h"
#include "freeform/roads/road_drags.h"
#include "freeform/roads/road_results.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

// A side counts as present above this width.
constexpr double kSideEpsilon = 0.001;
// The end segment must lose more than this.
constexpr double kLeastCut = 0.05;
// Curved main sides are sampled every 2 degrees for the empty-space search.
constexpr double kCurveStep = std::numbers::pi / 90;

double distance(PlanePoint a, PlanePoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// One message serves lengths that are too short, too long or not a number, so it states both
// limits.
std::string leastLengthRefusal(double least) {
    return "নতুন দৈর্ঘ্য অন্তত " + formatLength(least, LengthInputUnit::ftin) +
           " এবং বর্তমান দৈর্ঘ্যের চেয়ে ছোট হতে হবে।";
}

}  // namespace

// Empty both when the item is not a road of the scene and when the road has no open end. If
// several ends are open, the first marker decides which one shortenRoad cuts.
std::optional<RoadEnd> firstOpenRoadEnd(FreeformWorkspace& workspace, int itemIndex) {
    const PartitionScene scene = partitionSceneOf(workspace);
    const int road = scene.roadIndexOf(itemIndex);
    if (road < 0) return std::nullopt;
    const std::vector<RoadEnd> ends = roadEndMarkers(scene.network.roads, road);
    if (ends.empty()) return std::nullopt;
    return ends.front();
}

// Computes the cut without touching the workspace and returns either the new road or the refusal
// text to show. newLength is what remains of the end segment, not of the whole road.
ShortenResult shortenedRoad(const RoadNetwork& network, std::span<const RoadModel> roads, int road,
                            int endIndex, double newLength) {
    if (road < 0 || road >= static_cast<int>(roads.size())) return std::string(kRoadCannotBeCut);
    const RoadModel& model = roads[static_cast<std::size_t>(road)];
    const std::vector<PlanePoint> centre = model.centerline.value_or(std::vector<PlanePoint>{});
    // An absent centreline becomes an empty list with last = -1, which the size check below
    // refuses.
    const int last = static_cast<int>(centre.size()) - 1;
    if (centre.size() < 2 || (endIndex != 0 && endIndex != last))
        return std::string(kRoadCannotBeCut);
    // The end that moves is the open end at `endIndex`; a closed end (joined to the network)
    // cannot be cut.
    const std::vector<RoadEnd> ends = roadEndMarkers(roads, road);
    const auto open = std::find_if(ends.begin(), ends.end(), [endIndex](const RoadEnd& end) {
        return end.endIndex == endIndex;
    });
    if (open == ends.end()) return std::string(kRoadCannotBeCut);

    const PlanePoint a = centre[static_cast<std::size_t>(open->neighbourIndex)];
    const PlanePoint b = centre[static_cast<std::size_t>(endIndex)];
    const double full = distance(a, b);
    // A quarter of the segment must remain, but never more than 1 is demanded: a segment of 12 may
    // go down to 1, a segment of 2 down to 0.5.
    const double least = std::min(0.25 * full, 1.0);
    // NaN fails both comparisons and is refused with the others.
    if (!(least <= newLength && newLength < full - kLeastCut)) return leastLengthRefusal(least);
    const double along = full == 0 ? 1 : full;
    // The end slides towards its neighbour, so the direction is kept: from (0,0) to (12,0) with a
    // new length of 8 it lands on (8,0).
    const PlanePoint moved{a.x + (b.x - a.x) * newLength / along,
                           a.y + (b.y - a.y) * newLength / along};
    double width = model.width.value_or(0);
    // A missing, zero or NaN width would give the rebuilt band no usable size, so 1 takes its
    // place.
    if (width == 0 || std::isnan(width)) width = 1;
    return rebuildRoadBand(network, model, endIndex, moved, width);
}

bool shortenRoad(FreeformWorkspace& workspace, int itemIndex, double feet) {
    const std::optional<RoadEnd> end = firstOpenRoadEnd(workspace, itemIndex);
    if (!end) {
        workspace.showToast(kRoadCannotBeCut);
        return false;
    }
    PartitionScene scene = partitionSceneOf(workspace);
    const int road = scene.roadIndexOf(itemIndex);
    // The caller gives the amount to remove, while shortenedRoad wants what is left: an end of 12
    // cut by 4 is passed as 8.
    const ShortenResult result =
        shortenedRoad(scene.network, scene.network.roads, road, end->endIndex, end->length - feet);
    if (const auto* refusal = std::get_if<std::string>(&result)) {
        workspace.showError(*refusal);
        return false;
    }
    const RoadModel& shortened = std::get<RoadModel>(result);
    // Taken only after the last refusal, so a rejected cut leaves no empty undo step.
    workspace.pushUndo();
    std::vector<RoadModel> roads = scene.network.roads;
    roads[static_cast<std::size_t>(road)] = shortened;
    scene.syncRoads(roads);
    // The impact is measured on a copy of the network holding the shortened road, since the cut is
    // what may give ground to its neighbours.
    const RoadImpact impact = roadImpact(copyWith(scene.network, roads), shortened, roads);
    RoadToolState& state = roadToolStateOf(workspace);
    if (!impact.gains.empty()) {
        state.pendingNotice = std::make_shared<RoadChangeNotice>(RoadChangeNotice{impact, true});
    } else {
        // Without gains, a notice left from an earlier change is dropped, because it would
        // describe the wrong cut.
        state.pendingNotice.reset();
    }
    workspace.markChanged();
    state.notifyListeners();
    workspace.showToast(kRoadShortened);
    return true;
}

// Four corner points are enough without a centreline, because roadWithWidth can derive a middle
// line from them.
bool canChangeRoadWidth(const RoadRecord& record) {
    return (record.centerline && !record.centerline->empty()) || record.points.size() == 4;
}

std::optional<RoadModel> roadWithWidth(const RoadModel& road, double width) {
    const std::vector<PlanePoint> centre = road.centerline.value_or(std::vector<PlanePoint>{});
    if (centre.size() < 2) {
        if (road.points.size() != 4) return std::nullopt;
        const auto middle = [](PlanePoint p, PlanePoint q) {
            return PlanePoint{(p.x + q.x) / 2, (p.y + q.y) / 2};
        };
        // The middle line joins the midpoints of edges 3-0 and 1-2. Corners
        // (0,0),(10,0),(10,4),(0,4) give (0,2)-(10,2), and a width of 6 then puts 3 on each side.
        const std::array<PlanePoint, 4> band =
            straightBand(middle(road.points[0], road.points[3]),
                         middle(road.points[1], road.points[2]), width / 2, width / 2);
        return road.copyWith({.points = std::vector<PlanePoint>(band.begin(), band.end()),
                              .width = width,
                              .widthMode = RoadWidthMode::exact});
    }
    double left = 0;
    double right = 0;
    // A road with both sides present is centred again even if they differed: offsets 6 and 2 with
    // a new width of 10 become 5 and 5. With only a left side of 8, the result is 10 and 0. If
    // neither side exceeds the other, the whole width goes right.
    if (road.leftOffset > kSideEpsilon && road.rightOffset > kSideEpsilon) {
        left = right = width / 2;
    } else if (road.leftOffset > road.rightOffset) {
        left = width;  // a one-sided road keeps its side
    } else {
        right = width;
    }
    std::vector<PlanePoint> rendered = road.smooth ? smoothPolyline(centre) : centre;
    std::vector<PlanePoint> band = offsetBand(centre, left, right, road.smooth);
    return road.copyWith({.points = std::move(band),
                          .renderedCenterline = std::move(rendered),
                          .leftOffset = left,
                          .rightOffset = right,
                          .width = width,
                          .widthMode = RoadWidthMode::exact});
}

void setRoadWidth(FreeformWorkspace& workspace, int itemIndex, double width) {
    // NaN fails the first test and infinity the second; both return before an undo step is taken.
    if (!(width > 0) || !std::isfinite(width)) return;
    PartitionScene scene = partitionSceneOf(workspace);
    const int road = scene.roadIndexOf(itemIndex);
    if (road < 0) return;
    workspace.pushUndo();
    std::vector<RoadModel> roads = scene.network.roads;
    const std::optional<std::string> group = roads[static_cast<std::size_t>(road)].networkGroup;
    for (std::size_t r = 0; r < roads.size(); ++r) {
        // A road in a network group takes its whole group along, so connected roads keep one
        // width; a road without a group changes alone.
        const bool target = group ? roads[r].networkGroup == group : static_cast<int>(r) == road;
        if (!target) continue;
        // A road of the network whose shape does not allow the width keeps it.
        if (std::optional<RoadModel> wider = roadWithWidth(roads[r], width)) roads[r] = *wider;
    }
    // Only plots with at least three points enclose an area that a road could be cut from.
    std::vector<int> cut;
    for (std::size_t p = 0; p < scene.network.plots.size(); ++p) {
        if (scene.network.plots[p].points.size() >= 3) cut.push_back(static_cast<int>(p));
    }
    if (!cut.empty()) {
        // The cut uses a copy with the new roads, because scene.network is still read here with
        // the old widths.
        applySubPlotShapes(scene, cutRoadsFromPlots(copyWith(scene.network, roads), cut).plots);
    }
    scene.syncRoads(roads);
    workspace.markChanged();
    workspace.showSuccess(kRoadWidthChanged);
}

// Returns how many roads were added; 0 means the workspace is in another phase or no empty area
// was found.
int addCorridorRoad(FreeformWorkspace& workspace) {
    if (workspace.phase() != FreeformWorkflow::partition) return 0;
    const ProjectDocument& document = workspace.document();
    const BoundaryGeometry boundary = boundaryGeometryOf(document, workspace.zoom(), false);
    const std::vector<PlanePoint> outline =
        boundary.outline(exactBoundaryPoints(document), true, kCurveStep);
    // Every item of the sub-plot list with an area counts as occupied, existing roads included, so
    // ground already covered by a road is not offered again.
    std::vector<std::vector<PlanePoint>> obstacles;
    for (const PlotRecord& item : document.subPlots) {
        // The explicit reference return type lets one lambda serve each record type without
        // copying its points.
        const auto& points = std::visit(
            [](const auto& r) -> const std::vector<BoundaryPoint>& { return r.points; }, item);
        if (points.size() < 3) continue;
        std::vector<PlanePoint> polygon;
        polygon.reserve(points.size());
        for (const BoundaryPoint& p : points) polygon.push_back({p.x, p.y});
        obstacles.push_back(std::move(polygon));
    }
    const std::vector<EmptyArea> areas = findEmptyAreas(outline, obstacles);
    if (areas.empty()) {
        workspace.showToast(kNoEmptyCorridorMessage);
        return 0;
    }

    IdGenerator& ids = workspace.ids();
    // All areas share one network id, so a later setRoadWidth on one of them addresses the whole
    // set.
    const std::string network = newObjectId(ids, "ROADNET");
    std::vector<RoadModel> roads;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        RoadModel road;
        // The area's outline is itself the road's shape; no centreline is set.
        road.points = areas[i];
        road.id = newObjectId(ids, "ROAD");
        road.widthMode = RoadWidthMode::exact;
        road.roadType = RoadType::public_;
        road.location = RoadLocation::inside;
        // Only the first area carries the label, so the text is not repeated on each piece.
        road.label = i == 0 ? kEmptySpaceRoadLabel : "";
        road.color = "#64748b";
        road.textColor = "#334155";
        road.networkGroup = network;
        road.gapRoad = true;
        road.jointless = true;
        road.guidedFontScale = 1;
        roads.push_back(std::move(road));
    }
    // Read before the records are appended, when the size equals the index of the first new one:
    // with 5 items and 3 areas the roads land at 5, 6 and 7, and 5 becomes active.
    const int first = static_cast<int>(document.subPlots.size());
    workspace.applyChange([&roads](ProjectDocument& edited) {
        for (const RoadModel& road : roads) {
            RoadRecord record;
            applyRoadModel(record, road);
            edited.subPlots.emplace_back(std::move(record));
        }
    });
    workspace.setActiveSubPlotIdx(first);
    const int count = static_cast<int>(areas.size());
    workspace.showSuccess(bengaliIntegerText(count) + "টি ফাঁকা অংশ jointless road হয়েছে।");
    return count;
}

}  // namespace quillmark::freeform
