/*
 * Finds the items and CAD entities that a rectangle or a drawn path picks, and merges them into
 * the editor's selection. selectInRect and selectInPolygon each gather item indexes and CAD
 * handles and hand both lists to applyAreaSelection, which adds them or, in remove mode, takes
 * them away. Without crossing, a rectangle must hold the whole bounds; with it, a partial overlap
 * can be enough. Items are tested by their points and sides where they have them, CAD entities by
 * their bounds on the page.
 */
#include "primer_measure/clip/measure_area_pick.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/cad_drawing_model.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/canvas/measure_area_selection.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/taps/measure_tap_actions.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

// Left and top edges inside, right and bottom edges outside.
bool holds(const QRectF& r, double x, double y) {
    // For a rectangle from 0 to 10, a point at 0 is inside and one at 10 is not. `r` must be
    // normalized, or nothing lies inside.
    return r.left() <= x && x < r.right() && r.top() <= y && y < r.bottom();
}

// The sides of an item: consecutive points, and for plots the closing side.
std::vector<std::pair<MeasurePoint, MeasurePoint>> sidesOf(const MeasureItem& item) {
    std::vector<std::pair<MeasurePoint, MeasurePoint>> sides;
    const auto& pts = item.points;
    // Written as `i + 1 < size` because `size - 1` would wrap round to a huge number for an item
    // without points.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) sides.emplace_back(pts[i], pts[i + 1]);
    if (item.kind == "plot" && pts.size() >= 3) sides.emplace_back(pts.back(), pts.front());
    return sides;
}

// Selection order is kept; new indexes go to the end.
void addIndex(std::vector<std::size_t>& selection, std::size_t index) {
    if (std::find(selection.begin(), selection.end(), index) == selection.end()) {
        selection.push_back(index);
    }
}

}  // namespace

// Touching edges do not count: 0 to 10 and 10 to 20 are apart. A box without width still overlaps
// when it lies strictly inside the other. Both rectangles must be normalized.
bool rectsOverlap(const QRectF& a, const QRectF& b) {
    return a.right() > b.left() && b.right() > a.left() && a.bottom() > b.top() &&
           b.bottom() > a.top();
}

// Tests the box around the segment, edges included, not the segment itself: (2, 8) passes for (0,
// 0) to (10, 10). It decides whether a point lies on the segment only when the three points are
// already known to be in line.
bool pointInSegmentBox(MeasurePoint a, MeasurePoint b, MeasurePoint p) {
    return p.first >= std::min(a.first, b.first) && p.first <= std::max(a.first, b.first) &&
           p.second >= std::min(a.second, b.second) && p.second <= std::max(a.second, b.second);
}

bool itemInRect(const MeasureItem& item, const QRectF& given, bool crossing) {
    if (!isVisible(item)) return false;
    const std::optional<QRectF> bounds = itemBounds(item);
    if (!bounds) return false;
    // A rectangle dragged leftwards or upwards has a negative size, which the tests below cannot
    // handle. The direction is lost here, so `crossing` has to be given separately.
    const QRectF rect = given.normalized();
    if (!crossing) {
        // Both boxes are parallel to the axes, so two opposite corners inside mean that the whole
        // box is inside. Bounds that end exactly on the right or bottom edge are not.
        return holds(rect, bounds->left(), bounds->top()) &&
               holds(rect, bounds->right(), bounds->bottom());
    }
    // Rules out distant items cheaply before the tests of points and sides. Overlapping bounds
    // alone prove nothing for a slanted line, whose box is mostly empty.
    if (!rectsOverlap(*bounds, rect)) return false;
    for (const auto& [x, y] : item.points) {
        if (holds(rect, x, y)) return true;
    }
    const bool circle = item.kind == "circle";
    if (!circle) {
        const MeasurePoint tl{rect.left(), rect.top()}, tr{rect.right(), rect.top()};
        const MeasurePoint br{rect.right(), rect.bottom()}, bl{rect.left(), rect.bottom()};
        const std::pair<MeasurePoint, MeasurePoint> edges[] = {
            {tl, tr}, {tr, br}, {br, bl}, {bl, tl}};
        // Catches a side that passes through with both ends outside, such as (-5, 5) to (15, 5)
        // across a rectangle from 0 to 10.
        for (const auto& [a, b] : sidesOf(item)) {
            for (const auto& [c, d] : edges) {
                if (segmentsIntersect(a, b, c, d)) return true;
            }
        }
    }
    // Circles have no sides to test, so the overlap of the bounds found above decides.
    if (circle) return true;
    if (item.kind == "plot") {
        // No corner is inside and no side crosses the border, so the rectangle lies wholly within
        // the plot or wholly outside it. One of its points is enough to tell which.
        const QPointF c = rect.center();
        return pointInPolygonEvenOdd({c.x(), c.y()}, item.points);
    }
    return false;
}

