/*
 * Triangles carry the work here: polygonOverlapArea has triangulatePolygon split both inputs,
 * turns the second set clockwise, and adds up the areas clipPolygonByConvex leaves for every pair.
 * The clockwise turn matters because the clipper takes the right-hand side of a clip edge as
 * inside. centrelineJunction stands apart from this and searches two open polylines, vertices
 * first and segments second, with the two segment helpers. Nothing is kept between calls.
 */
#include "geometry/polygon_overlap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shell/common/area_format.h"

namespace quillmark::geometry {

// The area helpers of shell/common live in Freeform's namespace.
using quillmark::signedPolygonArea;

namespace {

// In or on the triangle: outside only when the point lies strictly on both sides of some edges.
bool inOrOnTriangle(PlanePoint x, PlanePoint a, PlanePoint b, PlanePoint c) {
    // Each cross product tells on which side of one edge x lies. For (0,0), (4,0), (0,4) the point
    // (1,1) gives 4, 8, 4 and is in; (5,1) gives 4, -8 and is out. Comparing signs with each other
    // makes the test work for either winding.
    const double d1 = cross(b - a, x - a);
    const double d2 = cross(c - b, x - b);
    const double d3 = cross(a - c, x - c);
    const bool negative = d1 < -1e-9 || d2 < -1e-9 || d3 < -1e-9;
    const bool positive = d1 > 1e-9 || d2 > 1e-9 || d3 > 1e-9;
    return !(negative && positive);
}

// The point of segment ab nearest to p.
PlanePoint nearestOnSegment(PlanePoint p, PlanePoint a, PlanePoint b) {
    const PlanePoint d = b - a;
    const double lengthSquared = d.x * d.x + d.y * d.y;
    // The negated test also catches a NaN length, so the division below has a positive divisor.
    if (!(lengthSquared > 0)) return a;
    const PlanePoint rel = p - a;
    const double t = std::clamp((rel.x * d.x + rel.y * d.y) / lengthSquared, 0.0, 1.0);
    return a + d * t;
}

// Where segments ab and cd cross, when they do.
std::optional<PlanePoint> segmentCrossing(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d) {
    // Solves a + r*t = c + s*u. For (0,0)-(4,4) and (0,4)-(4,0) the denominator is -32 and both
    // numerators are -16, so t = u = 0.5 and the crossing is (2,2).
    const PlanePoint r = b - a;
    const PlanePoint s = d - c;
    const double denominator = cross(r, s);
    // Collinear segments that overlap also end here; centrelineJunction still finds them through
    // its end point projections.
    if (denominator == 0 || std::isnan(denominator)) return std::nullopt;
    const double t = cross(c - a, s) / denominator;
    const double u = cross(c - a, r) / denominator;
    if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
    return a + r * t;
}

}  // namespace

std::optional<PlanePoint> centrelineJunction(std::span<const PlanePoint> a,
                                             std::span<const PlanePoint> b, double reach) {
    // Stays infinite when either line is empty, so a finite reach rejects the result.
    double closest = std::numeric_limits<double>::infinity();
    PlanePoint junction;
    for (const PlanePoint p : a) {
        for (const PlanePoint q : b) {
            const double distance = boundaryDistance(p, q);
            if (distance < closest) {
                closest = distance;
                junction = (p + q) * 0.5;
            }
        }
    }
    // A vertex pair within reach wins even if the lines come closer, or cross, between their
    // vertices.
    if (closest <= reach) return junction;

    closest = std::numeric_limits<double>::infinity();
    const auto consider = [&](PlanePoint p, PlanePoint q) {
        const double distance = boundaryDistance(p, q);
        if (distance < closest) {
            closest = distance;
            junction = (p + q) * 0.5;
        }
    };
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        for (std::size_t j = 0; j + 1 < b.size(); ++j) {
            const PlanePoint a0 = a[i], a1 = a[i + 1], b0 = b[j], b1 = b[j + 1];
            // A crossing is a pair at distance 0, so its midpoint is the crossing itself.
            if (auto crossing = segmentCrossing(a0, a1, b0, b1)) consider(*crossing, *crossing);
            // Two segments that don't cross are closest at an end point of one of them, so these
            // four projections are enough.
            consider(a0, nearestOnSegment(a0, b0, b1));
            consider(a1, nearestOnSegment(a1, b0, b1));
            consider(nearestOnSegment(b0, a0, a1), b0);
            consider(nearestOnSegment(b1, a0, a1), b1);
        }
    }
    // A line of one point has no segment: its point against the other line's segments.
    if (a.size() == 1) {
        for (std::size_t j = 0; j + 1 < b.size(); ++j)
            consider(a[0], nearestOnSegment(a[0], b[j], b[j + 1]));
    }
    if (b.size() == 1) {
        for (std::size_t i = 0; i + 1 < a.size(); ++i)
            consider(nearestOnSegment(b[0], a[i], a[i + 1]), b[0]);
    }
    if (closest <= reach) return junction;
    return std::nullopt;
}

