/*
 * Adds, deletes and drags sub-plot corners so that a corner shared by neighbours stays shared. A
 * tap resolves to a corner or a side, a pure function works out a new list of sub-plots from the
 * cached geometry, and applySubPlots takes that list. A drag goes another way: its start pushes
 * the undo step and collects the coinciding corners, its updates write positions straight into the
 * document records, and its end refreshes the areas. The drag handlers and the drag view share one
 * SharedVertexDrag attached to the workspace, where an empty vertex list means that no drag is
 * running.
 */
#include "freeform/tools/subplot_point_tool.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <variant>

#include "freeform/canvas/tool_zoom.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/pick_tolerance.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/group_states.h"
#include "freeform/partition/auto_division_run.h"
#include "freeform/partition/partition_region.h"
#include "freeform/partition/sub_tool_bar.h"
#include "freeform/roads/road_results.h"
#include "freeform/tools/cut_line_state.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {

using geometry::SegmentProjection;

namespace {

// Key of the single drag state of a workspace; the handlers are free functions and keep nothing
// between events themselves.
constexpr const char* kSharedDragAttachment = "freeform-shared-corner-drag";
// Screen pixels (mouse / touch): a tap deletes a corner this near, else adds one on a side.
constexpr double kPointVertexMouse = 20;
// A side reaches further than a corner. At zoom 1 a mouse tap 21 pixels from a corner and 5 from
// its side therefore adds a point, while a tap 19 pixels from the corner deletes it.
constexpr double kPointVertexTouch = 32;
constexpr double kPointSideMouse = 22;
constexpr double kPointSideTouch = 36;
// Feet: a neighbour's side this near a new corner takes it too; a corner of it this near counts.
constexpr double kSharedTolerance = 0.001;

// A corner drag of the point tool: every sub-plot corner on the grabbed one moves with it.
struct SharedVertexDrag {
    // Pairs of sub-plot index and corner index, at most one per sub-plot, in ascending sub-plot
    // order. The same indexes address the geometry cache and the document records, so both lists
    // must keep one order during a drag.
    std::vector<std::pair<int, int>> vertices;
    // Where the corner and the pointer were when the drag began. Both stay fixed, since each
    // update measures from them.
    PlanePoint start;
    PlanePoint press;
    // Where the pointer would have put the corner and where the magnet put it, while it pulls.
    std::optional<PlanePoint> raw;
    std::optional<PlanePoint> snapped;
};

// The visitor spells out its return type so that each alternative yields a reference to the common
// base. Without it the records would be returned by value under their own types, and a drag could
// not write through the result.
PlotRecordBase& recordBase(PlotRecord& record) {
    return std::visit([](auto& r) -> PlotRecordBase& { return r; }, record);
}

SharedVertexDrag& sharedDragOf(FreeformWorkspace& workspace) {
    return workspace.attachment<SharedVertexDrag>(kSharedDragAttachment);
}

}  // namespace

// Scans the sides with a reach that shrinks to each closer hit. The comparison is strict: a side
// exactly at the tolerance is no hit, and of two equally near sides the one searched first stays.
std::optional<SubPlotSideHit> subPlotSideAt(FreeformWorkspace& workspace, PlanePoint p,
                                            double tolerance) {
    const auto cache = workspaceGeometryCache(workspace);
    const int active = workspace.activeSubPlotIdx();
    std::optional<SubPlotSideHit> best;
    double reach = tolerance;
    for (int index : subPlotSearchOrder(workspace, *cache)) {
        const SubPlot& plot = cache->subPlots[static_cast<std::size_t>(index)];
        if (plot.isRoad) continue;
        const std::size_t n = plot.points.size();
        // Side l runs from corner l to the next one, and the modulo closes the outline: in a
        // four-corner plot side 3 joins corner 3 to corner 0.
        for (std::size_t l = 0; l < n && n >= 2; ++l) {
            const SegmentProjection foot =
                projectOntoSegment(p, plot.points[l], plot.points[(l + 1) % n]);
            if (foot.distance < reach) {
                reach = foot.distance;
                best = SubPlotSideHit{index, static_cast<int>(l), foot.foot};
            }
        }
        // Tested after the whole plot is scanned, so the active plot answers with its nearest
        // side. With a tolerance of 10, its side at 8 wins over another plot's side at 2.
        if (best && best->plot == active) return best;
    }
    return best;
}

