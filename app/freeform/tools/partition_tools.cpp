/*
 * Turns pointer input into work on the sub-plots: selecting them, moving corners and labels,
 * cutting along a line and choosing sides for an area fix. What must last from one event to the
 * next is kept in the workspace, so each handler looks up the same record again. Corner and label
 * drags take one undo step at the start, write to the document on each update and clear their
 * record at the end. Reaches for plan points are pixels divided by the zoom; tests between screen
 * points use pixels directly. Installation puts the tools into existing feature tools.
 */
#include "freeform/tools/partition_tools.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/canvas/measurement_prompt_layer.h"
#include "freeform/canvas/tool_zoom.h"
#include "freeform/canvas/view_transform.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/group_states.h"
#include "freeform/layers/subplot_label_layout.h"
#include "freeform/partition/auto_pick.h"
#include "freeform/partition/gap_warnings.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/partition/partition_region.h"
#include "freeform/roads/road_results.h"
#include "freeform/tools/action_availability.h"
#include "freeform/tools/cut_line_bar.h"
#include "freeform/tools/cut_line_layer.h"
#include "freeform/tools/cut_line_texts.h"
#include "freeform/tools/draw_canvas_context.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "shell/frame/step_drag.h"

namespace quillmark::freeform {

using geometry::plainHypot;

namespace {

constexpr const char* kAreaFixPickAttachment = "freeform-area-fix-pick";
constexpr const char* kCornerDragAttachment = "freeform-partition-corner-drag";
// Screen pixels: a tap this near an end of a pending side picks that end; this near its middle
// drops the change.
constexpr double kSideEndPixels = 22;
constexpr double kSideMiddlePixels = 18;

using P = FreeformWorkflow;

PlanePoint toPlanePoint(CanvasPoint p) {
    return {p.x, p.y};
}

double planeDistance(PlanePoint a, PlanePoint b) {
    return plainHypot(b.x - a.x, b.y - a.y);
}

// A corner or label drag of the selection tool in progress.
struct CornerDrag {
    // Which of `vertex` and `labelPlot` is set tells the kind of drag. With neither set, updates
    // and the drag end do nothing; both look at labelPlot first.
    std::optional<SubPlotVertexHit> vertex;
    // A label drag: its plot, where its anchor was and the centroid its offset is measured from.
    std::optional<int> labelPlot;
    PlanePoint labelStart;
    PlanePoint labelCentroid;
    // Where the corner stood and where the pointer went down. The corner is placed at start +
    // (pointer - press), so it does not jump to the pointer when the press was a little beside it.
    PlanePoint start;
    PlanePoint press;
    // The last update's point before and after the magnet, while it snapped.
    std::optional<PlanePoint> raw;
    std::optional<PlanePoint> snapped;
};

CornerDrag& cornerDragOf(FreeformWorkspace& workspace) {
    return workspace.attachment<CornerDrag>(kCornerDragAttachment);
}

bool hasSubPlotRecords(const FreeformWorkspace& workspace) {
    return !workspace.document().subPlots.empty();
}

// Gives the part common to all kinds of plot record as a reference into the record itself, so
// writing through it changes the document.
PlotRecordBase& recordBase(PlotRecord& record) {
    return std::visit([](auto& r) -> PlotRecordBase& { return r; }, record);
}

// Whether any point of the main boundary or of another plot record carries the id.
bool idShared(const ProjectDocument& document, std::size_t plot, const std::string& id) {
    // Points without an id match nothing. The plot at index `plot` is left out, so an id repeated
    // only inside that plot does not count as shared.
    for (const auto& p : document.points) {
        if (p.id && *p.id == id) return true;
    }
    for (std::size_t i = 0; i < document.subPlots.size(); ++i) {
        if (i == plot) continue;
        for (const auto& p : plotBase(document.subPlots[i]).points) {
            if (p.id && *p.id == id) return true;
        }
    }
    return false;
}

// Gives the corner its own id inside its plot, so that a drag moves it in this plot only. The
// plot's references to the old id follow it.
void detachCorner(SubPlotRecord& record, std::size_t vertex, const std::string& oldId,
                  const std::string& newId) {
    record.points[vertex].id = newId;
    // These lists name corners by id, not by index; an entry left with the old id would no longer
    // match the renamed corner.
    if (record.straightCurveEdges) {
        for (std::string& id : *record.straightCurveEdges) {
            if (id == oldId) id = newId;
        }
    }
    if (record.internalCurves) {
        for (SharedEdgeCurve& curve : *record.internalCurves) {
            // Both ends are tested on their own, since the corner can be the start of one curve
            // and the end of another.
            if (curve.startId == oldId) curve.startId = newId;
            if (curve.endId == oldId) curve.endId = newId;
        }
    }
    // This field is raw JSON, so its form is checked before indexing; entries that are not objects
    // are passed over, and a missing key is not added.
    if (record.manualDiagonalSegments && record.manualDiagonalSegments->is_array()) {
        for (Json& segment : *record.manualDiagonalSegments) {
            if (!segment.is_object()) continue;
            for (const char* key : {"aId", "bId"}) {
                if (segment.contains(key) && segment[key] == oldId) segment[key] = newId;
            }
        }
    }
    // Edge label styles are keyed by "edge_" and a corner id: when corner A becomes B, the style
    // of edge_A is also wanted under edge_B.
    const std::string oldKey = "edge_" + oldId;
    const std::string newKey = "edge_" + newId;
    auto& styles = record.edgeLabelStyles;
    const auto old = std::find_if(styles.begin(), styles.end(),
                                  [&](const auto& entry) { return entry.first == oldKey; });
    if (old != styles.end()) {
        // Copied out first, because emplace_back below may move the list's entries in memory and
        // leave `old` pointing nowhere.
        auto style = old->second;
        const auto same = std::find_if(styles.begin(), styles.end(),
                                       [&](const auto& entry) { return entry.first == newKey; });
        if (same != styles.end()) {
            same->second = std::move(style);
        } else {
            styles.emplace_back(newKey, std::move(style));
        }
    }
}

// Dimension and CAD line ends anchored to the detached corner of this plot follow the new id;
// those anchored to the same corner of another plot stay where they are.
void retargetEndpoints(ProjectDocument& document, const std::string& plotId,
                       const std::string& oldId, const std::string& newId) {
    auto follow = [&](AnchoredEndpoint& end) {
        // A free end without a reference has nothing to follow.
        if (!end.ref || end.ref->plotId != plotId) return;
        EndpointRef& ref = *end.ref;
        if (ref.kind == "subVertex" && ref.pointId == oldId) ref.pointId = newId;
        // An edge reference names both of its corners, and either one may be the detached corner.
        if (ref.kind == "subEdge") {
            if (ref.startId == oldId) ref.startId = newId;
            if (ref.endId == oldId) ref.endId = newId;
        }
    };
    for (DimensionItem& dimension : document.dimensions) {
        follow(dimension.p1);
        follow(dimension.p2);
    }
    for (CadLine& line : document.cadLines) {
        follow(line.p1);
        follow(line.p2);
    }
}

}  // namespace

// --- gap warnings ---

WorkspaceMenu gapActionPanel(FreeformWorkspace& workspace, const GapWarning& warning) {
    WorkspaceMenu menu;
    menu.title = gapWarningTitle(warning);
    // The entries run later, when one is chosen. Each holds a WorkspaceRef instead of the plain
    // reference and does nothing if that no longer yields a workspace; the warning is captured by
    // value, since the argument may be gone by then.
    const WorkspaceRef ref(workspace);
    auto live = [ref](auto act) {
        return [ref, act](QWidget*) {
            if (FreeformWorkspace* ws = ref.get()) act(*ws);
        };
    };
    menu.actions.push_back({"Take step — boundary-তে snap করুন", MenuGlyph::nearMe,
                            live([warning](FreeformWorkspace& ws) { snapGapVertex(ws, warning); }),
                            false, false, "gap-snap"});
    menu.actions.push_back(
        {"Dismiss — warning লুকান", MenuGlyph::visibilityOff,
         live([warning](FreeformWorkspace& ws) { dismissGapWarning(ws, warning); }), false, false,
         "gap-dismiss"});
    menu.actions.push_back({"সব warning লুকান", MenuGlyph::layersClear,
                            live([](FreeformWorkspace& ws) { dismissAllGapWarnings(ws); }), false,
                            false, "gap-dismiss-all"});
    return menu;
}

// --- selection ---

void selectSubPlot(FreeformWorkspace& workspace, int index, bool announce) {
    // Read before the index is overwritten, so selecting the plot that is already active shows no
    // toast.
    const int previous = workspace.activeSubPlotIdx();
    workspace.setActiveSubPlotIdx(index);
    partitionGroupStateOf(workspace).selectedVertex.reset();
    workspace.setSelection(CanvasSelection{"plot", std::nullopt, index});
    if (announce && index != previous) workspace.showToast(kPlotSelectedMessage);
}

void startLabelMove(FreeformWorkspace& workspace, int index) {
    // Refused before any state is set, so no label move is left armed while texts are locked.
    if (workspace.settings().textsLocked) {
        workspace.showToast(kTextsLockedMessage);
        return;
    }
    // Arms the move: PartitionTool::onDragStart lets only this plot's label be dragged, and the
    // end of that drag disarms it.
    partitionGroupStateOf(workspace).labelMovePlot = index;
    workspace.setActiveSubPlotIdx(index);
    workspace.showToast(kLabelMoveHint);
    workspace.refreshSelection();
}

// Drops the active plot, the selected corner and an armed label move together. A label move left
// behind would still catch a later press on that label.
void clearSubPlotSelection(FreeformWorkspace& workspace) {
    workspace.setActiveSubPlotIdx(-1);
    partitionGroupStateOf(workspace).selectedVertex.reset();
    partitionGroupStateOf(workspace).labelMovePlot.reset();
    workspace.clearSelection();
}

// --- area fix pick ---

AreaFixPick AreaFixPick::copyWith(std::optional<AreaFixMode> newMode,
                                  std::optional<std::vector<bool>> newSides,
                                  std::optional<bool> newMulti,
                                  std::optional<std::string> newEnd) const {
    // An argument that is not given keeps the current value, and members without an argument, such
    // as plotIndex, are carried over by the copy.
    AreaFixPick out = *this;
    if (newMode) out.mode = *newMode;
    if (newSides) out.sides = std::move(*newSides);
    if (newMulti) out.multi = *newMulti;
    if (newEnd) out.end = std::move(*newEnd);
    return out;
}

// The attachment is itself an optional: empty means that no pick is under way, and the area fix
// tool then ignores taps.
std::optional<AreaFixPick>& areaFixPickOf(FreeformWorkspace& workspace) {
    return workspace.attachment<std::optional<AreaFixPick>>(kAreaFixPickAttachment);
}

// Finds the side nearest to p and returns a changed copy of the pick; the pick passed in stays as
// it was. Side j runs from corner j to the next, the last one back to corner 0.
AreaFixPick pickAreaFixSide(const AreaFixPick& pick, PlanePoint p,
                            const std::vector<PlanePoint>& plot, double zoom) {
    const int n = static_cast<int>(plot.size());
    int side = -1;
    // The reach is 20 screen pixels, which at zoom 2 is 10 plan units.
    double best = 20 / safeZoom(zoom);
    for (int j = 0; j < n; ++j) {
        const double d = projectOntoSegment(p, plot[static_cast<std::size_t>(j)],
                                            plot[static_cast<std::size_t>((j + 1) % n)])
                             .distance;
        // The first side found may lie exactly at the reach; a later one has to be strictly
        // nearer, so on a tie, as at a corner, the lower index wins.
        if (d <= best && (side < 0 || d < best)) {
            best = d;
            side = j;
        }
    }
    // A tap away from the sides keeps the earlier choice.
    if (side < 0) return pick;
    std::vector<bool> flags = pick.sides;
    // A list shorter than the number of sides is filled up with unpicked ones, so that indexing by
    // side stays within it. A longer list is not cut.
    if (flags.size() < static_cast<std::size_t>(n))
        flags.resize(static_cast<std::size_t>(n), false);
    // Length mode picks a single side whatever `multi` says. With four sides and side 0 picked, a
    // tap on side 2 leaves only side 2 here; in the other branch it gives sides 0 and 2, and a
    // second tap on side 2 takes it out again.
    if (pick.mode == AreaFixMode::length || !pick.multi) {
        std::vector<bool> only(flags.size(), false);
        only[static_cast<std::size_t>(side)] = true;
        flags = std::move(only);
    } else {
        flags[static_cast<std::size_t>(side)] = !flags[static_cast<std::size_t>(side)];
    }
    return pick.copyWith(std::nullopt, std::move(flags));
}

// --- "partition-auto-pick" ---

std::string PartitionAutoPickTool::id(const FreeformWorkspace&) const {
    return kAutoPickTool;
}

std::set<FreeformWorkflow> PartitionAutoPickTool::allowedPhases(const FreeformWorkspace&) const {
    return {P::partition};
}

void PartitionAutoPickTool::onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    autoPickTap(workspace, partitionPhaseStateOf(workspace), toPlanePoint(pointer.planPoint),
                pointer.zoom, pointer.isTouch);
}

