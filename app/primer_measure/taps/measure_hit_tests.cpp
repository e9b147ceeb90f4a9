/*
 * Turns a point in drawing coordinates into something the editor can act on: a snapped position,
 * an item, a side or a vertex. Each pixel tolerance passes through screenToDrawing first, so
 * comparisons are made in drawing units. The searches keep a running best distance and replace a
 * match only when a later one is strictly nearer, so visiting order decides ties. The bend
 * functions address drafts and stored items through one index, which bendTarget resolves to a copy
 * of the item. startBend and pinNearestVertex write to the editor state; the other functions read
 * it.
 */
#include "primer_measure/taps/measure_hit_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad/cad_drawing_model.h"
#include "geometry/plane_polygon.h"
#include "geometry/segment_distance.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/common/bengali_text.h"

namespace quillmark::primer {

namespace {

geometry::PlanePoint ep(MeasurePoint p) {
    return {p.first, p.second};
}

double segmentDistance(MeasurePoint p, MeasurePoint a, MeasurePoint b) {
    return geometry::distanceToSegment(ep(p), ep(a), ep(b));
}

// The smallest distance from the point to the segments of an open polyline (to its only point
// when it has one).
double polylineDistance(MeasurePoint p, const Polyline& line) {
    // An empty line is infinitely far away, so it can never beat a caller's running best.
    if (line.empty()) return std::numeric_limits<double>::infinity();
    if (line.size() == 1) return pointDistance(p, line.front());
    double best = std::numeric_limits<double>::infinity();
    // Distances are taken to the segments, not just their ends, so a point beside the middle of a
    // long stretch still counts as near. With 3 points the loop tests the pairs 0-1 and 1-2;
    // nothing joins the last point to the first.
    for (std::size_t k = 1; k < line.size(); ++k) {
        best = std::min(best, segmentDistance(p, line[k - 1], line[k]));
    }
    return best;
}

bool isPlotOrLine(const MeasureItem& item) {
    return item.kind == "plot" || item.kind == "line";
}

bool snapOn(const MeasureDocument& document) {
    if (!document.drawingStyle.is_object()) return false;
    auto it = document.drawingStyle.find("snap");
    // The type test must come before get<bool>, which throws on a JSON value of another type. A
    // missing key, a number or a string therefore leaves snapping off.
    return it != document.drawingStyle.end() && it->is_boolean() && it->get<bool>();
}

const cad::CadDrawing* openCadModel(const MeasureEditorState& state) {
    if (!state.editor().cadDrawing) return nullptr;
    const MeasureTapContext* context = findMeasureTapContext(state);
    // The callback is optional and may itself give null, so callers have to test the result before
    // using it as a model.
    return context && context->cadModel ? context->cadModel() : nullptr;
}

bool anyPointWithin(const MeasureItem& item, MeasurePoint p, double tolerance) {
    return std::any_of(item.points.begin(), item.points.end(),
                       [&](const MeasurePoint& q) { return pointDistance(p, q) < tolerance; });
}

// Symbols are hit within the larger of 14 screen pixels and half their size in feet.
double symbolRadius(const MeasureEditorState& state, const MeasureItem& item) {
    const double minimum = screenToDrawing(state, kSymbolMinPx);
    double sizeFt = kDefaultSymbolSizeFt;
    if (auto it = item.data.find("sizeFt"); it != item.data.end() && it->is_number()) {
        sizeFt = it->get<double>();
    }
    const double fpp = state.editor().document.feetPerPixel;
    // Without a positive, finite scale, feet cannot be turned into drawing units, so the pixel
    // minimum alone decides. Otherwise a 10 ft symbol at 0.1 feet per pixel gives 10 / 2 / 0.1 =
    // 50 units, which wins over a minimum of 14. A negative size also falls back to the minimum
    // through max.
    if (!std::isfinite(fpp) || fpp <= 0 || !std::isfinite(sizeFt)) return minimum;
    return std::max(minimum, sizeFt / 2 / fpp);
}

bool outlineHit(const MeasureEditorState& state, const MeasureItem& item, MeasurePoint p) {
    const Polyline outline = outlinePoints(item);
    const bool area = item.kind == "plot" || item.kind == "circle";
    // The inside test needs at least three outline points. Open lines skip it, so a tap in the
    // space a bent line partly surrounds does not pick that line.
    if (area && outline.size() >= 3) {
        std::vector<geometry::PlanePoint> polygon;
        polygon.reserve(outline.size());
        for (const MeasurePoint& q : outline) polygon.push_back(ep(q));
        if (geometry::insidePolygon(ep(p), polygon)) return true;
    }
    // This looks at the item's stored points, while the loop below uses the outline derived from
    // them. Corners thus get the wider of the two tolerances.
    if (anyPointWithin(item, p, screenToDrawing(state, kItemVertexPx))) return true;
    const double sideTolerance = screenToDrawing(state, kItemSidePx);
    for (std::size_t k = 1; k < outline.size(); ++k) {
        if (segmentDistance(p, outline[k - 1], outline[k]) < sideTolerance) return true;
    }
    // The loop above stops at the last outline point, so the segment back to the first is tested
    // here, and only for areas; a line has no such side.
    if (area && outline.size() >= 2 &&
        segmentDistance(p, outline.back(), outline.front()) < sideTolerance) {
        return true;
    }
    return false;
}

// The side of `item` strictly nearest to the point and nearer than `best`; updates `best`.
std::optional<std::size_t> nearestSide(const MeasureItem& item, MeasurePoint p, double& best) {
    std::optional<std::size_t> found;
    const std::vector<Polyline> sides = sidePolylines(item);
    for (std::size_t s = 0; s < sides.size(); ++s) {
        const double d = polylineDistance(p, sides[s]);
        // `best` comes in as the caller's tolerance or the distance of an earlier item's side, so
        // one variable ranks sides across several items. An equal distance leaves the earlier side
        // in place.
        if (d < best) {
            best = d;
            found = s;
        }
    }
    return found;
}

}  // namespace

// The result refers to the document's own vector, so it follows later edits of the draft and must
// not outlive the document.
const std::vector<MeasurePoint>& currentDraft(const MeasureEditorState& state) {
    const MeasureDocument& document = state.editor().document;
    return state.tool == MeasureEditorTool::line ? document.nativeLineDraft
                                                 : document.currentPoints;
}

std::optional<MeasurePoint> draftClosingPoint(const MeasureEditorState& state, MeasurePoint point) {
    if (state.tool != MeasureEditorTool::draw) return std::nullopt;
    const std::vector<MeasurePoint>& draft = state.editor().document.currentPoints;
    if (draft.size() < 3) return std::nullopt;
    double shortest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 1; k < draft.size(); ++k) {
        shortest = std::min(shortest, pointDistance(draft.front(), draft[k]));
    }
    // The share keeps small drafts editable. If the nearest other corner is 40 units from the
    // first, 0.45 × 40 = 18 beats 28 pixels at zoom 1; at 100 units the share is 45 and the 28
    // applies. As the share is below one half, a point inside the radius is always nearer to the
    // first corner than to any other. If another corner coincides with the first, the radius is 0
    // and only an exact hit closes.
    const double radius =
        std::min(screenToDrawing(state, kDraftClosingPx), kDraftClosingShare * shortest);
    if (pointDistance(point, draft.front()) <= radius) return draft.front();
    return std::nullopt;
}