// Gives no id for an index outside pointIds, so callers may pass a corner index even where a plot
// carries fewer ids than points.
std::optional<std::string> vertexIdAt(const SubPlot& plot, int index) {
    if (index < 0 || index >= static_cast<int>(plot.pointIds.size())) return std::nullopt;
    return plot.pointIds[static_cast<std::size_t>(index)];
}

// A side outside the plot returns it unchanged. The new corner takes index side + 1: on side 1 of
// a square it becomes corner 2, on the closing side 3 it becomes corner 4.
SubPlot insertVertexOnSide(const SubPlot& plot, int side, PlanePoint q, const std::string& id) {
    const int n = static_cast<int>(plot.points.size());
    if (side < 0 || side >= n) return plot;
    SubPlot out = withCornerOnSide(plot, side, q, id);
    // A corner the user puts is a manual one.
    out.manualPointIndexes.push_back(side + 1);
    return out;
}

// The same id goes into each plot that takes the corner, which later lets deletion and dragging
// find the copies by id and not just by position.
std::vector<SubPlot> insertSubPlotPoint(const std::vector<SubPlot>& plots, int i, int k,
                                        PlanePoint q, const std::string& id) {
    std::vector<SubPlot> out = plots;
    if (i < 0 || i >= static_cast<int>(plots.size())) return out;
    out[static_cast<std::size_t>(i)] =
        insertVertexOnSide(plots[static_cast<std::size_t>(i)], k, q, id);
    for (std::size_t j = 0; j < out.size(); ++j) {
        if (static_cast<int>(j) == i || out[j].isRoad) continue;
        const std::size_t n = out[j].points.size();
        for (std::size_t l = 0; l < n && n >= 2; ++l) {
            const PlanePoint a = out[j].points[l];
            const PlanePoint b = out[j].points[(l + 1) % n];
            if (projectOntoSegment(q, a, b).distance > kSharedTolerance) continue;
            // A side with an end within the tolerance of q is passed over, as it would only get a
            // doubled corner. On a side from (0,0) to (10,0), q at (4,0) is inserted and q at
            // (10,0) is not.
            if (boundaryDistance(q, a) <= kSharedTolerance ||
                boundaryDistance(q, b) <= kSharedTolerance)
                continue;
            out[j] = insertVertexOnSide(out[j], static_cast<int>(l), q, id);
            // The plot has just grown, so n and the side indexes no longer fit it; the scan has to
            // stop after one insertion.
            break;
        }
    }
    return out;
}

// Works on a copy of the list. A triangle is refused with an error before the corner index is
// looked at, while a plot of four corners may go down to three.
PointRemoval removeSubPlotPoint(const std::vector<SubPlot>& plots, int i, int v) {
    PointRemoval result{plots, std::nullopt, std::nullopt};
    if (i < 0 || i >= static_cast<int>(plots.size())) return result;
    const SubPlot& plot = plots[static_cast<std::size_t>(i)];
    if (plot.points.size() < 4) {
        result.error = kThreePointsMinimum;
        return result;
    }
    if (v < 0 || v >= static_cast<int>(plot.points.size())) return result;
    // Position and id come from the untouched input, because the plot in the result loses this
    // corner next.
    const PlanePoint e = plot.points[static_cast<std::size_t>(v)];
    const std::optional<std::string> id = vertexIdAt(plot, v);
    result.plots[static_cast<std::size_t>(i)] = removeVertices(plot, {v});
    for (std::size_t j = 0; j < result.plots.size(); ++j) {
        SubPlot& other = result.plots[j];
        // A neighbour with only three corners keeps its copy, as it would stop being a polygon;
        // the deletion in plot i still goes through.
        if (static_cast<int>(j) == i || other.isRoad || other.points.size() < 4) continue;
        for (int l = 0; l < static_cast<int>(other.points.size()); ++l) {
            const std::optional<std::string> otherId = vertexIdAt(other, l);
            // A shared non-empty id is enough by itself. Without one, the corner must lie within
            // the tolerance and be listed as hand-added, so a neighbour's own original corner at
            // the same spot stays.
            const bool sameId = id && !id->empty() && otherId == id;
            const bool handAdded =
                boundaryDistance(other.points[static_cast<std::size_t>(l)], e) <=
                    kSharedTolerance &&
                std::find(other.manualPointIndexes.begin(), other.manualPointIndexes.end(), l) !=
                    other.manualPointIndexes.end();
            if (!sameId && !handAdded) continue;
            other = removeVertices(other, {l});
            break;
        }
    }
    result.message = kPointDeleted;
    return result;
}

