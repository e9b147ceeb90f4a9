/*
 * Edits the stored CAD drawing of an editor state and converts points between the canvas and the
 * drawing's coordinates. A transform works on the stored geometry parts, while recolouring and
 * deleting leave the entity records alone and write entries keyed by handle beside them. Changes
 * to the drawing raise cadRevision. The palette and delete commands check the read-only guard,
 * push one undo step, make the change and then call update and scheduleAutosave; recolorMeasure
 * and transformMeasureCadEntities leave undo, update and autosave to their caller.
 */
#include "primer_measure/cadedit/measure_cad_edits.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

#include "cad/cad_packed_points.h"
#include "primer_measure/cadedit/measure_item_scaling.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_tools.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

bool isTextKind(const std::string& kind) {
    return kind == "TEXT" || kind == "MTEXT" || kind == "ATTRIB";
}

// Whether recolouring under `key` reaches an entity of `kind`.
bool colourKeyReaches(const std::string& key, const std::string& kind) {
    if (key == "textColor") return isTextKind(kind);
    // Dimensions are not text, so both lineColor and dimensionColor reach them; when a palette
    // sends both keys, the later one decides the colour.
    if (key == "lineColor") return !isTextKind(kind);
    // Searching at position 0 makes this a prefix test, so longer kind names that begin with
    // DIMENSION match too.
    if (key == "dimensionColor") return kind.rfind("DIMENSION", 0) == 0;
    return false;
}

std::string kindOf(const Json& record) {
    auto it = record.find("entity");
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The records of the stored drawing's object list.
Json* storedObjects(Json& stored) {
    return storedCadGeometryParts(stored).objects;
}

// The fallback of 1 for a zero, negative or non-finite scale keeps the division in
// shownToCanvasPoint valid.
double shownFeetPerPixel(const MeasureEditorState& state) {
    const double f = state.editor().document.feetPerPixel;
    return std::isfinite(f) && f > 0 ? f : 1.0;
}

}  // namespace

