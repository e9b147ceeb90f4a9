#pragma once
// What one step of a road drag does: moving a whole road (its anchor snapped to boundary and plot
// corners by the partition magnet), pulling one end of a road along its axis, and dropping the
// ends of a network junction onto the plots. Starting and ending the drags, and the hit tests
// that choose what is dragged, belong to the road tools (freeform/tools/road_drag_tools.h).
//
// All points are plan points (feet). Radii given in screen pixels are divided by the zoom.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class RoadToolState;

// A whole road being moved: the anchor grabbed on it, the pointer when grabbed, and the road's
// outline and centre line at that moment (every step starts again from these).
struct RoadMoveState {
    PlanePoint anchor;
    PlanePoint grabbedPointer;
    std::vector<PlanePoint> points;
    std::optional<std::vector<PlanePoint>> centerline;
};

// One end of a road being pulled along the road's axis: the centre-line index pulled, the point
// the pull is measured from (the end's neighbour), the unit direction from it towards the end and
// the longest length allowed.
struct RoadEndPull {
    int index = 0;
    PlanePoint origin;
    PlanePoint direction;
    double longest = 0;
};

// A drag of the road at `itemIndex` of the document's sub-plot list; `road` is its model when the
// drag began. Exactly one of `move` and `endPull` is set.
struct RoadDrag {
    int itemIndex = -1;
    RoadModel road;
    std::optional<RoadMoveState> move;
    std::optional<RoadEndPull> endPull;
};

// The road ends that follow the pointer together: (centre-line index, road position in the
// scene's road list) pairs.
struct RoadEndReattach {
    std::vector<std::pair<int, int>> ends;
};

// Where a dropped junction lands on the plots, and whether a moved road would then run along a
// plot edge.
struct PlotPointHit {
    PlanePoint point;
    bool alongEdge = false;
};

// One step of `drag` with the pointer at `pointer` (view zoom `zoom`): the road record is
// rewritten and the workspace marked changed. Nothing when the item is no longer a road record.
void dragRoad(const RoadDrag& drag, FreeformWorkspace& workspace, PlanePoint pointer, double zoom);

// The road with its pulled end at origin + direction * L, L the pointer's projection on the
// direction, kept between the road's width (2 ft without one, at least 1 ft) and the longest
// length (the smaller of the two winning when they cross).
RoadModel dragRoadEnd(const RoadNetwork& network, const RoadModel& road, const RoadEndPull& pull,
                      PlanePoint pointer);

// The road with centre-line point `index` at `point` and its band rebuilt by the road engine;
// a road without offsets gets half widths of max(width / 2, 0.5). The road must have a centre
// line holding `index`; otherwise it comes back unchanged.
RoadModel rebuildRoadBand(const RoadNetwork& network, const RoadModel& road, int index,
                          PlanePoint point, double width);

// `point` snapped to the nearest candidate strictly within radiusPixels / zoom: the boundary
// points first, then the point lists in order (an earlier candidate wins a tie). The point itself
// with the magnet off or nothing in reach.
PlanePoint snapRoadAnchor(PlanePoint point, std::span<const PlanePoint> boundaryPoints,
                          bool magnetOn, const std::vector<std::vector<PlanePoint>>& pointLists,
                          double radiusPixels, double zoom);

// The road moved by snappedAnchor - move.anchor from where it was when grabbed: outline and
// centre line shifted, the rendered centre line following (smoothed for a smooth road); every
// other field copied.
RoadModel translatedRoad(const RoadMoveState& move, const RoadModel& road,
                         PlanePoint snappedAnchor);

// Whether a -> b lies along an edge of some plot (its outline before roads): an overlap within
// 0.2 ft covering all but 0.3 ft of it. False for a segment shorter than 0.25 ft.
bool segmentRunsAlongPlotEdge(PlanePoint a, PlanePoint b, std::span<const ScenePlot> plots);

// The point of the plots (before roads) nearest to `pointer` (vertices and edge feet, the
// strictly nearest winning), the pointer itself without plots; `alongEdge` when a listed road
// would then run along a plot edge from that point to its other end.
PlotPointHit nearestPlotPoint(PlanePoint pointer, const RoadEndReattach& reattach,
                              std::span<const RoadModel> roads, std::span<const ScenePlot> plots);

// The roads with the listed ends at `point` and those roads' bands rebuilt straight from the
// first to the last centre-line point with their own offsets. Entries naming no road, or an index
// outside the road's centre line, are skipped.
std::vector<RoadModel> reattachRoadEnds(std::vector<RoadModel> roads,
                                        const RoadEndReattach& reattach, PlanePoint point);

// The drop of a junction of the network being edited: its road ends go to the nearest plot point,
// the edit is marked invalid when no moved road runs along a plot edge there, the change is
// counted and the road tools and the canvas are told. Nothing without an open network edit
// holding a junction drag.
void finishRoadEndReattach(RoadToolState& state, FreeformWorkspace& workspace, PlanePoint pointer);

// The junction drag an open network edit holds in its active drag, or none.
const RoadEndReattach* activeRoadEndReattach(const RoadToolState& state);

}  // namespace quillmark::freeform
