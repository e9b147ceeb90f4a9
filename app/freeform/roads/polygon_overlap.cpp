/*
 * Measures how much area two polygons share by cutting both into triangles, clipping every
 * triangle of one by every triangle of the other and adding up the pieces. Winding ties the steps
 * together: ear cutting works on a counterclockwise ring, while the clipper keeps what lies to the
 * right of a clockwise clip ring, so the second polygon's triangles are turned before use. The
 * functions share no state and leave their inputs as they are.
 */
#include "freeform/roads/polygon_overlap.h"

#include <algorithm>
#include <cmath>

#include "freeform/document/area_format.h"

namespace quillmark::freeform {

namespace {

double cross(PlanePoint a, PlanePoint b) {
    return a.x * b.y - a.y * b.x;
}

// In or on the triangle: outside only when the point lies strictly on both sides of some edges.
bool inOrOnTriangle(PlanePoint x, PlanePoint a, PlanePoint b, PlanePoint c) {
    const double d1 = cross(b - a, x - a);
    const double d2 = cross(c - b, x - b);
    const double d3 = cross(a - c, x - c);
    const bool negative = d1 < -1e-9 || d2 < -1e-9 || d3 < -1e-9;
    const bool positive = d1 > 1e-9 || d2 > 1e-9 || d3 > 1e-9;
    return !(negative && positive);
}

}  // namespace

// Cuts the subject by one clip edge after another, so the clip ring must be convex and clockwise.
// For the edge (0,0) to (0,4) the side value of (1,1) is -4, so that point stays, while (-1,1)
// gives 4 and goes.
std::vector<PlanePoint> clipPolygonByConvex(std::span<const PlanePoint> subject,
                                            std::span<const PlanePoint> clip) {
    if (clip.size() < 3) {
        return {};
    }
    std::vector<PlanePoint> current(subject.begin(), subject.end());
    const std::size_t m = clip.size();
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
                // One end is at or below zero and the other above it, so the divisor cannot be
                // zero. With su = 2 and sv = -6 the crossing lies 2/8, a quarter of the way from u
                // to v.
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
    // Ears are found by a positive turn, so the corners must be walked counterclockwise; the index
    // list is turned, not the polygon.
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
            if (!(turn > 1e-9 || std::isnan(turn))) {
                continue;
            }
            // Corners are told apart by index, so another corner at the same place as a, b or c
            // blocks the ear too.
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
            break;
        }
        // Without an ear the ring cannot shrink further; the triangles cut so far are returned and
        // the rest is left out.
        if (!found) {
            break;
        }
    }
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
    double total = 0;
    for (const auto& ta : trianglesA) {
        for (const auto& tb : trianglesB) {
            const auto piece = clipPolygonByConvex(ta, tb);
            // Triangles that miss each other leave fewer than three points and add nothing.
            if (piece.size() >= 3) {
                total += std::abs(signedPolygonArea(piece));
            }
        }
    }
    return total;
}

}  // namespace quillmark::freeform
