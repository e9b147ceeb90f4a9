/*
 * Turns the editor's undoable state into JSON text and back, and steps through lists of such
 * texts. measureSnapshotObject writes the keys that applyMeasureSnapshot reads, so the two must
 * change together; kCadEditKeys drives the CAD part of both. Undo and redo record the present
 * state, apply the stored one and only then move entries between the lists, so a record that
 * throws leaves the history as it was. MeasureUndoGesture holds its starting record outside the
 * lists until the drag ends.
 */
#include "primer_measure/document/measure_history.h"

#include <algorithm>
#include <cmath>

#include "primer_measure/document/cad_edit_names.h"
#include "primer_measure/document/measure_document_format.h"
#include "primer_measure/document/measure_editor_state.h"
#include "shell/common/json_limits.h"
#include "survey_points/survey_points.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// Record key -> key of the stored CAD drawing, whether the value is a list, and whether a restore
// reaches it through the entities' geometry rather than by copying the map.
struct CadEditKey {
    const char* record;
    const char* drawing;
    bool list;
    bool geometry;
};
// A row added here is recorded and restored with no other change as long as `geometry` is false. A
// true value skips the plain copy in applyMeasureSnapshot, which reads cadGeometryTransforms by
// name instead.
constexpr CadEditKey kCadEditKeys[] = {
    {"cadTextOverrides", "textOverrides", false, false},
    {"cadTextProperties", "textProperties", false, false},
    {"cadLayerColors", "layerColors", false, false},
    {"cadEntityColors", "entityColors", false, false},
    {"cadGeometryTransforms", "geometryTransforms", false, true},
    {"cadLayerVisibility", "visibility", false, false},
    {"cadDeletedHandles", "deletedHandles", true, false},
};

Json emptyOf(bool list) {
    return list ? Json::array() : Json::object();
}

// The drawing's edit under `key` when it has the expected form, else an empty one.
Json cadEdit(const Json& drawing, const CadEditKey& key) {
    // A missing edit and one of the wrong type both give the same empty value, so they do not make
    // two records differ.
    if (drawing.is_object()) {
        auto it = drawing.find(key.drawing);
        if (it != drawing.end() && (key.list ? it->is_array() : it->is_object())) return *it;
    }
    return emptyOf(key.list);
}

// A missing key is recorded as null, which putExtra later turns back into a removal, so absence
// survives the round trip.
Json layerExtra(const MeasureMapLayer& layer, const char* key) {
    if (!layer.extra.is_object()) return nullptr;
    auto it = layer.extra.find(key);
    return it == layer.extra.end() ? Json(nullptr) : *it;
}

Json mapLayout(const MeasureMapLayer& layer) {
    // A layer without a usable opacity is recorded as 1.0, so restoring that record stores an
    // explicit 1.0 in the layer.
    const Json stored = layerExtra(layer, "nativeOpacity");
    double opacity = stored.is_number() ? stored.get<double>() : 1.0;
    if (!std::isfinite(opacity)) opacity = 1.0;
    return Json{{"x", layer.x},
                {"y", layer.y},
                {"width", layer.drawWidth},
                {"height", layer.drawHeight},
                {"rotation", layer.rotationDeg},
                {"opacity", std::clamp(opacity, 0.0, 1.0)},
                {"visible", layer.visible},
                {"scaleInches", layerExtra(layer, "nativeScaleInches")},
                {"scaleDpi", layerExtra(layer, "nativeScaleDpi")}};
}

double numberOr(const Json& object, const char* key, double fallback) {
    auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : fallback;
}

void putExtra(MeasureMapLayer& layer, const char* key, const Json& value) {
    // Erasing or indexing by key throws on JSON that is neither null nor an object, so the extras
    // are made an object first.
    if (!layer.extra.is_object()) layer.extra = Json::object();
    if (value.is_null()) {
        layer.extra.erase(key);
    } else {
        layer.extra[key] = value;
    }
}

void applyLayout(MeasureMapLayer& layer, const Json& entry) {
    if (!entry.is_object()) return;
    // Passing the current value as the fallback leaves a field alone when the record lacks a
    // number for it.
    layer.x = numberOr(entry, "x", layer.x);
    layer.y = numberOr(entry, "y", layer.y);
    layer.drawWidth = numberOr(entry, "width", layer.drawWidth);
    layer.drawHeight = numberOr(entry, "height", layer.drawHeight);
    layer.rotationDeg = numberOr(entry, "rotation", layer.rotationDeg);
    // Only an explicit false hides the layer; a missing value shows it.
    auto visible = entry.find("visible");
    layer.visible = visible == entry.end() || *visible != Json(false);
    // A missing opacity keeps the layer's own, while the scale values below are removed when
    // missing or null.
    if (auto it = entry.find("opacity"); it != entry.end() && it->is_number()) {
        putExtra(layer, "nativeOpacity", *it);
    }
    auto valueOf = [&entry](const char* key) {
        auto it = entry.find(key);
        return it == entry.end() ? Json(nullptr) : *it;
    };
    putExtra(layer, "nativeScaleInches", valueOf("scaleInches"));
    putExtra(layer, "nativeScaleDpi", valueOf("scaleDpi"));
}

