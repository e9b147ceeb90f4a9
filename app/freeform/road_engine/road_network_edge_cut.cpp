// Cutting the band of a road that runs along a plot edge out of the plot: the whole edge trimmed
// by the band's offset line, or a rectangular notch where the road covers part of the edge.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "freeform/geometry/geometry_names.h"
#include "freeform/measure/shape_solver.h"
#include "freeform/road_engine/road_land.h"
#include "freeform/road_engine/road_network.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "geometry/polygon_overlap.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

using geometry::lengthOrOne;
using geometry::SegmentOverlap;
using geometry::SegmentProjection;

namespace {

double usableWidth(double width) {
    return std::isnan(width) || width < 0 ? 0.0 : width;
}

// Points within `tolerance` of the point before them in the list (as listed, not as kept) are
// dropped; the first point always stays.
std::vector<PlanePoint> withoutNearRepeats(const std::vector<PlanePoint>& points,
                                           double tolerance) {
    std::vector<PlanePoint> kept;
    kept.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0 && boundaryDistance(points[i], points[i - 1]) <= tolerance) continue;
        kept.push_back(points[i]);
    }
    return kept;
}

// The outline without zero-width spikes: a vertex where the outline runs back along the line it
// came on (a notch that reaches a plot corner leaves one along the neighbouring side), and a
// vertex that repeats the one before it, also across the closing edge. Points within
// `tolerance` of the line count as on it.
std::vector<PlanePoint> withoutSpikes(std::vector<PlanePoint> points, double tolerance) {
    bool removed = true;
    while (removed && points.size() >= 3) {
        removed = false;
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < n; ++i) {
            const PlanePoint prev = points[(i + n - 1) % n];
            const PlanePoint v = points[i];
            const PlanePoint next = points[(i + 1) % n];
            const PlanePoint in = v - prev;
            const PlanePoint out = next - v;
            const double inLength = std::hypot(in.x, in.y);
            const double outLength = std::hypot(out.x, out.y);
            const bool repeat = inLength <= tolerance;
            const bool backTrack =
                in.x * out.x + in.y * out.y < 0 &&
                std::abs(cross(in, out)) <= tolerance * std::max(inLength, outLength);
            if (repeat || backTrack) {
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                break;
            }
        }
    }
    return points;
}

// The plot trimmed by the line s' -> p': vertices on the plot's side (u) stay, crossings of the
// line are emitted where the side changes.
std::vector<PlanePoint> trimByLine(std::span<const PlanePoint> plot, PlanePoint sOff,
                                   PlanePoint pOff, double u) {
    const PlanePoint dir = pOff - sOff;
    const auto side = [&](PlanePoint q) { return cross(dir, q - sOff); };
    const auto stays = [&](PlanePoint q) { return side(q) * u >= -1e-4; };
    std::vector<PlanePoint> out;
    const std::size_t n = plot.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint v = plot[i];
        const PlanePoint pred = plot[(i + n - 1) % n];
        if (stays(v) != stays(pred)) {
            const double sp = side(pred);
            double denominator = sp - side(v);
            if (denominator == 0 || std::isnan(denominator)) denominator = 1;
            out.push_back(pred + (v - pred) * (sp / denominator));
        }
        if (stays(v)) out.push_back(v);
    }
    return out;
}

