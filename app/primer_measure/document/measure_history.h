#pragma once
// The advanced editor's undo history. Every undoable change records the state before it as one
// record: the drawing part of the document, the user's edits of the CAD template, the template
// unit override, the survey points and the layout of the map layers, encoded as one JSON text.
// What a record leaves out (selection, tool, view, the map layers' images, whether a CAD drawing
// is open) is never touched by undo, so undo never adds or removes a map layer or a drawing.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr std::size_t kMaxUndoEntries = 100;
// Survey point lists longer than this stay out of records.
inline constexpr std::size_t kMaxRecordedSurveyPoints = 5000;
inline constexpr const char* kRedoLabel = "পুনরায়";

// The three lists, oldest first. Labels run alongside the undo entries; redo entries carry none.
struct MeasureHistory {
    std::vector<std::string> undoEntries;
    std::vector<std::string> undoLabels;
    std::vector<std::string> redoEntries;

    void clear();
};

// The record of the current state as a JSON object and as its text.
nlohmann::ordered_json measureSnapshotObject(const MeasureEditorState& state);
std::string buildMeasureSnapshot(const MeasureEditorState& state);

// Records one history entry labelled `label`: `record`, or the current state when none is given.
// Clears the redo entries, drops the oldest entry beyond 100 and marks the drawing dirty (the
// caller asks for the autosave after its change).
void pushMeasureUndo(MeasureEditorState& state, const std::string& label,
                     std::optional<std::string> record = std::nullopt);

// Puts a record back: the drawing part, the template unit override, the layout of the first map
// layers (as many as both the record and the editor have; a layout without "visible" shows its
// layer), the survey points (their map entries) when they differ and, while a CAD drawing is
// open, its seven edit maps: moved and scaled entities are brought to the recorded geometry, the
// CAD selection is cleared and the CAD revision raised. A record that does not decode, whose
// drawing part is malformed or whose geometry transforms do not read throws before anything
// changes.
void applyMeasureSnapshot(MeasureEditorState& state, const std::string& record);

// How `applyMeasureSnapshot` stores the survey points it puts back. The survey workspace sets it,
// so that a drawing generated from the points is generated again; while none is set the list is
// only put back in the project map.
using MeasureSurveyPointsRestorer =
    void (*)(MeasureEditorState& state, const nlohmann::ordered_json& points);
void setMeasureSurveyPointsRestorer(MeasureSurveyPointsRestorer restorer);

// One step back: the current state goes to the redo entries, the last undo entry is restored;
// the item selection, picked points and a waiting dimension placement end. Nothing when empty.
// Gives whether a step was taken.
bool undoMeasure(MeasureEditorState& state);
// One step forward: the current state goes to the undo entries labelled "পুনরায়", the last redo
// entry is restored and the item selection cleared. Nothing when empty.
bool redoMeasure(MeasureEditorState& state);
// Undoes until `count` undo entries remain (the history list's "restore before this action"),
// then drops the item selection and the active tool's picked points.
void restoreBeforeAction(MeasureEditorState& state, std::size_t count);

// A drag gesture's undo step: the record taken when it starts is pushed when it ends, and only
// when the state then differs from it.
class MeasureUndoGesture {
  public:
    void begin(const MeasureEditorState& state);
    bool active() const { return before_.has_value(); }
    // Gives whether an entry was recorded (the autosave was then asked for).
    bool end(MeasureEditorState& state, const std::string& label);
    void cancel() { before_.reset(); }

  private:
    std::optional<std::string> before_;
};

}  // namespace quillmark::primer
