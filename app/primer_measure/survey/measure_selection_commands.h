#pragma once
// The select tab's commands on the whole selection (drawn items by index and CAD entities by
// handle, always together): clear, invert and bring back the previous selection, with the memory
// of the last non-empty selection that was cleared. They change only the selection and the hint
// line: no undo step, no autosave.

#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kSelectionCleared = "নির্বাচন মুছে গেছে";
inline constexpr const char* kNoPreviousSelection = "আগের কোনো নির্বাচন নেই";

// Keeps the current selection as the one to bring back; an empty selection leaves the memory as
// it was.
void rememberMeasureSelection(MeasureEditorState& state);
// "সব ছাড়ুন": remembers, then empties both selections, the selected side, the picked CAD text
// and the selected map layer; the hint says "নির্বাচন মুছে গেছে".
void clearMeasureSelection(MeasureEditorState& state);
// "উল্টো": every visible item not selected now (widened to its groups and tables) and every
// selectable CAD entity not selected now; the inverted selection is not remembered.
void invertMeasureSelection(MeasureEditorState& state);
// "আগের": the remembered items that still exist and all remembered handles; the memory stays.
void restorePreviousMeasureSelection(MeasureEditorState& state);

}  // namespace quillmark::primer
