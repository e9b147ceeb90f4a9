#pragma once
// Road results written back into the document. The road network engine computes new plot shapes
// as `ScenePlot`s; these functions write them into the live `SubPlotRecord`s so that corners that
// did not move keep their stored points (ids, flags and extra keys) and only new corners get
// fresh "VTX" ids. They also hold the rebuild steps that run when a drag on the canvas ends.
// None of them takes an undo snapshot: the tool that started the edit did that.

#include <span>
#include <vector>

#include "freeform/document/boundary_records.h"
#include "freeform/document/plot_records.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/road_engine/road_network.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class IdGenerator;
class RoadToolState;

// Land that a road change would give back to plots, kept for the user's decision.
struct RoadChangeNotice {
    RoadImpact impact;
    // True when it comes from moving a road end, false when from deleting a road.
    bool fromEndMove = false;
};

// Plane points as stored points: each takes a deep copy of the first pool point within 1e-6 in
// both x and y, or a new point with a fresh "VTX" id.
std::vector<BoundaryPoint> matchVertices(std::span<const PlanePoint> points,
                                         const std::vector<BoundaryPoint>& pool, IdGenerator& ids);

// Writes one plot into one record: points and pre-road points matched against the record's
// current points followed by its pre-road points; targetArea, grossAllocatedArea,
// grossTargetArea, roadDeductionSqFt, roadGeometryApplied copied; road cut-outs as bare points.
// area, areaLocked, allocationSqFt and every other key are left alone.
void applyScenePlot(SubPlotRecord& record, const ScenePlot& plot, IdGenerator& ids);

// Writes plots[j] into the scene's j-th sub-plot record for every j below both lengths, with the
// workspace's id generator. Does not mark the workspace changed.
void applySubPlotShapes(PartitionScene& scene, const std::vector<ScenePlot>& plots);

// A fresh scene, every plot with pre-road points recomputed against the roads and the whole plot
// list written back, then the change counted.
void rebuildRoadCutouts(FreeformWorkspace& workspace);

// After a cut wrote new plots into a plan that has inside roads: every plot is cut by the roads
// again, a new plot taking its drawn shape as its shape before roads, so that what it is written
// to hold is its land less the roads on it; then the change is counted. Nothing happens in a plan
// without inside roads.
void cutRoadsFromNewPlots(FreeformWorkspace& workspace);

// The check after one end of the road at `documentIndex` was moved: when the move would give land
// back to some plot the state keeps a pending notice (fromEndMove) and no plot changes;
// otherwise the plots are re-cut at once. Counts a change unless the index is not a road.
void afterRoadEndMoved(FreeformWorkspace& workspace, RoadToolState& state, int documentIndex);

// The end of a drag of a road network's junction or turn: the edit's active drag is cleared and,
// unless the edit is marked invalid, the plots are re-cut; then the road tools and the canvas are
// told. Nothing without an open network edit.
void finishRoadNetworkDrag(FreeformWorkspace& workspace, RoadToolState& state);

// The end of a drag in the road pen: the dragged section and point and the active width handle
// are released; the road tools and the canvas are told.
void finishRoadPenDrag(FreeformWorkspace& workspace, RoadToolState& state);

// The end of a drag of sub-plot vertices: for each distinct document index among
// `documentIndexes` the item's area becomes its outline area of the current revision; a
// sub-plot also takes it as grossAllocatedArea while it has no pre-road points and no road
// geometry applied, and as targetArea when area-locked. Counts a change (also for an empty list,
// which is what a label drag ends with).
void refreshDraggedSubPlotAreas(FreeformWorkspace& workspace, std::span<const int> documentIndexes);

}  // namespace quillmark::freeform
