/*
 * Splits index ranges taken from an explicit stack, marking the farthest inner point of a range in
 * `kept` when it exceeds the tolerance. The result is gathered by index at the end, so the order
 * in which ranges are handled does not affect it.
 */
#include "export/drawing/polyline_simplify.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace quillmark::drawing_export {

std::vector<QPointF> simplifyPolyline(const std::vector<QPointF>& points, double tolerance,
                                      double degenerateLength) {
    if (points.size() < 3) return points;
    std::vector<bool> kept(points.size(), false);
    kept.front() = kept.back() = true;
    // Without recursion, so that a long outline cannot exhaust the stack.
    std::vector<std::pair<std::size_t, std::size_t>> stack{{0, points.size() - 1}};
    while (!stack.empty()) {
        const auto [s, e] = stack.back();
        stack.pop_back();
        const QPointF ps = points[s];
        const QPointF d = points[e] - ps;
        const double length = std::hypot(d.x(), d.y());
        double largest = 0;
        std::size_t index = 0;
        bool found = false;
        for (std::size_t i = s + 1; i < e; ++i) {
            const QPointF v = points[i] - ps;
            // Distance to the line through both ends: for the chord (0,0) to (10,0) and the point
            // (3,4) it is 40 / 10 = 4. With a positive degenerateLength, a closed outline, whose
            // ends coincide, takes the other branch and avoids a division by zero.
            const double distance = length >= degenerateLength
                                        ? std::abs(v.x() * d.y() - v.y() * d.x()) / length
                                        : std::hypot(v.x(), v.y());
            if (!found || distance > largest) {
                largest = distance;
                index = i;
                found = true;
            }
        }
        // Ranges of neighbouring points have no inner point and end here; the others split into
        // strictly shorter ones, so the loop finishes.
        if (found && largest > tolerance) {
            kept[index] = true;
            stack.emplace_back(s, index);
            stack.emplace_back(index, e);
        }
    }
    std::vector<QPointF> out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (kept[i]) out.push_back(points[i]);
    }
    return out;
}

}  // namespace quillmark::drawing_export
