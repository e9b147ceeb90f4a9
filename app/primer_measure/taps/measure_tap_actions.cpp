/*
 * Turns a tap on the measuring canvas into the current tool's action. handleCanvasTap snaps the
 * point, then either runs an action from this file or passes the tap to a handler from a registry
 * shared by the editors. Actions that add or edit geometry go through commitChange, so the undo
 * record is taken before the document changes and one update and one autosave follow. Tools that
 * need an answer from the user return a future, and a StateGuard rechecks the editor before the
 * answer is applied. The item edits at the end keep per-side data in step with the points, because
 * that data is keyed by side index and every inserted or removed point shifts the indexes.
 */
#include "primer_measure/taps/measure_tap_actions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "cad/cad_drawing_model.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/taps/measure_finish_draft.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/common/bengali_text.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// Reach around a corner and around a side, in screen pixels. They are divided by the view scale
// before use, so the reach on screen stays the same at any zoom.
inline constexpr double kCornerHitPx = 16;
inline constexpr double kCornerSideHitPx = 14;

// The map is built on first use, so a handler can be registered from another unit's static
// initialisation without depending on initialisation order.
std::map<MeasureEditorTool, MeasureToolTapHandler>& tapHandlers() {
    static std::map<MeasureEditorTool, MeasureToolTapHandler> handlers;
    return handlers;
}

framework::Future<void> done() {
    return framework::readyFuture();
}

// Whether an action that waited for the user may still change the editor: the editor lives,
// is still shown and its state has not ended. The state is owned by the screen that shows the
// editor, so a shown editor means a live state.
struct StateGuard {
    // Weak, so a question left open does not keep the editor alive.
    std::weak_ptr<MeasureEditor> editor;
    MeasureEditorState* state;

    explicit StateGuard(MeasureEditorState& s) : editor(s.editorPtr()), state(&s) {}
    // The order of the tests matters: the raw state pointer is followed only once the editor has
    // been locked and found mounted. Callers use the result at once and do not store it.
    MeasureEditorState* live() const {
        auto e = editor.lock();
        if (!e || !e->mounted() || e != state->editorPtr() || state->disposed()) return nullptr;
        return state;
    }
};

// One undoable change: the record first, then the change, one update, the autosave.
template <class Change>
void commitChange(MeasureEditorState& state, const char* label, Change&& change) {
    // The record has to see the document as it was; recording after change() would make undo
    // restore the new state.
    pushMeasureUndo(state, label);
    change();
    state.update();
    state.scheduleAutosave();
}

// Gives JSON null both when the style is no object and when the key is absent, so an item's data
// carries the key with a null value instead of lacking it.
Json settingOrNull(const MeasureDocument& document, const char* key) {
    if (!document.drawingStyle.is_object()) return nullptr;
    auto it = document.drawingStyle.find(key);
    return it == document.drawingStyle.end() ? Json(nullptr) : *it;
}

void appendItem(MeasureEditorState& state, std::string kind, std::vector<MeasurePoint> points,
                Json data) {
    state.editor().document.items.push_back(
        makeMeasureItem(std::move(kind), std::move(points), data));
}

