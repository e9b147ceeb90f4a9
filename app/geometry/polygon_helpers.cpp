/*
 * Supplies the outline arithmetic for bands, overlaps and corner clean-up. Bands are built by
 * shifting a centre line along its left normals, joining the shifted segments at their
 * intersections and closing the left side with the reversed right side; smoothing can come first.
 * The other helpers project points, compare segments, read points from JSON and find corners that
 * add nothing to a ring. Degenerate input mostly yields a fallback value or none, and comparisons
 * are often negated so that NaN takes that path.
 */
#include "geometry/polygon_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "shell/common/json_field_reader.h"

namespace quillmark::geometry {

using Json = nlohmann::ordered_json;
using ::quillmark::numberOfKey;

namespace {

// From (0,0) to (3,4) this is (-0.8, 0.6). Coinciding points give a zero vector, so a shift along
// it moves nothing.
PlanePoint unitLeftNormal(PlanePoint from, PlanePoint to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double l = lengthOrOne(dx, dy);
    return {-dy / l, dx / l};
}

}  // namespace

// The last edge returns to the first point; a single point yields one edge from itself to itself.
std::vector<std::pair<PlanePoint, PlanePoint>> polygonEdges(std::span<const PlanePoint> polygon) {
    std::vector<std::pair<PlanePoint, PlanePoint>> edges;
    const std::size_t n = polygon.size();
    edges.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        edges.emplace_back(polygon[i], polygon[(i + 1) % n]);
    }
    return edges;
}

// Made for use as a divisor: a zero or NaN length becomes 1.
double lengthOrOne(double dx, double dy) {
    const double l = std::sqrt(dx * dx + dy * dy);
    return l == 0 || std::isnan(l) ? 1.0 : l;
}

double plainHypot(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

// Scales by the larger size, so squaring cannot overflow; infinity wins over NaN, as in
// scaledNorm.
double stableHypot(double a, double b) {
    a = std::abs(a);
    b = std::abs(b);
    if (std::isnan(a) || std::isnan(b)) {
        return std::isinf(a) || std::isinf(b) ? std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::quiet_NaN();
    }
    const double m = std::max(a, b);
    if (std::isinf(m)) {
        return std::numeric_limits<double>::infinity();
    }
    if (m == 0) {
        return 0;
    }
    const double ra = a / m;
    const double rb = b / m;
    return m * std::sqrt(ra * ra + rb * rb);
}

// Unlike unitLeftNormal, coinciding points still give a unit vector here.
PlanePoint edgeNormal(PlanePoint a, PlanePoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double l = std::sqrt(dx * dx + dy * dy);
    if (l == 0) {
        return {0, -1};
    }
    return {-dy / l, dx / l};
}

std::optional<PlanePoint> lineIntersection(PlanePoint p, PlanePoint d, PlanePoint q, PlanePoint e) {
    const double cross = d.x * e.y - d.y * e.x;
    // The directions are not normalised, so this limit depends on their lengths as well as on the
    // angle between them.
    if (!(std::abs(cross) >= 1e-8)) {
        return std::nullopt;
    }
    // t may lie outside 0 to 1, because whole lines are met, not segments. With p (0,0), d (2,0),
    // q (3,-1) and e (0,1), cross is 2 and t is 1.5, giving (3,0).
    const double t = ((q.x - p.x) * e.y - (q.y - p.y) * e.x) / cross;
    return p + d * t;
}

SegmentProjection projectOntoSegment(PlanePoint p, PlanePoint a, PlanePoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    // A segment shorter than 0.01 counts as its start point, with t 0.
    if (lengthSquared < 1e-4) {
        return {boundaryDistance(p, a), 0, a};
    }
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
    const PlanePoint foot{a.x + dx * t, a.y + dy * t};
    return {boundaryDistance(p, foot), t, foot};
}

// A side of 1 shifts to the left normal and -1 to the opposite side. The result has as many points
// as the input, and a line of fewer than two points comes back unshifted.
std::vector<PlanePoint> offsetPolyline(std::span<const PlanePoint> polyline, double w,
                                       double side) {
    const std::size_t n = polyline.size();
    if (n < 2) {
        return {polyline.begin(), polyline.end()};
    }
    // The constant part matters for narrow bands: w 10 allows a mitre of 40, while w 0.1 allows
    // 1.1 rather than 0.4.
    const double miterLimit = std::max(4 * w, 1 + w);
    const double shift = w * side;
    std::vector<PlanePoint> out;
    out.reserve(n);
    out.push_back(polyline[0] + unitLeftNormal(polyline[0], polyline[1]) * shift);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const PlanePoint prev = polyline[i - 1];
        const PlanePoint p = polyline[i];
        const PlanePoint next = polyline[i + 1];
        const PlanePoint inShift = unitLeftNormal(prev, p) * shift;
        const PlanePoint outShift = unitLeftNormal(p, next) * shift;
        // For (0,0), (10,0), (10,10) shifted left by 1, the lines y = 1 and x = 9 meet at (9,1),
        // about 1.41 from the corner and within the limit of 4.
        const auto corner = lineIntersection(prev + inShift, p - prev, p + outShift, next - p);
        if (corner && boundaryDistance(*corner, p) <= miterLimit) {
            out.push_back(*corner);
        } else {
            // Parallel segments or a hairpin: a mitre would shoot off, so take the middle.
            out.push_back(((p + inShift) + (p + outShift)) * 0.5);
        }
    }
    out.push_back(polyline[n - 1] + unitLeftNormal(polyline[n - 2], polyline[n - 1]) * shift);
    return out;
}

