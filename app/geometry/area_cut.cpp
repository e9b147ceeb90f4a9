/*
 * Clips a polygon by a line at right angles to a direction and, on top of that, searches for the
 * line position that cuts off a wanted area. The search clips once per step and measures the
 * result, then clips both sides at the position found.
 */
#include "geometry/area_cut.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "geometry/plane_polygon.h"

namespace quillmark::geometry {

std::vector<PlanePoint> clipPolygonHalfPlane(std::span<const PlanePoint> polygon,
                                             PlanePoint direction, bool keepLow, double c) {
    const std::size_t n = polygon.size();
    if (n == 0) {
        return {};
    }
    // Both sides include the line with a small tolerance, so a corner on the cut belongs to the
    // piece and to the rest.
    const auto inside = [&](PlanePoint p) {
        return keepLow ? dot(p, direction) <= c + 1e-8 : dot(p, direction) >= c - 1e-8;
    };
    std::vector<PlanePoint> raw;
    raw.reserve(n + 2);
    for (std::size_t i = 0; i < n; ++i) {
        // Each step looks at the edge from the previous corner to this one; for the first corner
        // that is the closing edge from the last.
        const PlanePoint p = polygon[(i + n - 1) % n];
        const PlanePoint q = polygon[i];
        const bool pInside = inside(p);
        const bool qInside = inside(q);
        if (pInside != qInside) {
            double divisor = dot(q, direction) - dot(p, direction);
            if (divisor == 0) {
                divisor = 1;
            }
            // The crossing goes in before `q`, which keeps the corner order. With projections 2
            // and 10 and c = 4, it lies (4 - 2) / 8 = 0.25 along the edge.
            raw.push_back(p + (q - p) * ((c - dot(p, direction)) / divisor));
        }
        if (qInside) {
            raw.push_back(q);
        }
    }
    // A cut through a vertex yields the vertex twice.
    std::vector<PlanePoint> out;
    out.reserve(raw.size());
    for (const PlanePoint& p : raw) {
        if (out.empty() || !(boundaryDistance(out.back(), p) < 1e-6)) {
            out.push_back(p);
        }
    }
    return out;
}

PolygonCut cutPieceOfArea(std::span<const PlanePoint> polygon, PlanePoint direction, double area) {
    const double total = absArea(polygon);
    const std::vector<PlanePoint> copy(polygon.begin(), polygon.end());
    if (area >= total) {
        return {copy, {}};
    }
    // An area that is not a number asks for nothing.
    if (area <= 0 || std::isnan(area)) {
        return {{}, copy};
    }
    // Only areas strictly between 0 and the total get here; a polygon with total 0 has already
    // returned, so `front()` is not asked of an empty one.
    double lo = dot(polygon.front(), direction);
    double hi = lo;
    for (const PlanePoint& p : polygon) {
        lo = std::min(lo, dot(p, direction));
        hi = std::max(hi, dot(p, direction));
    }
    // The low side's area grows with the cut position, so halving closes in on it. For a 10 by 10
    // square and area 30, the middle 5 gives 50 and lowers `hi`, then 2.5 gives 25 and raises
    // `lo`, nearing 3.
    for (int i = 0; i < 64; ++i) {
        const double mid = (lo + hi) / 2;
        if (absArea(clipPolygonHalfPlane(polygon, direction, true, mid)) >= area) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    const double mid = (lo + hi) / 2;
    return {clipPolygonHalfPlane(polygon, direction, true, mid),
            clipPolygonHalfPlane(polygon, direction, false, mid)};
}

}  // namespace quillmark::geometry