// Parses the whole key as a number: "2" gives 2, while "2x" stops after one character and gives
// none. Text that is no number or is out of range makes stoll throw, which also ends as none.
std::optional<long long> sideKey(const std::string& key) {
    if (key.empty()) return std::nullopt;
    std::size_t used = 0;
    try {
        const long long value = std::stoll(key, &used);
        if (used != key.size()) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Accepts whole numbers stored as floats, so 2.0 counts as side 2, while 2.5, strings and null are
// no side.
std::optional<long long> sideMember(const Json& value) {
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (std::isfinite(v) && v == std::floor(v)) return static_cast<long long>(v);
    }
    return std::nullopt;
}

// Rewrites the side-keyed maps and the hidden side list through `move` (new index or none to
// drop); `copy` (from side, to side) also puts what the old data held for the from side under the
// to side. An empty map or list is left as it is.
template <class Move>
void rewriteSides(Json& data, Move move, std::optional<std::pair<long long, long long>> copy) {
    if (!data.is_object()) return;
    for (const char* key : {"edgeStyles", "edgeBulge"}) {
        auto it = data.find(key);
        if (it == data.end() || !it->is_object() || it->empty()) continue;
        // Built apart from the old map, because renumbering in place could overwrite an entry not
        // yet read: moving side 1 to 2 would lose the old side 2.
        Json rewritten = Json::object();
        for (auto entry = it->begin(); entry != it->end(); ++entry) {
            const std::optional<long long> s = sideKey(entry.key());
            if (!s) continue;
            if (const std::optional<long long> to = move(*s)) {
                rewritten[std::to_string(*to)] = entry.value();
            }
        }
        if (copy) {
            // Read from the old map, so the copy works whatever `move` did with the from side. It
            // runs after the loop and therefore replaces anything moved onto the to side.
            auto from = it->find(std::to_string(copy->first));
            if (from != it->end()) rewritten[std::to_string(copy->second)] = Json(*from);
        }
        if (rewritten.empty()) {
            data.erase(key);
        } else {
            data[key] = std::move(rewritten);
        }
    }
    auto hidden = data.find("hiddenEdges");
    if (hidden != data.end() && hidden->is_array() && !hidden->empty()) {
        Json rewritten = Json::array();
        // The list has no values to copy, so the from side being hidden is noted during the walk
        // and the to side is appended once afterwards, even if the from side was listed twice.
        bool copyHidden = false;
        for (const Json& member : *hidden) {
            const std::optional<long long> s = sideMember(member);
            if (!s) continue;
            if (copy && *s == copy->first) copyHidden = true;
            if (const std::optional<long long> to = move(*s)) rewritten.push_back(*to);
        }
        if (copyHidden) rewritten.push_back(copy->second);
        if (rewritten.empty()) {
            data.erase("hiddenEdges");
        } else {
            data["hiddenEdges"] = std::move(rewritten);
        }
    }
}

double roundTo8(double value) {
    return std::round(value * 1e8) / 1e8;
}

long long microsecondsNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Keeps the selection free of duplicates while preserving the order in which items were picked.
void addToSelection(std::vector<std::size_t>& selection, std::size_t index) {
    if (std::find(selection.begin(), selection.end(), index) == selection.end()) {
        selection.push_back(index);
    }
}

void removeFromSelection(std::vector<std::size_t>& selection, std::size_t index) {
    selection.erase(std::remove(selection.begin(), selection.end(), index), selection.end());
}

// --- The tools ------------------------------------------------------------------------------

void symbolTap(MeasureEditorState& state, MeasurePoint point) {
    commitChange(state, kUndoSymbol,
                 [&] { appendItem(state, "symbol", {point}, state.symbolSettings); });
}

void markerTap(MeasureEditorState& state, MeasurePoint point) {
    commitChange(state, kUndoMarker, [&] {
        appendItem(state, "marker", {point},
                   Json{{"color", kMarkerColour}, {"x", point.first}, {"y", point.second}});
    });
}

framework::Future<void> textTap(MeasureEditorState& state, MeasurePoint point) {
    MeasureTapContext& context = measureTapContext(state);
    // Without a way to ask, the tap is ignored and no undo step is recorded.
    if (!context.askText) return done();
    StateGuard guard(state);
    return context.askText(QString::fromUtf8(kTextPrompt), QString())
        .then([guard, point](const std::optional<QString>& answer) {
            MeasureEditorState* s = guard.live();
            if (!s || !answer || answer->isEmpty()) return;
            // Recorded only now, after the answer, so a cancelled or empty text leaves nothing in
            // the undo history.
            commitChange(*s, kUndoText, [&] {
                appendItem(*s, "text", {point},
                           Json{{"text", answer->toStdString()},
                                {"fontSize", kTextFontSize},
                                {"color", settingOrNull(s->editor().document, "textColor")}});
            });
        });
}

framework::Future<void> circleTap(MeasureEditorState& state, MeasurePoint centre) {
    MeasureTapContext& context = measureTapContext(state);
    if (!context.askNumber) return done();
    StateGuard guard(state);
    return context.askNumber(QString::fromUtf8(kCirclePrompt), kCircleInitialFt)
        .then([guard, centre](const std::optional<double>& feet) {
            MeasureEditorState* s = guard.live();
            // Comparisons with NaN are false, so `<= 0` alone would let a NaN radius through;
            // hence the separate isfinite test.
            if (!s || !feet || !std::isfinite(*feet) || *feet <= 0) return;
            MeasureDocument& document = s->editor().document;
            const double fpp = document.feetPerPixel;
            // Without a scale a radius in feet has no size on the drawing.
            if (!std::isfinite(fpp) || fpp <= 0) return;
            // Feet divided by feet per pixel gives drawing units: 100 ft at 0.5 ft per pixel is a
            // radius of 200.
            const double radius = *feet / fpp;
            std::vector<MeasurePoint> points;
            points.reserve(kCirclePointCount);
            for (int k = 0; k < kCirclePointCount; ++k) {
                // 96 steps of π/48 make one full turn, 3.75° apart. The last point lies at
                // 356.25°, so the first is not repeated. The 48 is half of kCirclePointCount, and
                // the two have to change together.
                const double angle = k * M_PI / 48;
                points.emplace_back(centre.first + radius * std::cos(angle),
                                    centre.second + radius * std::sin(angle));
            }
            // Counted before the new circle is appended, so the first one is numbered 1. The
            // number comes from the circles present now, so it can recur after one has been
            // deleted.
            const long long circles =
                std::count_if(document.items.begin(), document.items.end(),
                              [](const MeasureItem& item) { return item.kind == "circle"; });
            commitChange(*s, kUndoCircle, [&] {
                appendItem(
                    *s, "circle", std::move(points),
                    Json{{"circleData",
                          {{"cx", centre.first}, {"cy", centre.second}, {"radiusPx", radius}}},
                         {"name", kCircleNamePrefix + formatBengaliDigits(circles + 1)},
                         {"color", settingOrNull(document, "lineColor")}});
            });
        });
}

// Ends a calibration, answered or not. The tool is held twice, in the state and in the editor, and
// both are set here so that they agree.
void returnToPan(MeasureEditorState& state) {
    state.pickedPoints.clear();
    state.tool = MeasureEditorTool::pan;
    state.editor().tool = MeasureTool::pan;
    state.setStatusHint(QString::fromUtf8(measureToolHint(MeasureEditorTool::pan)));
    state.update();
}

framework::Future<void> calibrationTap(MeasureEditorState& state, MeasurePoint point) {
    // The first tap is just stored and shown; the second one completes the distance.
    state.pickedPoints.push_back(point);
    if (state.pickedPoints.size() < 2) {
        state.update();
        return done();
    }
    const MeasurePoint p0 = state.pickedPoints[0];
    const double tapped = pointDistance(p0, state.pickedPoints[1]);
    // A distance near zero would give an enormous scale in the division below. Both points are
    // dropped, so the next tap starts a new measurement.
    if (tapped < kSamePointDistance) {
        state.pickedPoints.clear();
        state.update();
        return done();
    }
    MeasureTapContext& context = measureTapContext(state);
    if (!context.askNumber) {
        returnToPan(state);
        return done();
    }
    StateGuard guard(state);
    return context.askNumber(QString::fromUtf8(kCalibrationPrompt), kCalibrationInitialFt)
        .then([guard, p0, tapped](const std::optional<double>& feet) {
            MeasureEditorState* s = guard.live();
            if (!s) return;
            if (feet && std::isfinite(*feet) && *feet > 0) {
                MeasureEditor& editor = s->editor();
                // Not done through commitChange, because returnToPan below already makes the
                // update, and it has to run when the question was cancelled too.
                pushMeasureUndo(*s, kUndoCalibration);
                if (!editor.cadDrawing) {
                    // Real feet over the tapped distance: 660 ft across 330 drawing units gives 2
                    // ft per unit.
                    editor.document.feetPerPixel = *feet / tapped;
                } else {
                    const double fpp = editor.document.feetPerPixel;
                    // A CAD drawing keeps its own unit; the maps under it are fitted instead,
                    // which needs the scale they are measured in.
                    if (std::isfinite(fpp) && fpp > 0) {
                        // Ratio of the real distance to the one the current scale gives. 200 units
                        // at 0.5 ft measure 100 ft; an answer of 150 gives t = 1.5.
                        const double t = *feet / (tapped * fpp);
                        for (MeasureMapLayer& layer : editor.mapLayers) {
                            // Scales about the first tapped point, which therefore stays put: with
                            // t = 1.5, a layer starting 10 units to its right ends up 15 units to
                            // its right. Position and size take the same factor, so the layer
                            // keeps its proportions.
                            layer.x = (layer.x - p0.first) * t + p0.first;
                            layer.y = (layer.y - p0.second) * t + p0.second;
                            layer.drawWidth *= t;
                            layer.drawHeight *= t;
                        }
                    }
                }
                s->scheduleAutosave();
            }
            returnToPan(*s);
        });
}

}  // namespace

