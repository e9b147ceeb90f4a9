#pragma once
// Small geometry the sub-plot layers size and place their marks with: label sizing in plan units
// without the global scale, and the test for an inner sample point of a curved side.

#include <span>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform::subplots {

// p pixels in plan units at the sizing's zoom, without the global scale (0 for NaN).
double unscaledSize(const AnnotationSizing& sizing, double pixels);

// The signed turn at vertex i of a closed outline (radians); 0 next to a segment under 1e-9.
double outlineTurn(std::span<const PlanePoint> outline, int i);
// Whether vertex i is an inner sample of a curved side: a gentle turn (0.02 to 3 degrees) with a
// neighbour turning the same way just as gently. Never for 3 points or fewer.
bool isSmoothVertex(std::span<const PlanePoint> outline, int i);

}  // namespace quillmark::freeform::subplots
