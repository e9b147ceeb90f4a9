#pragma once
// Point-in-polygon and point-to-segment distance for any point type with x and y, shared by the
// hand-off builder, the page recorder and the canvas, which each keep their own point type.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace quillmark::geometry {

// The even-odd rule over the closed polygon (its last point joins its first): a horizontal ray
// towards +x. The one crossing test of the plane polygons; `insidePolygon` and Freeform's
// `pointInPolygon` take it for plane points. `Polygon` is any indexable list of points.
template <class P, class Polygon>
bool polygonContains(const P& p, const Polygon& polygon) {
    bool inside = false;
    const std::size_t n = polygon.size();
    if (n == 0) return false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const auto& a = polygon[j];
        const auto& b = polygon[i];
        if ((b.y > p.y) != (a.y > p.y)) {
            const double x = (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x;
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

// The distance from p to the segment a-b; to a itself when the segment has no length.
template <class P>
double distanceToSegment(const P& p, const P& a, const P& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    if (!(lengthSquared > 0)) return std::hypot(p.x - a.x, p.y - a.y);
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace quillmark::geometry
