/*
 * Tests outlines against a drawn lasso or fence, finds a selected corner near the pointer and
 * deletes the active one. The membership test rests on two primitives, segment intersection by
 * turn signs and even-odd containment, and reads nothing but its arguments. The corner functions
 * work on the editor state: the pick returns an item and vertex pair, while the deletion reads
 * such a pair from activeVertex, checks it, records an undo step and then removes the point.
 * Drafts go through the same point removal as finished items.
 */
#include "primer_measure/canvas/measure_area_selection.h"

#include <algorithm>
#include <cmath>

#include "primer_measure/canvas/measure_canvas_gesture.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "primer_measure/taps/measure_tap_context.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

// Twice the signed area of triangle o, a, b, so the sign tells on which side of the line oa the
// point b lies. With o (0,0), a (1,0) and b (0,1) the result is 1; with a and b swapped it is -1.
double cross(MeasurePoint o, MeasurePoint a, MeasurePoint b) {
    return (a.first - o.first) * (b.second - o.second) -
           (a.second - o.second) * (b.first - o.first);
}

int orientation(MeasurePoint o, MeasurePoint a, MeasurePoint b) {
    // The comparison with zero has no tolerance, so only exactly collinear points give 0 and reach
    // the box tests of segmentsIntersect.
    const double c = cross(o, a, b);
    if (c > 0) return 1;
    if (c < 0) return -1;
    return 0;
}

// `q` lies within the bounding box of segment pr (used for collinear points).
bool withinBox(MeasurePoint p, MeasurePoint q, MeasurePoint r) {
    return q.first <= std::max(p.first, r.first) && q.first >= std::min(p.first, r.first) &&
           q.second <= std::max(p.second, r.second) && q.second >= std::min(p.second, r.second);
}

std::vector<std::pair<MeasurePoint, MeasurePoint>> segmentsOf(const std::vector<MeasurePoint>& pts,
                                                              bool closed) {
    // n segments when closed (the last point joins the first), n - 1 when open.
    std::vector<std::pair<MeasurePoint, MeasurePoint>> out;
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge value on an empty
    // list.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) out.emplace_back(pts[i], pts[i + 1]);
    if (closed && !pts.empty()) out.emplace_back(pts.back(), pts.front());
    return out;
}

bool excludedFromCornerPick(const MeasureItem& item) {
    static const char* const kinds[] = {"circle", "dimension", "text", "marker", "symbol"};
    for (const char* kind : kinds) {
        if (item.kind == kind) return true;
    }
    if (!isVisible(item)) return true;
    // A tableGroup that is present but null counts as no group, so such an item can still be
    // picked.
    auto it = item.data.find("tableGroup");
    return it != item.data.end() && !it->is_null();
}

}  // namespace

bool segmentsIntersect(MeasurePoint p, MeasurePoint q, MeasurePoint r, MeasurePoint s) {
    const int o1 = orientation(p, q, r);
    const int o2 = orientation(p, q, s);
    const int o3 = orientation(r, s, p);
    const int o4 = orientation(r, s, q);
    // Each segment separates the ends of the other. A zero turn differs from 1 and -1, so
    // (0,0)-(4,0) against (2,0)-(2,3), with turns 0, 1 and 1, -1, already returns here although it
    // only touches.
    if (o1 != o2 && o3 != o4) return true;
    // The box tests settle collinear segments, whose four turns are all zero. (0,0)-(4,0) meets
    // (2,0)-(6,0) because (2,0) lies in the first box; against (5,0)-(6,0) no end lies in the
    // other box and the result is false.
    if (o1 == 0 && withinBox(p, r, q)) return true;
    if (o2 == 0 && withinBox(p, s, q)) return true;
    if (o3 == 0 && withinBox(r, p, s)) return true;
    if (o4 == 0 && withinBox(r, q, s)) return true;
    return false;
}

bool polylinesCross(const std::vector<MeasurePoint>& a, bool aClosed,
                    const std::vector<MeasurePoint>& b, bool bClosed) {
    const auto segA = segmentsOf(a, aClosed);
    const auto segB = segmentsOf(b, bClosed);
    for (const auto& [p, q] : segA) {
        for (const auto& [r, s] : segB) {
            if (segmentsIntersect(p, q, r, s)) return true;
        }
    }
    return false;
}

