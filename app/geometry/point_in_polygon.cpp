#include "geometry/point_in_polygon.h"

#include <algorithm>
#include <cmath>

namespace quillmark::geometry {

bool pointInPolygon(std::span<const PlanePoint> polygon, PlanePoint point) {
    const std::size_t n = polygon.size();
    if (n < 3) {
        return false;
    }
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const PlanePoint a = polygon[i];
        const PlanePoint b = polygon[j];
        if ((a.y > point.y) != (b.y > point.y)) {
            const double crossX = (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x;
            if (point.x < crossX) {
                inside = !inside;
            }
        }
    }
    return inside;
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
        if (!(lengthSquared > 1e-9)) {
            continue;
        }
        const double t =
            std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
        const double distance = std::hypot(point.x - (a.x + dx * t), point.y - (a.y + dy * t));
        if (distance <= edgeTolerance) {
            return onEdgeAnswer;
        }
    }
    return inside;
}

}  // namespace quillmark::geometry
