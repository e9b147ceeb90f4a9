/*
 * Engine results reach the document along one path: a scene is built from the workspace, the road
 * engine computes plots from that scene's network, and the list goes through `applySubPlotShapes`
 * to `applyScenePlot`, which fills the records. Plots and records are paired by position, so a
 * plot list has to go back through the scene it was computed from. The functions that run at the
 * end of an edit decide whether this path is taken now, put off behind a notice or skipped. The
 * area refresh for dragged vertices stands apart: it reads the geometry cache instead of the
 * engine.
 */
#include "freeform/roads/road_results.h"

#include <algorithm>
#include <memory>
#include <variant>

#include "freeform/geometry/workspace_geometry.h"
#include "freeform/partition/boundary_point_reuse.h"
#include "freeform/partition/sub_plot_areas.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

// The pool is only read and a match is not used up, so two equal points in the input both copy the
// same stored point, id included.
std::vector<BoundaryPoint> matchVertices(std::span<const PlanePoint> points,
                                         const std::vector<BoundaryPoint>& pool, IdGenerator& ids) {
    std::vector<BoundaryPoint> out;
    out.reserve(points.size());
    for (const PlanePoint& p : points) out.push_back(reuseOrNewBoundaryPoint(p.x, p.y, pool, ids));
    return out;
}

void applyScenePlot(SubPlotRecord& record, const ScenePlot& plot, IdGenerator& ids) {
    // Both lists are matched against the record as it was before this write.
    std::vector<BoundaryPoint> pool = record.points;
    // Pre-road points join the pool so that a corner a road had cut away gets its stored point
    // back when the outline regains it. They come second, so where both lists hold the same
    // position the current outline's point wins.
    if (record.preRoadPoints) {
        pool.insert(pool.end(), record.preRoadPoints->begin(), record.preRoadPoints->end());
    }
    record.points = matchVertices(plot.points, pool, ids);
    if (plot.preRoadPoints) {
        record.preRoadPoints = matchVertices(*plot.preRoadPoints, pool, ids);
    } else {
        // A plot without a pre-road shape must not keep the old one, or later readers would still
        // take the plot as cut by a road.
        record.preRoadPoints.reset();
    }

    record.targetArea = plot.targetArea;
    record.grossAllocatedArea = plot.grossAllocatedArea;
    record.grossTargetArea = plot.grossTargetArea;
    record.roadDeductionSqFt = plot.roadDeductionSqFt;
    record.roadGeometryApplied = plot.roadGeometryApplied;

    // Cut-outs are built anew and do not go through the pool: only x and y are set, so no id is
    // drawn from the generator for them.
    std::vector<std::vector<BoundaryPoint>> cutouts;
    cutouts.reserve(plot.roadCutouts.size());
    for (const auto& polygon : plot.roadCutouts) {
        std::vector<BoundaryPoint> stored;
        stored.reserve(polygon.size());
        for (const PlanePoint& p : polygon) {
            BoundaryPoint bare;
            bare.x = p.x;
            bare.y = p.y;
            stored.push_back(std::move(bare));
        }
        cutouts.push_back(std::move(stored));
    }
    record.roadCutouts = std::move(cutouts);
}

void applySubPlotShapes(PartitionScene& scene, const std::vector<ScenePlot>& plots) {
    if (scene.workspace == nullptr) return;
    // The shorter length bounds the loop: records beyond the plot list keep their shape, and
    // surplus plots are dropped.
    const std::size_t count = std::min(plots.size(), scene.subPlotRecords.size());
    for (std::size_t j = 0; j < count; ++j) {
        applyScenePlot(*scene.subPlotRecords[j], plots[j], scene.workspace->ids());
    }
}

void rebuildRoadCutouts(FreeformWorkspace& workspace) {
    PartitionScene scene = partitionSceneOf(workspace);
    applySubPlotShapes(scene, rebuildCutPlots(scene.network).plots);
    workspace.markChanged();
}

void cutRoadsFromNewPlots(FreeformWorkspace& workspace) {
    PartitionScene scene = partitionSceneOf(workspace);
    // Outside roads take no land from the plots, so a plan that has only those returns here
    // without counting a change.
    const bool anyInside = std::ranges::any_of(scene.network.roads, [](const RoadModel& road) {
        return road.location != RoadLocation::outside;
    });
    if (!anyInside) return;
    // These are positions in the scene's plot list, not document indexes. Outlines with fewer than
    // 3 points enclose no area and are left out.
    std::vector<int> plots;
    for (std::size_t i = 0; i < scene.network.plots.size(); ++i) {
        if (scene.network.plots[i].points.size() >= 3) plots.push_back(static_cast<int>(i));
    }
    if (plots.empty()) return;
    applySubPlotShapes(scene, cutRoadsFromPlots(scene.network, plots).plots);
    workspace.markChanged();
}