bool pointInPolygonEvenOdd(MeasurePoint p, const std::vector<MeasurePoint>& polygon) {
    if (polygon.size() < 3) return false;
    bool inside = false;
    // j trails i by one and starts at the last point, which brings in the closing edge without the
    // first point being repeated.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const auto& [xi, yi] = polygon[i];
        const auto& [xj, yj] = polygon[j];
        // Counts the edges crossed by a ray towards greater x. An edge with both ends on the same
        // side is skipped, horizontal ones included, so yj - yi is not zero in the division. In
        // the square (0,0), (4,0), (4,4), (0,4) the point (1,1) crosses only the edge at x = 4 and
        // is inside.
        if ((yi > p.second) != (yj > p.second) &&
            p.first < (xj - xi) * (p.second - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside;
}

bool lassoMemberTest(const AreaSelectionPath& path, const std::vector<MeasurePoint>& outline,
                     bool isArea) {
    if (outline.empty() || path.points.empty()) return false;
    if (path.fence) {
        // A single point against the degenerate segment from the point to itself.
        if (outline.size() == 1) {
            // Both turns towards the doubled point are equal, so only the box tests can answer:
            // the point has to lie on the fence itself.
            return polylinesCross(path.points, false, {outline[0], outline[0]}, false);
        }
        if (polylinesCross(outline, isArea, path.points, false)) return true;
        if (!isArea) return false;
        // No side was met, so the fence can still belong only by running within the area.
        return std::any_of(path.points.begin(), path.points.end(),
                           [&](MeasurePoint p) { return pointInPolygonEvenOdd(p, outline); });
    }
    if (!path.crossing) {
        return std::all_of(outline.begin(), outline.end(),
                           [&](MeasurePoint p) { return pointInPolygonEvenOdd(p, path.points); });
    }
    if (std::any_of(outline.begin(), outline.end(),
                    [&](MeasurePoint p) { return pointInPolygonEvenOdd(p, path.points); })) {
        return true;
    }
    if (outline.size() >= 2 && polylinesCross(outline, isArea, path.points, true)) return true;
    // With no outline point in the lasso and no sides meeting, the area either surrounds the lasso
    // or lies apart from it, so one lasso point decides.
    return isArea && pointInPolygonEvenOdd(path.points.front(), outline);
}

std::optional<std::pair<std::size_t, std::size_t>> nearestSelectedVertex(
    const MeasureEditorState& state, MeasurePoint p) {
    double radius = screenToDrawing(state, 18.0);
    std::optional<std::pair<std::size_t, std::size_t>> best;
    const auto& items = state.editor().document.items;
    for (std::size_t index : state.itemSelection()) {
        // A selected index beyond the item list is skipped.
        if (index >= items.size()) continue;
        const MeasureItem& item = items[index];
        if (excludedFromCornerPick(item)) continue;
        for (std::size_t v = 0; v < item.points.size(); ++v) {
            const double d =
                std::hypot(item.points[v].first - p.first, item.points[v].second - p.second);
            // The radius shrinks to each better match, and the strict comparison keeps the first
            // of two equally near corners.
            if (d < radius) {
                radius = d;
                best = std::make_pair(index, v);
            }
        }
    }
    return best;
}

std::size_t minimumItemPoints(const std::string& kind) {
    return kind == "plot" || kind == "circle" ? 3 : 2;
}

void removeVertexAt(MeasureEditorState& state, int item, std::size_t vertex) {
    MeasureDocument& document = state.editor().document;
    if (item == kPlotDraftItem || item == kLineDraftItem) {
        // The draft is edited as a line over its points with its bulge map as the side data, so
        // that its side bulges follow the removal.
        const bool plotDraft = item == kPlotDraftItem;
        auto& points = plotDraft ? document.currentPoints : document.nativeLineDraft;
        auto& bulges = plotDraft ? document.nativeDraftBulge : document.nativeLineDraftBulge;
        MeasureItem draft{"line", points, Json::object()};
        // An empty bulge map is not attached; after the removal a missing edgeBulge is read back
        // as an empty object, so the draft's map is an object either way.
        if (bulges.is_object() && !bulges.empty()) draft.data["edgeBulge"] = bulges;
        removeItemPoint(draft, vertex);
        points = std::move(draft.points);
        auto kept = draft.data.find("edgeBulge");
        bulges = kept == draft.data.end() ? Json::object() : *kept;
        return;
    }
    if (item < 0 || static_cast<std::size_t>(item) >= document.items.size()) return;
    removeItemPoint(document.items[static_cast<std::size_t>(item)], vertex);
}

void deleteActiveVertex(MeasureEditorState& state, MeasureCanvasGesture& gesture) {
    if (!state.activeVertex) return;
    const int item = signedItemIndex(state.activeVertex->first);
    const std::size_t vertex = state.activeVertex->second;
    MeasureDocument& document = state.editor().document;
    const std::vector<MeasurePoint>* points = nullptr;
    if (item == kPlotDraftItem) {
        points = &document.currentPoints;
    } else if (item == kLineDraftItem) {
        points = &document.nativeLineDraft;
    } else if (item >= 0 && static_cast<std::size_t>(item) < document.items.size()) {
        points = &document.items[static_cast<std::size_t>(item)].points;
    }
    if (points == nullptr || vertex >= points->size()) return;
    if (item >= 0) {
        const MeasureItem& target = document.items[static_cast<std::size_t>(item)];
        // Checked before the removal: a plot of 3 points is refused here, while one of 4 may go
        // down to 3.
        if (target.points.size() <= minimumItemPoints(target.kind)) {
            state.toast(QString::fromUtf8(kCornerDeleteRefused), false);
            return;
        }
    }
    // Pushed after the checks and before the removal, so a refused or outdated corner leaves no
    // undo step.
    pushMeasureUndo(state, kCornerDeleteLabel);
    removeVertexAt(state, item, vertex);
    state.activeVertex.reset();
    gesture.pinDragging = false;
    state.update();
    state.scheduleAutosave();
}

}  // namespace quillmark::primer
