#pragma once
// The distance from a point to a segment of the drawing plane: what the measuring canvases hit
// their sides and outlines by.

#include "geometry/plane_point.h"

namespace quillmark::geometry {

// The distance from p to the nearest point of segment a-b (to a for a segment of no length).
double distanceToSegment(PlanePoint p, PlanePoint a, PlanePoint b);

}  // namespace quillmark::geometry