// One hook serves the whole process, for every editor state. Setting another replaces it, and
// setting null returns to the plain copy.
MeasureSurveyPointsRestorer& surveyPointsRestorer() {
    static MeasureSurveyPointsRestorer restorer = nullptr;
    return restorer;
}

// Adds to and trims both lists together, so that label i keeps belonging to entry i: the 101st
// entry pushes out the first of each. Redo entries are left alone here, which redoMeasure relies
// on.
void appendUndo(MeasureHistory& history, std::string record, std::string label) {
    history.undoEntries.push_back(std::move(record));
    history.undoLabels.push_back(std::move(label));
    while (history.undoEntries.size() > kMaxUndoEntries) {
        history.undoEntries.erase(history.undoEntries.begin());
        if (!history.undoLabels.empty()) history.undoLabels.erase(history.undoLabels.begin());
    }
}

}  // namespace

void setMeasureSurveyPointsRestorer(MeasureSurveyPointsRestorer restorer) {
    surveyPointsRestorer() = restorer;
}

void MeasureHistory::clear() {
    undoEntries.clear();
    undoLabels.clear();
    redoEntries.clear();
}

Json measureSnapshotObject(const MeasureEditorState& state) {
    const MeasureEditor& editor = state.editor();
    Json record = measureDocumentSnapshot(editor.document);
    for (const CadEditKey& key : kCadEditKeys) {
        // Null stands for no open drawing. If one is open when the record is restored, its edits
        // other than the transforms become empty.
        record[key.record] = editor.cadDrawing ? cadEdit(*editor.cadDrawing, key) : Json(nullptr);
    }
    const Json& project = editor.document.projectMap;
    Json unit = nullptr;
    if (project.is_object()) {
        if (auto it = project.find("cadUnitCodeOverride"); it != project.end()) unit = *it;
    }
    record["cadUnitCodeOverride"] = unit;
    if (project.is_object()) {
        auto it = project.find("surveyPoints");
        if (it != project.end() && survey::isSurveyPointList(*it) &&
            survey::surveyPointListSize(*it) <= kMaxRecordedSurveyPoints) {
            record["surveyPoints"] = survey::plainSurveyPointList(*it);
        }
    }
    Json layout = Json::array();
    // Layouts carry no layer identity, so a restore pairs them with the layers by position alone.
    for (const MeasureMapLayer& layer : editor.mapLayers) layout.push_back(mapLayout(layer));
    record["nativeMapLayout"] = std::move(layout);
    return record;
}

std::string buildMeasureSnapshot(const MeasureEditorState& state) {
    // dump throws on text that is not valid UTF-8. Undo and redo build this before they change
    // anything, so such a failure leaves state and history alone.
    return measureSnapshotObject(state).dump();
}

void pushMeasureUndo(MeasureEditorState& state, const std::string& label,
                     std::optional<std::string> record) {
    // Without a given record this must be called before the change, since it stores the state as
    // it is now. After a change, pass the text taken beforehand.
    std::string entry = record ? std::move(*record) : buildMeasureSnapshot(state);
    appendUndo(state.history, std::move(entry), label);
    // Redo entries lead on from a state that the new change has left behind.
    state.history.redoEntries.clear();
    state.editor().dirty = true;
}