// The plot with the rectangle s, s', p', p cut in along the edge stretch s -> p; none when the
// stretch cannot be placed on the outline or the result is degenerate.
std::optional<std::vector<PlanePoint>> notch(std::span<const PlanePoint> plot, PlanePoint s,
                                             PlanePoint p, PlanePoint sOff, PlanePoint pOff) {
    const OutlineInsertion first = insertOnOutline(plot, s);
    if (first.index < 0) return std::nullopt;
    const OutlineInsertion second = insertOnOutline(first.polygon, p);
    if (second.index < 0) return std::nullopt;
    const std::vector<PlanePoint>& polygon = second.polygon;
    const int n = static_cast<int>(polygon.size());

    const auto firstNear = [&](PlanePoint q) {
        for (int i = 0; i < n; ++i) {
            if (boundaryDistance(polygon[static_cast<std::size_t>(i)], q) < 0.2) return i;
        }
        return -1;
    };
    const int a = firstNear(s);
    const int b = firstNear(p);
    if (a < 0 || b < 0 || a == b) return std::nullopt;

    const auto path = [&](int from, int to) {
        std::vector<PlanePoint> out;
        for (int i = from;; i = (i + 1) % n) {
            out.push_back(polygon[static_cast<std::size_t>(i)]);
            if (i == to) break;
        }
        return out;
    };
    const std::vector<PlanePoint> path1 = path(a, b);
    const std::vector<PlanePoint> path2 = path(b, a);

    const PlanePoint sp = p - s;
    const double length = lengthOrOne(sp.x, sp.y);
    const PlanePoint t{sp.x / length, sp.y / length};
    // How far a path reaches along the road: the path around the rest of the plot reaches
    // farther than the stretch of edge the notch replaces.
    const auto meanReach = [&](const std::vector<PlanePoint>& vertices) {
        double sum = 0;
        for (const PlanePoint v : vertices) {
            const PlanePoint rel = v - s;
            sum += std::abs(rel.x * t.x + rel.y * t.y);
        }
        return sum / static_cast<double>(vertices.size());
    };
    const double mean1 = meanReach(path1);
    const double mean2 = meanReach(path2);

    std::vector<PlanePoint> out;
    if (mean1 > mean2 || std::isnan(mean1) || std::isnan(mean2)) {
        out = {p, pOff, sOff, s};
        out.insert(out.end(), path1.begin() + 1, path1.end() - 1);
    } else {
        out = {s, sOff, pOff, p};
        out.insert(out.end(), path2.begin() + 1, path2.end() - 1);
    }
    out = withoutSpikes(withoutNearRepeats(out, 0.01), 0.01);
    if (out.size() < 3 || !(std::abs(signedPolygonArea(out)) > 0.1)) return std::nullopt;
    return out;
}

// The plot cut along the edge stretch s -> p as a surveyor draws it: trimmed by the band's
// offset line when the road covers the whole edge, else notched. The plot's points when neither
// gives a polygon.
std::vector<PlanePoint> shapedCut(std::span<const PlanePoint> plot, double overlapLength,
                                  double edgeLength, PlanePoint s, PlanePoint p, PlanePoint sOff,
                                  PlanePoint pOff, double u) {
    std::vector<PlanePoint> unchanged(plot.begin(), plot.end());
    if (overlapLength >= edgeLength - 0.2) {
        std::vector<PlanePoint> trimmed = withoutSpikes(trimByLine(plot, sOff, pOff, u), 1e-6);
        return trimmed.size() >= 3 ? trimmed : unchanged;
    }
    return notch(plot, s, p, sOff, pOff).value_or(unchanged);
}

// The ring without corners that hold no land: a corner whose triangle with its neighbours is
// under a millionth of a square foot (a hair-thin spike or a corner on the straight line between
// its neighbours, as an overlay leaves them where a band's side runs along the plot's).
std::vector<PlanePoint> withoutHairCorners(std::vector<PlanePoint> ring) {
    bool removed = true;
    while (removed && ring.size() > 3) {
        removed = false;
        const std::size_t n = ring.size();
        for (std::size_t i = 0; i < n; ++i) {
            const PlanePoint prev = ring[(i + n - 1) % n];
            const PlanePoint next = ring[(i + 1) % n];
            if (std::abs(cross(prev - ring[i], next - ring[i])) / 2 < 1e-6) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                break;
            }
        }
    }
    return ring;
}

// Whether a corner of the ring lies within a hair (1e-5 ft) of a side it is not on: the outline
// touches itself, as a plot all but parted in two does.
bool nearlyTouchesItself(std::span<const PlanePoint> ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i || (j + 1) % n == i) continue;
            if (projectOntoSegment(ring[i], ring[j], ring[(j + 1) % n]).distance <= 1e-5) {
                return true;
            }
        }
    }
    return false;
}

// Whether a cut keeps `want` square feet, to a millionth of a square foot.
bool keepsArea(std::span<const PlanePoint> cut, double want) {
    return std::abs(std::abs(signedPolygonArea(cut)) - want) <= 1e-6 * std::max(1.0, want);
}

}  // namespace