std::optional<MeasurePoint> nearestCadSnapPoint(const cad::CadDrawing& drawing, MeasurePoint point,
                                                double tolerance) {
    std::optional<MeasurePoint> found;
    double best = tolerance;
    // The range limits x alone: for a point at x = 100 and a tolerance of 24 it runs from 76 to
    // 124. Points far away in y still reach the callback, and the distance test there rejects
    // them.
    drawing.forEachSnapPointBetween(point.first - tolerance, point.first + tolerance,
                                    [&](const cad::CadPointRecord& at) {
                                        const MeasurePoint candidate{at.x, at.y};
                                        const double d = pointDistance(point, candidate);
                                        // Only a point that would win is looked up in its record.
                                        if (d < best && !drawing.isSnapPointHidden(at)) {
                                            best = d;
                                            found = candidate;
                                        }
                                    });
    return found;
}

MeasurePoint snapPoint(const MeasureEditorState& state, MeasurePoint point,
                       const SnapOptions& options) {
    // Closing is tried before the snap setting is read, so a draft can be closed with snapping
    // off. draftClosingPoint answers only for the draw tool, for which currentDraft is the same
    // plot draft.
    if (options.allowDraftClosing && draftClosingPoint(state, point)) {
        return currentDraft(state).front();
    }
    const MeasureDocument& document = state.editor().document;
    if (!snapOn(document)) return point;
    double tolerance = screenToDrawing(state, kSnapTolerancePx);
    std::optional<MeasurePoint> candidate;
    if (const cad::CadDrawing* cad = openCadModel(state)) {
        if (auto found = nearestCadSnapPoint(*cad, point, tolerance)) {
            candidate = found;
            // The CAD match becomes the new limit for the vertices below. With a CAD point 10
            // units away, a vertex at 8 replaces it and one at 10 does not.
            tolerance = pointDistance(point, *found);
        }
    }
    for (std::size_t i = 0; i < document.items.size(); ++i) {
        const MeasureItem& item = document.items[i];
        if (!isVisible(item) || item.kind == "dimension") continue;
        for (std::size_t k = 0; k < item.points.size(); ++k) {
            // A dragged vertex lies close to the pointer, so without this skip it would keep
            // snapping back to its own old position.
            if (options.leaveOut && *options.leaveOut == std::make_pair(i, k)) continue;
            const double d = pointDistance(point, item.points[k]);
            if (d < tolerance) {
                tolerance = d;
                candidate = item.points[k];
            }
        }
    }
    return candidate.value_or(point);
}

