/*
 * Turns an item's corner points into one polyline per side, and derives the outline, arrow heads
 * and length from those. sidePolylines chooses between the spline and per-side arcs,
 * joinSidePolylines merges the pieces without doubled corners, and outlinePoints bypasses both
 * when no side is curved. lineEndArrows and, except for circles, perimeterFt start from
 * outlinePoints, so they follow the drawn shape instead of the raw corners. A plot's outline does
 * not repeat its first point, so code that measures it has to add the closing segment.
 */
#include "primer_measure/document/measure_side_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillmark::primer {

namespace {

MeasurePoint operator+(MeasurePoint a, MeasurePoint b) {
    return {a.first + b.first, a.second + b.second};
}
MeasurePoint operator-(MeasurePoint a, MeasurePoint b) {
    return {a.first - b.first, a.second - b.second};
}
MeasurePoint operator*(MeasurePoint a, double s) {
    return {a.first * s, a.second * s};
}

double length(MeasurePoint v) {
    return std::hypot(v.first, v.second);
}

// The spline through Q0..Q3 at u in 0..1 between Q1 and Q2, with centripetal knots.
MeasurePoint catmullRomAt(const std::array<MeasurePoint, 4>& q, double u) {
    const double t0 = 0;
    // The floor of 1e-9 keeps neighbouring knots about 0.00003 apart even for coincident points,
    // so no divisor in lerp becomes zero.
    const double t1 = t0 + std::sqrt(std::max(length(q[1] - q[0]), 1e-9));
    const double t2 = t1 + std::sqrt(std::max(length(q[2] - q[1]), 1e-9));
    const double t3 = t2 + std::sqrt(std::max(length(q[3] - q[2]), 1e-9));
    const double t = t1 + u * (t2 - t1);
    const auto lerp = [t](MeasurePoint x, double ta, MeasurePoint y, double tb) {
        return x * ((tb - t) / (tb - ta)) + y * ((t - ta) / (tb - ta));
    };
    // t lies between t1 and t2, so a1 and a3 are extrapolated past their own knots. The blend
    // still lands on q[1] at u = 0 and on q[2] at u = 1.
    const MeasurePoint a1 = lerp(q[0], t0, q[1], t1);
    const MeasurePoint a2 = lerp(q[1], t1, q[2], t2);
    const MeasurePoint a3 = lerp(q[2], t2, q[3], t3);
    const MeasurePoint b1 = lerp(a1, t0, a2, t2);
    const MeasurePoint b2 = lerp(a2, t1, a3, t3);
    return lerp(b1, t1, b2, t2);
}

}  // namespace

// Two points give a plot two sides, out and back, but a line only one.
int sideCount(const MeasureItem& item) {
    const int n = static_cast<int>(item.points.size());
    if (n < 2) return 0;
    return item.kind == "plot" ? n : n - 1;
}

Polyline bulgeArcPoints(MeasurePoint a, MeasurePoint b, double bulge) {
    const double bl = std::isfinite(bulge) ? std::clamp(bulge, -2.0, 2.0) : 0.0;
    const MeasurePoint d = b - a;
    const double c = length(d);
    if (c < 1e-12 || std::abs(bl) < 1e-9) return {a, b};
    // e is the unit normal of the chord and s the signed height of the arc above it. From (0,0) to
    // (2,0) with bulge 0.5, e is (0,-1), s is 0.5, the apex p is (1,-0.5), the radius 1.25 and the
    // centre (1,0.75).
    const MeasurePoint e{d.second / c, -d.first / c};
    const MeasurePoint m = (a + b) * 0.5;
    const double s = bl * c / 2;
    const MeasurePoint p = m + e * s;
    const double radius = (c * c / 4 + s * s) / (2 * std::abs(s));
    const double sign = s > 0 ? 1.0 : -1.0;
    // Beyond a bulge of 1 the height exceeds the radius, which moves the centre to the apex's side
    // of the chord.
    const MeasurePoint centre = m + e * (sign * (std::abs(s) - radius));
    const double theta = 4 * std::atan(std::abs(bl));
    const double phi0 = std::atan2(a.second - centre.second, a.first - centre.first);
    // The turn from a through the apex to b decides the sweep's sign; the wrong sign would send
    // the arc away from b.
    const double cross =
        (p.first - a.first) * (b.second - p.second) - (p.second - a.second) * (b.first - p.first);
    const double sweep = cross >= 0 ? theta : -theta;
    // A bulge of 0.5 spans about 106.3 degrees and gets 18 steps; arcs up to 48 degrees get the
    // minimum of 8.
    const int k = std::max(8, static_cast<int>(std::ceil(theta * 180 / std::numbers::pi / 6)));
    Polyline side;
    side.reserve(static_cast<std::size_t>(k) + 1);
    side.push_back(a);
    for (int j = 1; j < k; ++j) {
        const double phi = phi0 + j * sweep / k;
        side.push_back(
            {centre.first + radius * std::cos(phi), centre.second + radius * std::sin(phi)});
    }
    // Both ends are the given corners, not computed ones, so adjoining sides meet without rounding
    // gaps.
    side.push_back(b);
    return side;
}

