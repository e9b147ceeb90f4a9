#pragma once
// The measuring editor's commands over its drawn items and its opened CAD drawing together:
// where the drawing lies on the canvas, moving and scaling CAD entities, recolouring and
// deleting. The CAD drawing is the editor's stored drawing; every change to it raises the
// editor's CAD revision, after which the drawing's model (with its snapping points) is rebuilt.

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cad/cad_drawing_model.h"
#include "primer_measure/document/cad_edit_names.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kDeleteUndoLabel = "নির্বাচিত মুছুন";
inline constexpr const char* kPaletteUndoLabel = "রং";
inline constexpr const char* kDeleteNothingSelected = "আগে আইটেম নির্বাচন করুন";
inline constexpr const char* kDeleteBlockTextHint =
    "ব্লকের লেখা বদলাতে টেক্সট প্রপার্টিজ খুলুন। মুছতে Pan / নির্বাচন দিয়ে পুরো ব্লক বাছুন।";

// The model of the editor's CAD drawing, built from its stored form; none without a drawing or
// when the stored form does not read.
std::optional<cad::CadDrawing> measureCadModel(const MeasureEditorState& state);

// The reference rectangle the editor's CAD drawing is laid out by: the stored one, else the
// editor's, else the one the model works out; none without a drawing.
std::optional<CadReferenceBounds> measureCadReferenceBounds(const MeasureEditorState& state);

// Drawing units to canvas and back over the editor's CAD drawing; the point unchanged without one.
MeasurePoint measureCadToCanvasPoint(const MeasureEditorState& state, MeasurePoint drawing);
MeasurePoint measureCadToPagePoint(const MeasureEditorState& state, MeasurePoint canvas);

// The units a command shows canvas positions in: drawing units with a CAD drawing, else feet
// with north up, (x·f, −y·f) for the document's feet per pixel f (1 while it has no scale, so
// that a position still reads back).
MeasurePoint canvasToShownPoint(const MeasureEditorState& state, MeasurePoint canvas);
MeasurePoint shownToCanvasPoint(const MeasureEditorState& state, MeasurePoint shown);

// Scales and moves CAD entities of the editor's drawing (see transformCadEntities) and raises
// the CAD revision. Throws CadEditError, changing nothing, when refused; nothing without a drawing.
void transformMeasureCadEntities(MeasureEditorState& state, const std::vector<std::string>& handles,
                                 MeasurePoint base, double factor,
                                 std::optional<MeasurePoint> offset = std::nullopt);

// Recolours: the style value goes to the drawing settings (no `selectedItems`) or to those items;
// a colour key ("lineColor", "textColor", "dimensionColor") also colours CAD entities through the
// entity colour map — every entity of a transformable kind without `selectedItems`, else the
// selected CAD entities — each only where the key reaches its kind. Refused (with the read-only
// message) for a read-only drawing. Records no undo step and does not save: callers do.
void recolorMeasure(MeasureEditorState& state, const std::string& key,
                    const nlohmann::ordered_json& value,
                    const std::optional<std::set<std::size_t>>& selectedItems);

// The toolbar palette's colour: one undo step "রং", the colour under each key for the whole
// drawing in one update, then the autosave. Nothing for a read-only drawing.
void applyPaletteColour(MeasureEditorState& state, const std::vector<std::string>& keys,
                        const nlohmann::ordered_json& colour);

// Deletes the selected items and hides the selected CAD entities (they stay in the drawing as
// deleted handles) in one undo step "নির্বাচিত মুছুন", then saves. Refused for a read-only drawing,
// with the block hint while a text inside a block is picked, and with an error toast when
// nothing is selected.
void deleteMeasureSelection(MeasureEditorState& state);

}  // namespace quillmark::primer
