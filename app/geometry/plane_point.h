#pragma once
// A point (or vector) of the drawing plane in doubles, as the canvas, the tools and the geometry
// work with it. Plain value type; the y axis points down on the canvas and up in the formulas,
// which changes only the words "left" and "right", never the arithmetic.

#include <cmath>

namespace quillmark::geometry {

struct PlanePoint {
    double x = 0;
    double y = 0;

    bool operator==(const PlanePoint&) const = default;
    PlanePoint operator+(PlanePoint o) const { return {x + o.x, y + o.y}; }
    PlanePoint operator-(PlanePoint o) const { return {x - o.x, y - o.y}; }
    PlanePoint operator*(double k) const { return {x * k, y * k}; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

// Euclidean distance between two points.
inline double boundaryDistance(PlanePoint p, PlanePoint q) {
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The distance through std::hypot (safe from overflow; it may differ from `boundaryDistance` in
// the last bit, so each caller keeps the one its results were compared by).
inline double distanceBetween(PlanePoint a, PlanePoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The z of the cross product a x b: positive when b turns left of a (y up).
inline double cross(PlanePoint a, PlanePoint b) {
    return a.x * b.y - a.y * b.x;
}

inline double dot(PlanePoint a, PlanePoint b) {
    return a.x * b.x + a.y * b.y;
}

}  // namespace quillmark::geometry
