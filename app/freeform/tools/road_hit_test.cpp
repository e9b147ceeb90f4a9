/*
 * Finds the road under a plan point by treating each stored road's corner list as a closed ring.
 * roadRecordAt copies a record's corners into plain points and hands them to pointNearRoadPolygon,
 * which tries the inside test first and measures distances to the sides only when that fails. The
 * tolerance is in plan units, so a screen distance has to go through roadTapTolerance first.
 */
#include "freeform/tools/road_hit_test.h"

#include <cmath>
#include <variant>

#include "freeform/document/project_document.h"

namespace quillmark::freeform {

namespace {

// The clamp keeps the nearest point on the side itself rather than on its endless line: for the
// side (0,0) to (10,0) and p = (13,4), t is 1.3, becomes 1, and the distance is taken to (10,0).
double distanceToSide(PlanePoint p, PlanePoint a, PlanePoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared <= 0) return boundaryDistance(p, a);
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return boundaryDistance(p, PlanePoint{a.x + t * dx, a.y + t * dy});
}

bool insideEvenOdd(const std::vector<PlanePoint>& polygon, PlanePoint p) {
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const PlanePoint& a = polygon[i];
        const PlanePoint& b = polygon[j];
        // A corner exactly at p.y counts as not above, so a ray through a shared corner is not
        // counted twice. The test also skips level sides, which keeps the division below away from
        // zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double crossX = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
            if (p.x < crossX) inside = !inside;
        }
    }
    return inside;
}

}  // namespace

bool pointNearRoadPolygon(const std::vector<PlanePoint>& polygon, PlanePoint p, double tolerance) {
    if (polygon.empty()) return false;
    if (insideEvenOdd(polygon, p)) return true;
    // Written as a negation so that a NaN tolerance also ends here.
    if (!(tolerance > 0)) return false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (distanceToSide(p, polygon[i], polygon[(i + 1) % n]) <= tolerance) return true;
    }
    return false;
}

int roadRecordAt(const ProjectDocument& document, PlanePoint p, double tolerance) {
    for (int i = static_cast<int>(document.subPlots.size()) - 1; i >= 0; --i) {
        const auto* road = std::get_if<RoadRecord>(&document.subPlots[static_cast<std::size_t>(i)]);
        if (!road || road->points.size() < 3) continue;
        std::vector<PlanePoint> polygon;
        polygon.reserve(road->points.size());
        for (const BoundaryPoint& point : road->points) polygon.push_back({point.x, point.y});
        if (pointNearRoadPolygon(polygon, p, tolerance)) return i;
    }
    return -1;
}

double roadTapTolerance(bool touch, double zoom) {
    const double pixels = touch ? 8.0 : 3.0;
    // A zoom that is zero, negative or not finite counts as 1. Touch at zoom 2 gives 8 / 2 = 4.
    return pixels / (zoom > 0 && std::isfinite(zoom) ? zoom : 1.0);
}

}  // namespace quillmark::freeform
