#pragma once
// The geometric questions the road painters and the road tools share about roads: where a road
// ends and what its end looks like, which ends are open and which meet other roads of the same
// network, which document item is the road being edited, what centre line a drawn path really has
// when it runs along a curved boundary side, whether a centre line is a smooth curve, which fill
// colour a road gets and how much land the inside roads take together. Pure computation on plan
// coordinates (feet, y down on the canvas); nothing is drawn and nothing is stored.
//
// A road's band outline is laid out as `offsetBand` makes it: the left side of the centre line in
// centre-line order, then the right side in reverse order. For a centre line of n points, outline
// point 0 is the left side at the start, 2n - 1 the right side at the start, n - 1 the left side
// at the end and n the right side at the end; "left" is the normal (-dy, dx).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/road_engine/road_curved_edges.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

// One end of a road band.
struct RoadEndCap {
    // The middle of the band at that end.
    PlanePoint position;
    // The two outline points that close the band there, left side first; none when the outline
    // does not have the band layout.
    std::optional<std::pair<PlanePoint, PlanePoint>> cap;
    PlanePoint endPoint;
    PlanePoint neighbourPoint;
};

// An open end of a road's centre line.
struct RoadEnd {
    int endIndex = 0;
    int neighbourIndex = 0;
    double length = 0;  // of the end segment
    bool operator==(const RoadEnd&) const = default;
};

// A centre-line end point of a road network and the road ends that meet there.
struct RoadJunction {
    std::string key;
    PlanePoint position;
    // (end index, road index) of every end met there, in the order met.
    std::vector<std::pair<int, int>> members;
};

// The renderedCenterline when it has at least 2 points, else the centerline (or no points).
std::vector<PlanePoint> effectiveCenterline(const RoadModel& road);

// The end `end` (0 or the last index of the effective centre line); none for a centre line of
// fewer than 2 points or any other index.
std::optional<RoadEndCap> endCap(const RoadModel& road, int end);

// The point a + (b - a) f moved along the unit normal (-dy, dx) of a -> b by
// (leftOffset - rightOffset) / 2: the middle of the band across that segment.
PlanePoint bandPointAt(const RoadModel& road, PlanePoint a, PlanePoint b, double f = 0.5);

// "round(x * 1000),round(y * 1000)" with halves rounded up: two points share a key when both
// coordinates round to the same thousandth of a foot.
std::string pointKey(PlanePoint p);

// The open ends of road i of the list (by its centerline, not the rendered one): both ends of a
// road outside any network; for a network road the ends whose key no other end of the network
// shares. The first end before the last; empty for fewer than 2 centre-line points or an index
// outside the list.
std::vector<RoadEnd> roadEndMarkers(std::span<const RoadModel> roads, int i);

// One junction per distinct end point of the roads of `group`, in first-seen order.
std::vector<RoadJunction> networkJunctions(std::span<const RoadModel> roads,
                                           const std::string& group);

// The workspace's active item when it is a road record of the document, else -1. A template over
// the workspace's public face (active item, document), so that the engine needs no link to it.
template <class Workspace>
int activeRoadItem(const Workspace& workspace) {
    const int index = workspace.activeSubPlotIdx();
    const auto& items = workspace.document().subPlots;
    if (index < 0 || index >= static_cast<int>(items.size())) return -1;
    return std::holds_alternative<RoadRecord>(items[static_cast<std::size_t>(index)]) ? index : -1;
}

// The centre line a drawn path really has: a two-point path whose both ends lie near the same
// curved main side follows that curve (at least 13 points); otherwise the path, smoothed when
// asked.
std::vector<PlanePoint> centerlineOfPath(const RoadNetwork& network,
                                         std::span<const PlanePoint> path, bool smooth = false);

// Marked smooth, or a centre line of gentle bends: more than one turn above 0.008 rad and none
// of 0.7 rad or more.
bool hasCurvedCenterline(const RoadModel& road);

// Whether the outline edge a - b is the cap that closes the band at one of its ends (either
// direction), within max(0.8 / max(zoom, 0.001), 0.025) plan units.
bool isEndCapEdge(const RoadModel& road, PlanePoint a, PlanePoint b, double zoom);

// The guided text scale of the first road (1 when 0 or NaN) within [0.55, 4]; 1 for no roads.
double roadLabelScale(std::span<const RoadModel> roads);

// The colour text a road is filled with: a customized "#rrggbb" as it is (lower case); else an
// empty text and the old defaults white, #94a3b8 and #64748b become "#e2e8f0"; anything else
// comes back lower-cased.
std::string roadFillColorText(const std::optional<std::string>& colour, bool customized);

// The land of the roads not lying outside: the sum of their outline areas less the area every
// pair of them shares; never below 0.
double insideRoadsArea(std::span<const RoadModel> roads);

}  // namespace quillmark::freeform