// --- "partition" ---

std::optional<CornerDragView> cornerDragViewOf(FreeformWorkspace& workspace) {
    const CornerDrag& drag = cornerDragOf(workspace);
    // A label drag leaves `vertex` empty and therefore gives no view.
    if (!drag.vertex) return std::nullopt;
    return CornerDragView{drag.vertex->plot, drag.vertex->vertex, drag.raw, drag.snapped};
}

std::optional<PendingSideEdit>& pendingSideEditOf(FreeformWorkspace& workspace) {
    return partitionPhaseStateOf(workspace).pendingSideEdit;
}

// Answers the question which end of a side should move. The result says whether the tap was used
// up: while a valid question is open that is so even for a tap that hits nothing, so the selection
// cannot change underneath it.
bool PartitionTool::tapPendingSideEdit(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    std::optional<PendingSideEdit>& pending = pendingSideEditOf(workspace);
    if (!pending) return false;
    const auto cache = workspaceGeometryCache(workspace);
    if (pending->plot < 0 || pending->plot >= static_cast<int>(cache->subPlots.size())) {
        // The plot is gone: nothing is left to change.
        pending.reset();
        return false;
    }
    const auto& points = cache->subPlots[static_cast<std::size_t>(pending->plot)].points;
    const int n = static_cast<int>(points.size());
    // The same goes for a side that the plot's present corners no longer have.
    if (n < 2 || pending->side < 0 || pending->side >= n) {
        pending.reset();
        return false;
    }
    const PlanePoint a = points[static_cast<std::size_t>(pending->side)];
    const PlanePoint b = points[static_cast<std::size_t>((pending->side + 1) % n)];
    // The ends are compared on the screen, so the reaches are plain pixels and need no zoom.
    const CanvasPoint start = workspaceToScreen(workspace, CanvasPoint{a.x, a.y});
    const CanvasPoint end = workspaceToScreen(workspace, CanvasPoint{b.x, b.y});
    const PlanePoint s = toPlanePoint(pointer.screenPoint);
    const PlanePoint middle{(start.x + end.x) / 2, (start.y + end.y) / 2};
    std::optional<bool> moveStart;
    // The start is tested before the end, and both before the middle. On a side 30 pixels long, a
    // tap at its centre is 15 from either end and therefore moves the start; the middle counts
    // only on longer sides.
    if (planeDistance(s, {start.x, start.y}) <= kSideEndPixels) {
        moveStart = true;
    } else if (planeDistance(s, {end.x, end.y}) <= kSideEndPixels) {
        moveStart = false;
    }
    if (moveStart) {
        // The edit is copied and cleared before the hook runs, so the hook finds no question open,
        // and one it opens itself is not wiped afterwards.
        const PendingSideEdit edit = *pending;
        pending.reset();
        if (hooks_.completeSideEdit) hooks_.completeSideEdit(workspace, edit, *moveStart);
        workspace.refreshSelection();
    } else if (planeDistance(s, middle) <= kSideMiddlePixels) {
        pending.reset();
        workspace.refreshSelection();
    }
    return true;
}