// A stored drawing that cannot be read gives the same empty result as no drawing, so callers need
// only one check.
std::optional<cad::CadDrawing> measureCadModel(const MeasureEditorState& state) {
    const MeasureEditor& editor = state.editor();
    if (!editor.cadDrawing) return std::nullopt;
    try {
        return cad::cadDrawingOverStored(editor.cadDrawing.shared());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<CadReferenceBounds> measureCadReferenceBounds(const MeasureEditorState& state) {
    const MeasureEditor& editor = state.editor();
    if (!editor.cadDrawing) return std::nullopt;
    // Bounds kept with the drawing win over the editor's own, and the model is built only when
    // neither exists.
    if (auto stored = storedCadReferenceBounds(*editor.cadDrawing)) return stored;
    if (const auto& own = editor.cadReferenceBounds) {
        return CadReferenceBounds{own->minX, own->minY, own->maxX, own->maxY};
    }
    if (auto model = measureCadModel(state)) return model->referenceBounds();
    return std::nullopt;
}

MeasurePoint measureCadToCanvasPoint(const MeasureEditorState& state, MeasurePoint drawing) {
    const auto bounds = measureCadReferenceBounds(state);
    return bounds ? cadToCanvasPoint(*bounds, drawing) : drawing;
}

MeasurePoint measureCadToPagePoint(const MeasureEditorState& state, MeasurePoint canvas) {
    const auto bounds = measureCadReferenceBounds(state);
    return bounds ? cadToPagePoint(*bounds, canvas) : canvas;
}

MeasurePoint canvasToShownPoint(const MeasureEditorState& state, MeasurePoint canvas) {
    if (const auto bounds = measureCadReferenceBounds(state)) {
        return cadToPagePoint(*bounds, canvas);
    }
    // Without reference bounds the shown y axis points up while the canvas y points down: at 0.5
    // feet per pixel, canvas (10, 20) shows as (5, -10), and shownToCanvasPoint turns that back
    // into (10, 20).
    const double f = shownFeetPerPixel(state);
    return {canvas.first * f, -canvas.second * f};
}

MeasurePoint shownToCanvasPoint(const MeasureEditorState& state, MeasurePoint shown) {
    if (const auto bounds = measureCadReferenceBounds(state)) {
        return cadToCanvasPoint(*bounds, shown);
    }
    const double f = shownFeetPerPixel(state);
    return {shown.first / f, -shown.second / f};
}

// Does not check the read-only guard itself, so a caller must do so before it comes here.
void transformMeasureCadEntities(MeasureEditorState& state, const std::vector<std::string>& handles,
                                 MeasurePoint base, double factor,
                                 std::optional<MeasurePoint> offset) {
    MeasureEditor& editor = state.editor();
    if (!editor.cadDrawing) return;
    transformCadEntities(storedCadGeometryParts(editor.cadDrawing.edit()), handles, base, factor,
                         offset);
    ++state.cadRevision;
}

void recolorMeasure(MeasureEditorState& state, const std::string& key, const Json& value,
                    const std::optional<std::set<std::size_t>>& selectedItems) {
    if (guardReadOnlyCad(state, QString::fromUtf8(kGuardRecolour))) return;
    MeasureEditor& editor = state.editor();
    applyMeasureStyleValue(editor.document, key, value, selectedItems);
    // Other style keys concern only the document, so the stored drawing is not opened for editing
    // and cadRevision stays as it was.
    if (!editor.cadDrawing ||
        (key != "lineColor" && key != "textColor" && key != "dimensionColor")) {
        return;
    }
    Json& stored = editor.cadDrawing.edit();
    Json* objects = storedObjects(stored);
    // (kind, handle key) of each record the colour goes to; packed records are read in place.
    std::vector<std::pair<std::string, std::string>> targets;
    if (objects) {
        // selectedItems holds document item indexes, not CAD handles; its presence only switches
        // the drawing side to cadSelection. An empty set therefore still limits the recolouring to
        // the selection, while nullopt means the whole drawing.
        const std::set<std::string> chosen =
            selectedItems
                ? std::set<std::string>(state.cadSelection.begin(), state.cadSelection.end())
                : std::set<std::string>();
        for (const Json& record : *objects) {
            if (cad::isCadRecordRun(record)) {
                const auto take = [&](const cad::CadPackedHead& packed) {
                    std::string handle = std::to_string(packed.handle);
                    const std::string kind = cad::cadPackedKind(packed);
                    // A chosen handle counts whatever its kind, but a recolouring of everything
                    // takes only the transformable kinds.
                    if (selectedItems ? chosen.count(handle) != 0
                                      : transformableCadKinds().count(kind) != 0) {
                        targets.emplace_back(kind, std::move(handle));
                    }
                };
                if (cad::isCadPointRun(record)) {
                    for (const cad::CadPackedPoint& point : cad::cadPointRun(record)) take(point);
                } else if (cad::isCadShapeRun(record)) {
                    for (const cad::CadPackedShape& shape : cad::cadShapeRun(record)) take(shape);
                } else if (cad::isCadTextRun(record)) {
                    cad::forEachCadText(record, take);
                } else if (cad::isCadPolyline2dRun(record)) {
                    cad::forEachCadPolyline2d(record, take);
                } else if (cad::isCadPointTextRun(record)) {
                    cad::forEachCadPointOrText(record, take);
                } else {
                    // This branch receives every run the tests above did not name, so a new kind
                    // of run needs its own test before it.
                    cad::forEachCadPolyline(record, take);
                }
                continue;
            }
            if (!selectedItems) {
                if (record.is_object() && transformableCadKinds().count(kindOf(record))) {
                    const auto handle = record.find("handle");
                    targets.emplace_back(
                        kindOf(record),
                        cadRecordHandleKey(handle == record.end() ? Json() : *handle));
                }
            } else {
                // Records without a handle are passed over first because at() throws on a missing
                // key.
                if (!record.is_object() || !record.contains("handle")) continue;
                const std::string handle = cadRecordHandleKey(record.at("handle"));
                if (chosen.count(handle)) targets.emplace_back(kindOf(record), handle);
            }
        }
    }
    // Adding a key to an ordered_json object can move its existing members, so the objects pointer
    // must not be used from here on; that is why the targets were copied out beforehand.
    Json& colours = stored["entityColors"];
    if (!colours.is_object()) colours = Json::object();
    for (const auto& [kind, handle] : targets) {
        if (!colourKeyReaches(key, kind)) continue;
        colours[handle] = value;
    }
    ++state.cadRevision;
}

void applyPaletteColour(MeasureEditorState& state, const std::vector<std::string>& keys,
                        const Json& colour) {
    if (guardReadOnlyCad(state, QString::fromUtf8(kGuardRecolour))) return;
    // Pushed once ahead of the loop, so a single undo takes back all the keys together.
    pushMeasureUndo(state, kPaletteUndoLabel);
    for (const std::string& key : keys) recolorMeasure(state, key, colour, std::nullopt);
    state.update();
    state.scheduleAutosave();
}

void deleteMeasureSelection(MeasureEditorState& state) {
    if (guardReadOnlyCad(state, QString::fromUtf8(kGuardDelete))) return;
    MeasureEditor& editor = state.editor();
    if (editor.cadDrawing && state.selectedCadText) {
        // A text inside a block goes only with its whole block.
        if (auto model = measureCadModel(state)) {
            // Found by its place among the records: a packed text has no map of its own to
            // compare.
            const std::optional<std::size_t> found =
                model->handleIndex.numberOf(*state.selectedCadText);
            // A handle that is not found counts as not top level, so the deletion stops with the
            // hint before anything has changed.
            const bool topLevel =
                found && std::any_of(model->modelSpace.begin(), model->modelSpace.end(),
                                     [&](const cad::CadRecordRef& record) {
                                         return record.sameAs(model->records[*found]);
                                     });
            if (!topLevel) {
                state.toast(QString::fromUtf8(kDeleteBlockTextHint), false);
                return;
            }
        }
    }
    const bool cadSelected = editor.cadDrawing && !state.cadSelection.empty();
    if (state.itemSelection().empty() && !cadSelected) {
        state.toast(QString::fromUtf8(kDeleteNothingSelected), true);
        return;
    }
    // Comes after every early return, so a refused or empty deletion leaves no undo step.
    pushMeasureUndo(state, kDeleteUndoLabel);

    std::vector<std::size_t> doomed(state.itemSelection().begin(), state.itemSelection().end());
    // Indexes are erased from the highest down so that the remaining ones stay valid: with 1 and 3
    // selected, erasing 1 first would move item 3 to place 2.
    std::sort(doomed.begin(), doomed.end(), std::greater<>());
    // unique drops only neighbouring duplicates, so it relies on the sort; a repeated index would
    // otherwise erase the item that slid into the gap.
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    auto& items = editor.document.items;
    for (std::size_t index : doomed) {
        if (index < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    state.itemSelection().clear();
    if (editor.cadDrawing) {
        // The entity records stay in the drawing and only their handles are listed here, each
        // added once even when it was deleted before.
        Json& deleted = editor.cadDrawing.edit()["deletedHandles"];
        if (!deleted.is_array()) deleted = Json::array();
        for (const std::string& handle : state.cadSelection) {
            if (std::find(deleted.begin(), deleted.end(), Json(handle)) == deleted.end()) {
                deleted.push_back(handle);
            }
        }
        state.cadSelection.clear();
        ++state.cadRevision;
    }
    state.selectedCadText.reset();
    state.update();
    state.scheduleAutosave();
}

}  // namespace quillmark::primer
