/*
 * Applies the ribbon's small commands straight to the editor state and then announces the change,
 * so that the open panel can show the new values. The two drawing switches go through one helper
 * that records an undo step before it writes the setting. The tool switches go through selectTool,
 * which may refuse, so the start of drawing checks the current tool again before it sets anything
 * else.
 */
#include "primer_measure/ribbon/measure_ribbon_actions.h"

#include <nlohmann/json.hpp>

#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/taps/measure_tap_actions.h"

namespace quillmark::primer {

namespace {

// The undo step is pushed first, because it has to hold the drawing as it was before the flip.
void flipSetting(MeasureEditorState& state, const char* key, const char* undoLabel) {
    pushMeasureUndo(state, undoLabel);
    nlohmann::ordered_json& settings = state.editor().document.drawingStyle;
    // Settings that are not an object (null or an array, say) are replaced by an empty one, as the
    // write by key below needs an object.
    if (!settings.is_object()) settings = nlohmann::ordered_json::object();
    settings[key] = !settingsIsOn(settings, key);
    state.scheduleAutosave();
    state.repaint();
    state.update();
}

}  // namespace

void setTapTarget(MeasureEditorState& state, const std::string& mode) {
    state.tapTarget = mode;
    state.update();
}

void toggleRemoveMode(MeasureEditorState& state) {
    state.removeMode = !state.removeMode;
    state.setStatusHint(state.removeMode ? QString::fromUtf8(kRemoveModeHint)
                                         : selectionStatusText(state));
    state.update();
}

void setSelectionShape(MeasureEditorState& state, const std::string& shape) {
    state.selectionShape = shape;
    state.update();
}

void pickNextBendSide(MeasureEditorState& state) {
    state.bendTarget.reset();
    state.selectedSide.reset();
    state.repaint();
    state.update();
}

void returnFromBending(MeasureEditorState& state) {
    // The tool is read before the field is cleared, and the field is cleared before the switch, so
    // selectTool already runs without a pending return.
    const MeasureEditorTool back = state.bendReturnTool.value_or(MeasureEditorTool::pan);
    state.bendReturnTool.reset();
    selectTool(state, back);
}

void toggleSnap(MeasureEditorState& state) {
    flipSetting(state, "snap", kSnapUndoLabel);
}

void toggleCornerDots(MeasureEditorState& state) {
    flipSetting(state, "showCornerDots", kCornerDotsUndoLabel);
}

void startMeasureDrawing(MeasureEditorState& state, bool road) {
    if (state.tool != MeasureEditorTool::draw) selectTool(state, MeasureEditorTool::draw);
    if (state.tool != MeasureEditorTool::draw) return;  // the switch was refused
    state.openPanelName = "plot";
    state.drawingRoad = road;
    if (road) {
        // The road hint replaces whatever was shown, while a plot start puts back the draw hint
        // only over a road hint, so other messages stay.
        state.setStatusHint(QString::fromUtf8(kRoadDrawingHint));
    } else if (state.statusHint() == QString::fromUtf8(kRoadDrawingHint)) {
        state.setStatusHint(QString::fromUtf8(measureToolHint(MeasureEditorTool::draw)));
    }
    state.update();
}

}  // namespace quillmark::primer