void setMeasureToolTapHandler(MeasureEditorTool tool, MeasureToolTapHandler handler) {
    // An empty handler is erased and not stored, so an entry in the map means something callable
    // and hasMeasureToolTapHandler can simply count.
    if (handler) {
        tapHandlers()[tool] = std::move(handler);
    } else {
        tapHandlers().erase(tool);
    }
}

bool hasMeasureToolTapHandler(MeasureEditorTool tool) {
    return tapHandlers().count(tool) > 0;
}

framework::Future<void> handleCanvasTap(MeasureEditorState& state, MeasurePoint point,
                                        bool snapped) {
    using T = MeasureEditorTool;
    // Both points are kept: tools that place geometry use the snapped `p`, while tools that look
    // for what lies under the finger use `raw`, since snapping could move the tap onto a
    // neighbouring object. When the caller passes a snapped point, the two are equal.
    const MeasurePoint raw = point;
    const MeasurePoint p = snapped ? point : snapPoint(state, point);
    auto delegated = [&](T tool) -> framework::Future<void> {
        // A tool with no registered handler completes at once and changes nothing.
        auto it = tapHandlers().find(tool);
        if (it == tapHandlers().end()) return done();
        // A copy: the handler may replace itself while it runs.
        MeasureToolTapHandler handler = it->second;
        return handler(state, p, raw);
    };
    switch (state.tool) {
        case T::mapAlign:
        case T::basePoint:
        case T::cut:
            return delegated(state.tool);
        case T::paste:
            if (state.clipboard.empty()) return done();
            return delegated(state.tool);
        case T::cadText:
            if (!state.editor().cadDrawing) return done();
            if (hasMeasureToolTapHandler(T::cadText)) return delegated(T::cadText);
            cadTextTap(state, raw);
            return done();
        case T::point:
            if (hasMeasureToolTapHandler(T::point)) return delegated(T::point);
            return editBoundaryPointAt(state, raw);
        case T::symbol:
            symbolTap(state, p);
            return done();
        case T::bend:
            startBend(state, raw);
            return done();
        case T::select:
            selectTap(state, raw);
            return done();
        case T::text:
            return textTap(state, p);
        case T::circle:
            return circleTap(state, p);
        case T::marker:
            markerTap(state, p);
            return done();
        case T::calibration:
            return calibrationTap(state, p);
        case T::dimension:
        case T::totalDimension:
            dimensionTap(state, p);
            return done();
        case T::draw:
        case T::line:
            // `snapped` is the caller's flag, not whether snapPoint moved the point, so a point
            // snapped here still goes through the closing test by draftClosingPoint.
            return addDraftCorner(state, p, snapped);
        case T::pan:
        case T::move:
            return done();
        default:
            return delegated(state.tool);
    }
}