std::vector<PlanePoint> offsetBand(std::span<const PlanePoint> polyline, double leftWidth,
                                   double rightWidth, bool smooth) {
    const std::vector<PlanePoint> line =
        smooth ? smoothPolyline(polyline)
               : std::vector<PlanePoint>(polyline.begin(), polyline.end());
    if (line.size() < 2) {
        return {};
    }
    std::vector<PlanePoint> band = offsetPolyline(line, leftWidth, 1);
    const std::vector<PlanePoint> right = offsetPolyline(line, rightWidth, -1);
    // The right side runs backwards so that the joined points go once round the band instead of
    // crossing it.
    band.insert(band.end(), right.rbegin(), right.rend());
    return band;
}

std::vector<PlanePoint> smoothPolyline(std::span<const PlanePoint> polyline) {
    std::vector<PlanePoint> kept;
    for (const PlanePoint& p : polyline) {
        // Compares with the last kept point, so a run of tiny moves is dropped until it has gone
        // far enough.
        if (kept.empty() || !(boundaryDistance(kept.back(), p) <= 1e-6)) {
            kept.push_back(p);
        }
    }
    const std::size_t n = kept.size();
    if (n < 3) {
        return kept;
    }
    std::vector<PlanePoint> out;
    out.reserve((n - 1) * 12 + 1);
    // Catmull-Rom pieces, twelve samples each. At u = 0 the formula gives p1, so the curve passes
    // through every kept point; at both ends the missing neighbour is replaced by the end point
    // itself.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const PlanePoint p0 = kept[k == 0 ? 0 : k - 1];
        const PlanePoint p1 = kept[k];
        const PlanePoint p2 = kept[k + 1];
        const PlanePoint p3 = kept[std::min(k + 2, n - 1)];
        for (int s = 0; s < 12; ++s) {
            const double u = s / 12.0;
            const double u2 = u * u;
            const double u3 = u2 * u;
            out.push_back((p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
                           (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
                          0.5);
        }
    }
    // Sampling stops at u = 11/12, so the end point has to be added: three kept points give 2 * 12
    // + 1 = 25.
    out.push_back(kept.back());
    return out;
}

std::array<PlanePoint, 4> straightBand(PlanePoint a, PlanePoint b, double leftWidth,
                                       double rightWidth) {
    const PlanePoint n = unitLeftNormal(a, b);
    // The corners go round the band: left side forwards, then right side backwards.
    return {a + n * leftWidth, b + n * leftWidth, b - n * rightWidth, a - n * rightWidth};
}

// The second segment may run either way, and the result follows a to b. For (0,0)-(10,0) against
// (14,0)-(4,0) the positions are 14 and 4, cut to 4 and 10, so the overlap is 6 long.
std::optional<SegmentOverlap> collinearOverlap(PlanePoint a, PlanePoint b, PlanePoint c,
                                               PlanePoint d, double tolerance) {
    const double l = boundaryDistance(a, b);
    if (!(l >= 1e-6)) {
        return std::nullopt;
    }
    const PlanePoint u = (b - a) * (1 / l);
    const auto offLine = [&](PlanePoint p) {
        return std::abs(u.x * (p.y - a.y) - u.y * (p.x - a.x));
    };
    if (!(offLine(c) <= tolerance) || !(offLine(d) <= tolerance)) {
        return std::nullopt;
    }
    const double pc = (c.x - a.x) * u.x + (c.y - a.y) * u.y;
    const double pd = (d.x - a.x) * u.x + (d.y - a.y) * u.y;
    const double lo = std::max(std::min(pc, pd), 0.0);
    const double hi = std::min(std::max(pc, pd), l);
    // Separate segments give a negative length and fail here too, as do overlaps shorter than 0.5
    // or twice the tolerance.
    if (!(hi - lo >= std::max(2 * tolerance, 0.5))) {
        return std::nullopt;
    }
    return SegmentOverlap{a + u * lo, a + u * hi, hi - lo};
}

std::vector<PlanePoint> pointsFromJsonList(const Json& list) {
    std::vector<PlanePoint> out;
    if (!list.is_array()) {
        return out;
    }
    const auto coordinate = [](const Json& item, const char* key) {
        const double v = numberOfKey(item, key);
        return std::isnan(v) ? 0.0 : v;
    };
    // Items that are not objects are dropped, so the result can be shorter than the list and its
    // indexes need not match.
    for (const Json& item : list) {
        if (item.is_object()) {
            out.push_back({coordinate(item, "x"), coordinate(item, "y")});
        }
    }
    return out;
}

double boundingDiagonal(std::span<const PlanePoint> points, double fallback) {
    if (points.empty()) {
        return fallback;
    }
    const auto box = boundingBoxOf(points);
    const double d = stableHypot(box[2] - box[0], box[3] - box[1]);
    // Points that all coincide have no diagonal and give the fallback, like an empty list.
    return d == 0 || std::isnan(d) ? fallback : d;
}

// The tolerance grows with the coordinates: 1e-11 up to size 1, and 1e-8 at 1000.
bool sameCorner(PlanePoint a, PlanePoint b) {
    const double scale =
        std::max({1.0, std::abs(a.x), std::abs(a.y), std::abs(b.x), std::abs(b.y)});
    const double tolerance = 1e-11 * scale;
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

bool isSpikeCorner(std::span<const PlanePoint> ring, std::size_t i) {
    const std::size_t n = ring.size();
    if (n < 3 || i >= n) return false;
    const PlanePoint b = ring[i];
    const PlanePoint a = ring[(i + n - 1) % n];
    const PlanePoint c = ring[(i + 1) % n];
    const double ux = a.x - b.x;
    const double uy = a.y - b.y;
    const double vx = c.x - b.x;
    const double vy = c.y - b.y;
    const double lu = std::hypot(ux, uy);
    const double lv = std::hypot(vx, vy);
    if (!(lu > 0) || !(lv > 0)) return false;
    const double cosine = (ux * vx + uy * vy) / (lu * lv);
    // The shorter side's far end lies on the longer side's line, to the 12th digit.
    const double height = std::abs(ux * vy - uy * vx) / std::max(lu, lv);
    const double scale = std::max({1.0, std::abs(a.x), std::abs(a.y), std::abs(b.x), std::abs(b.y),
                                   std::abs(c.x), std::abs(c.y)});
    // The positive cosine separates a turn back from a straight run. With a (0,0) and b (10,0), c
    // at (4,0) is a spike, while c at (20,0) has the same zero height but a cosine of -1.
    return cosine > 0 && height <= 1e-11 * scale;
}

std::vector<std::size_t> idleCorners(std::span<const PlanePoint> ring) {
    // Positions into the original ring of the corners still kept.
    std::vector<std::size_t> kept(ring.size());
    for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = i;
    std::vector<PlanePoint> points(ring.begin(), ring.end());
    std::vector<std::size_t> dropped;
    bool found = true;
    while (found && points.size() > 3) {
        found = false;
        // The scan starts again after each removal, since taking out a spike can leave two equal
        // neighbours or a new spike. At least three corners stay.
        for (std::size_t i = 0; i < points.size() && points.size() > 3; ++i) {
            const bool repeated = sameCorner(points[i], points[(i + 1) % points.size()]);
            if (!repeated && !isSpikeCorner(points, i)) continue;
            // Records the position in the original ring. For (0,0), (10,0), (10,0), (4,0), (4,4),
            // (0,4) the repeat at 1 goes first, then the spike now at 1, which kept maps back to
            // 2.
            dropped.push_back(kept[i]);
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
            found = true;
            break;
        }
    }
    // Descending order lets a caller erase these positions one by one without shifting those still
    // to come.
    std::sort(dropped.begin(), dropped.end(), std::greater<>());
    return dropped;
}

}  // namespace quillmark::geometry
