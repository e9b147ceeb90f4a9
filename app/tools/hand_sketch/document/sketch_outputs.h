#pragma once
// What the editor's outputs share before they are written: the safe file stem of the sketch's
// title, and the refusal of an output while a drawing or curve edit is unfinished.

#include <optional>
#include <string>
#include <string_view>

#include "tools/hand_sketch/document/sketch_document.h"

namespace quillmark::sketch {

// The trimmed title with each of < > : " / \ | ? * and the control characters U+0000..U+001F
// replaced by "-"; the default when nothing remains.
std::string sketchExportStem(std::string_view title,
                             std::string_view fallback = "hand-sketch-digital-report");

// The message that refuses an output while the user is still drawing, or none when an output
// may start: a curve edit comes first, then draft corners or a pending first point.
std::optional<std::string> pendingDrawingMessage(const SketchDocument& document,
                                                 bool curveEditInProgress);

}  // namespace quillmark::sketch