framework::Future<void> addDraftCorner(MeasureEditorState& state, MeasurePoint point,
                                       bool snapped) {
    MeasureDocument& document = state.editor().document;
    const bool plot = state.tool == MeasureEditorTool::draw;
    // Plot and line drafts are stored separately, so switching between the two tools does not mix
    // their corners.
    std::vector<MeasurePoint>& draft = plot ? document.currentPoints : document.nativeLineDraft;
    if (plot && draft.size() >= 3) {
        // The closing test comes before the repeat test and needs three corners, the fewest that
        // enclose an area. A point that arrived snapped closes the plot only by coinciding with
        // the first corner; otherwise draftClosingPoint may also decide that it closes.
        const bool onFirst = pointDistance(point, draft.front()) < kSamePointDistance;
        if (onFirst || (!snapped && draftClosingPoint(state, point))) {
            return finishDraft(state).then([](bool) {});
        }
    }
    // Swallows a second tap on the same spot, which would add a side of no length, an undo step
    // and a pulse.
    if (!draft.empty() && pointDistance(point, draft.back()) < kSamePointDistance) return done();
    commitChange(state, kUndoDraftPoint, [&] { draft.push_back(point); });
    if (auto& pulse = measureTapContext(state).surveyHaptic) pulse(kCornerPulseMs);
    return done();
}

