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

}  // namespace quillmark::geometry