void pinNearestVertex(MeasureEditorState& state, MeasurePoint point) {
    const MeasureDocument& document = state.editor().document;
    double best = screenToDrawing(state, kPinVertexPx);
    std::optional<std::pair<std::size_t, std::size_t>> pinned;
    for (std::size_t i = 0; i < document.items.size(); ++i) {
        const MeasureItem& item = document.items[i];
        if (!isVisible(item) || !isPlotOrLine(item)) continue;
        for (std::size_t k = 0; k < item.points.size(); ++k) {
            const double d = pointDistance(point, item.points[k]);
            if (d < best) {
                best = d;
                pinned = std::make_pair(i, k);
            }
        }
    }
    // The assignment is unconditional: with no vertex in range `pinned` is empty, and that is what
    // clears an earlier pin.
    state.activeVertex = pinned;
    state.repaint();
}

std::optional<std::size_t> hitItem(const MeasureEditorState& state, MeasurePoint point) {
    const MeasureDocument& document = state.editor().document;
    if (const MeasureTapContext* context = findMeasureTapContext(state)) {
        for (const PlacedLabel& label : context->labelHitBoxes) {
            const QRectF& box = label.bounds;
            // Left and top edges belong to the box, right and bottom edges do not, so two boxes
            // that share an edge never both claim a point on it. The order of the list decides
            // between overlapping boxes.
            const bool inside = point.first >= box.left() && point.first < box.right() &&
                                point.second >= box.top() && point.second < box.bottom();
            // The boxes date from the last paint, and items may have been removed since, so the
            // index is checked against the present list. The sign is tested first because a
            // negative index would turn into a huge unsigned value.
            if (inside && label.itemIndex >= 0 &&
                static_cast<std::size_t>(label.itemIndex) < document.items.size()) {
                return static_cast<std::size_t>(label.itemIndex);
            }
        }
    }
    // The decrement sits in the condition so that the unsigned index can count down to 0: three
    // items are visited as 2, 1, 0, and an empty list runs no pass.
    for (std::size_t i = document.items.size(); i-- > 0;) {
        const MeasureItem& item = document.items[i];
        if (!isVisible(item) || item.points.empty()) continue;
        if (item.kind == "symbol") {
            if (pointDistance(point, item.points.front()) < symbolRadius(state, item)) return i;
            // A symbol is judged by its radius alone and never reaches the outline test.
            continue;
        }
        if (outlineHit(state, item, point)) return i;
    }
    return std::nullopt;
}

