#pragma once
// The area two polygons share, without a general polygon boolean: each polygon is split into
// triangles by ear clipping and every pair of triangles is intersected by convex clipping. Road
// deductions and cut-outs, the partition check and the canvas use it. The cost is quadratic in
// the vertex counts, so callers keep the polygons small (road bands, plot outlines).

#include <optional>
#include <span>
#include <vector>

#include "geometry/plane_point.h"

namespace quillmark::geometry {

// The part of `subject` inside `clip` (Sutherland-Hodgman). `clip` must be convex and clockwise
// in the shoelace sense (negative signed area); fewer than 3 clip points give an empty result.
std::vector<PlanePoint> clipPolygonByConvex(std::span<const PlanePoint> subject,
                                            std::span<const PlanePoint> clip);

// Triangles of a simple polygon, each counter-clockwise (positive signed area); a polygon of
// exactly 3 points comes back in its own order, fewer than 3 give none. A polygon on which the
// ear search stalls (self-crossing) gives only the triangles found so far.
std::vector<std::vector<PlanePoint>> triangulatePolygon(std::span<const PlanePoint> polygon);

// The area two polygons share, >= 0. Touching edges share nothing.
double polygonOverlapArea(std::span<const PlanePoint> a, std::span<const PlanePoint> b);

// Where two centre lines of one road network meet, when they come within `reach` feet: the
// midpoint of their closest pair of vertices; when no two vertices are that close, the midpoint
// of the closest pair of points on the lines themselves, so a branch that starts on the middle
// of a segment meets the road there. None when the lines stay farther apart or either is empty.
std::optional<PlanePoint> centrelineJunction(std::span<const PlanePoint> a,
                                             std::span<const PlanePoint> b, double reach);

}  // namespace quillmark::geometry
