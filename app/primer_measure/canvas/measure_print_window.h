#pragma once
// The rectangle the print-window tool keeps for an editor (in drawing coordinates). It stays
// after a print, so that the next model print can offer it again, and the canvas draws it with
// its label while it is held.

#include <QRectF>
#include <optional>

#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kHeldPrintWindowLabel = "মডেল · নির্বাচিত অংশ";

// None while the editor holds no rectangle.
std::optional<QRectF> heldPrintWindow(const MeasureEditorState& state);
// Holds `rect` for the editor, or drops it (none). The caller asks for the repaint.
void setHeldPrintWindow(const MeasureEditorState& state, std::optional<QRectF> rect);

}  // namespace quillmark::primer
