#pragma once
// Even-odd containment of a point in a polygon.

#include <span>

#include "geometry/plane_point.h"

namespace quillmark::geometry {

// Plain even-odd ray test (a horizontal ray towards +x); false for fewer than 3 points. A point
// exactly on an edge counts as the crossing rule gives it.
bool pointInPolygon(std::span<const PlanePoint> polygon, PlanePoint point);

// The ray test above, except that a point within `edgeTolerance` of an edge (edges shorter than
// about 3e-5 ignored) gives `onEdgeAnswer` whatever the ray says. A tolerance of 0 or NaN is the
// plain test.
bool pointInPolygon(std::span<const PlanePoint> polygon, PlanePoint point, double edgeTolerance,
                    bool onEdgeAnswer = false);

}  // namespace quillmark::geometry
