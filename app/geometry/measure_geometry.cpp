/*
 * Computes turns, norms, distances and corner angles for measured plots. Lengths run through
 * scaledNorm, which hypot and pointDistance wrap, so they share its handling of large values and
 * NaN. Both angle functions clamp a cosine, take its arc cosine and then decide whether the corner
 * is reflex: interiorAngleAt from the polygon's winding, angleFromTieLine from the angle already
 * drawn.
 */
#include "geometry/measure_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shell/common/area_format.h"

namespace quillmark::geometry {

// The area helpers of shell/common live in Freeform's namespace.
using quillmark::signedPolygonArea;
namespace {
constexpr double kPi = 3.141592653589793;
}

double orientation(PlanePoint o, PlanePoint a, PlanePoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double scaledNorm(std::span<const double> values) {
    if (values.empty()) return 0;
    double largest = 0;
    bool sawNaN = false;
    for (double v : values) {
        if (std::isnan(v)) {
            sawNaN = true;
            continue;
        }
        // Dividing by the largest size keeps every square at most 1, so (3e200, 4e200) gives 5e200
        // where plain squaring would overflow.
        largest = std::max(largest, std::fabs(v));
    }
    if (std::isinf(largest)) return std::numeric_limits<double>::infinity();
    if (sawNaN) return std::numeric_limits<double>::quiet_NaN();
    if (largest == 0) return 0;
    double sum = 0;
    double compensation = 0;
    for (double v : values) {
        const double scaled = std::fabs(v) / largest;
        const double term = scaled * scaled - compensation;
        const double next = sum + term;
        // Holds the rounding error of the last addition, which the next term takes back;
        // algebraically it is zero, so it must not be simplified away.
        compensation = (next - sum) - term;
        sum = next;
    }
    return std::sqrt(sum) * largest;
}

double hypot(double a, double b) {
    const double values[] = {a, b};
    return scaledNorm(values);
}

double pointDistance(PlanePoint a, PlanePoint b) {
    return hypot(b.x - a.x, b.y - a.y);
}

double arcCosine(double x) {
    return std::acos(x);
}

std::optional<double> interiorAngleAt(std::span<const PlanePoint> points, int i) {
    const int n = static_cast<int>(points.size());
    if (n < 3 || i < 0 || i >= n) return std::nullopt;
    const PlanePoint prev = points[static_cast<std::size_t>((i - 1 + n) % n)];
    const PlanePoint cur = points[static_cast<std::size_t>(i)];
    const PlanePoint next = points[static_cast<std::size_t>((i + 1) % n)];
    const double ax = prev.x - cur.x, ay = prev.y - cur.y;
    const double bx = next.x - cur.x, by = next.y - cur.y;
    const double u = hypot(ax, ay);
    const double v = hypot(bx, by);
    if (u < 1e-9 || v < 1e-9) return std::nullopt;
    // Rounding can push the quotient just past 1, where the arc cosine would be NaN.
    const double cosine = std::clamp((ax * bx + ay * by) / (u * v), -1.0, 1.0);
    const double theta = arcCosine(cosine) * 180 / kPi;
    const double area = signedPolygonArea(points);
    const double s = (area < 0) ? -1.0 : 1.0;  // 0 and NaN count as counter-clockwise
    const double cross = ax * by - ay * bx;
    // At a convex corner of a counter-clockwise outline the arms, taken from previous to next,
    // have a negative cross product; a positive one means reflex. A straight corner stays at 180.
    return (cross * s > 1e-9) ? 360 - theta : theta;
}

std::optional<double> angleFromTieLine(double drawnAngle, double next, double prev, double line) {
    if (!(next > 0 && prev > 0 && line > 0 && line < next + prev &&
          line > std::fabs(next - prev))) {
        return std::nullopt;
    }
    const double cosine =
        std::clamp((prev * prev + next * next - line * line) / (2 * prev * next), -1.0, 1.0);
    const double theta = arcCosine(cosine) * 180 / kPi;
    return drawnAngle > 180 ? 360 - theta : theta;
}

bool samePoints(std::span<const PlanePoint> a, std::span<const PlanePoint> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    }
    return true;
}

}  // namespace quillmark::geometry
