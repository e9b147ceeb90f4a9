#include "geometry/plane_polygon.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "geometry/pd_polygon.h"

namespace quillmark::geometry {

bool insidePolygon(PlanePoint p, std::span<const PlanePoint> polygon) {
    return polygonContains(p, polygon);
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