void addSubPlotPoint(FreeformWorkspace& workspace, int plot, int side, PlanePoint q) {
    const std::vector<SubPlot> models = workspaceGeometryCache(workspace)->subPlots;
    applySubPlots(workspace,
                  insertSubPlotPoint(models, plot, side, q, newObjectId(workspace.ids(), "VTX")));
    PartitionGroupState& state = partitionGroupStateOf(workspace);
    // Inserting moves the later corner indexes up by one, so the old selection is dropped and the
    // new corner is recorded right behind the start of the split side.
    state.selectedVertex.reset();
    state.lastAddedPoint = PlotPointRef{plot, side + 1};
    // Only the hidden mode is changed, so that the corner just added can show; other view modes
    // stay as the user set them.
    if (workspace.settings().pointViewMode == "hidden")
        workspace.updateSettings(
            [](WorkspaceSettings& settings) { settings.pointViewMode = "selected"; });
    workspace.showSuccess(kPointAdded);
}

void deleteSubPlotPoint(FreeformWorkspace& workspace, int plot, int vertex) {
    const PointRemoval removal =
        removeSubPlotPoint(workspaceGeometryCache(workspace)->subPlots, plot, vertex);
    if (removal.error) {
        workspace.showError(*removal.error);
        return;
    }
    applySubPlots(workspace, removal.plots);
    // Both references hold corner indexes, which a removal shifts: once corner 1 is gone, the old
    // corner 2 is corner 1.
    partitionGroupStateOf(workspace).selectedVertex.reset();
    partitionGroupStateOf(workspace).lastAddedPoint.reset();
    workspace.showToast(removal.message.value_or(kPointDeleted));
}

void togglePointEditMode(FreeformWorkspace& workspace) {
    if (workspace.phase() != FreeformWorkflow::partition) {
        workspace.showToast("Point tool ভাগবণ্টন view-এ ব্যবহার করুন।");
        return;
    }
    // The active tool's id decides between opening and closing, so no separate flag can fall out
    // of step when another tool is chosen.
    const CanvasTool* tool = workspace.activeTool();
    if (tool && tool->id(workspace) == kPointModeTool) {
        closePointMode(workspace);
        return;
    }
    workspace.setToolMode(std::string(kPointModeTool));
    workspace.showToast("Point mode: বাহুতে tap করলে point যোগ, point-এ tap করলে delete হবে।");
}

namespace {

// Corners are tried before sides, because a corner also lies on its two sides and a tap on it
// would otherwise add a point. Dividing by the zoom keeps the reach constant on screen: at zoom 2
// the mouse's 20 pixels are 10 plan units.
void pointToolTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    const PlanePoint p{pointer.planPoint.x, pointer.planPoint.y};
    const double z = safeZoom(pointer.zoom);
    if (const auto vertex = subPlotVertexAt(
            workspace, p, (pointer.isTouch ? kPointVertexTouch : kPointVertexMouse) / z)) {
        deleteSubPlotPoint(workspace, vertex->plot, vertex->vertex);
        return;
    }
    if (const auto side = subPlotSideAt(
            workspace, p, (pointer.isTouch ? kPointSideTouch : kPointSideMouse) / z)) {
        // The foot is passed on and not the tap, so the new corner lies on the side wherever the
        // finger landed.
        addSubPlotPoint(workspace, side->plot, side->side, side->foot);
        return;
    }
    workspace.showToast(kPointNearNothing);
}

