#pragma once
// Even-odd containment of a point in a polygon.

#include <span>

#include "freeform/geometry/plane_point.h"

namespace quillmark::freeform {

// Plain even-odd ray test (a horizontal ray towards +x); false for fewer than 3 points. A point
// exactly on an edge counts as the crossing rule gives it.
bool pointInPolygon(std::span<const PlanePoint> polygon, PlanePoint point);

}  // namespace quillmark::freeform