std::optional<MeasureSideRef> hitSide(const MeasureEditorState& state, MeasurePoint point,
                                      std::optional<double> tolerancePx) {
    const bool sideMode = state.tapTarget == "side";
    if (state.tapTarget == "plot" && !tolerancePx) return std::nullopt;
    // A caller's tolerance takes precedence over both mode defaults, and passing one is also what
    // allows a side to be found in the "plot" mode.
    double best = screenToDrawing(state, tolerancePx ? *tolerancePx
                                         : sideMode  ? kSideModeHitPx
                                                     : kSideHitPx);
    const double cornerTolerance = screenToDrawing(state, kItemVertexPx);
    const MeasureDocument& document = state.editor().document;
    std::optional<MeasureSideRef> found;
    for (std::size_t i = document.items.size(); i-- > 0;) {
        const MeasureItem& item = document.items[i];
        if (!isVisible(item) || !isPlotOrLine(item) || item.points.size() < 2) continue;
        // Near a corner the item is meant, not one of its sides.
        if (!sideMode && anyPointWithin(item, point, cornerTolerance)) continue;
        // `best` carries over from item to item, so a lower item's side wins only when it is
        // strictly nearer than the sides above it.
        if (auto side = nearestSide(item, point, best)) found = MeasureSideRef{i, *side};
    }
    return found;
}

std::optional<MeasureItem> bendTarget(const MeasureEditorState& state, std::size_t target) {
    const MeasureDocument& document = state.editor().document;
    // Wraps a draft's loose points and bulges in an item, so that the side geometry written for
    // items also works on drafts. A single point has no side and gives none. Bulges that are not a
    // JSON object are replaced by an empty one, which leaves the sides straight.
    auto draftLine = [](const std::vector<MeasurePoint>& points,
                        const nlohmann::ordered_json& bulges) -> std::optional<MeasureItem> {
        if (points.size() < 2) return std::nullopt;
        MeasureItem line;
        line.kind = "line";
        line.points = points;
        line.data = nlohmann::ordered_json{
            {"edgeBulge", bulges.is_object() ? bulges : nlohmann::ordered_json::object()}};
        return line;
    };
    if (target == kPlotDraftTarget) {
        return draftLine(document.currentPoints, document.nativeDraftBulge);
    }
    if (target == kLineDraftTarget) {
        return draftLine(document.nativeLineDraft, document.nativeLineDraftBulge);
    }
    if (target < document.items.size()) {
        const MeasureItem& item = document.items[target];
        // The item is returned by value, so changing the result does not change the document.
        if (isVisible(item) && isPlotOrLine(item)) return item;
    }
    return std::nullopt;
}

std::optional<MeasureSideRef> hitBendSide(const MeasureEditorState& state, MeasurePoint point) {
    // All candidates are searched; their order matters only for equal distances, where a draft
    // beats an item and an upper item beats a lower one.
    std::vector<std::size_t> candidates{kPlotDraftTarget, kLineDraftTarget};
    for (std::size_t i = state.editor().document.items.size(); i-- > 0;) candidates.push_back(i);
    double best = screenToDrawing(state, kBendSidePx);
    std::optional<MeasureSideRef> found;
    for (std::size_t target : candidates) {
        const std::optional<MeasureItem> item = bendTarget(state, target);
        if (!item) continue;
        if (auto side = nearestSide(*item, point, best)) found = MeasureSideRef{target, *side};
    }
    return found;
}

