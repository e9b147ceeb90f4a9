#pragma once
// A straight cut line over a plot's outline: the side of the line a point lies on, where the line
// crosses the outline, its first position over a set of points and the handles that move it.
// Shared by every editor that cuts plots in two; what a cut does to the plots stays with each.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "geometry/plane_point.h"

namespace quillmark::geometry {

// One crossing of a line with edge `edge` (vertex edge to vertex edge + 1, wrapping).
struct LineCrossing {
    int edge = 0;
    double edgeFraction = 0;
    // Along the drawn line in units of its length: 0 at its first point, 1 at its second.
    double lineParameter = 0;
    PlanePoint point;
};

// Signed distance of p from the line a -> b (positive to the left); 0 for a line shorter than
// 1e-12.
double signedLineDistance(PlanePoint p, PlanePoint a, PlanePoint b);

// The crossings of the infinite line through a and b with the polygon's edges, sorted along the
// line; a line that only touches a vertex gives no crossing there.
std::vector<LineCrossing> lineCrossings(std::span<const PlanePoint> polygon, PlanePoint a,
                                        PlanePoint b);

// The first line of a cut: across the longer extent of the points' bounding box, through its
// centre, sticking out 15 % of the other extent (at least 1 foot) on both sides.
std::pair<PlanePoint, PlanePoint> defaultCutLine(std::span<const PlanePoint> points);
// [a, b, midpoint]: the handles of a cut line.
std::vector<PlanePoint> cutHandlePoints(PlanePoint a, PlanePoint b);
// The handle (0 = p1, 1 = p2, 2 = middle) that a press at p within r takes; the ends win from a
// little further away than the middle, and the later of equally scored handles wins.
std::optional<int> cutHandleAt(PlanePoint p1, PlanePoint p2, PlanePoint p, double r);

}  // namespace quillmark::geometry