std::string PartitionTool::id(const FreeformWorkspace&) const {
    return kPartitionTool;
}

std::set<FreeformWorkflow> PartitionTool::allowedPhases(const FreeformWorkspace&) const {
    return {P::partition};
}

// A tap goes to the first taker: an open side question, a gap marker, a corner, then the plot
// under it. If no plot is there either, the selection is cleared. Changing this order changes what
// wins where the marks overlap.
void PartitionTool::onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    if (!hasSubPlotRecords(workspace)) return;
    if (tapPendingSideEdit(workspace, pointer)) return;
    const PlanePoint p = toPlanePoint(pointer.planPoint);
    const double z = safeZoom(pointer.zoom);

    if (!workspace.settings().dimensionOnlyView) {
        // Marker distances are measured on the screen, so unlike the corner reach below this one
        // is not divided by the zoom.
        const double markerReach = pointer.isTouch ? kGapMarkerTouch : kGapMarkerMouse;
        for (const GapWarning& warning : currentGapWarnings(workspace)) {
            const CanvasPoint at = workspaceToScreen(
                workspace, CanvasPoint{warning.vertexPoint.x, warning.vertexPoint.y});
            if (planeDistance({at.x, at.y}, toPlanePoint(pointer.screenPoint)) > markerReach)
                continue;
            if (QWidget* canvas = canvasBuildContext(workspace))
                (void)showAnchoredPanel(canvas, workspace, gapActionPanel(workspace, warning));
            // The tap counts as used even when there was no canvas to show the panel on.
            return;
        }
    }

    // Here the test is made in plan units: the same pixel reach covers half as much plan at twice
    // the zoom.
    const double reach = (pointer.isTouch ? kVertexPickTouch : kVertexPickMouse) / z;
    if (const auto hit = subPlotVertexAt(workspace, p, reach)) {
        // With a mouse, a corner of another plot first selects that plot.
        if (pointer.isTouch || hit->plot == workspace.activeSubPlotIdx()) {
            // Stored for more than drawing: a finger drag can only start from the corner held
            // here.
            partitionGroupStateOf(workspace).selectedVertex = PlotPointRef{hit->plot, hit->vertex};
            workspace.setActiveSubPlotIdx(hit->plot);
            workspace.setSelection(CanvasSelection{"subplot-vertex", std::nullopt, hit->plot});
            return;
        }
    }
    const int index = subPlotAt(workspace, p);
    if (index < 0) {
        clearSubPlotSelection(workspace);
        return;
    }
    std::optional<int>& labelMove = partitionGroupStateOf(workspace).labelMovePlot;
    // An armed label move survives another tap on its own plot and ends with a tap on a different
    // one.
    if (labelMove && *labelMove != index) labelMove.reset();
    selectSubPlot(workspace, index, true);
}

