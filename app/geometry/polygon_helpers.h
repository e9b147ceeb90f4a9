#pragma once
// Small stateless helpers on plane points, segments and polygons that the partition and road
// engines, the canvas painting and the canvas tools share. Polygons are point lists without a
// repeated closing point; edge i runs from point i to point (i + 1) mod n. Every function
// returns new lists and leaves its input alone.

#include <array>
#include <concepts>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ranges>
#include <span>
#include <utility>
#include <vector>

#include "geometry/plane_point.h"
#include "geometry/plane_polygon.h"
#include "geometry/point_in_polygon.h"

namespace quillmark::geometry {

// The part of one segment that lies on another.
struct SegmentOverlap {
    PlanePoint start;
    PlanePoint end;
    double length = 0;
};

// The closest point of a segment to a point.
struct SegmentProjection {
    double distance = 0;
    double t = 0;  // along the segment, clamped to [0, 1]
    PlanePoint foot;
};

// (point i, point (i + 1) mod n) for every i; a single point pairs with itself.
std::vector<std::pair<PlanePoint, PlanePoint>> polygonEdges(std::span<const PlanePoint> polygon);

// sqrt(dx^2 + dy^2), or 1 when that is 0 or NaN (a safe divisor).
double lengthOrOne(double dx, double dy);
// sqrt(dx^2 + dy^2).
double plainHypot(double dx, double dy);
// Overflow-safe hypotenuse: +inf when either side is infinite, NaN when one is NaN and the other
// finite.
double stableHypot(double a, double b);

// Unit normal (-dy, dx) / |b - a| of a -> b; (0, -1) when a and b coincide.
PlanePoint edgeNormal(PlanePoint a, PlanePoint b);

// Crossing of the line through p along d with the line through q along e; none when the
// directions are parallel (|cross| < 1e-8).
std::optional<PlanePoint> lineIntersection(PlanePoint p, PlanePoint d, PlanePoint q, PlanePoint e);

// The closest point of segment a -> b to p; a segment whose squared length is below 1e-4 gives
// a with t 0.
SegmentProjection projectOntoSegment(PlanePoint p, PlanePoint a, PlanePoint b);

// The polyline moved by w towards side * (-dy, dx), with mitred inner corners (a corner beyond
// the miter limit max(4w, 1 + w), or between parallel segments, takes the midpoint of the two
// offset copies of the corner). Fewer than 2 points come back unchanged.
std::vector<PlanePoint> offsetPolyline(std::span<const PlanePoint> polyline, double w, double side);
// A closed band around a polyline: the left offset in order, then the right offset reversed
// (2n corners for n points; corners 0 and 2n - 1 at the start, n - 1 and n at the far end).
// Empty for fewer than 2 points. With `smooth` the polyline is smoothed first.
std::vector<PlanePoint> offsetBand(std::span<const PlanePoint> polyline, double leftWidth,
                                   double rightWidth, bool smooth = false);
// The polyline as a uniform Catmull-Rom curve sampled 12 times per segment, after dropping
// points within 1e-6 of the previous one kept.
std::vector<PlanePoint> smoothPolyline(std::span<const PlanePoint> polyline);
// The corners a + nL, b + nL, b - nR, a - nR of a band around a -> b, n its unit left normal.
std::array<PlanePoint, 4> straightBand(PlanePoint a, PlanePoint b, double leftWidth,
                                       double rightWidth);
// The stretch of c -> d that lies along a -> b within `tolerance`; none when the segments are
// not collinear within it or share less than max(2 * tolerance, 0.5).
std::optional<SegmentOverlap> collinearOverlap(PlanePoint a, PlanePoint b, PlanePoint c,
                                               PlanePoint d, double tolerance);

// Plane points of stored points (anything with x and y), in order.
template <std::ranges::input_range R>
requires requires(const std::ranges::range_value_t<R>& p) {
    { p.x } -> std::convertible_to<double>;
    { p.y } -> std::convertible_to<double>;
}
std::vector<PlanePoint> pointsFromJsonList(const R& points) {
    std::vector<PlanePoint> out;
    for (const auto& p : points) {
        out.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    }
    return out;
}
// The same for a JSON list of {"x", "y"} maps: items that are not maps are skipped, a missing or
// unreadable coordinate reads 0. Anything but a list gives an empty list.
std::vector<PlanePoint> pointsFromJsonList(const nlohmann::ordered_json& list);

// The diagonal of the bounding box, or `fallback` when that is 0 or NaN.
double boundingDiagonal(std::span<const PlanePoint> points, double fallback = 100);

// Whether two corners are one: equal to the 12th significant digit of the larger coordinate
// (1 ft at least), so that the rounding of a cut does not leave two corners at one place.
bool sameCorner(PlanePoint a, PlanePoint b);

// Whether the outline turns straight back on itself at corner i (the two sides meeting there
// run along one line in opposite directions): a spike of no width.
bool isSpikeCorner(std::span<const PlanePoint> ring, std::size_t i);

// The positions of the corners of a closed outline that add nothing to its shape: a corner that
// is the same corner as the one after it (`sameCorner`) and the tip of a spike of no width, found
// again after every removal until none is left, in descending order so that they can be erased
// one after the other. An outline of 3 corners or fewer loses nothing.
std::vector<std::size_t> idleCorners(std::span<const PlanePoint> ring);

}  // namespace quillmark::geometry
