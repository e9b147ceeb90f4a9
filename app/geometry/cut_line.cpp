/*
 * Answers the geometric questions of a straight cut: which side a point is on, where the line
 * meets an outline, where a new line starts and which handle a press takes. Crossings are found
 * from the signed distances of the corners, then sorted along the line and freed of pairs that
 * only touch a corner. The functions share no state.
 */
#include "geometry/cut_line.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "geometry/plane_polygon.h"

namespace quillmark::geometry {

namespace {

bool atEdgeEnd(double fraction) {
    return fraction < 1e-6 || fraction > 0.999999;
}

}  // namespace

// The cross product of the line's vector and the vector from a to p, divided by the length. For a
// = (0, 0), b = (10, 0) and p = (3, 2) it is 20 / 10 = 2.
double signedLineDistance(PlanePoint p, PlanePoint a, PlanePoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length < 1e-12) return 0;
    return (dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

std::vector<LineCrossing> lineCrossings(std::span<const PlanePoint> polygon, PlanePoint a,
                                        PlanePoint b) {
    std::vector<LineCrossing> crossings;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    const std::size_t n = polygon.size();
    if (n < 2 || squared < 1e-18) return crossings;

    std::vector<double> distances(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double d = signedLineDistance(polygon[i], a, b);
        // Snapping near zero puts a corner on the line firmly on the non-negative side. Distances
        // 1, 0, -1 then give one crossing instead of two or none.
        distances[i] = std::abs(d) < 1e-7 ? 0 : d;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const double m = distances[i];
        const double v = distances[j];
        if ((m >= 0) == (v >= 0)) continue;
        // The signs differ here, so the fraction is the share of the first distance: 3 and -1 give
        // 3 / 4 = 0.75.
        const double t = m == v ? 0 : m / (m - v);
        const PlanePoint p{polygon[i].x + (polygon[j].x - polygon[i].x) * t,
                           polygon[i].y + (polygon[j].y - polygon[i].y) * t};
        const double along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared;
        crossings.push_back({static_cast<int>(i), t, along, p});
    }
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const LineCrossing& l, const LineCrossing& r) {
                         return l.lineParameter < r.lineParameter;
                     });
    // A line that only grazes a vertex crosses the two edges at that vertex at the same point;
    // such a pair is no crossing at all.
    for (int k = static_cast<int>(crossings.size()) - 2; k >= 0; --k) {
        // Erasing the last two entries leaves the next k without a right neighbour.
        if (k + 1 >= static_cast<int>(crossings.size())) continue;
        const LineCrossing& c = crossings[static_cast<std::size_t>(k)];
        const LineCrossing& d = crossings[static_cast<std::size_t>(k + 1)];
        if (atEdgeEnd(c.edgeFraction) && atEdgeEnd(d.edgeFraction) &&
            distanceBetween(c.point, d.point) < 1e-9) {
            crossings.erase(crossings.begin() + k, crossings.begin() + k + 2);
        }
    }
    return crossings;
}

std::pair<PlanePoint, PlanePoint> defaultCutLine(std::span<const PlanePoint> points) {
    if (points.empty()) return {{0, 0}, {0, 0}};
    const auto [left, top, right, bottom] = boundingBoxOf(points);
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double width = right - left, height = bottom - top;
    // A square box counts as wide and gets the vertical line. A box from (0, 0) to (40, 20) has
    // margin 3 and gives (20, -3) to (20, 23).
    if (width >= height) {
        const double margin = std::max(0.15 * height, 1.0);
        return {{cx, top - margin}, {cx, bottom + margin}};
    }
    const double margin = std::max(0.15 * width, 1.0);
    return {{left - margin, cy}, {right + margin, cy}};
}

std::vector<PlanePoint> cutHandlePoints(PlanePoint a, PlanePoint b) {
    return {a, b, {(a.x + b.x) / 2, (a.y + b.y) / 2}};
}

std::optional<int> cutHandleAt(PlanePoint p1, PlanePoint p2, PlanePoint p, double r) {
    const std::vector<PlanePoint> handles = cutHandlePoints(p1, p2);
    std::optional<int> answer;
    double best = r;
    for (int i = 0; i < 3; ++i) {
        // With r = 10 an end is taken up to 11.5 away and the middle up to 10. A press 6 from an
        // end and 5 from the middle scores 4.5 against 5, so the end wins.
        const double bonus = i < 2 ? 0.15 * r : 0;
        const double score = distanceBetween(handles[static_cast<std::size_t>(i)], p) - bonus;
        if (score <= best) {
            best = score;
            answer = i;
        }
    }
    return answer;
}

}  // namespace quillmark::geometry