DragClaim PartitionTool::onDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    if (!hasSubPlotRecords(workspace)) return DragClaim::none;
    const PlanePoint press = toPlanePoint(pointer.pressPlanPoint);
    const double z = safeZoom(pointer.zoom);
    // Only an armed label can be dragged, and it is tested before the corners, so it wins where
    // the two overlap.
    if (const std::optional<int> label = partitionGroupStateOf(workspace).labelMovePlot;
        label && *label >= 0 && *label < static_cast<int>(workspace.document().subPlots.size()) &&
        subPlotLabelAt(workspace, press,
                       (pointer.isTouch ? kLabelGrabTouch : kLabelGrabMouse) / z) == *label) {
        // Tested again here, because texts can be locked between arming the move and the press.
        if (workspace.settings().textsLocked) {
            workspace.showToast(kTextsLockedMessage);
            return DragClaim::none;
        }
        const auto cache = workspaceGeometryCache(workspace);
        const AnnotationSizing sizing = annotationSizingOf(workspace, z);
        workspace.pushUndo();
        CornerDrag& drag = cornerDragOf(workspace);
        drag.vertex.reset();
        drag.labelPlot = label;
        drag.press = press;
        drag.labelStart = subPlotLabelPosition(workspace, *cache, *label, sizing);
        // The record stores a label's place as an offset from this centroid. Moving a label does
        // not change the shape, so the value holds for the whole drag.
        drag.labelCentroid = polygonCentroid(subPlotOutline(*cache, *label));
        return DragClaim::claimed;
    }
    std::optional<SubPlotVertexHit> vertex;
    if (!pointer.isTouch) {
        vertex = subPlotVertexAt(workspace, press, kVertexPickMouse / z);
    } else if (const auto& selected = partitionGroupStateOf(workspace).selectedVertex) {
        // With a finger only the selected corner moves, by its handle beside it.
        const auto cache = workspaceGeometryCache(workspace);
        // The selection may be older than the current sub-plots, so its plot index is checked
        // before a handle position is worked out for it.
        if (selected->plotIndex >= 0 &&
            selected->plotIndex < static_cast<int>(cache->subPlots.size())) {
            const SubPlotVertexHit candidate{selected->plotIndex, selected->pointIndex};
            const CanvasPoint handle = vertexHandlePosition(workspace, candidate);
            // In screen pixels from the handle's centre. The handle is drawn with a radius of 14,
            // so a finger may miss its edge by as much again.
            if (planeDistance({handle.x, handle.y}, toPlanePoint(pointer.pressScreenPoint)) <= 28)
                vertex = candidate;
        }
    }
    if (!vertex) return DragClaim::none;
    // Like the checks that follow, this comes before pushUndo, so a refused drag leaves no empty
    // undo step.
    if (workspace.settings().pointsLocked) {
        workspace.showToast(kPointsLockedMessage);
        return DragClaim::none;
    }
    // Only records of this type have their corners moved here. The corner index comes from the
    // computed geometry, so it is compared with the record's own points before it is used.
    auto* record = std::get_if<SubPlotRecord>(
        &workspace.document().subPlots[static_cast<std::size_t>(vertex->plot)]);
    if (!record || vertex->vertex < 0 || vertex->vertex >= static_cast<int>(record->points.size()))
        return DragClaim::none;

    // Taken before the corner gets a new id below, so one undo brings back the shared id together
    // with the old position.
    workspace.pushUndo();
    const auto plotIndex = static_cast<std::size_t>(vertex->plot);
    const auto vertexIndex = static_cast<std::size_t>(vertex->vertex);
    const BoundaryPoint& point = record->points[vertexIndex];
    CornerDrag& drag = cornerDragOf(workspace);
    drag.vertex = vertex;
    drag.raw.reset();
    drag.snapped.reset();
    drag.start = {point.x, point.y};
    drag.press = press;
    // An id that nobody else carries is kept, and its references need no change.
    if (point.id && idShared(workspace.document(), plotIndex, *point.id)) {
        // A copy is needed: detachCorner overwrites point.id first and then goes on comparing with
        // the old value.
        const std::string oldId = *point.id;
        const std::string newId = newObjectId(workspace.ids(), "VTX");
        detachCorner(*record, vertexIndex, oldId, newId);
        // Line ends name a plot by its id, so nothing can refer to a corner of a plot that has
        // none.
        if (record->id) retargetEndpoints(workspace.document(), *record->id, oldId, newId);
    }
    partitionGroupStateOf(workspace).selectedVertex = PlotPointRef{vertex->plot, vertex->vertex};
    workspace.setActiveSubPlotIdx(vertex->plot);
    return DragClaim::claimed;
}

