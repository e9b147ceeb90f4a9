/*
 * Measures closed outlines and point sets: containment, area, two kinds of centre and the bounding
 * box. Containment and area are handed to shared helpers, while the centres and the box are summed
 * up here in one pass. Each function reads its points without changing them and has its own answer
 * for an empty list.
 */
#include "geometry/plane_polygon.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "geometry/pd_polygon.h"
#include "shell/common/area_format.h"

namespace quillmark::geometry {

using ::quillmark::signedPolygonArea;

bool insidePolygon(PlanePoint p, std::span<const PlanePoint> polygon) {
    return polygonContains(p, polygon);
}

double absArea(std::span<const PlanePoint> points) {
    return std::abs(signedPolygonArea(points));
}

PlanePoint vertexCentroid(std::span<const PlanePoint> points) {
    if (points.empty()) return {};
    PlanePoint sum;
    for (const PlanePoint& p : points) sum = sum + p;
    return sum * (1.0 / static_cast<double>(points.size()));
}

std::optional<PlanePoint> areaCentroid(std::span<const PlanePoint> points) {
    const std::size_t n = points.size();
    if (n == 0) return std::nullopt;
    double twiceArea = 0;
    double cx = 0;
    double cy = 0;
    // Each edge adds its signed triangle with the origin. The square (0,0), (2,0), (2,2), (0,2)
    // gives twiceArea 8 and cx 24, so x is 24 / 24 = 1.
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint p = points[i];
        const PlanePoint q = points[(i + 1) % n];
        const double c = p.x * q.y - q.x * p.y;
        twiceArea += c;
        cx += (p.x + q.x) * c;
        cy += (p.y + q.y) * c;
    }
    // Written as a negation so that a NaN area also gives none.
    if (!(std::abs(twiceArea) >= 1e-12)) return std::nullopt;
    return PlanePoint{cx / (3 * twiceArea), cy / (3 * twiceArea)};
}

std::array<double, 4> boundingBoxOf(std::span<const PlanePoint> points) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::array<double, 4> box{inf, inf, -inf, -inf};
    for (const PlanePoint& p : points) {
        box[0] = std::min(box[0], p.x);
        box[1] = std::min(box[1], p.y);
        box[2] = std::max(box[2], p.x);
        box[3] = std::max(box[3], p.y);
    }
    return box;
}

}  // namespace quillmark::geometry
