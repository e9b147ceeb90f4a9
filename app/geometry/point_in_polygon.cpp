/*
 * Answers whether a point lies in a polygon, first by the ray test alone and then, in the longer
 * overload, with a band around the edges that overrides it. The longer overload takes the ray's
 * answer first and returns it unless some edge is close enough.
 */
#include "geometry/point_in_polygon.h"

#include <algorithm>
#include <cmath>

#include "geometry/plane_polygon.h"

namespace quillmark::geometry {

bool pointInPolygon(std::span<const PlanePoint> polygon, PlanePoint point) {
    // Two points or fewer enclose nothing; the crossing test gives false for them too, since
    // every edge it meets it meets twice.
    if (polygon.size() < 3) return false;
    return insidePolygon(point, polygon);
}

bool pointInPolygon(std::span<const PlanePoint> polygon, PlanePoint point, double edgeTolerance,
                    bool onEdgeAnswer) {
    const bool inside = pointInPolygon(polygon, point);
    if (polygon.size() < 3 || edgeTolerance == 0 || std::isnan(edgeTolerance)) {
        return inside;
    }
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint a = polygon[i];
        const PlanePoint b = polygon[(i + 1) % n];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double lengthSquared = dx * dx + dy * dy;
        // Skips edges too short to divide by, and NaN ones.
        if (!(lengthSquared > 1e-9)) {
            continue;
        }
        const double t =
            std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
        const double distance = std::hypot(point.x - (a.x + dx * t), point.y - (a.y + dy * t));
        // The band reaches inwards too: in a 10 by 10 square, a point 0.1 inside an edge gives
        // onEdgeAnswer when the tolerance is 0.2.
        if (distance <= edgeTolerance) {
            return onEdgeAnswer;
        }
    }
    return inside;
}

}  // namespace quillmark::geometry