void PartitionTool::onDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    CornerDrag& drag = cornerDragOf(workspace);
    if (drag.labelPlot) {
        auto& plots = workspace.document().subPlots;
        if (*drag.labelPlot < 0 || *drag.labelPlot >= static_cast<int>(plots.size())) return;
        const PlanePoint p = toPlanePoint(pointer.planPoint);
        // With the label at (50, 40), the press at (52, 41) and the pointer now at (60, 45), the
        // label goes to (58, 44). For a centroid at (45, 40) the stored offset is (13, 4).
        const PlanePoint at{drag.labelStart.x + (p.x - drag.press.x),
                            drag.labelStart.y + (p.y - drag.press.y)};
        recordBase(plots[static_cast<std::size_t>(*drag.labelPlot)]).labelOffset =
            std::pair{at.x - drag.labelCentroid.x, at.y - drag.labelCentroid.y};
        workspace.markChanged();
        return;
    }
    if (!drag.vertex) return;
    auto& plots = workspace.document().subPlots;
    if (drag.vertex->plot < 0 || drag.vertex->plot >= static_cast<int>(plots.size())) return;
    PlotRecordBase& record = recordBase(plots[static_cast<std::size_t>(drag.vertex->plot)]);
    if (drag.vertex->vertex >= static_cast<int>(record.points.size())) return;
    const PlanePoint p = toPlanePoint(pointer.planPoint);
    // Worked out from the start of the drag and not from the last position, so a snap does not add
    // up: once the magnet lets go, the corner is back under the pointer.
    PlanePoint moved{drag.start.x + (p.x - drag.press.x), drag.start.y + (p.y - drag.press.y)};
    // Cleared on every update, so the pull line disappears as soon as nothing snaps.
    drag.raw.reset();
    drag.snapped.reset();
    if (const auto snapped =
            partitionMagnetSnap(workspace, moved, pointer.isTouch, drag.vertex->plot)) {
        drag.raw = moved;
        // The pair is kept for the tool layer, which draws the line from the free position to the
        // snapped one.
        drag.snapped = *snapped;
        moved = *snapped;
    }
    BoundaryPoint& point = record.points[static_cast<std::size_t>(drag.vertex->vertex)];
    point.x = moved.x;
    point.y = moved.y;
    workspace.markChanged();
}

