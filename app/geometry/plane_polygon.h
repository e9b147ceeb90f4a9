#pragma once
// A point against a closed polygon of plane points, and the bounding box of points: shared by
// the drawing exports, the divider's partition and the canvases that place texts and pieces
// inside plots.

#include <array>
#include <optional>
#include <span>

#include "geometry/plane_point.h"

namespace quillmark::geometry {

// Even-odd crossing test.
bool insidePolygon(PlanePoint p, std::span<const PlanePoint> polygon);

// The size of the area the closed outline encloses: |signed shoelace area|.
double absArea(std::span<const PlanePoint> points);

// The mean of the points; (0, 0) for none.
PlanePoint vertexCentroid(std::span<const PlanePoint> points);

// The centroid of the area the closed outline encloses (its first moments over three times twice
// its signed area); none for no points or when twice that area is below 1e-12 in size. Callers
// choose their own stand-in for an outline of no area.
std::optional<PlanePoint> areaCentroid(std::span<const PlanePoint> points);

// [minX, minY, maxX, maxY]; an empty list gives [+inf, +inf, -inf, -inf].
std::array<double, 4> boundingBoxOf(std::span<const PlanePoint> points);

}  // namespace quillmark::geometry