// The subject may be concave, but parts separated by the cut then stay joined in one ring along
// the clip line. polygonOverlapArea passes triangles, where this can't happen.
std::vector<PlanePoint> clipPolygonByConvex(std::span<const PlanePoint> subject,
                                            std::span<const PlanePoint> clip) {
    // A clip polygon that bounds no area (fewer than 3 points, or all of them on one spot, as a
    // road collapsed onto a point) holds nothing; its zero-length edges would keep every point.
    if (clip.size() < 3 || !(std::abs(signedPolygonArea(clip)) > 0)) {
        return {};
    }
    std::vector<PlanePoint> current(subject.begin(), subject.end());
    const std::size_t m = clip.size();
    // Each clip edge trims what the previous edges left.
    for (std::size_t e = 0; e < m && !current.empty(); ++e) {
        const PlanePoint a = clip[e];
        const PlanePoint b = clip[(e + 1) % m];
        const auto side = [&](PlanePoint x) { return cross(b - a, x - a); };
        std::vector<PlanePoint> next;
        next.reserve(current.size() + 1);
        const std::size_t n = current.size();
        for (std::size_t i = 0; i < n; ++i) {
            const PlanePoint u = current[(i + n - 1) % n];
            const PlanePoint v = current[i];
            const double su = side(u);
            const double sv = side(v);
            const bool uInside = su <= 0;
            const bool vInside = sv <= 0;
            if (uInside != vInside) {
                // One of su and sv is <= 0 and the other > 0, so the divisor isn't 0: su = -2 and
                // sv = 6 give 0.25. The crossing goes in before v to keep the ring in order.
                next.push_back(u + (v - u) * (su / (su - sv)));
            }
            if (vInside) {
                next.push_back(v);
            }
        }
        current = std::move(next);
    }
    return current;
}

std::vector<std::vector<PlanePoint>> triangulatePolygon(std::span<const PlanePoint> polygon) {
    const std::size_t n = polygon.size();
    std::vector<std::vector<PlanePoint>> triangles;
    if (n < 3) {
        return triangles;
    }
    if (n == 3) {
        triangles.emplace_back(polygon.begin(), polygon.end());
        return triangles;
    }
    std::vector<std::size_t> indexes(n);
    for (std::size_t i = 0; i < n; ++i) {
        indexes[i] = i;
    }
    // Ears are recognised by a positive turn, so any other winding is walked backwards. Only the
    // index list is reversed and shortened, not the input.
    if (!(signedPolygonArea(polygon) > 0)) {
        std::ranges::reverse(indexes);
    }
    std::size_t ears = 0;
    while (indexes.size() > 3 && ears < n * n) {
        const std::size_t m = indexes.size();
        bool found = false;
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t prev = indexes[(k + m - 1) % m];
            const std::size_t cur = indexes[k];
            const std::size_t next = indexes[(k + 1) % m];
            const PlanePoint a = polygon[prev];
            const PlanePoint b = polygon[cur];
            const PlanePoint c = polygon[next];
            const double turn = cross(b - a, c - a);
            // Skips reflex and straight corners; a NaN turn goes on to the blocking test.
            if (!(turn > 1e-9 || std::isnan(turn))) {
                continue;
            }
            // Only corners still in the list can block an ear, and one on the triangle's border
            // blocks too.
            const bool blocked = std::ranges::any_of(indexes, [&](std::size_t other) {
                return other != prev && other != cur && other != next &&
                       inOrOnTriangle(polygon[other], a, b, c);
            });
            if (blocked) {
                continue;
            }
            triangles.push_back({a, b, c});
            indexes.erase(indexes.begin() + static_cast<std::ptrdiff_t>(k));
            ++ears;
            found = true;
            // The neighbours have changed, so the search starts again from the first remaining
            // corner.
            break;
        }
        if (!found) {
            break;
        }
    }
    // Closes a complete run, giving n - 2 triangles. After a stall more than 3 indexes remain and
    // nothing is added.
    if (indexes.size() == 3) {
        triangles.push_back({polygon[indexes[0]], polygon[indexes[1]], polygon[indexes[2]]});
    }
    return triangles;
}

double polygonOverlapArea(std::span<const PlanePoint> a, std::span<const PlanePoint> b) {
    const auto trianglesA = triangulatePolygon(a);
    if (trianglesA.empty()) {
        return 0;
    }
    auto trianglesB = triangulatePolygon(b);
    for (auto& tb : trianglesB) {
        // The clip triangle must run clockwise.
        if (signedPolygonArea(tb) > 0) {
            std::ranges::reverse(tb);
        }
    }
    // Triangles of one simple polygon don't overlap, so no area is counted twice.
    double total = 0;
    for (const auto& ta : trianglesA) {
        for (const auto& tb : trianglesB) {
            const auto piece = clipPolygonByConvex(ta, tb);
            if (piece.size() >= 3) {
                total += std::abs(signedPolygonArea(piece));
            }
        }
    }
    return total;
}

}  // namespace quillmark::geometry