void PartitionTool::onDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent&) {
    CornerDrag& drag = cornerDragOf(workspace);
    if (drag.labelPlot) {
        drag.labelPlot.reset();
        // Arming lasts for one drag; the next label move has to be started anew.
        partitionGroupStateOf(workspace).labelMovePlot.reset();
        workspace.markChanged();
        return;
    }
    if (!drag.vertex) return;
    // Kept aside because the reset below clears the plot index that the area refresh still needs.
    const int plotIndex = drag.vertex->plot;
    drag.vertex.reset();
    drag.raw.reset();
    drag.snapped.reset();
    // The stored area, and the allocation figures that follow it, take the new shape.
    refreshDraggedSubPlotAreas(workspace, std::vector<int>{plotIndex});
}

bool PartitionTool::showsPrecisionLoupe(const FreeformWorkspace& workspace) const {
    // The cast is there because the record is fetched through a non-const workspace; it is only
    // read. Label drags show no loupe, as they leave `vertex` empty.
    return cornerDragOf(const_cast<FreeformWorkspace&>(workspace)).vertex.has_value();
}

// --- "partition-split" ---

std::string PartitionSplitTool::id(const FreeformWorkspace&) const {
    return kDirectSplitTool;
}

std::set<FreeformWorkflow> PartitionSplitTool::allowedPhases(const FreeformWorkspace&) const {
    return {P::partition};
}

void PartitionSplitTool::attach(FreeformWorkspace& workspace) {
    // Creates the cut state that the other handlers work on; without it they return at once.
    startCut(workspace);
    // The line's end handles stand past the plot's edge; the view keeps them in reach.
    workspace.setReachSource([target = &workspace](const FreeformWorkspace&) {
        std::vector<CanvasPoint> ends;
        const std::optional<CutState>& cut = cutStateOf(*target);
        // No ends are reported until a plot has been picked.
        if (cut && cut->target) {
            ends.push_back(CanvasPoint{cut->p1.x, cut->p1.y});
            ends.push_back(CanvasPoint{cut->p2.x, cut->p2.y});
        }
        return ends;
    });
}

// Undoes both halves of attach. Leaving the reach source in place would keep the view tied to a
// line that is gone.
void PartitionSplitTool::detach(FreeformWorkspace& workspace) {
    cutStateOf(workspace).reset();
    workspace.setReachSource({});
}

// Taps go through three stages: the first picks the plot, the second stores one end, the third
// sets the line. Then firstTap is empty again, so a further tap begins a new line on the same
// plot.
void PartitionSplitTool::onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    std::optional<CutState>& state = cutStateOf(workspace);
    if (!state) return;
    const PlanePoint p = toPlanePoint(pointer.planPoint);
    // A target that is no longer valid is forgotten at once, so the same tap can already pick
    // another.
    if (state->target && !cutTargetValid(workspace, *state->target)) state->target.reset();
    if (!state->target) {
        const auto target = cutTargetAt(workspace, p);
        if (!target) {
            workspace.showToast(cut::cutToolText("cut.pickOutside"));
            return;
        }
        hapticFeedback();
        setCutTarget(workspace, *state, *target);
    } else if (!state->firstTap) {
        state->firstTap = p;
    } else {
        const PlanePoint first = *state->firstTap;
        // Plan distance times zoom is the distance in pixels. A second tap too close to the first
        // is ignored and the first is kept, so a double tap does not make a tiny line.
        if (planeDistance(first, p) * safeZoom(pointer.zoom) < kCutTapMinimum) return;
        hapticFeedback();
        // The first tap was stored as it came; both ends are snapped only now that the line is
        // complete.
        state->p1 = cutPointSnap(workspace, *state, first, pointer);
        state->p2 = cutPointSnap(workspace, *state, p, pointer);
        state->firstTap.reset();
        state->snapHint.reset();
    }
    workspace.refreshSelection();
}

