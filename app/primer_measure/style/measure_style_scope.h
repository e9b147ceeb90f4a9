#pragma once
// The Style sheet of the measuring editor: the drawing style sheet opened over the whole drawing
// or the selection (or, in its dimension-only form, the selected dimensions), fed with a copy of
// the settings filled from the first selected element. Every change is written at once and saved
// after it; the whole visit becomes one undo step when the sheet closes, and only when it changed
// the drawing.

#include <nlohmann/json.hpp>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_style_sheet.h"

namespace quillmark::primer {

inline constexpr const char* kStyleUndoLabel = "Style";
inline constexpr const char* kDimensionStyleUndoLabel = "DIMSTYLE";

// The selected item indexes that name dimensions, in selection order.
std::vector<std::size_t> selectedDimensions(const MeasureEditorState& state);

// What the sheet works on, fixed when it opens.
struct StyleSheetScope {
    bool dimensionOnly = false;
    // The selected dimensions in dimension-only mode, else every selected item index.
    std::vector<std::size_t> targets;
    // The targets plus, outside dimension-only mode, the selected CAD handles.
    int elementCount = 0;
    // The normalised drawing settings with the first target's own values laid over them (or,
    // with only CAD entities selected, the first entity's colour as line and text colour).
    nlohmann::ordered_json copy;
};
StyleSheetScope styleSheetScope(const MeasureEditorState& state, bool dimensionOnly);

// The style sheet's inputs over the editor: the document's live settings, the copy while at
// least one element is in scope, colour changes through recolour (to the targets when the sheet
// edits the selection), and a repaint with the autosave after each change.
DrawingStyleSheetInputs styleSheetInputs(MeasureEditorState& state, const StyleSheetScope& scope);

// Opens the Style sheet; completes when it has closed (after its undo step, if any).
framework::Future<void> openStyleSheet(MeasureEditorState& state, bool dimensionOnly = false);

}  // namespace quillmark::primer
