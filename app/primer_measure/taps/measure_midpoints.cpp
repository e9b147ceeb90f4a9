/*
 * Offers a dot on each side that is long enough on the screen, and turns a tap on one into a new
 * corner. midpointDots works in screen pixels and labels each dot with a target and a side;
 * insertSideMidpoint takes that pair back and works in drawing coordinates. Drafts use the same
 * reserved indexes as the bend tool, so bendTarget can supply either a draft or an item when a
 * side's bulge is needed. Insertion validates first, then records the undo step, and only then
 * edits.
 */
#include "primer_measure/taps/measure_midpoints.h"

#include <cmath>
#include <map>

#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "primer_measure/taps/measure_tap_context.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// The settings' number, or `fallback` when it is missing or not a finite number.
double numberOr(const Json& settings, const char* key, double fallback) {
    if (!settings.is_object()) return fallback;
    auto it = settings.find(key);
    if (it == settings.end() || !it->is_number()) return fallback;
    const double value = it->get<double>();
    return std::isfinite(value) ? value : fallback;
}

// The reserved draft indexes are the largest unsigned values, so they are mapped by hand to short,
// stable numbers for the keys. Side 0 of the plot draft gives "midpoint--1-0", side 2 of item 3
// "midpoint-3-2".
int signedTarget(std::size_t item) {
    if (item == kPlotDraftTarget) return -1;
    if (item == kLineDraftTarget) return -2;
    return static_cast<int>(item);
}

double sideBulge(const MeasureItem& item, std::size_t side) {
    const std::map<int, double> bulges = edgeBulges(item);
    auto it = bulges.find(static_cast<int>(side));
    // A side without an entry counts as straight.
    return it == bulges.end() ? 0.0 : it->second;
}

}  // namespace

QString MidpointDot::tapKey() const {
    return QStringLiteral("midpoint-%1-%2").arg(signedTarget(item)).arg(side);
}

QString MidpointDot::dotKey() const {
    return QStringLiteral("midpoint-dot-%1-%2").arg(signedTarget(item)).arg(side);
}

std::vector<MidpointDot> midpointDots(const MeasureEditorState& state, const QSizeF& canvas,
                                      const MidpointGesture& gesture) {
    using T = MeasureEditorTool;
    std::vector<MidpointDot> dots;
    const MeasureEditor& editor = state.editor();
    if (gesture.multiTouch || gesture.pinDragging || editor.busy) return dots;
    if (state.tool != T::pan && state.tool != T::point && state.tool != T::select &&
        state.tool != T::draw && state.tool != T::line) {
        return dots;
    }
    if (canvas.isEmpty()) return dots;

    const MeasureDocument& document = editor.document;
    const Json& settings = document.drawingStyle;
    double f = document.feetPerPixel;
    // An unusable scale is replaced by 1, which avoids a division by zero and still gives the dots
    // a size.
    if (!std::isfinite(f) || f <= 0) f = 1;
    // Feet become drawing units through the scale, then screen pixels through the zoom. A width of
    // 0.25 ft at 0.05 feet per pixel and a view scale of 2 gives 10 pixels; with a ring scale of
    // 0.5 the diameter is 10 × 4.5 × 0.5 = 22.5.
    const double w = numberOr(settings, "lineWidthFt", 0.25) / f * measureViewScale(state);
    const double diameter = w * 4.5 * numberOr(settings, "pointRingScale", 0.5);
    const QTransform& view = state.viewTransform();

    auto addSides = [&](std::size_t target, const std::vector<MeasurePoint>& points, bool closed) {
        const std::size_t n = points.size();
        if (n < 2) return;
        // A closed shape has as many sides as corners, an open one has one fewer. For 4 corners
        // that is 4 or 3, and the modulo below matters only for the closing side.
        const std::size_t sides = closed ? n : n - 1;
        for (std::size_t j = 0; j < sides; ++j) {
            const QPointF a = view.map(QPointF(points[j].first, points[j].second));
            const MeasurePoint q = points[(j + 1) % n];
            const QPointF b = view.map(QPointF(q.first, q.second));
            // Both ends are already mapped to the screen, so the limit depends on the zoom: a side
            // of 30 units gets no dot at zoom 1, but at zoom 2 it measures 60 pixels and does.
            if (std::hypot(b.x() - a.x(), b.y() - a.y()) < kMidpointMinSidePx) continue;
            const QPointF middle = (a + b) / 2;
            if (middle.x() < 0 || middle.x() >= canvas.width() || middle.y() < 0 ||
                middle.y() >= canvas.height()) {
                continue;
            }
            dots.push_back({target, j, middle, diameter, 0.7 * w, 0.65 * diameter});
        }
    };
    for (std::size_t i = 0; i < document.items.size(); ++i) {
        const MeasureItem& item = document.items[i];
        if (!isVisible(item) || (item.kind != "plot" && item.kind != "line")) continue;
        // The index in the full list is passed on, hidden items included, because
        // insertSideMidpoint uses it to address the same list.
        addSides(i, item.points, item.kind == "plot");
    }
    addSides(kPlotDraftTarget, document.currentPoints, false);
    addSides(kLineDraftTarget, document.nativeLineDraft, false);
    return dots;
}