DragClaim PartitionSplitTool::onDragStart(FreeformWorkspace& workspace,
                                          const CanvasPointerEvent& pointer) {
    std::optional<CutState>& state = cutStateOf(workspace);
    if (!state) return DragClaim::none;
    const PlanePoint press = toPlanePoint(pointer.pressPlanPoint);
    const double z = safeZoom(pointer.zoom);
    if (state->target && !cutTargetValid(workspace, *state->target)) state->target.reset();
    if (!state->target) {
        // A drag on a plot before one is picked picks it and draws a line at once.
        const auto target = cutTargetAt(workspace, press);
        if (!target) return DragClaim::none;
        hapticFeedback();
        if (!setCutTarget(workspace, *state, *target)) return DragClaim::none;
    } else {
        // A drag gives up a line half made by taps.
        state->firstTap.reset();
        const double r = (pointer.isTouch ? kCutHandleTouch : kCutHandleMouse) / z;
        // The handles are tested first, so a press on one adjusts the line instead of drawing a
        // new one over it.
        if (const auto handle = cutHandleAt(state->p1, state->p2, press, r)) {
            hapticFeedback();
            state->draggedHandle = handle;
            state->lastPointer = press;
            state->stepDrag.reset();
            workspace.refreshSelection();
            return DragClaim::claimed;
        }
        // In fine mode an existing line moves by its handles only; a press elsewhere must not
        // replace it.
        if (state->fineMode) return DragClaim::none;
        const std::vector<PlanePoint> outline = cutTargetOutline(workspace, *state->target);
        // A new line has to begin inside the picked plot.
        if (outline.size() < 3 || !pointInPolygon(outline, press)) return DragClaim::none;
    }
    // Kept so that onDragEnd can bring the old line back if the drag turns out too short.
    state->savedLine = std::pair{state->p1, state->p2};
    const PlanePoint s = cutPointSnap(workspace, *state, press, pointer);
    // Both ends begin at the press point, and the updates then pull only p2 along.
    state->p1 = s;
    state->p2 = s;
    state->draggedHandle = 3;
    state->lastPointer = press;
    workspace.refreshSelection();
    return DragClaim::claimed;
}

void PartitionSplitTool::onDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    std::optional<CutState>& state = cutStateOf(workspace);
    if (!state || !state->draggedHandle) return;
    // Handle 0 is the end p1, 1 is p2, 2 moves the whole line and 3 stands for a new line being
    // drawn.
    const int handle = *state->draggedHandle;
    const PlanePoint p = toPlanePoint(pointer.planPoint);
    const PlanePoint last = state->lastPointer.value_or(p);
    // A new line follows the pointer freely even in fine mode, because it has no length yet to
    // take a normal from.
    if (!state->fineMode || handle == 3) {
        if (handle == 0) {
            state->p1 = cutPointSnap(workspace, *state, p, pointer);
        } else if (handle == 1 || handle == 3) {
            state->p2 = cutPointSnap(workspace, *state, p, pointer);
        } else {
            // The whole line shifts by the pointer's move since the last update and is not
            // snapped, which keeps its length and direction.
            const PlanePoint d{p.x - last.x, p.y - last.y};
            state->p1 = state->p1 + d;
            state->p2 = state->p2 + d;
        }
    } else {
        // Whole one-inch steps along the line's normal, counted from where the drag began; a
        // line of no length has no normal and does not step.
        if (!state->stepDrag) {
            if (const auto normal = lineUnitNormal(state->p1, state->p2)) {
                state->stepDrag =
                    CutStepDrag{state->p1, state->p2, StepDrag(QPointF(normal->x, normal->y), 1)};
            }
        }
        if (state->stepDrag) {
            CutStepDrag& step = *state->stepDrag;
            // Feedback is given only when the pointer has gone far enough for a step, not on every
            // update.
            if (step.steps.advance(QPointF(p.x - last.x, p.y - last.y), safeZoom(pointer.zoom)) !=
                0)
                tapFeedback();
            const QPointF offset = step.steps.offset();
            const PlanePoint shift{offset.x(), offset.y()};
            // Positions are the starting ends plus the total offset, so no rounding builds up.
            // Handle 0 or 1 shifts one end and turns the line; handle 2 shifts both and keeps it
            // parallel.
            if (handle == 0 || handle == 2) state->p1 = step.startP1 + shift;
            if (handle == 1 || handle == 2) state->p2 = step.startP2 + shift;
        }
    }
    state->lastPointer = p;
    workspace.refreshSelection();
}

void PartitionSplitTool::onDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    std::optional<CutState>& state = cutStateOf(workspace);
    if (!state) return;
    // A drawn line shorter than the minimum in screen pixels counts as a slip, and the line from
    // before the drag returns. Drags of an existing handle are not tested, so they may make the
    // line short.
    if (state->draggedHandle == 3 && state->savedLine &&
        planeDistance(state->p1, state->p2) * safeZoom(pointer.zoom) < kCutDragMinimum) {
        std::tie(state->p1, state->p2) = *state->savedLine;
    }
    // Everything that belongs to one drag is cleared here; the target and the line itself remain
    // for the next one.
    state->draggedHandle.reset();
    state->lastPointer.reset();
    state->stepDrag.reset();
    state->snapHint.reset();
    state->savedLine.reset();
    workspace.refreshSelection();
}

