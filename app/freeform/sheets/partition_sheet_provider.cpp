/*
 * Decides which sheet a press in the partition phase opens. The phase, the active tool and the
 * document are checked first; then the press is tested against ever larger targets, from a
 * sub-plot's label through its corners and sides to its whole area, and the first hit settles the
 * answer. Roads are looked up separately, under a looser tool condition. Finding a plot by its
 * area also selects it, so asking for a sheet can change the workspace.
 */
#include "freeform/sheets/partition_sheet_provider.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <variant>

#include "freeform/document/project_document.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/subplot_label_layout.h"
#include "freeform/roads/road_edit_sheet.h"
#include "freeform/tools/cut_line_state.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/tools/road_hit_test.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {

using geometry::SegmentProjection;

namespace {

// The list holds records of more than one kind, so its not being empty doesn't prove there is a
// sub-plot.
bool hasSubPlotRecord(const ProjectDocument& document) {
    return std::any_of(
        document.subPlots.begin(), document.subPlots.end(),
        [](const PlotRecord& item) { return std::holds_alternative<SubPlotRecord>(item); });
}

bool isPartitionSheetTool(const FreeformWorkspace& workspace) {
    const CanvasTool* tool = workspace.activeTool();
    if (!tool) return false;
    const std::string id = tool->id(workspace);
    return id == "partition" || id == "partition-point";
}

bool isRoadDrawingTool(const FreeformWorkspace& workspace) {
    const CanvasTool* tool = workspace.activeTool();
    if (!tool) return false;
    const std::string id = tool->id(workspace);
    return id == "road-pen" || id == "road-network" || id == "road-extension";
}

}  // namespace

// Finds the nearest side per plot, then chooses between plots. The active plot wins as soon as one
// of its sides is within reach, even over a closer one: with radius 10, its side at distance 9
// beats a neighbour's at 2. This matters on borders where plots meet. Otherwise the smallest
// distance wins, and a tie keeps the plot that comes first in the search order.
std::optional<PlotSideHit> pickSubPlotSide(FreeformWorkspace& workspace, PlanePoint p,
                                           double radius) {
    const auto cache = workspaceGeometryCache(workspace);
    const int active = workspace.activeSubPlotIdx();
    std::optional<PlotSideHit> best;
    for (const int i : subPlotSearchOrder(workspace, *cache)) {
        const SubPlot& plot = cache->subPlots[static_cast<std::size_t>(i)];
        if (plot.isRoad || plot.points.size() < 3) continue;
        const std::size_t n = plot.points.size();
        std::optional<PlotSideHit> nearest;
        for (std::size_t s = 0; s < n; ++s) {
            // The modulo closes the outline: in a plot of 4 points, side 3 runs from point 3 back
            // to point 0.
            const SegmentProjection foot =
                projectOntoSegment(p, plot.points[s], plot.points[(s + 1) % n]);
            // The radius itself is excluded: a side exactly at that distance is no hit.
            if (!(foot.distance < radius)) continue;
            if (!nearest || foot.distance < nearest->distance)
                nearest = PlotSideHit{{i, static_cast<int>(s)}, foot.foot, foot.distance};
        }
        if (!nearest) continue;
        if (i == active) return nearest;
        if (!best || nearest->distance < best->distance) best = nearest;
    }
    return best;
}

// The order of the tests matters, since a press on a corner also lies near two sides and often
// inside the plot; testing the area first would hide the finer targets. An unset builder skips its
// test and lets the press fall through to the next one. Once a target is hit, its builder's answer
// is final, even when that is no sheet.
std::optional<ObjectSheet> partitionSheetAt(FreeformWorkspace& workspace,
                                            const CanvasPointerEvent& event,
                                            const PartitionSheetBuilders& builders) {
    if (workspace.phase() != FreeformWorkflow::partition) return std::nullopt;
    if (!hasSubPlotRecord(workspace.document()) || !isPartitionSheetTool(workspace))
        return std::nullopt;
    const PlanePoint p{event.planPoint.x, event.planPoint.y};

    if (builders.plotLabelSheet) {
        const int plot = subPlotLabelAt(
            workspace, p, sheetPickRadius(event, kPlotLabelPickMouse, kPlotLabelPickTouch));
        if (plot >= 0) return builders.plotLabelSheet(workspace, plot);
    }
    if (builders.cornerSheet) {
        if (const auto corner = subPlotVertexAt(
                workspace, p,
                sheetPickRadius(event, kSubPlotVertexPickMouse, kSubPlotVertexPickTouch)))
            return builders.cornerSheet(workspace, PlotCorner{corner->plot, corner->vertex});
    }
    if (builders.sideSheet) {
        if (const auto side = pickSubPlotSide(
                workspace, p, sheetPickRadius(event, kSubPlotSidePickMouse, kSubPlotSidePickTouch)))
            return builders.sideSheet(workspace, *side);
    }
    if (builders.plotSheet) {
        const int plot = subPlotAt(workspace, p);
        if (plot >= 0) {
            // Selected before the builder runs, so the sheet is built with this plot already
            // chosen.
            selectSubPlot(workspace, plot, false);
            return builders.plotSheet(workspace, plot);
        }
    }
    return std::nullopt;
}

// Needs neither a sub-plot nor a partition tool, unlike the partition sheets; it stays silent only
// while a road drawing tool is active, when presses belong to that tool.
std::optional<ObjectSheet> roadSheetAt(FreeformWorkspace& workspace, const CanvasPointerEvent& event) {
    if (workspace.phase() != FreeformWorkflow::partition || isRoadDrawingTool(workspace))
        return std::nullopt;
    const int item =
        roadRecordAt(workspace.document(), PlanePoint{event.planPoint.x, event.planPoint.y},
                     sheetPickRadius(event, kRoadPickMarginMouse, kRoadPickMarginTouch));
    if (item < 0) return std::nullopt;
    return roadEditSheet(workspace, item);
}

}  // namespace quillmark::freeform
