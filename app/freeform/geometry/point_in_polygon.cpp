/*
 * Counts the edges that a ray from the point towards +x crosses; an odd count means inside.
 */
#include "freeform/geometry/point_in_polygon.h"

namespace quillmark::freeform {

bool pointInPolygon(std::span<const PlanePoint> polygon, PlanePoint point) {
    const std::size_t n = polygon.size();
    if (n < 3) {
        return false;
    }
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const PlanePoint a = polygon[i];
        const PlanePoint b = polygon[j];
        // Half-open in y, so a shared vertex is not counted twice and a horizontal edge never
        // reaches the division.
        if ((a.y > point.y) != (b.y > point.y)) {
            const double crossX = (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x;
            if (point.x < crossX) {
                inside = !inside;
            }
        }
    }
    return inside;
}

}  // namespace quillmark::freeform
