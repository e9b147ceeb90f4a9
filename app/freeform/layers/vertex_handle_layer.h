#pragma once
// Round handles on the corners of the main boundary (larger while drawing, ringed in blue when
// selected), the first corner marked while drawing, the corner names a, b, c ... when asked for,
// the corner card while a selected corner is dragged in the drawing phase, and a pencil handle
// on the middle of every curved side while drawing and measuring.

#include <optional>

#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

// Painted on the canvas and in the magnifier, never in exported drawings.
inline constexpr double kVertexHandleLayerOrder = 910;

CanvasLayer vertexHandleLayer();
void paintVertexHandles(QPainter& painter, const CanvasPaintContext& context);

// The handle radius in pixels: 5.5 while drawing, 3.6 otherwise.
double vertexHandleRadius(FreeformWorkflow phase);
// The plan point of the pencil handle of side e (its curve at t = 0.5); none when e is not a
// side or the side has no curve.
std::optional<PlanePoint> curveHandlePoint(const FreeformWorkspace& workspace, int e);

}  // namespace quillmark::freeform
