/*
 * Cuts ears from a shrinking list of vertex indices: each pass takes the first convex corner whose
 * triangle holds no other remaining vertex, emits that triangle and drops the corner. The sign of
 * the outline's area decides which turn counts as convex, so neither orientation needs its points
 * reordered.
 */
#include "export/drawing/polygon_triangulation.h"

#include <cmath>
#include <cstddef>

namespace quillmark::drawing_export {

namespace {

constexpr double kFlat = 1e-12;

// Twice the signed area of a, b, c: (0,0), (1,0), (0,1) gives 1, and the reverse order gives -1.
double cross(TrianglePoint a, TrianglePoint b, TrianglePoint c) {
    return (b.first - a.first) * (c.second - a.second) -
           (b.second - a.second) * (c.first - a.first);
}

}  // namespace

bool pointInTriangle(TrianglePoint p, TrianglePoint a, TrianglePoint b, TrianglePoint c) {
    const double d1 = cross(a, b, p);
    const double d2 = cross(b, c, p);
    const double d3 = cross(c, a, p);
    // A zero sets neither flag, so a point on an edge counts as inside for both orientations.
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

std::vector<Triangle> triangulatePolygon(const std::vector<TrianglePoint>& points) {
    std::vector<TrianglePoint> work = points;
    if (work.size() >= 2 && work.front() == work.back()) work.pop_back();
    std::vector<Triangle> result;
    const std::size_t n = work.size();
    if (n < 3) return result;
    double twice = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TrianglePoint& p = work[i];
        const TrianglePoint& q = work[(i + 1) % n];
        twice += p.first * q.second - q.first * p.second;
    }
    const double area = twice / 2;
    // NaN coordinates fail this test too, so that nothing is cut from them.
    if (!(std::abs(area) >= kFlat)) return result;

    std::vector<std::size_t> remaining(n);
    for (std::size_t i = 0; i < n; ++i) remaining[i] = i;
    while (remaining.size() > 3) {
        const std::size_t m = remaining.size();
        bool found = false;
        for (std::size_t l = 0; l < m && !found; ++l) {
            const std::size_t ia = remaining[(l + m - 1) % m];
            const std::size_t ib = remaining[l];
            const std::size_t ic = remaining[(l + 1) % m];
            const TrianglePoint a = work[ia], b = work[ib], c = work[ic];
            const double t = cross(a, b, c);
            const bool convex = (area > 0 && t > kFlat) || (area < 0 && t < -kFlat);
            if (!convex) continue;
            bool blocked = false;
            // Corners are skipped by index, not by position, so another vertex at the same
            // coordinates as a corner still blocks the ear.
            for (std::size_t other : remaining) {
                if (other == ia || other == ib || other == ic) continue;
                if (pointInTriangle(work[other], a, b, c)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            result.push_back({a, b, c});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(l));
            // Ends the scan at once, because m and the positions no longer match the shortened
            // list.
            found = true;
        }
        // A pass without an ear leaves the list unchanged, so going on would loop forever.
        if (!found) break;
    }
    // Not reached with three indices after a stall, so the uncut rest is left out.
    if (remaining.size() == 3) {
        result.push_back({work[remaining[0]], work[remaining[1]], work[remaining[2]]});
    }
    return result;
}

}  // namespace quillmark::drawing_export
