#pragma once
// A point against a closed polygon of plane points, and the bounding box of points: shared by
// the drawing exports, the divider's partition and the canvases that place texts and pieces
// inside plots.

#include <array>
#include <span>

#include "geometry/plane_point.h"

namespace quillmark::geometry {

// Even-odd crossing test.
bool insidePolygon(PlanePoint p, std::span<const PlanePoint> polygon);

// [minX, minY, maxX, maxY]; an empty list gives [+inf, +inf, -inf, -inf].
std::array<double, 4> boundingBoxOf(std::span<const PlanePoint> points);

}  // namespace quillmark::geometry
