#pragma once
// The marks of the automatic division's canvas picks: the picked sides highlighted along their
// true path (curves followed) on the shape the division works on, and the two points of a
// reference line joined by a dashed line. Nothing while the sub-plot itself is being picked.

#include "freeform/workspace/workspace_types.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

inline constexpr double kAutoPickLayerOrder = 910;

CanvasLayer autoPickLayer();
void paintAutoPicks(QPainter& painter, const CanvasPaintContext& context);

}  // namespace quillmark::freeform