void applyMeasureSnapshot(MeasureEditorState& state, const std::string& record) {
    // Throws (changing nothing) for a text that is not JSON or a malformed drawing part; the
    // drawing part goes first, so everything after it works on a record known to be sound.
    const Json snapshot = parseJsonLimited<Json>(record);
    MeasureEditor& editor = state.editor();
    // The recorded transforms are checked before anything changes, too.
    Json transforms = Json::object();
    if (editor.cadDrawing) {
        auto it = snapshot.find("cadGeometryTransforms");
        if (it != snapshot.end()) transforms = readCadGeometryTransforms(*it);
    }
    restoreMeasureSnapshot(editor.document, snapshot);

    Json& project = editor.document.projectMap;
    if (!project.is_object()) project = Json::object();
    if (auto it = snapshot.find("cadUnitCodeOverride"); it != snapshot.end() && !it->is_null()) {
        project["cadUnitCodeOverride"] = *it;
    } else {
        project.erase("cadUnitCodeOverride");
    }

    if (auto it = snapshot.find("nativeMapLayout"); it != snapshot.end() && it->is_array()) {
        // With three recorded layouts and two layers, the third layout is ignored; layers beyond
        // the record keep their place.
        const std::size_t n = std::min(it->size(), editor.mapLayers.size());
        for (std::size_t i = 0; i < n; ++i) applyLayout(editor.mapLayers[i], (*it)[i]);
    }

    if (auto it = snapshot.find("surveyPoints"); it != snapshot.end() && it->is_array()) {
        // Points go back only where the project holds a list that differs, so undoing something
        // else does not run the restorer. Comparing sizes first spares writing out and dumping
        // lists that cannot match.
        auto current = project.find("surveyPoints");
        // A packed list is compared as the list it stands for; one of another length differs.
        if (current != project.end() && survey::isSurveyPointList(*current) &&
            (survey::surveyPointListSize(*current) != it->size() ||
             survey::plainSurveyPointList(*current).dump() != it->dump())) {
            // Only map entries are survey points.
            Json points = Json::array();
            for (const Json& entry : *it) {
                if (entry.is_object()) points.push_back(entry);
            }
            if (MeasureSurveyPointsRestorer restore = surveyPointsRestorer()) {
                // The hook gets the whole state and may alter the project map, so `project` and
                // `current` are not used after this call.
                restore(state, points);
            } else {
                *current = std::move(points);
            }
        }
    }

    if (editor.cadDrawing) {
        Json& drawing = editor.cadDrawing.edit();
        if (!drawing.is_object()) drawing = Json::object();
        // Moved and scaled entities go back to the recorded geometry first.
        setCadGeometryTransforms(storedCadGeometryParts(drawing), transforms);
        for (const CadEditKey& key : kCadEditKeys) {
            // setCadGeometryTransforms has dealt with this map already; a plain copy would bypass
            // the entities' geometry.
            if (key.geometry) continue;
            auto it = snapshot.find(key.record);
            const bool usable =
                it != snapshot.end() && (key.list ? it->is_array() : it->is_object());
            // An unusable value empties the edit instead of keeping it, so edits made after the
            // record do not linger.
            drawing[key.drawing] = usable ? *it : emptyOf(key.list);
        }
        // The restored edits can delete or alter what was selected. The revision rises even when
        // no edit differed.
        state.cadSelection.clear();
        state.selectedCadText.reset();
        ++state.cadRevision;
    }
}

bool undoMeasure(MeasureEditorState& state) {
    MeasureHistory& history = state.history;
    if (history.undoEntries.empty()) return false;
    // Taken first because applying the entry overwrites this state. With undo entries A, B and
    // present state C, B is restored, leaving A to undo and C to redo.
    std::string current = buildMeasureSnapshot(state);
    applyMeasureSnapshot(state, history.undoEntries.back());
    history.redoEntries.push_back(std::move(current));
    // The entry is removed only now because applyMeasureSnapshot works on a reference to it.
    history.undoEntries.pop_back();
    if (!history.undoLabels.empty()) history.undoLabels.pop_back();
    state.itemSelection().clear();
    state.pickedPoints.clear();
    state.dimensionAwaitsPosition = false;
    state.update();
    state.scheduleAutosave();
    return true;
}

bool redoMeasure(MeasureEditorState& state) {
    MeasureHistory& history = state.history;
    if (history.redoEntries.empty()) return false;
    std::string current = buildMeasureSnapshot(state);
    applyMeasureSnapshot(state, history.redoEntries.back());
    history.redoEntries.pop_back();
    // pushMeasureUndo would clear the remaining redo entries, so the entry is appended directly.
    // The step's earlier label is not kept, as redo entries carry none.
    appendUndo(history, std::move(current), kRedoLabel);
    state.itemSelection().clear();
    state.update();
    state.scheduleAutosave();
    return true;
}

void restoreBeforeAction(MeasureEditorState& state, std::size_t count) {
    // `count` is the index of the entry to return to: with five entries and a count of 2, three
    // steps are undone and the state before the third action is back. A count at or above the size
    // undoes nothing.
    while (state.history.undoEntries.size() > count) {
        if (!undoMeasure(state)) break;
    }
    // What was picked belongs to the drawing the user left, also when no step had to go.
    state.itemSelection().clear();
    state.pickedPoints.clear();
}

void MeasureUndoGesture::begin(const MeasureEditorState& state) {
    // A second begin without an end replaces the earlier record.
    before_ = buildMeasureSnapshot(state);
}

bool MeasureUndoGesture::end(MeasureEditorState& state, const std::string& label) {
    if (!before_) return false;
    std::string before = std::move(*before_);
    // Reset before the comparison, so the gesture is over whether or not an entry follows.
    before_.reset();
    // Compares the full texts, so a drag that returns to its start adds no entry and keeps the
    // redo entries.
    if (buildMeasureSnapshot(state) == before) return false;
    // The state has already changed here, so the record from the start of the drag is passed; the
    // default would store the result instead.
    pushMeasureUndo(state, label, std::move(before));
    state.scheduleAutosave();
    return true;
}

}  // namespace quillmark::primer