// Works in two phases: taps collect points until dimensionAwaitsPosition is set, and the next tap
// then gives the offset and creates the item. A normal dimension sets the flag itself at its
// second point. A total dimension goes on collecting here, so its flag has to be set from
// elsewhere.
void dimensionTap(MeasureEditorState& state, MeasurePoint point) {
    const bool total = state.tool == MeasureEditorTool::totalDimension;
    if (!state.dimensionAwaitsPosition) {
        state.pickedPoints.push_back(point);
        if (!total && state.pickedPoints.size() >= 2) {
            state.dimensionAwaitsPosition = true;
            state.setStatusHint(QString::fromUtf8(kDimensionPositionHint));
        }
        state.update();
        return;
    }
    // front() and back() below need at least one point. If the picks were cleared in the meantime,
    // the flag is reset and the next tap starts collecting again.
    if (state.pickedPoints.empty()) {
        state.dimensionAwaitsPosition = false;
        return;
    }
    const MeasurePoint p0 = state.pickedPoints.front();
    const MeasurePoint p1 = state.pickedPoints.back();
    const double dx = p1.first - p0.first;
    const double dy = p1.second - p0.second;
    const double length = std::hypot(dx, dy);
    // The length is a divisor below, so coinciding ends create nothing.
    if (length < kSamePointDistance) return;
    // Signed distance of the tap from the line through the first and last picks, along the normal
    // (-dy, dx) / length. For picks (0,0) and (10,0), a tap at (4,3) gives 3 and one at (4,-3)
    // gives -3, so the sign records the side.
    const double offset =
        (point.first - p0.first) * (-dy / length) + (point.second - p0.second) * (dx / length);
    commitChange(state, kUndoDimension, [&] {
        // All picked points are stored, which for a total dimension includes those between its
        // ends. They are copied before the picks are cleared.
        appendItem(state, "dimension", state.pickedPoints,
                   Json{{"id", "native-" + std::to_string(microsecondsNow())},
                        {"kind", total ? "total" : "normal"},
                        {"offset", offset}});
        state.pickedPoints.clear();
        state.dimensionAwaitsPosition = false;
    });
}

