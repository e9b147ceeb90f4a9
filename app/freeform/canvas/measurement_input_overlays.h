#pragma once
// The canvas layers of the measuring phase that a command group contributes: the measurement
// prompts (diagonals, angle badges, tie triangles, the picked corner) and the curve entry
// highlight with its area flash.

#include <vector>

#include "freeform/canvas/curve_input_highlight_layer.h"
#include "freeform/canvas/measurement_prompt_layer.h"

namespace quillmark::freeform {

inline std::vector<CanvasLayer> measurementInputOverlayLayers() {
    return {measurementPromptLayer(), curveInputHighlightLayer()};
}

}  // namespace quillmark::freeform
