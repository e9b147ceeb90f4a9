#pragma once
// The main plot on the canvas: its outline through the boundary points with the curved sides
// followed, a light fill, the still-open outline while it is being drawn, and the guides of every
// curved side (highlight, chord, height line) with the arc length along each measured curve once
// the plot is computed.

#include <QPainterPath>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

inline constexpr double kBoundaryLayerOrder = 200;

CanvasLayer boundaryLayer();
void paintBoundary(QPainter& painter, const CanvasPaintContext& context);

// A canvas path through `points`; a closed path of at least 3 points follows the curved sides
// (sampled at 1 degree) when the document has any curve. An open path never follows them.
QPainterPath boundaryPath(const CanvasPaintContext& context, const std::vector<PlanePoint>& points,
                          bool exact, bool closed = true);

// The highlight, chord and height line of every curved side while measuring, and in the result
// the dashed lines and the arc-length caption of each measured curve.
void curvedSideGuides(QPainter& painter, const CanvasPaintContext& context,
                      const std::vector<PlanePoint>& points, bool exact);

}  // namespace quillmark::freeform
