#pragma once
// A straight cut at right angles to a direction: the part of a polygon on one side of a line, and
// the piece of an exact area cut off a polygon by such a line (found by halving the range of the
// polygon's projections). The automatic division lays out its rows and pieces with it. Areas are
// square units of the points, nothing here reports an error: a piece that degenerates is empty.
//
// Not the proportional division's clip by a line a x + b y + c >= 0 (`proportional_division.h`),
// which keeps its own tolerances and corner order.

#include <span>
#include <vector>

#include "geometry/plane_point.h"

namespace quillmark::geometry {

// A polygon cut in two.
struct PolygonCut {
    std::vector<PlanePoint> piece;
    std::vector<PlanePoint> rest;
};

// The part of the polygon whose projections on `direction` are at most c (keepLow) or at least c,
// with points closer than 1e-6 to the point before them dropped.
std::vector<PlanePoint> clipPolygonHalfPlane(std::span<const PlanePoint> polygon,
                                             PlanePoint direction, bool keepLow, double c);

// A piece of `area` square feet cut off the polygon by a line at right angles to the unit vector
// `direction`, on the side of the smaller projections; the rest is the other side. An area at or
// above the polygon's gives the whole polygon and an empty rest; an area at or below 0 an empty
// piece.
PolygonCut cutPieceOfArea(std::span<const PlanePoint> polygon, PlanePoint direction, double area);

}  // namespace quillmark::geometry