void startBend(MeasureEditorState& state, MeasurePoint point) {
    const std::optional<MeasureSideRef> found = hitBendSide(state, point);
    if (!found) {
        state.toast(QString::fromUtf8(kBendNoSideToast), false);
        return;
    }
    if (auto& haptic = measureTapContext(state).haptic) haptic();
    // The reference holds just an index and a side, so the item is resolved again to learn whether
    // it is a whole curve, which gets a hint of its own.
    const std::optional<MeasureItem> item = bendTarget(state, found->item);
    state.bendTarget = found;
    state.selectedSide = found;
    state.openPanelName = kBendPanel;
    if (item && isCurve(*item)) {
        state.setStatusHint(QString::fromUtf8(kBendWholeCurveHint));
    } else {
        // Sides count from 0 in the code and from 1 in the hint, so side 0 is shown as number 1.
        state.setStatusHint(QString::fromStdString(
            kBendSidePrefix + formatBengaliDigits(static_cast<long long>(found->side + 1)) +
            kBendSideSuffix));
    }
    state.update();
    state.repaint();
}

std::string sideBendText(const MeasureItem& item, std::size_t side, double feetPerPixel,
                         const nlohmann::ordered_json& drawingSettings) {
    const std::size_t n = item.points.size();
    if (n < 2 || side >= n) return {};
    if (!std::isfinite(feetPerPixel) || feetPerPixel <= 0) return {};
    const MeasurePoint a = item.points[side];
    // The modulo joins the last point to the first: with 4 points, side 3 runs from point 3 to
    // point 0.
    const MeasurePoint b = item.points[(side + 1) % n];
    const double chord = pointDistance(a, b);
    double bulge = 0;
    const std::map<int, double> bulges = edgeBulges(item);
    if (auto it = bulges.find(static_cast<int>(side)); it != bulges.end()) {
        // The sign only tells which way the side bends. Radius and arc length are the same both
        // ways, so the absolute value is used.
        bulge = std::abs(it->second);
    }
    // A drawing whose settings were never normalised still gets its lengths written.
    const auto units =
        drawingSettings.is_object() ? drawingSettings.find("segLabelUnits") : drawingSettings.end();
    const nlohmann::ordered_json settings =
        units != drawingSettings.end() && units->is_array()
            ? drawingSettings
            : normalizeDrawingSettings(drawingSettings.is_object()
                                           ? std::optional<nlohmann::ordered_json>(drawingSettings)
                                           : std::nullopt);
    // A side whose ends coincide has no arc, whatever bulge it carries.
    if (bulge != 0 && chord > 0) {
        // The bulge is the tangent of a quarter of the arc's angle, so the sagitta is bulge × half
        // the chord. For a chord of 8 and a bulge of 0.5 the sagitta is 2, the radius (16 + 4) / 4
        // = 5 and the arc 4 × 5 × atan(0.5) ≈ 9.27. These are drawing units; at 0.5 feet per pixel
        // the label gets 2.5 and about 4.64 feet.
        const double sagitta = bulge * chord / 2;
        const double radius = (chord * chord / 4 + sagitta * sagitta) / (2 * sagitta);
        const double arc = 4 * radius * std::atan(bulge);
        return "ব্যাসার্ধ " + formatSideLengthLabel(settings, radius * feetPerPixel) + " · চাপ " +
               formatSideLengthLabel(settings, arc * feetPerPixel);
    }
    return "সোজা · " + formatSideLengthLabel(settings, chord * feetPerPixel);
}

}  // namespace quillmark::primer