// Tries a side first, then an item, then a CAD entity, and stops at the first hit. A miss drops
// the selected side but leaves the item and CAD selections alone.
void selectTap(MeasureEditorState& state, MeasurePoint raw) {
    std::vector<std::size_t>& selection = state.itemSelection();
    if (const std::optional<MeasureSideRef> side = hitSide(state, raw)) {
        // A second tap on the selected side lets go of the side and also of its item.
        if (state.selectedSide == side) {
            state.selectedSide.reset();
            removeFromSelection(selection, side->item);
        } else {
            state.selectedSide = side;
            addToSelection(selection, side->item);
        }
        state.setStatusHint(selectionStatusText(state));
        state.update();
        return;
    }
    // While sides are the target, a miss must not fall through and select a whole item, so the
    // selection stays as it was.
    if (state.tapTarget == "side") {
        state.toast(QString::fromUtf8(kBendNoSideToast), false);
        return;
    }
    state.selectedSide.reset();
    if (const std::optional<std::size_t> item = hitItem(state, raw)) {
        // One tap takes the item's whole group with it, both when adding and when removing.
        for (std::size_t index : expandSelectionToGroups(state.editor().document, {*item})) {
            if (state.removeMode) {
                removeFromSelection(selection, index);
            } else {
                addToSelection(selection, index);
            }
        }
        state.setStatusHint(selectionStatusText(state));
        state.update();
        return;
    }
    const MeasureTapContext& context = measureTapContext(state);
    if (state.editor().cadDrawing && context.cadEntityAt) {
        if (const std::optional<std::string> handle = context.cadEntityAt(raw)) {
            auto& cad = state.cadSelection;
            const auto at = std::find(cad.begin(), cad.end(), *handle);
            if (state.removeMode) {
                if (at != cad.end()) cad.erase(at);
                state.selectedCadText.reset();
            } else if (at == cad.end()) {
                selectCadEntity(state, *handle, true);
            }
            state.setStatusHint(selectionStatusText(state));
        }
    }
    state.update();
}

void selectCadEntity(MeasureEditorState& state, const std::string& handle, bool additive) {
    auto& cad = state.cadSelection;
    if (!additive) {
        state.itemSelection().clear();
        cad.clear();
    }
    // The membership test runs after the clearing above, so a call that is not additive ends up
    // with `handle` alone.
    if (const auto at = std::find(cad.begin(), cad.end(), handle); additive && at != cad.end()) {
        cad.erase(at);
    } else {
        cad.push_back(handle);
    }
    state.selectedMapLayer.reset();
    state.selectedCadText.reset();
    // The size alone is not enough: taking B out of {A, B} also leaves one entity, but that is A,
    // and a deselection must not make it the picked text.
    if (cad.size() == 1 && cad.front() == handle) {
        const MeasureTapContext& context = measureTapContext(state);
        const cad::CadDrawing* model = context.cadModel ? context.cadModel() : nullptr;
        const nlohmann::ordered_json* entity = model ? model->handleIndex.find(handle) : nullptr;
        if (entity != nullptr && entity->is_object()) {
            const auto kind = entity->find("entity");
            if (kind != entity->end() && kind->is_string() &&
                (*kind == "TEXT" || *kind == "MTEXT" || *kind == "ATTRIB")) {
                state.selectedCadText = handle;
            }
        }
    }
    state.update();
}

void cadTextTap(MeasureEditorState& state, MeasurePoint raw) {
    const MeasureTapContext& context = measureTapContext(state);
    const std::optional<std::string> handle =
        context.cadTextAt ? context.cadTextAt(raw) : std::nullopt;
    // A miss returns before anything is cleared, so the previous selection survives it.
    if (!handle) {
        state.toast(QString::fromUtf8(kCadTextMissed), false);
        return;
    }
    state.itemSelection().clear();
    state.selectedSide.reset();
    state.cadSelection = {*handle};
    state.selectedCadText = *handle;
    state.update();
}