DragClaim pointToolDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    const PlanePoint press{pointer.pressPlanPoint.x, pointer.pressPlanPoint.y};
    const double z = safeZoom(pointer.zoom);
    // The corner is looked up at the press point, since the pointer may have travelled by the time
    // the drag is reported.
    const auto hit = subPlotVertexAt(workspace, press,
                                     (pointer.isTouch ? kVertexPickTouch : kVertexPickMouse) / z);
    if (!hit) return DragClaim::none;
    if (workspace.settings().pointsLocked) {
        workspace.showToast(kPointsLockedMessage);
        return DragClaim::none;
    }
    const auto cache = workspaceGeometryCache(workspace);
    const SubPlot& grabbed = cache->subPlots[static_cast<std::size_t>(hit->plot)];
    const PlanePoint corner = grabbed.points[static_cast<std::size_t>(hit->vertex)];
    const std::optional<std::string> id = vertexIdAt(grabbed, hit->vertex);
    SharedVertexDrag drag;
    drag.start = corner;
    drag.press = press;
    for (std::size_t j = 0; j < cache->subPlots.size(); ++j) {
        const SubPlot& plot = cache->subPlots[j];
        if (plot.isRoad) continue;
        for (std::size_t k = 0; k < plot.points.size(); ++k) {
            const std::optional<std::string> otherId = vertexIdAt(plot, static_cast<int>(k));
            const bool sameId = id && !id->empty() && otherId == id;
            // Copies are found by id, or by position where ids are missing or differ. The break
            // below limits the drag to one corner per sub-plot.
            if (sameId || boundaryDistance(plot.points[k], corner) <= 1e-6) {
                drag.vertices.emplace_back(static_cast<int>(j), static_cast<int>(k));
                break;
            }
        }
    }
    // Taken before the first record changes. The updates write without pushing again, so one undo
    // takes back the whole drag.
    workspace.pushUndo();
    sharedDragOf(workspace) = std::move(drag);
    partitionGroupStateOf(workspace).selectedVertex = PlotPointRef{hit->plot, hit->vertex};
    return DragClaim::claimed;
}

// The part magnet of a shared corner: the nearest boundary corner or corner of a sub-plot that is
// not moving (not the spot the corner left) within 0.35 of the magnet reach, else the nearest
// foot on the main outline or a straight side of those sub-plots within 0.72 of it.
std::optional<PlanePoint> snapSharedVertex(FreeformWorkspace& workspace,
                                           const SharedVertexDrag& drag, PlanePoint target,
                                           const CanvasPointerEvent& pointer) {
    const WorkspaceSettings& settings = workspace.settings();
    if (!settings.partMagnetEnabled) return std::nullopt;
    // The reach in plan units. With a reach of 20, corners attract within 7 and sides within 14.4.
    const double reach =
        pickTolerance(pointer.isTouch, settings.magnetLevel) / safeZoom(pointer.zoom);
    const auto cache = workspaceGeometryCache(workspace);
    // Plots with a moving corner are left out entirely, since their sides follow that corner and
    // would draw it to its own outline.
    std::set<int> moving;
    for (const auto& [plot, vertex] : drag.vertices) moving.insert(plot);
    std::vector<const SubPlot*> still;
    for (std::size_t j = 0; j < cache->subPlots.size(); ++j) {
        if (!cache->subPlots[j].isRoad && moving.count(static_cast<int>(j)) == 0)
            still.push_back(&cache->subPlots[j]);
    }
    const std::vector<PlanePoint>& main = cache->geometry.exactPoints;
    std::optional<PlanePoint> best;
    double bestDistance = 0.35 * reach;
    auto offer = [&](PlanePoint c) {
        // Without this a short move would be pulled back to where it began.
        if (boundaryDistance(c, drag.start) <= 1e-6) return;
        const double d = boundaryDistance(c, target);
        // Only a strictly nearer corner replaces the current one, so on a tie the main outline's
        // corner, offered first, stays. The second test admits a first candidate exactly at the
        // limit.
        if (d < bestDistance || (!best && d <= bestDistance)) {
            bestDistance = d;
            best = c;
        }
    };
    for (const PlanePoint& c : main) offer(c);
    for (const SubPlot* plot : still)
        for (const PlanePoint& c : plot->points) offer(c);
    // A corner in reach wins even when a side is nearer.
    if (best) return best;
    bestDistance = 0.72 * reach;
    auto offerSide = [&](PlanePoint a, PlanePoint b) {
        const SegmentProjection foot = projectOntoSegment(target, a, b);
        // A foot at either end is a corner, which the first pass has already turned down, so only
        // the inside of a side counts.
        if (!(foot.t > 0 && foot.t < 1)) return;
        if (foot.distance < bestDistance || (!best && foot.distance <= bestDistance)) {
            bestDistance = foot.distance;
            best = foot.foot;
        }
    };
    if (main.size() > 2) {
        const std::vector<PlanePoint> outline =
            cache->geometry.outline(main, true, std::numbers::pi / 90);
        for (std::size_t i = 0; i < outline.size(); ++i)
            offerSide(outline[i], outline[(i + 1) % outline.size()]);
    }
    for (const SubPlot* plot : still) {
        const std::size_t n = plot->points.size();
        for (std::size_t i = 0; i < n && n >= 2; ++i)
            offerSide(plot->points[i], plot->points[(i + 1) % n]);
    }
    return best;
}

void pointToolDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    SharedVertexDrag& drag = sharedDragOf(workspace);
    if (drag.vertices.empty()) return;
    // Measured from the fixed start and press, so a corner grabbed off-centre does not jump and
    // the magnet's pull does not add up. Start (10,10), press (11,10) and pointer (14,12) give
    // (13,12).
    PlanePoint target{drag.start.x + (pointer.planPoint.x - drag.press.x),
                      drag.start.y + (pointer.planPoint.y - drag.press.y)};
    drag.raw.reset();
    drag.snapped.reset();
    if (const auto snapped = snapSharedVertex(workspace, drag, target, pointer)) {
        drag.raw = target;
        drag.snapped = *snapped;
        target = *snapped;
    }
    auto& records = workspace.document().subPlots;
    for (const auto& [plot, vertex] : drag.vertices) {
        if (plot < 0 || plot >= static_cast<int>(records.size())) continue;
        auto& points = recordBase(records[static_cast<std::size_t>(plot)]).points;
        if (vertex < 0 || vertex >= static_cast<int>(points.size())) continue;
        // Each copy takes the same target and not the same offset, so corners that differed by a
        // hair coincide exactly afterwards.
        points[static_cast<std::size_t>(vertex)].x = target.x;
        points[static_cast<std::size_t>(vertex)].y = target.y;
    }
    workspace.markChanged();
}

void pointToolDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent&) {
    SharedVertexDrag& drag = sharedDragOf(workspace);
    if (drag.vertices.empty()) return;
    // A moved-from vector has no promised content, so the list is cleared as well; being empty is
    // what marks the drag as over.
    const auto vertices = std::move(drag.vertices);
    drag.vertices.clear();
    // Every plot the shared corner moved in takes its new shape's area and allocation figures.
    std::vector<int> plots;
    plots.reserve(vertices.size());
    for (const auto& [plot, vertex] : vertices) plots.push_back(plot);
    refreshDraggedSubPlotAreas(workspace, plots);
}

}  // namespace

// The first pair belongs to the lowest sub-plot index, which need not be the plot that was
// grabbed.
std::optional<CornerDragView> sharedCornerDragViewOf(FreeformWorkspace& workspace) {
    const SharedVertexDrag& drag = sharedDragOf(workspace);
    if (drag.vertices.empty()) return std::nullopt;
    return CornerDragView{drag.vertices.front().first, drag.vertices.front().second, drag.raw,
                          drag.snapped};
}

void installPointTool(const CommandGroupList& groups) {
    if (const auto tool = featureToolOf(groups, kPointModeTool)) {
        tool->spec().onTap = pointToolTap;
        tool->spec().onDragStart = pointToolDragStart;
        tool->spec().onDragUpdate = pointToolDragUpdate;
        tool->spec().onDragEnd = pointToolDragEnd;
    }
}

}  // namespace quillmark::freeform