void afterRoadEndMoved(FreeformWorkspace& workspace, RoadToolState& state, int documentIndex) {
    PartitionScene scene = partitionSceneOf(workspace);
    const int road = scene.roadIndexOf(documentIndex);
    if (road < 0) return;
    const RoadNetwork& network = scene.network;
    // The scene is read after the move, so the network already holds the road with its new end;
    // the impact is worked out from that road against the full road list.
    RoadImpact impact =
        roadImpact(network, network.roads[static_cast<std::size_t>(road)], network.roads);
    if (!impact.gains.empty()) {
        // The plots would grow back: leave them and let the user decide.
        state.pendingNotice = std::make_shared<RoadChangeNotice>(
            RoadChangeNotice{std::move(impact), /*fromEndMove=*/true});
    } else {
        applySubPlotShapes(scene, rebuildCutPlots(network).plots);
    }
    // Counted in both branches: even when the plots wait for the decision, the road itself has
    // moved.
    workspace.markChanged();
}

void finishRoadNetworkDrag(FreeformWorkspace& workspace, RoadToolState& state) {
    if (!state.networkEdit) return;
    // The drag is released before the validity test, so an invalid position also ends the drag
    // while the edit itself stays open.
    state.networkEdit->activeDrag.reset();
    // An invalid junction position keeps the plots as they were until it is fixed.
    if (!state.networkEdit->invalid) rebuildRoadCutouts(workspace);
    notifyRoadToolsWithCanvas(workspace);
}

void finishRoadPenDrag(FreeformWorkspace& workspace, RoadToolState& state) {
    if (!state.penSession) return;
    state.penSession->dragSection = -1;
    state.penSession->dragPoint = -1;
    state.penSession->activeHandle.reset();
    notifyRoadToolsWithCanvas(workspace);
}

void refreshDraggedSubPlotAreas(FreeformWorkspace& workspace,
                                std::span<const int> documentIndexes) {
    // A drag may name one plot several times, once for each vertex: {4, 2, 4} becomes {2, 4}.
    // Sorting first is needed because `std::unique` drops only neighbouring duplicates.
    std::vector<int> indexes(documentIndexes.begin(), documentIndexes.end());
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());

    auto& list = workspace.document().subPlots;
    const auto cache = workspaceGeometryCache(workspace);
    // Read every area from the cache of this revision before the first write.
    struct Refresh {
        std::size_t index;
        double area;
        bool hasPreRoadPoints;
    };
    std::vector<Refresh> refreshes;
    for (const int index : indexes) {
        // The index must fit both the document list and the cached list, since both are
        // subscripted with it below.
        if (index < 0 || index >= static_cast<int>(list.size()) ||
            index >= static_cast<int>(cache->subPlots.size())) {
            continue;
        }
        const SubPlot& runtime = cache->subPlots[static_cast<std::size_t>(index)];
        refreshes.push_back({static_cast<std::size_t>(index), plotAreaOf(*cache, index),
                             runtime.preRoadPoints && !runtime.preRoadPoints->empty()});
    }

    for (const Refresh& refresh : refreshes) {
        PlotRecord& item = list[refresh.index];
        if (auto* plot = std::get_if<SubPlotRecord>(&item)) {
            plot->area = refresh.area;
            // Gross area is the land before roads, so it follows the outline only while no road
            // has cut the plot. An uncut plot dragged to 1200 gets area and gross 1200; a cut plot
            // with gross 1000 dragged from 900 to 950 gets area 950 and keeps gross 1000. An unset
            // `roadGeometryApplied` counts as not applied.
            if (!refresh.hasPreRoadPoints && plot->roadGeometryApplied != true) {
                plot->grossAllocatedArea = refresh.area;
            }
            // A locked plot's target follows the drawn area, so the two do not drift apart after
            // the drag.
            if (plot->areaLocked == true) plot->targetArea = refresh.area;
        } else if (auto* road = std::get_if<RoadRecord>(&item)) {
            road->area = refresh.area;
        }
    }
    workspace.markChanged();
}

}  // namespace quillmark::freeform
