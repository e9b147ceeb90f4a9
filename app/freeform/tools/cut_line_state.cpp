/*
 * Runs the open cut of a workspace: it picks the plot, places, snaps and moves the line, works out
 * the two parts and stores them. The cut is one optional CutState attached to the workspace;
 * startCut fills it, and cancelCut or a successful confirmCut empties it. cutPreviewFor turns that
 * state into parts with preview ids and caches them for painting, fine stepping and confirming.
 * confirmCut then repeats the split with ids from the workspace and applies the result. A target
 * is an index into the sub-plot list, or -1 for the main plot, which is valid only while no
 * sub-plot can be cut.
 */
#include "freeform/tools/cut_line_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>

#include "freeform/canvas/view_transform.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/pick_tolerance.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/auto_division_run.h"
#include "freeform/roads/road_results.h"
#include "freeform/tools/cut_line_texts.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "shell/frame/step_drag.h"

// The canvas centroid helper lives with the measurement prompts.
#include "freeform/canvas/measurement_prompt_layer.h"
#include "freeform/canvas/tool_zoom.h"

namespace quillmark::freeform {

using geometry::plainHypot;
using geometry::SegmentProjection;

namespace {

constexpr const char* kCutPreviewAttachment = "freeform-cut-preview";
constexpr const char* kPartitionTool = "partition";
// The main outline is snapped to as samples every 2 degrees along its curved sides.
constexpr double kSnapOutlineStep = std::numbers::pi / 90;

// The last preview of a workspace with what it was computed for. Kept per workspace so that two
// open projects at the same revision never see each other's parts.
struct CutPreviewCache {
    // Revision, target and both line points form the key of the cache. An entry counts only once
    // the preview pointer is set, so these starting values are never matched.
    std::int64_t revision = -1;
    int target = 0;
    PlanePoint p1;
    PlanePoint p2;
    std::shared_ptr<const CutPreview> preview;
};

// The shared test for what the split tool may aim at: roads are left out, and fewer than three
// corners enclose no area.
bool cuttable(const SubPlot& plot) {
    return !plot.isRoad && plot.points.size() >= 3;
}

PlanePoint midpoint(PlanePoint a, PlanePoint b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// +1, or -1 when part ক's centroid lies on the positive side of the line's normal: a positive
// step always moves the line away from part ক.
double cutFineSign(FreeformWorkspace& workspace, const CutState& state) {
    const auto normal = lineUnitNormal(state.p1, state.p2);
    // Without a normal or without parts there is no side to tell, and steps then follow the normal
    // as it is.
    if (!normal) return 1;
    const auto preview = cutPreviewFor(workspace, state);
    if (!preview || !preview->hasParts()) return 1;
    const auto cache = workspaceGeometryCache(workspace);
    const SubPlot& partA = *preview->partA();
    std::vector<PlanePoint> outline = subPlotOutline(cache->geometry, partA);
    if (outline.size() <= 2) outline = partA.points;
    const PlanePoint c = polygonCentroid(outline);
    // Any point of the line serves as the origin here. With the line on y = 0, the normal (0, 1)
    // and part A's centroid at y = 5, the product is 5 and the sign -1, so a positive step moves
    // the line towards negative y and part A grows.
    return dot({c.x - state.p1.x, c.y - state.p1.y}, *normal) > 0 ? -1 : 1;
}

}  // namespace

// Falls back to the tool's own text while there is no part or its label is empty, so captions have
// a name in either case.
std::string CutPreview::partName(bool first) const {
    if (const SubPlot* part = first ? partA() : partB(); part && !part->label.empty())
        return part->label;
    return cut::cutToolText(first ? "cut.partA" : "cut.partB");
}

// Returns the slot itself, so callers open, change and close the cut through the reference. An
// empty slot means that no cut is open.
std::optional<CutState>& cutStateOf(FreeformWorkspace& workspace) {
    return workspace.attachment<std::optional<CutState>>(kCutLineAttachment);
}

bool hasCuttableSubPlot(const GeometryCache& cache) {
    return std::any_of(cache.subPlots.begin(), cache.subPlots.end(), cuttable);
}

std::vector<PlanePoint> cutTargetOutline(FreeformWorkspace& workspace, int index) {
    const auto cache = workspaceGeometryCache(workspace);
    const int n = static_cast<int>(cache->subPlots.size());
    auto outlineOf = [&](const SubPlot& plot) {
        return plotOutline(cache->geometry, plot.points, plot.internalCurves,
                           plot.straightCurveEdgeIndexes);
    };
    // An index within the list is taken as it stands, without asking whether that sub-plot can be
    // cut; cutTargetValid makes that check.
    if (index >= 0 && index < n) return outlineOf(cache->subPlots[static_cast<std::size_t>(index)]);
    // Only -1 asks for the main plot directly. Another index outside the list gives the first
    // sub-plot that can be cut, and the main outline if there is none.
    if (index != -1) {
        for (const SubPlot& plot : cache->subPlots) {
            if (cuttable(plot)) return outlineOf(plot);
        }
    }
    return mainCutOutline(cache->geometry);
}

bool setCutTarget(FreeformWorkspace& workspace, CutState& state, int index) {
    const std::vector<PlanePoint> outline = cutTargetOutline(workspace, index);
    // Fails before anything is changed, so the former target and line remain.
    if (outline.size() < 3) return false;
    state.target = index;
    std::tie(state.p1, state.p2) = defaultCutLine(outline);
    // A pending tap and the fine anchor belong to the former line and would be wrong for the new
    // one.
    state.firstTap.reset();
    state.fineMode = false;
    state.fineAnchor.reset();
    // For the main plot the active sub-plot stays as it was.
    if (index >= 0) workspace.setActiveSubPlotIdx(index);
    return true;
}

void startCut(FreeformWorkspace& workspace) {
    std::optional<CutState>& slot = cutStateOf(workspace);
    // Drops whatever an earlier cut left behind before a target is chosen.
    slot = CutState{};
    const auto cache = workspaceGeometryCache(workspace);
    if (hasCuttableSubPlot(*cache)) {
        const int active = workspace.activeSubPlotIdx();
        // When the active sub-plot cannot be cut but another can, the target stays empty until one
        // is picked.
        if (active >= 0 && active < static_cast<int>(cache->subPlots.size()) &&
            cuttable(cache->subPlots[static_cast<std::size_t>(active)])) {
            setCutTarget(workspace, *slot, active);
        }
    } else {
        setCutTarget(workspace, *slot, -1);
    }
}

bool cutTargetValid(FreeformWorkspace& workspace, int target) {
    const auto cache = workspaceGeometryCache(workspace);
    // Once there are sub-plots to cut, the main plot is no target: cutting it then would disregard
    // the division already made.
    if (target == -1) return !hasCuttableSubPlot(*cache);
    return target >= 0 && target < static_cast<int>(cache->subPlots.size()) &&
           cuttable(cache->subPlots[static_cast<std::size_t>(target)]);
}

std::shared_ptr<const CutPreview> cutPreviewFor(FreeformWorkspace& workspace,
                                                const CutState& state) {
    // A target the document no longer has as it was (an undo while the cut is open) gives no
    // preview: cutting it would replace sub-plots that are not the one aimed at.
    if (!state.target || !cutTargetValid(workspace, *state.target)) return nullptr;
    CutPreviewCache& cache = workspace.attachment<CutPreviewCache>(kCutPreviewAttachment);
    // The coordinates are compared exactly, so the smallest move of the line computes a new
    // preview, and so does a new document revision.
    if (cache.preview && cache.revision == workspace.revision() && cache.target == *state.target &&
        cache.p1 == state.p1 && cache.p2 == state.p2) {
        return cache.preview;
    }
    auto preview = std::make_shared<CutPreview>();
    preview->target = *state.target;
    preview->outline = cutTargetOutline(workspace, *state.target);
    preview->chord = findCutChord(preview->outline, state.p1, state.p2);
    // A line that misses the plot leaves the result empty, but the preview is still returned with
    // its outline, which the layer draws dashed.
    if (preview->chord) {
        const auto geometry = workspaceGeometryCache(workspace);
        preview->result = splitPlotByCut(
            previewIdGenerator(), geometry->geometry, preview->chord->start, preview->chord->end,
            workspace.settings().subPlotAreaUnit, geometry->subPlots, *state.target);
    }
    // Stored even when the split failed, so repainting a line that gives no parts does not repeat
    // the work.
    cache = {workspace.revision(), *state.target, state.p1, state.p2, preview};
    return preview;
}

// Gives 0 to 2. A fraction of 0 means that the cut ends at a corner, which divides no side.
int cutSidesDivided(const CutPreview& preview) {
    if (!preview.chord) return 0;
    int n = 0;
    for (const OutlinePoint* p : {&preview.chord->start, &preview.chord->end}) {
        if (p->fraction > 1e-9) ++n;
    }
    return n;
}

// The active sub-plot comes first, then the rest from last to first, so later ones win where plots
// overlap. Four plots with 1 active give 1, 3, 2, 0; with no valid active index it is 3, 2, 1, 0.
std::vector<int> subPlotSearchOrder(FreeformWorkspace& workspace, const GeometryCache& cache) {
    const int n = static_cast<int>(cache.subPlots.size());
    std::vector<int> order;
    const int active = workspace.activeSubPlotIdx();
    const bool valid = active >= 0 && active < n;
    if (valid) order.push_back(active);
    for (int i = n - 1; i >= 0; --i) {
        if (!valid || i != active) order.push_back(i);
    }
    return order;
}

// Here -1 means that nothing was hit, unlike in a target, where it stands for the main plot.
int subPlotAt(FreeformWorkspace& workspace, PlanePoint p) {
    const auto cache = workspaceGeometryCache(workspace);
    for (const int i : subPlotSearchOrder(workspace, *cache)) {
        if (!cuttable(cache->subPlots[static_cast<std::size_t>(i)])) continue;
        if (pointInPolygon(subPlotOutline(*cache, i), p)) return i;
    }
    return -1;
}

std::optional<int> cutTargetAt(FreeformWorkspace& workspace, PlanePoint p) {
    const auto cache = workspaceGeometryCache(workspace);
    if (hasCuttableSubPlot(*cache)) {
        const int index = subPlotAt(workspace, p);
        // The -1 of a miss must not be passed on, since the caller would read it as the main plot.
        if (index >= 0) return index;
        return std::nullopt;
    }
    const std::vector<PlanePoint> outline = mainCutOutline(cache->geometry);
    if (outline.size() >= 3 && pointInPolygon(outline, p)) return -1;
    return std::nullopt;
}

// The radius is in plan units, like p. Roads are skipped, and nothing within the radius gives no
// answer.
std::optional<SubPlotVertexHit> subPlotVertexAt(FreeformWorkspace& workspace, PlanePoint p,
                                                double radius) {
    const auto cache = workspaceGeometryCache(workspace);
    const int active = workspace.activeSubPlotIdx();
    std::optional<SubPlotVertexHit> answer;
    double best = radius;
    for (const int i : subPlotSearchOrder(workspace, *cache)) {
        const SubPlot& plot = cache->subPlots[static_cast<std::size_t>(i)];
        if (plot.isRoad) continue;
        // Neighbouring plots often share a corner. If it lies at distance 1 in both, the plot
        // searched later would need 1 - 1e-9 or less, so the plot found first keeps it.
        const double bias = i == active ? 0 : 1e-9;
        for (std::size_t v = 0; v < plot.points.size(); ++v) {
            const double d = plainHypot(plot.points[v].x - p.x, plot.points[v].y - p.y);
            if (d <= best - bias) {
                best = d;
                answer = SubPlotVertexHit{i, static_cast<int>(v)};
            }
        }
        // A corner of the active sub-plot within the radius ends the search, even if another plot
        // has a nearer one: at a radius of 2, its corner at 1.5 wins over a foreign one at 0.5.
        if (answer && answer->plot == active) return answer;
    }
    return answer;
}

// Gives the point to snap to in plan coordinates, or none when the magnet is off or nothing is in
// reach. The sub-plot with index skip is left out, and the workspace's zoom serves when none is
// passed.
std::optional<PlanePoint> partitionMagnetSnap(FreeformWorkspace& workspace, PlanePoint p,
                                              bool touch, std::optional<int> skip,
                                              std::optional<double> zoom) {
    const auto& settings = workspace.settings();
    if (!settings.partMagnetEnabled) return std::nullopt;
    const double z = safeZoom(zoom.value_or(workspace.zoom()));
    const double tolerance = pickTolerance(touch, settings.magnetLevel);
    const auto cache = workspaceGeometryCache(workspace);
    const int n = static_cast<int>(cache->subPlots.size());
    auto usable = [&](int i) {
        return !cache->subPlots[static_cast<std::size_t>(i)].isRoad && (!skip || *skip != i);
    };

    // Corners first: the solved boundary's and those of every sub-plot that is not a road.
    const std::vector<PlanePoint>& solved = cache->geometry.exactPoints;
    std::vector<PlanePoint> corners = solved;
    for (int i = 0; i < n; ++i) {
        if (!usable(i)) continue;
        const auto& points = cache->subPlots[static_cast<std::size_t>(i)].points;
        corners.insert(corners.end(), points.begin(), points.end());
    }
    std::optional<PlanePoint> snapped;
    // Reaches are set in screen pixels and divided by the zoom to give plan units. A tolerance of
    // 60 gives 0.35 * 60 = 21 pixels, or 7 plan units at zoom 3; a tolerance of 30 gives 10.5, so
    // the minimum of 14 applies.
    double best = std::max(14 / z, 0.35 * tolerance / z);
    for (const PlanePoint& c : corners) {
        const double d = plainHypot(c.x - p.x, c.y - p.y);
        // The first candidate within reach, then only a strictly nearer one.
        if (d < best || (!snapped && d <= best)) {
            best = d;
            snapped = c;
        }
    }
    // A corner in reach wins even if some side is nearer, so the point does not slide along a side
    // right beside its corner.
    if (snapped) return snapped;
    // Then the outlines themselves, curves followed: a foot inside a side, never at its end (the
    // ends are corners, which had their own, smaller reach).
    std::vector<std::vector<PlanePoint>> outlines;
    if (solved.size() > 2) outlines.push_back(cache->geometry.outline(solved, true, kSnapOutlineStep));
    for (int i = 0; i < n; ++i) {
        if (usable(i)) outlines.push_back(subPlotOutline(*cache, i));
    }
    // Starts afresh with the reach for sides: a tolerance of 60 gives 43.2 pixels.
    best = 0.72 * tolerance / z;
    for (const auto& outline : outlines) {
        if (outline.size() < 2) continue;
        for (const auto& [a, b] : polygonEdges(outline)) {
            const SegmentProjection hit = projectOntoSegment(p, a, b);
            if (!(hit.t > 0 && hit.t < 1)) continue;
            if (hit.distance < best || (!snapped && hit.distance <= best)) {
                best = hit.distance;
                snapped = hit.foot;
            }
        }
    }
    return snapped;
}

// Puts the handle 50 pixels from the corner, straight away from the plot's centroid, so it does
// not cover the corner itself. Indexes that no longer fit the document give the default point.
CanvasPoint vertexHandlePosition(FreeformWorkspace& workspace, const SubPlotVertexHit& vertex) {
    const auto cache = workspaceGeometryCache(workspace);
    if (vertex.plot < 0 || vertex.plot >= static_cast<int>(cache->subPlots.size())) return {};
    const SubPlot& plot = cache->subPlots[static_cast<std::size_t>(vertex.plot)];
    if (vertex.vertex < 0 || vertex.vertex >= static_cast<int>(plot.points.size())) return {};
    const PlanePoint corner = plot.points[static_cast<std::size_t>(vertex.vertex)];
    const PlanePoint centre = polygonCentroid(subPlotOutline(*cache, vertex.plot));
    const CanvasPoint v = workspaceToScreen(workspace, CanvasPoint{corner.x, corner.y});
    const CanvasPoint c = workspaceToScreen(workspace, CanvasPoint{centre.x, centre.y});
    double dx = v.x - c.x, dy = v.y - c.y;
    double length = std::hypot(dx, dy);
    // A corner that coincides with the centroid on screen gives no direction; a fixed diagonal
    // replaces it and avoids a division by zero.
    if (length < 0.000001) {
        dx = 1;
        dy = -1;
        length = std::hypot(dx, dy);
    }
    CanvasPoint h{v.x + 50 * dx / length, v.y + 50 * dy / length};
    const ViewportSize size = workspace.viewportSize();
    if (size.width > 0 && size.height > 0) {
        // Keeps the handle 31 pixels inside the viewport. The inner max holds the upper bound at
        // 31 or more, as std::clamp requires: a width of 50 would otherwise give 19, below the
        // lower bound.
        h.x = std::clamp(h.x, 31.0, std::max(31.0, size.width - 31));
        h.y = std::clamp(h.y, 31.0, std::max(31.0, size.height - 31));
    }
    return h;
}

PlanePoint cutPointSnap(FreeformWorkspace& workspace, CutState& state, PlanePoint p,
                        const CanvasPointerEvent& pointer) {
    // The hint is overwritten on each call, so it disappears as soon as nothing is in reach, and
    // the point then comes back unchanged.
    state.snapHint = partitionMagnetSnap(workspace, p, pointer.isTouch, {}, pointer.zoom);
    return state.snapHint.value_or(p);
}

// Turns the line a quarter turn about its middle and keeps its length. From (0, 0) and (10, 0),
// the middle is (5, 0) and the half vector (5, 0) becomes (0, 5), which gives (5, -5) and (5, 5).
void rotateCutLine(FreeformWorkspace& workspace) {
    std::optional<CutState>& state = cutStateOf(workspace);
    if (!state) return;
    const PlanePoint m = midpoint(state->p1, state->p2);
    const PlanePoint h{(state->p2.x - state->p1.x) / 2, (state->p2.y - state->p1.y) / 2};
    const PlanePoint turned{-h.y, h.x};
    state->p1 = {m.x - turned.x, m.y - turned.y};
    state->p2 = {m.x + turned.x, m.y + turned.y};
    // The offset is measured from the anchor, so the turned line becomes the new anchor and
    // counting starts again at 0.
    if (state->fineMode) state->fineAnchor = std::pair{state->p1, state->p2};
    workspace.refreshSelection();
}

// Keeps the target and the fine mode. An outline with fewer than three points leaves the line
// where it is.
void resetCutLine(FreeformWorkspace& workspace) {
    std::optional<CutState>& state = cutStateOf(workspace);
    if (!state || !state->target) return;
    const std::vector<PlanePoint> outline = cutTargetOutline(workspace, *state->target);
    if (outline.size() >= 3) std::tie(state->p1, state->p2) = defaultCutLine(outline);
    state->firstTap.reset();
    if (state->fineMode) state->fineAnchor = std::pair{state->p1, state->p2};
    workspace.refreshSelection();
}

void toggleCutFineMode(FreeformWorkspace& workspace) {
    std::optional<CutState>& state = cutStateOf(workspace);
    if (!state) return;
    hapticFeedback();
    state->fineMode = !state->fineMode;
    // The anchor is set just while fine mode is on; cutFineOffset gives 0 without it.
    if (state->fineMode) {
        state->fineAnchor = std::pair{state->p1, state->p2};
    } else {
        state->fineAnchor.reset();
    }
    workspace.refreshSelection();
}

void stepCutLine(FreeformWorkspace& workspace, int steps) {
    std::optional<CutState>& state = cutStateOf(workspace);
    if (!state) return;
    if (const auto normal = lineUnitNormal(state->p1, state->p2)) {
        // One step is an inch, a twelfth of a plan foot. Three steps with the sign -1 give -0.25
        // along the normal. Both points move by the same amount, so the line keeps its direction
        // and length, while the anchor stays for cutFineOffset.
        const double distance = steps * cutFineSign(workspace, *state) / 12;
        state->p1 = {state->p1.x + normal->x * distance, state->p1.y + normal->y * distance};
        state->p2 = {state->p2.x + normal->x * distance, state->p2.y + normal->y * distance};
    }
    // Every step is felt (and heard, with the click sounds on), like the inch steps of a drag.
    tapFeedback();
    workspace.refreshSelection();
}

int cutFineOffset(FreeformWorkspace& workspace) {
    std::optional<CutState>& state = cutStateOf(workspace);
    if (!state || !state->fineAnchor) return 0;
    const auto [a, b] = *state->fineAnchor;
    const auto normal = lineUnitNormal(a, b);
    if (!normal) return 0;
    const PlanePoint m = midpoint(state->p1, state->p2);
    // Only the distance across the anchor line counts, not a slide along it. With the anchor on y
    // = 0, the normal (0, 1) and the middle now at y = -0.25, this gives -3, and the sign -1 turns
    // it into the 3 steps that were made.
    const double inches = roundHalfUp(12 * dot({m.x - a.x, m.y - a.y}, *normal));
    return static_cast<int>(inches * cutFineSign(workspace, *state));
}

// The sub-plot list needs no undoing, because the parts of a preview are held in its cache and not
// in the list.
void cancelCut(FreeformWorkspace& workspace) {
    workspace.setToolMode(std::string(kPartitionTool));
    cutStateOf(workspace).reset();
    workspace.showToast(cut::cutToolText("cut.cancelled"));
}

// Returns true only after the split has been applied. On a failure the cut stays open with its
// line, so the user can move it and try again.
bool confirmCut(FreeformWorkspace& workspace) {
    std::optional<CutState>& state = cutStateOf(workspace);
    if (!state) return false;
    const auto preview = cutPreviewFor(workspace, *state);
    // Has to come before the general test below, which would answer the missing parts with the
    // message to draw inside the plot.
    if (preview && preview->chord && preview->result && !preview->result->ok &&
        preview->result->error == kCutTouchesCornerMessage) {
        // The line does cross the plot; the user must learn why it cannot be cut there.
        workspace.showError(preview->result->error);
        return false;
    }
    if (!preview || !preview->chord || !preview->hasParts()) {
        workspace.showError(cut::cutToolText("cut.drawInside"));
        return false;
    }
    const auto cache = workspaceGeometryCache(workspace);
    IdGenerator& ids = workspace.ids();
    // The preview's parts carry preview ids and cannot be stored, so the same chord is split again
    // with ids from the workspace.
    const CutResult result =
        splitPlotByCut([&ids](const std::string& prefix) { return newObjectId(ids, prefix); },
                       cache->geometry, preview->chord->start, preview->chord->end,
                       workspace.settings().subPlotAreaUnit, cache->subPlots, preview->target);
    if (!result.ok) {
        // The split's own error is shown if it gives one, otherwise the general message that no
        // two plots result.
        workspace.showError(result.error.empty() ? std::string(kCutNoPlotsMessage) : result.error);
        return false;
    }
    hapticFeedback();
    applySubPlots(workspace, result.plots, true);
    // The new pieces hold land less the roads over them, as every plot of a plan with roads does.
    cutRoadsFromNewPlots(workspace);
    // The index counts in the new list, so it may be set only after that list has been applied.
    workspace.setActiveSubPlotIdx(result.index);
    workspace.setToolMode(std::string(kPartitionTool));
    // Clearing the state ends the cut; the paint finds no state from then on and draws nothing.
    cutStateOf(workspace).reset();
    workspace.showSuccess(result.note);
    return true;
}

}  // namespace quillmark::freeform
