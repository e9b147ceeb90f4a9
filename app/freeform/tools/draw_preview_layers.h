#pragma once
// What the outline tools show before a tap or drag takes effect: the rubber band from the last
// drawn point to the pointer (or its snap target), the snap target while a corner is dragged, and
// the side being bent as a violet parabola with its apex guide. Canvas and magnifier only; never
// exported.

#include "freeform/workspace/workspace_types.h"

namespace quillmark::freeform {

// Between the exported layers (below 900) and the main-canvas-only ones (1000 and above).
inline constexpr double kToolPreviewLayerOrder = 950;

inline constexpr unsigned kCurveBendColour = 0xFF7C3AED;

// Drawing group: the dashed rubber band and the snap target, while the snap preview has a
// pointer position and the outline can be edited.
CanvasLayer rubberBandLayer();
// Drawing group: the snap target while a corner of the boundary is being dragged.
CanvasLayer vertexDragSnapLayer();
// Curves group: the pending bend of a side and the snap target of the bend's apex.
CanvasLayer curveBendPreviewLayer();

}  // namespace quillmark::freeform