framework::Future<void> editBoundaryPointAt(MeasureEditorState& state, MeasurePoint raw) {
    const std::optional<std::size_t> hit = hitItem(state, raw);
    if (!hit) return done();
    const std::size_t index = *hit;
    // A copy, not a reference: it is compared with the document's item once the user has answered,
    // to make sure that index and corner still mean the same thing.
    const MeasureItem item = state.editor().document.items[index];
    if (item.kind != "plot" && item.kind != "line") return done();
    const double z = measureViewScale(state);
    const auto& points = item.points;
    // Corners are tested before sides, so a tap near the end of a side means deletion and not
    // insertion. The first corner within reach is taken, in point order. At a view scale of 2, the
    // 16 px are 8 drawing units.
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (pointDistance(raw, points[k]) >= kCornerHitPx / z) continue;
        // An area needs three corners and an open line two. At that minimum the deletion is
        // refused with a toast, before the user is asked.
        const std::size_t minimum = isAreaItem(item) ? 3 : 2;
        if (points.size() <= minimum) {
            state.toast(QString::fromUtf8(kPointTooFew), true);
            return done();
        }
        MeasureTapContext& context = measureTapContext(state);
        if (!context.confirmPointDelete) return done();
        StateGuard guard(state);
        return context.confirmPointDelete().then([guard, index, k, item](bool yes) {
            MeasureEditorState* s = guard.live();
            if (!s || !yes) return;
            auto& items = s->editor().document.items;
            // The item may have changed while the question was open.
            if (index >= items.size() || !(items[index] == item)) return;
            commitChange(*s, kUndoPointDelete, [&] { removeItemPoint(items[index], k); });
        });
    }
    const bool closed = isAreaItem(item);
    // A closed outline has one more side, from the last point back to the first. For an open item
    // with no points the subtraction wraps to a huge number; the size test in the loop condition
    // stops that case.
    const std::size_t sides = closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < sides && points.size() >= 2; ++i) {
        const MeasurePoint a = points[i];
        const MeasurePoint b = points[(i + 1) % points.size()];
        const double ex = b.first - a.first;
        const double ey = b.second - a.second;
        const double lengthSq = ex * ex + ey * ey;
        // Position of the tap's foot along the side, from 0 at `a` to 1 at `b`. For a = (0,0), b =
        // (10,0) and a tap at (4,3), t is 40 / 100 = 0.4 and the foot is (4,0).
        double t = lengthSq > 0
                       ? ((raw.first - a.first) * ex + (raw.second - a.second) * ey) / lengthSq
                       : 0;
        // Keeps the foot on the side itself; without it, a tap beyond an end would be measured
        // against the extended line.
        t = std::clamp(t, 0.0, 1.0);
        const MeasurePoint foot{a.first + ex * t, a.second + ey * t};
        if (pointDistance(raw, foot) >= kCornerSideHitPx / z) continue;
        if (lengthSq == 0) return done();
        commitChange(state, kUndoPointInsert, [&] {
            // The new point goes right after the side's start. On the closing side of a four-point
            // plot, i is 3 and the point is inserted at 4, the end of the list.
            insertItemPoint(state.editor().document.items[index], i + 1, foot, false);
        });
        return done();
    }
    return done();
}

QString selectionStatusText(const MeasureEditorState& state) {
    const auto& selection = state.itemSelection();
    // The set counts an item once even if its index occurs twice: items {2, 2, 5} and one CAD
    // entity give 3.
    const std::size_t items = std::set<std::size_t>(selection.begin(), selection.end()).size();
    const std::size_t count = items + state.cadSelection.size();
    if (count == 0) return QString::fromUtf8(kNothingSelected);
    std::string text = formatBengaliDigits(static_cast<long long>(count)) + kSelectedSuffix;
    if (state.removeMode) text += kRemoveModeSuffix;
    return QString::fromStdString(text);
}

// Expands one step: just the given indexes are followed, not the items they bring in. If item 0
// shares a "group" with item 1, and item 1 a "tableGroup" with item 2, then {0} gives {0, 1}.
// Indexes past the end are dropped.
std::set<std::size_t> expandSelectionToGroups(const MeasureDocument& document,
                                              const std::set<std::size_t>& indexes) {
    std::set<std::size_t> result;
    auto groupId = [](const MeasureItem& item, const char* key) -> std::optional<Json> {
        if (!item.data.is_object()) return std::nullopt;
        auto it = item.data.find(key);
        // A null or empty id means no group; otherwise unrelated items holding such a value would
        // be selected together.
        if (it == item.data.end() || it->is_null()) return std::nullopt;
        if (it->is_string() && it->get<std::string>().empty()) return std::nullopt;
        return *it;
    };
    for (std::size_t index : indexes) {
        if (index >= document.items.size()) continue;
        result.insert(index);
        for (const char* key : {"group", "tableGroup"}) {
            const std::optional<Json> id = groupId(document.items[index], key);
            if (!id) continue;
            for (std::size_t j = 0; j < document.items.size(); ++j) {
                // Ids are compared under the same key, so a "group" and a "tableGroup" with equal
                // values do not join. An item without an id yields an empty optional, which never
                // equals `id`.
                if (groupId(document.items[j], key) == id) result.insert(j);
            }
        }
    }
    return result;
}

