#pragma once
// Filled polygons for text vector formats that have no general filled polygon (DXF fills with
// SOLID records, one per triangle): a simple polygon, convex or not and of either orientation,
// cut into triangles by ear clipping. Each triangle keeps the polygon's own turning direction.

#include <array>
#include <utility>
#include <vector>

namespace quillmark::drawing_export {

using TrianglePoint = std::pair<double, double>;
using Triangle = std::array<TrianglePoint, 3>;

// The triangles of the outline (a closing point equal to the first is dropped). None for fewer
// than 3 points or an area below 1e-12; an outline the clipping cannot finish (self-crossing, or a
// vertex repeated elsewhere) gives the triangles found before it stalled.
std::vector<Triangle> triangulatePolygon(const std::vector<TrianglePoint>& points);

// Inside the triangle or on one of its edges or corners.
bool pointInTriangle(TrianglePoint p, TrianglePoint a, TrianglePoint b, TrianglePoint c);

}  // namespace quillmark::drawing_export
