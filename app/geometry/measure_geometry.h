#pragma once
// Small plane geometry shared by the measurement code: points, the turn of three points, norms
// and distances, inner angles of the drawn polygon and the angle of a tie-line triangle. Works
// in whatever units the points are given in (canvas units for drawings, feet for solutions).

#include <optional>
#include <span>
#include <vector>

#include "geometry/plane_point.h"

namespace quillmark::geometry {

// The cross product (a - o) x (b - o): positive when b lies to the left of o->a (y up).
double orientation(PlanePoint o, PlanePoint a, PlanePoint b);

// Euclidean norm with overflow-safe scaling and compensated summation: [] gives 0; a +inf value
// gives +inf even beside a NaN; otherwise any NaN gives NaN.
double scaledNorm(std::span<const double> values);
double hypot(double a, double b);
// Distance of two points through `hypot`.
double pointDistance(PlanePoint a, PlanePoint b);
// Arc cosine in [0, pi]; NaN outside [-1, 1].
double arcCosine(double x);

// Inner angle in degrees at vertex i (reflex corners above 180); none for fewer than three
// points, an index out of range or a zero-length arm.
std::optional<double> interiorAngleAt(std::span<const PlanePoint> points, int i);

// The corner angle of a tie-line triangle: none unless the three distances are positive and
// form a triangle; reflex (360 - angle) when the drawn angle there is above 180.
std::optional<double> angleFromTieLine(double drawnAngle, double next, double prev, double line);

// Same length and exactly the same coordinates.
bool samePoints(std::span<const PlanePoint> a, std::span<const PlanePoint> b);

}  // namespace quillmark::geometry