void remapSides(MeasureItem& item, const SideMapping& mapping, std::optional<long long> fromSide,
                std::optional<long long> toSide) {
    std::optional<std::pair<long long, long long>> copy;
    // The copy needs both sides; with one of them missing, the mapping is applied alone.
    if (fromSide && toSide) copy = std::make_pair(*fromSide, *toSide);
    rewriteSides(item.data, mapping, copy);
}

void renumberSidesAfterRemoval(Json& data, int side) {
    rewriteSides(
        data,
        [side](long long s) -> std::optional<long long> {
            // With side 2 removed, its entry goes, 3 becomes 2, 4 becomes 3, and 0 and 1 stay.
            if (s == side) return std::nullopt;
            return s > side ? s - 1 : s;
        },
        std::nullopt);
}

void removeItemPoint(MeasureItem& item, std::size_t index) {
    const std::size_t n = item.points.size();
    if (index >= n) return;
    const bool open = !isAreaItem(item);
    // The last point of an open item starts no side, so the one leading to it goes: of four points
    // with sides 0 to 2, removing point 3 drops side 2. `index > 0` keeps the subtraction from
    // wrapping for a single point. Elsewhere the side starting at the point goes, and the one
    // before it stretches to the next point with its data intact.
    const std::size_t side = (open && index == n - 1 && index > 0) ? index - 1 : index;
    item.points.erase(item.points.begin() + static_cast<std::ptrdiff_t>(index));
    renumberSidesAfterRemoval(item.data, static_cast<int>(side));
}

void insertItemPoint(MeasureItem& item, std::size_t index, MeasurePoint point, bool curved) {
    // Index 0 is refused because no side `index - 1` exists to be split; an index equal to the
    // size appends.
    if (index > item.points.size() || index == 0) return;
    const long long split = static_cast<long long>(index) - 1;
    double bulge = 0;
    if (curved && item.data.is_object()) {
        auto bulges = item.data.find("edgeBulge");
        if (bulges != item.data.end() && bulges->is_object()) {
            // Read before rewriteSides runs, which replaces the map this iterator points into.
            auto value = bulges->find(std::to_string(split));
            if (value != bulges->end() && value->is_number()) bulge = value->get<double>();
        }
        if (!std::isfinite(bulge)) bulge = 0;
    }
    item.points.insert(item.points.begin() + static_cast<std::ptrdiff_t>(index), point);
    const long long at = static_cast<long long>(index);
    // Inserting at 2 splits side 1: it stays 1, its data is copied to the new side 2, and the old
    // sides 2 and 3 become 3 and 4.
    rewriteSides(
        item.data, [at](long long s) -> std::optional<long long> { return s >= at ? s + 1 : s; },
        std::make_pair(split, at));
    if (bulge != 0) {
        // A bulge is the tangent of a quarter of the arc's angle, so half the arc needs tan(x/2)
        // for tan(x), not half the value. A semicircle with bulge 1 gives 1 / (1 + √2) =
        // 0.41421356 on each new side. The formula keeps the sign, so the arc bends the same way.
        const double half = roundTo8(bulge / (1 + std::sqrt(1 + bulge * bulge)));
        Json& bulges = item.data["edgeBulge"];
        if (!bulges.is_object()) bulges = Json::object();
        // Has to follow rewriteSides, which has just given both sides the full bulge of the old
        // one.
        bulges[std::to_string(split)] = half;
        bulges[std::to_string(at)] = half;
    }
}

}  // namespace quillmark::primer