std::vector<Polyline> curveSidePolylines(const std::vector<MeasurePoint>& points, bool closed) {
    const int n = static_cast<int>(points.size());
    std::vector<Polyline> sides;
    if (n < 2) return sides;
    const auto at = [&](int i) -> MeasurePoint {
        // Adding n before the second remainder is needed because -1 % n is -1 in C++; index -1
        // thus reaches the last point.
        if (closed) return points[static_cast<std::size_t>(((i % n) + n) % n)];
        if (i < 0) return points[0] * 2 - points[1];
        if (i >= n) {
            return points[static_cast<std::size_t>(n - 1)] * 2 -
                   points[static_cast<std::size_t>(n - 2)];
        }
        return points[static_cast<std::size_t>(i)];
    };
    const int segments = closed ? n : n - 1;
    for (int j = 0; j < segments; ++j) {
        const std::array<MeasurePoint, 4> q{at(j - 1), at(j), at(j + 1), at(j + 2)};
        if (length(q[2] - q[1]) < 1e-12) {
            sides.push_back({q[1], q[2]});
            continue;
        }
        Polyline side{q[1]};
        for (int step = 1; step < 16; ++step) side.push_back(catmullRomAt(q, step / 16.0));
        side.push_back(q[2]);
        sides.push_back(std::move(side));
    }
    return sides;
}

std::vector<Polyline> sidePolylines(const MeasureItem& item) {
    // A curved item returns here, so its edge bulges have no effect.
    if (isCurve(item)) return curveSidePolylines(item.points, item.kind == "plot");
    const std::map<int, double> bulges = edgeBulges(item);
    const int count = sideCount(item);
    const std::size_t n = item.points.size();
    std::vector<Polyline> sides;
    sides.reserve(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        const auto bulge = bulges.find(j);
        // The remainder brings a plot's last side back to point 0. With no points count is 0, so n
        // is never a zero divisor.
        sides.push_back(bulgeArcPoints(item.points[static_cast<std::size_t>(j)],
                                       item.points[(static_cast<std::size_t>(j) + 1) % n],
                                       bulge == bulges.end() ? 0.0 : bulge->second));
    }
    return sides;
}

Polyline joinSidePolylines(const std::vector<Polyline>& sides, bool closed) {
    Polyline joined;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const Polyline& side = sides[i];
        // An empty side has no last point to leave off, and end() - 1 would be invalid.
        if (side.empty()) continue;
        const bool keepLast = !closed && i + 1 == sides.size();
        joined.insert(joined.end(), side.begin(), keepLast ? side.end() : side.end() - 1);
    }
    return joined;
}

Polyline outlinePoints(const MeasureItem& item) {
    if (!hasCurvedSides(item)) return item.points;
    return joinSidePolylines(sidePolylines(item), item.kind == "plot");
}

std::vector<std::array<MeasurePoint, 3>> lineEndArrows(const MeasureItem& item, double size) {
    std::vector<std::array<MeasurePoint, 3>> arrows;
    if (item.kind != "line" || item.points.size() < 2 || !std::isfinite(size) || size <= 0) {
        return arrows;
    }
    const Polyline line = outlinePoints(item);
    // Only a JSON true counts; a missing key, the number 1 or the text "true" gives false.
    const auto flag = [&](const char* key) {
        auto it = item.data.find(key);
        return it != item.data.end() && it->is_boolean() && it->get<bool>();
    };
    // The two points must differ, as the direction is divided by their distance. Tip (10,0) coming
    // from (0,0) with size 5 gives base corners (5,1.9) and (5,-1.9).
    const auto head = [&](MeasurePoint tip, MeasurePoint from) {
        const MeasurePoint d = tip - from;
        const MeasurePoint u = d * (1 / length(d));
        const MeasurePoint v{-u.second, u.first};
        const MeasurePoint base = tip - u * size;
        arrows.push_back({tip, base + v * (0.38 * size), base - v * (0.38 * size)});
    };
    if (flag("arrowEnd")) {
        const MeasurePoint tip = line.back();
        // Walks back past points that coincide with the tip to find a usable direction; if all
        // coincide, no head is added.
        for (std::size_t i = line.size() - 1; i-- > 0;) {
            if (length(tip - line[i]) > 1e-9) {
                head(tip, line[i]);
                break;
            }
        }
    }
    if (flag("arrowStart")) {
        const MeasurePoint tip = line.front();
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (length(tip - line[i]) > 1e-9) {
                head(tip, line[i]);
                break;
            }
        }
    }
    return arrows;
}

double polylineLengthFt(const std::vector<MeasurePoint>& points, double factor) {
    double sum = 0;
    for (std::size_t i = 1; i < points.size(); ++i) sum += length(points[i] - points[i - 1]);
    return sum * factor;
}

double perimeterFt(const MeasureItem& item, double feetPerPixel) {
    if (item.kind == "circle") return 2 * std::numbers::pi * circleRadiusPx(item) * feetPerPixel;
    Polyline outline = outlinePoints(item);
    // Closes the ring for measuring: corners (0,0), (3,0), (3,4) at 2 feet per pixel give (3 + 4 +
    // 5) * 2 = 24.
    if (item.kind == "plot" && !outline.empty()) outline.push_back(outline.front());
    return polylineLengthFt(outline, feetPerPixel);
}

}  // namespace quillmark::primer