// Gives the lasso test a chain of points for any kind of item. A circle becomes a polygon about
// the centre of its bounds; one without bounds gives an empty outline.
std::vector<MeasurePoint> selectionOutline(const MeasureItem& item) {
    if (item.kind != "circle") return item.points;
    const std::optional<QRectF> bounds = itemBounds(item);
    if (!bounds) return {};
    const QPointF c = bounds->center();
    const double r = bounds->width() / 2;
    std::vector<MeasurePoint> out;
    out.reserve(kCircleOutlinePoints);
    for (int k = 0; k < kCircleOutlinePoints; ++k) {
        // Steps of 11.25 degrees from the rightmost point, so 32 of them make a full turn.
        const double a = k * std::numbers::pi / 16;
        out.emplace_back(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return out;
}

// The handles come back in the order of the model space. `given` is in page coordinates and may
// have been dragged in any direction.
std::vector<std::string> cadHandlesInRect(const cad::CadDrawing& drawing, const QRectF& given,
                                          bool crossing) {
    const QRectF rect = given.normalized();
    std::vector<std::string> out;
    for (const cad::CadRecordRef& ref : drawing.modelSpace) {
        // Packed points are settled here by their position, which must be brought to the page
        // first because the rectangle is given there.
        if (const cad::CadPackedPoint* point = ref.packedPoint()) {
            const std::string key = cad::cadHandleKeyOf(ref);
            if (drawing.isDeleted(key) || drawing.isLayerHidden(drawing.layerNameOf(ref))) continue;
            // A point is inside or not, crossing or not.
            const cad::CadPoint p = drawing.toPage({point->x, point->y});
            if (holds(rect, p.x, p.y)) out.push_back(key);
            continue;
        }
        std::string key;
        std::optional<cad::CadRect> b;
        if (ref.packedHead()) {
            // A line, circle, arc, polyline or text: its bounds from its fields (it has no
            // "invisible").
            key = cad::cadHandleKeyOf(ref);
            b = drawing.entityPageBounds(ref);
        } else {
            const Json* record = ref.mapRecord();
            if (!record || !record->is_object()) continue;
            const auto handle = record->find("handle");
            // A record without a handle goes by the key "0".
            key = handle == record->end() ? "0" : cad::cadHandleKey(*handle);
            // The cheap reasons to skip a record come before its bounds are worked out.
            if (drawing.isDeleted(key)) continue;
            if (drawing.isLayerHidden(drawing.layerNameOf(*record))) continue;
            const auto invisible = record->find("invisible");
            // The type is checked first because reading a number from another JSON type throws.
            if (invisible != record->end() && invisible->is_number() &&
                invisible->get<double>() == 1) {
                continue;
            }
            b = drawing.entityPageBounds(*record);
        }
        // An entity without bounds cannot be placed, so neither mode takes it.
        if (!b) continue;
        bool taken;
        if (crossing) {
            // The strict overlap misses a flat box lying on the left or top edge. An upright line
            // at x = 0 from y = 2 to 8 fails it against a rectangle from 0 to 10, but its corner
            // (0, 2) passes the second test.
            taken = (b->left < rect.right() && b->right > rect.left() && b->top < rect.bottom() &&
                     b->bottom > rect.top()) ||
                    holds(rect, b->left, b->top);
        } else {
            taken = holds(rect, b->left, b->top) && holds(rect, b->right, b->bottom);
        }
        if (taken) out.push_back(key);
    }
    return out;
}

// Merges one pick into both selections, the items and the CAD handles. A chosen side or CAD text
// is given up first, in either mode.
void applyAreaSelection(MeasureEditorState& state, const std::vector<std::size_t>& items,
                        const std::vector<std::string>& handles) {
    state.selectedSide.reset();
    state.selectedCadText.reset();
    // The widening happens before the mode is looked at, so whatever it brings in is also taken
    // out again in remove mode.
    const std::set<std::size_t> widened =
        expandSelectionToGroups(state.editor().document, {items.begin(), items.end()});
    auto& selection = state.itemSelection();
    auto& cad = state.cadSelection;
    if (state.removeMode) {
        std::erase_if(selection, [&](std::size_t index) { return widened.count(index) > 0; });
        const std::set<std::string> gone(handles.begin(), handles.end());
        std::erase_if(cad, [&](const std::string& handle) { return gone.count(handle) > 0; });
    } else {
        // The set is sorted and free of duplicates, so new indexes follow the existing ones in
        // rising order.
        for (std::size_t index : widened) addIndex(selection, index);
        for (const std::string& handle : handles) {
            if (std::find(cad.begin(), cad.end(), handle) == cad.end()) cad.push_back(handle);
        }
    }
    // The "nothing found" text depends on what the pick matched, not on what changed: picking
    // something already selected still shows the normal status. That status is read after the
    // selection has been altered.
    state.setStatusHint(items.empty() && handles.empty() ? QString::fromUtf8(kAreaNothingFound)
                                                         : selectionStatusText(state));
    state.update();
}

void selectInRect(MeasureEditorState& state, const QRectF& rect, bool crossing) {
    const auto& items = state.editor().document.items;
    std::vector<std::size_t> matched;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (itemInRect(items[i], rect, crossing)) matched.push_back(i);
    }
    std::vector<std::string> handles;
    // The model is asked for only when the editor has a CAD drawing, and may still be none.
    if (state.editor().cadDrawing) {
        if (const auto model = measureCadModel(state)) {
            handles = cadHandlesInRect(*model, rect, crossing);
        }
    }
    // Called even with two empty lists, so that the hint can say that nothing was found.
    applyAreaSelection(state, matched, handles);
}

void selectInPolygon(MeasureEditorState& state, const std::vector<MeasurePoint>& path, bool fence,
                     bool crossing) {
    const AreaSelectionPath selection{path, fence, crossing};
    const auto& items = state.editor().document.items;
    std::vector<std::size_t> matched;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Hidden items are dropped here because the lasso test receives just an outline and cannot
        // know.
        if (!isVisible(items[i])) continue;
        const bool closed = items[i].kind == "plot" || items[i].kind == "circle";
        if (lassoMemberTest(selection, selectionOutline(items[i]), closed)) matched.push_back(i);
    }
    std::vector<std::string> handles;
    if (state.editor().cadDrawing) {
        if (const auto model = measureCadModel(state)) {
            constexpr double kFar = 1e9;
            const QRectF everywhere(QPointF(-kFar, -kFar), QPointF(kFar, kFar));
            // The rectangle reaches 1e9 in each direction, so this crossing pick serves as a list
            // of the entities that can be selected, with the same rules for skipping as a
            // rectangle pick.
            for (const std::string& handle : cadHandlesInRect(*model, everywhere, true)) {
                // Asked for one handle at a time, since the list above carries no bounds and each
                // entity is judged alone.
                const std::optional<cad::CadRect> b = model->boundsOfHandles({handle});
                if (!b) continue;
                std::vector<MeasurePoint> shape;
                bool closed = true;
                // Only a box without any extent stands for its centre: a flat entity (a level
                // line, say) keeps both of its ends, so a fence anywhere across it takes it and a
                // window lasso must hold all of it.
                if (b->right - b->left != 0 || b->bottom - b->top != 0) {
                    // The corners go round the box so that neighbours form its sides. A level line
                    // from (0, 5) to (10, 5) gives each end twice.
                    shape = {{b->left, b->top},
                             {b->right, b->top},
                             {b->right, b->bottom},
                             {b->left, b->bottom}};
                } else {
                    // A single point encloses nothing, so it is passed as an open shape.
                    shape = {{(b->left + b->right) / 2, (b->top + b->bottom) / 2}};
                    closed = false;
                }
                if (lassoMemberTest(selection, shape, closed)) handles.push_back(handle);
            }
        }
    }
    applyAreaSelection(state, matched, handles);
}

}  // namespace quillmark::primer