bool PartitionSplitTool::showsPrecisionLoupe(const FreeformWorkspace& workspace) const {
    const auto& state = cutStateOf(const_cast<FreeformWorkspace&>(workspace));
    // The loupe helps to place an end, so it stays off while the whole line is moved.
    return state && state->draggedHandle && *state->draggedHandle != 2;
}

// --- "partition-area-fix" ---

std::string PartitionAreaFixTool::id(const FreeformWorkspace&) const {
    return "partition-area-fix";
}

std::set<FreeformWorkflow> PartitionAreaFixTool::allowedPhases(const FreeformWorkspace&) const {
    return {P::partition};
}

void PartitionAreaFixTool::detach(FreeformWorkspace& workspace) {
    // The chosen sides last only as long as the tool is active.
    areaFixPickOf(workspace).reset();
}

void PartitionAreaFixTool::onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    std::optional<AreaFixPick>& pick = areaFixPickOf(workspace);
    if (!pick) return;
    const auto cache = workspaceGeometryCache(workspace);
    if (pick->plotIndex < 0 || pick->plotIndex >= static_cast<int>(cache->subPlots.size())) return;
    // The result replaces the stored pick; for a tap that misses the sides it is the same pick
    // again.
    pick = pickAreaFixSide(*pick, toPlanePoint(pointer.planPoint),
                           cache->subPlots[static_cast<std::size_t>(pick->plotIndex)].points,
                           pointer.zoom);
    workspace.refreshSelection();
}

// --- label drags ---

CanvasHitHandler subPlotLabelDragHandler() {
    CanvasHitHandler handler;
    handler.id = "subplot-label-drag";
    // After free texts (60), which lie over the plots; before the road pick (52).
    handler.priority = 56;
    handler.dragTool = std::string(kPartitionTool);
    handler.isActive = [](const FreeformWorkspace& workspace) {
        if (workspace.phase() != P::partition || workspace.settings().textsLocked) return false;
        const CanvasTool* tool = workspace.activeTool();
        // With no tool active, or with the selection tool, a label can be dragged directly; any
        // other tool keeps its own drags.
        return !tool || tool->id(workspace) == kPartitionTool;
    };
    handler.claimDrag = [](FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
        const PlanePoint press = toPlanePoint(pointer.pressPlanPoint);
        const double z = safeZoom(pointer.zoom);
        const int label = subPlotLabelAt(workspace, press,
                                         (pointer.isTouch ? kLabelGrabTouch : kLabelGrabMouse) / z);
        if (label < 0) return DragClaim::none;
        // A corner under a mouse keeps its own drag where the selection tool moves corners.
        const CanvasTool* active = workspace.activeTool();
        if (active && !pointer.isTouch && subPlotVertexAt(workspace, press, kVertexPickMouse / z))
            return DragClaim::none;
        CanvasTool* tool = workspace.toolFor(std::string(kPartitionTool));
        if (!tool) return DragClaim::none;
        // The selection tool moves the label of the plot set for a label move; the drag's end
        // clears it again.
        std::optional<int>& labelMove = partitionGroupStateOf(workspace).labelMovePlot;
        // Remembered so that a refused drag leaves an earlier armed label move as it was.
        const std::optional<int> before = labelMove;
        labelMove = label;
        // With the label armed, onDragStart runs the same hit test with the same reach and takes
        // its label branch, including the undo step.
        const DragClaim claim = tool->onDragStart(workspace, pointer);
        if (claim != DragClaim::claimed) labelMove = before;
        return claim;
    };
    return handler;
}

// --- installation ---

void installPartitionTools(const CommandGroupList& groups, PartitionToolHooks hooks) {
    auto wrap = [&](const char* id, std::shared_ptr<CanvasTool> tool) {
        // The tool goes inside the feature tool already registered under that id; an id without
        // one is passed over.
        if (const auto feature = featureToolOf(groups, id)) feature->spec().inner = std::move(tool);
    };
    wrap(kAutoPickTool, std::make_shared<PartitionAutoPickTool>());
    // The hooks are moved here, so this tool is their only holder and `hooks` must not be used
    // further down.
    wrap(kPartitionTool, std::make_shared<PartitionTool>(std::move(hooks)));
    wrap(kDirectSplitTool, std::make_shared<PartitionSplitTool>());
    wrap("partition-area-fix", std::make_shared<PartitionAreaFixTool>());

    if (const auto split = featureToolOf(groups, kDirectSplitTool)) {
        // This bar belongs to the split tool, while the one added to the group below is shown by
        // its own test, directSplitLive.
        split->spec().bottomPanel = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
            return new CutBar(workspace, parent);
        };
    }
    if (const auto group = featureGroupNamed(groups, "partition")) {
        group->addLayer(cutPreviewLayer());
        // With texts unlocked, a plot's name and area label moves by a drag on it.
        group->addHitHandler(subPlotLabelDragHandler());
        WorkspacePanel bar;
        bar.slot = PanelSlot::top;
        bar.order = 66;
        bar.visible = directSplitLive;
        bar.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
            return new SplitBar(workspace, parent);
        };
        group->addPanel(std::move(bar));
    }
}

}  // namespace quillmark::freeform