MeasurePoint arcMidpoint(const MeasureItem& item, std::size_t side) {
    const std::size_t n = item.points.size();
    // The origin returned here is only a filler, not a place on the item, so callers should check
    // the side first, as insertSideMidpoint does.
    if (n == 0 || side >= n) return {0, 0};
    const MeasurePoint a = item.points[side];
    const MeasurePoint b = item.points[(side + 1) % n];
    const double dx = b.first - a.first;
    const double dy = b.second - a.second;
    const double m = std::hypot(dx, dy);
    // Coinciding ends give no direction, and dividing by their distance below would fail.
    if (m < 1e-9) return a;
    // The push runs at right angles to the chord, and the bulge's sign picks the side. From (0,0)
    // to (10,0) with a bulge of 0.5 it is 2.5 and the result is (5,-2.5); a bulge of -0.5 gives
    // (5,2.5).
    const double push = sideBulge(item, side) * m / 2;
    return {(a.first + b.first) / 2 + dy / m * push, (a.second + b.second) / 2 - dx / m * push};
}

bool insertSideMidpoint(MeasureEditorState& state, std::size_t item, std::size_t side,
                        bool pointerDown, bool multiTouch) {
    if (pointerDown || multiTouch) return false;
    MeasureDocument& document = state.editor().document;
    const bool plotDraft = item == kPlotDraftTarget;
    const bool lineDraft = item == kLineDraftTarget;
    const bool draft = plotDraft || lineDraft;
    if (!draft && item >= document.items.size()) return false;
    const std::vector<MeasurePoint>& points = plotDraft   ? document.currentPoints
                                              : lineDraft ? document.nativeLineDraft
                                                          : document.items[item].points;
    const std::size_t n = points.size();
    // This also turns away an empty list, which would otherwise make the modulo below divide by
    // zero.
    if (side >= n) return false;
    const std::size_t next = (side + 1) % n;
    if (next == 0 && (draft || !isAreaItem(document.items[item]))) return false;

    MeasurePoint point{(points[side].first + points[next].first) / 2,
                       (points[side].second + points[next].second) / 2};
    bool curved = false;
    if (const std::optional<MeasureItem> target = bendTarget(state, item)) {
        // Items curved as a whole keep the chord's middle, as do straight sides and targets for
        // which bendTarget gives nothing. Only a side with a bulge of its own moves the point onto
        // its arc.
        if (!isCurve(*target) && static_cast<int>(side) < sideCount(*target) &&
            sideBulge(*target, side) != 0) {
            curved = true;
            point = arcMidpoint(*target, side);
        }
    }

    // The undo step has to come before the first change, so that it holds the state without the
    // new corner. The early returns above leave no step behind.
    pushMeasureUndo(state, kUndoMidpointInsert);
    if (draft) {
        // The draft is edited as a line carrying its bulges, which go back to the draft.
        std::vector<MeasurePoint>& draftPoints =
            plotDraft ? document.currentPoints : document.nativeLineDraft;
        Json& bulges = plotDraft ? document.nativeDraftBulge : document.nativeLineDraftBulge;
        MeasureItem line;
        line.kind = "line";
        line.points = draftPoints;
        line.data = Json{{"edgeBulge", bulges.is_object() ? bulges : Json::object()}};
        // The corner goes right after the side's start. For the closing side of a 4-corner plot,
        // side 3, that is position 4, the end of the list.
        insertItemPoint(line, side + 1, point, curved);
        draftPoints = std::move(line.points);
        auto it = line.data.find("edgeBulge");
        // If no bulges are left on the line, the draft gets an empty object rather than its old
        // entries, which were numbered for the sides before the insertion.
        bulges = it != line.data.end() ? *it : Json::object();
    } else {
        insertItemPoint(document.items[item], side + 1, point, curved);
    }
    // The same position as in the insertion, so the pin lands on the new corner; for a draft the
    // first value is its reserved index.
    state.activeVertex = std::make_pair(item, side + 1);
    state.selectedMapLayer.reset();
    state.selectedCadText.reset();
    state.setStatusHint(QString::fromUtf8(kMidpointInsertedHint));
    state.update();
    // The editor's short pulse, as after a new line's point.
    if (auto& pulse = measureTapContext(state).surveyHaptic) pulse(kLinePulseMs);
    state.scheduleAutosave();
    return true;
}

}  // namespace quillmark::primer