OutlineInsertion insertOnOutline(std::span<const PlanePoint> polygon, PlanePoint point) {
    OutlineInsertion result{-1, std::vector<PlanePoint>(polygon.begin(), polygon.end())};
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (boundaryDistance(polygon[i], point) <= 0.12) {
            result.index = static_cast<int>(i);
            return result;
        }
    }
    if (n == 0) return result;
    std::size_t bestEdge = 0;
    SegmentProjection best{std::numeric_limits<double>::infinity(), 0, {}};
    for (std::size_t i = 0; i < n; ++i) {
        const SegmentProjection hit = projectOntoSegment(point, polygon[i], polygon[(i + 1) % n]);
        if (hit.distance < best.distance) {
            best = hit;
            bestEdge = i;
        }
    }
    if (!(best.distance <= 0.36)) return result;
    result.polygon.insert(result.polygon.begin() + static_cast<std::ptrdiff_t>(bestEdge + 1),
                          best.foot);
    result.index = static_cast<int>(bestEdge + 1);
    return result;
}

std::vector<PlanePoint> cutEdgeRoad(std::span<const PlanePoint> plot, const RoadModel& road) {
    std::vector<PlanePoint> unchanged(plot.begin(), plot.end());
    if (!road.centerline || road.centerline->empty() || plot.size() < 3) return unchanged;
    const PlanePoint chordStart = road.centerline->front();
    const PlanePoint chordEnd = road.centerline->back();

    std::optional<SegmentOverlap> overlap;
    double edgeLength = 0;
    const std::size_t n = plot.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint e1 = plot[i];
        const PlanePoint e2 = plot[(i + 1) % n];
        const auto hit = collinearOverlap(chordStart, chordEnd, e1, e2, 0.18);
        if (hit && (!overlap || hit->length > overlap->length)) {
            overlap = hit;
            edgeLength = boundaryDistance(e1, e2);
        }
    }
    if (!overlap) return unchanged;

    const PlanePoint s = overlap->start;
    const PlanePoint p = overlap->end;
    const PlanePoint d = p - s;
    const double length = lengthOrOne(d.x, d.y);
    const PlanePoint normal{-d.y / length, d.x / length};
    const PlanePoint probe = (s + p) * 0.5 + normal * 0.25;
    const bool plotOnLeft = pointInPolygon(plot, probe, 0.01, true);
    const double width = usableWidth(plotOnLeft ? road.leftOffset : road.rightOffset);
    const double u = plotOnLeft ? 1.0 : -1.0;
    if (!(width > 0.001)) return unchanged;

    // What the plot keeps is exactly its outline less the road's band (a road known only by its
    // centre line and widths stands for the band they make).
    const std::vector<PlanePoint> band =
        road.points.size() >= 3 ? road.points
                                : offsetBand(*road.centerline, usableWidth(road.leftOffset),
                                             usableWidth(road.rightOffset));
    const double plotArea = std::abs(signedPolygonArea(plot));
    const double keeps = plotArea - sharedLand(plot, band);
    // A band that takes nothing of the plot leaves it as it was.
    if (keepsArea(plot, keeps)) return unchanged;

    // The cut a surveyor draws, with the plot's own corners, where it keeps that land: the trim
    // and the notch take only what lies beyond the band's offset, so keeping as much land as the
    // plot less the band they keep the same land.
    const PlanePoint sOff = s + normal * (width * u);
    const PlanePoint pOff = p + normal * (width * u);
    const std::vector<PlanePoint> shaped =
        shapedCut(plot, overlap->length, edgeLength, s, p, sOff, pOff, u);
    if (shaped.size() >= 3 && shaped != unchanged && isSimplePolygon(shaped) &&
        !nearlyTouchesItself(shaped) && keepsArea(shaped, keeps)) {
        return shaped;
    }

    // Where they do not (a band squared against a slanted side, a road close along the side
    // rather than on it, a band fitted to the boundary, a road that runs on past a plot corner),
    // the plot less the band itself, so that it loses the road's land and nothing else.
    std::optional<std::vector<PlanePoint>> exact = outlineLessBand(plot, band);
    if (exact) {
        *exact = withoutHairCorners(withoutZeroWidthCorners(*exact));
        if (exact->size() < 3 || !(std::abs(signedPolygonArea(*exact)) > 0.1) ||
            !isSimplePolygon(*exact) || nearlyTouchesItself(*exact)) {
            exact.reset();
        }
    }
    // A band that parts the plot in pieces, takes all of it or is no valid polygon leaves its
    // outline as it was, the band still deducted from it, as for a road that lies over a plot
    // without running along its edge.
    return exact ? *exact : unchanged;
}

}  // namespace quillmark::freeform
