/*
 * Fits a road that follows a curved boundary side to the corners of that side, and cuts such a
 * road out of a plot. The ends of the centre line are matched to a curved edge by
 * nearestCurvedEdge, giving a stretch in curve parameters. fitCurveRoadBand uses the stretch to
 * move the band's inner corner points, and cutCurveRoad puts the fitted inner side in place of the
 * plot edge running along the same curve. The band lists the left side from start to end, then the
 * right side from end to start; the index arithmetic here depends on that order.
 */
#include "freeform/road_engine/road_curved_edges.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "freeform/geometry/plot_outline.h"
#include "freeform/road_engine/road_network.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

namespace {

// A band end closer than this (in curve parameter) to a boundary corner is fitted there.
constexpr double kCornerReach = 0.035;
// A plot vertex this near a boundary corner stands at that corner.
constexpr double kAtCorner = 0.25;
// A plot edge must cover this share of the shorter of the two stretches to carry the road.
constexpr double kCoverShare = 0.8;

// The curved side both ends of a road's centre line lie on, with the ends' curve parameters.
struct CurveStretch {
    int edge = 0;
    // The parameter runs from 0 at boundary corner `edge` to 1 at the corner after it. startT
    // exceeds endT when the centre line is drawn against the boundary's direction.
    double startT = 0;
    double endT = 0;
};

std::optional<CurveStretch> stretchOf(const RoadNetwork& network,
                                      const std::vector<PlanePoint>& centreline) {
    if (centreline.empty()) return std::nullopt;
    const auto start = nearestCurvedEdge(network, centreline.front());
    const auto end = nearestCurvedEdge(network, centreline.back());
    // Both ends must lie near the same curved edge; a road running from one curve to another has
    // no single stretch and is not fitted or cut.
    if (!start || !end || start->edgeIndex != end->edgeIndex) return std::nullopt;
    return CurveStretch{start->edgeIndex, start->t, end->t};
}

// Tells which side of the band lies inside the land: the left one as soon as it has any real
// width, otherwise the right one.
bool leftIsInner(const RoadModel& road) {
    return road.leftOffset > 0.001;
}

// Wraps in both directions, so -1 gives the last point. The list must not be empty, as the modulo
// would divide by zero.
PlanePoint cyclicAt(std::span<const PlanePoint> points, int index) {
    const int n = static_cast<int>(points.size());
    return points[static_cast<std::size_t>(((index % n) + n) % n)];
}

// The nearest plot vertex next to one standing at `corner` that leaves the boundary side `edge`
// (at least kAtCorner from it and more than 0.1 ft from the corner); the earlier one on ties.
std::optional<PlanePoint> plotNeighbourAtCorner(const RoadNetwork& network, PlanePoint corner,
                                                int edge) {
    const std::vector<PlanePoint>& boundary = network.boundary.exactPoints;
    std::optional<PlanePoint> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    const auto consider = [&](PlanePoint candidate) {
        // A neighbour still on the curved side would lead along the road instead of away from it.
        if (distanceToPolygonEdge(network.boundary, candidate, edge, boundary).distance <
            kAtCorner) {
            return;
        }
        const double distance = boundaryDistance(candidate, corner);
        // Besides dropping duplicate points at the corner, this keeps the length that fitEnd
        // divides by away from zero.
        if (!(distance > 0.1)) return;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    };
    for (const ScenePlot& plot : network.plots) {
        const std::vector<PlanePoint>& outline = preRoadOutline(plot);
        const int m = static_cast<int>(outline.size());
        for (int v = 0; v < m; ++v) {
            if (!(boundaryDistance(outline[static_cast<std::size_t>(v)], corner) <= kAtCorner)) {
                continue;
            }
            consider(cyclicAt(outline, v - 1));
            consider(cyclicAt(outline, v + 1));
        }
    }
    return best;
}

// Moves the inner corner point band[cornerIndex] of one band end onto the boundary corner's
// neighbouring edge (or along the plot edge leaving that corner).
void fitEnd(const RoadNetwork& network, const RoadModel& road, std::vector<PlanePoint>& band,
            int edge, double t, int cornerIndex, int sideNeighbourIndex) {
    // The half of the curve decides which corner is tried: t = 0.98 is 0.02 from the end corner
    // and gets fitted, while t = 0.9 is 0.1 away and leaves the band as it is.
    const bool nearEnd = t >= 0.5;
    if (nearEnd ? std::abs(t - 1) > kCornerReach : std::abs(t) > kCornerReach) return;
    const std::vector<PlanePoint>& boundary = network.boundary.exactPoints;
    if (boundary.empty()) return;
    const PlanePoint corner = cyclicAt(boundary, nearEnd ? edge + 1 : edge);
    // The neighbour is taken on the side away from the curve. On a boundary of 4 points with edge
    // 3, the end corner is 0 and its neighbour 1; the start corner is 3 and its neighbour 2.
    const PlanePoint next = cyclicAt(boundary, nearEnd ? edge + 2 : edge - 1);
    PlanePoint& inner = band[static_cast<std::size_t>(cornerIndex)];

    if (const auto q = plotNeighbourAtCorner(network, corner, edge)) {
        const PlanePoint towards = *q - corner;
        const double length = std::hypot(towards.x, towards.y);
        // The road's full width is measured along the plot edge and stops at that edge's far end:
        // a 12 ft road goes 12 ft along a 30 ft edge, but 8 ft along an 8 ft one.
        const double reach = std::min(std::max(road.leftOffset + road.rightOffset, 0.01), length);
        inner = corner + towards * (reach / length);
        return;
    }

    // Extends the last segment of the inner side until it meets the line from corner to next. With
    // corner (0,0), next (0,40), inner point (2,12) and direction (-1,0), u is 12/40 = 0.3 and the
    // hit is (0,12).
    const PlanePoint direction = inner - band[static_cast<std::size_t>(sideNeighbourIndex)];
    const PlanePoint d = next - corner;
    const double denominator = cross(d, direction);
    // Parallel lines, a zero-length segment or NaN give no usable crossing, and the point stays
    // where it was.
    if (!(std::abs(denominator) >= 1e-8)) return;
    const double u = cross(inner - corner, direction) / denominator;
    const PlanePoint hit = corner + d * u;
    if (!hit.isFinite()) return;
    double lengthSquared = d.x * d.x + d.y * d.y;
    if (lengthSquared == 0) lengthSquared = 1;
    const PlanePoint rel = hit - corner;
    // Holds the point on the edge itself: a crossing at u = 1.2 ends at next, one at -0.1 at the
    // corner.
    const double along = std::clamp((rel.x * d.x + rel.y * d.y) / lengthSquared, 0.0, 1.0);
    inner = corner + d * along;
}

}  // namespace

std::optional<CurvedEdgeHit> nearestCurvedEdge(const RoadNetwork& network, PlanePoint p) {
    // The reach is capped at 24 and shrinks as the view is zoomed in, but does not grow when
    // zoomed out: a magnet radius of 30 gives 12 at zoom 2 and 24 at zoom 0.5.
    const double radius = std::min(network.magnetRadius, 24.0) / std::max(network.zoom, 1.0);
    const std::vector<PlanePoint>& polygon = network.boundary.exactPoints;
    std::optional<CurvedEdgeHit> best;
    for (const auto& entry : network.boundary.curves) {
        const int edge = entry.first;
        const EdgeDistance d = distanceToPolygonEdge(network.boundary, p, edge, polygon);
        if (!(d.distance <= radius)) continue;
        // Needs a strictly smaller distance, so the curve listed first wins a tie.
        if (best && !(d.distance < best->distance)) continue;
        best = CurvedEdgeHit{d.distance, edge, d.t};
    }
    return best;
}

std::vector<PlanePoint> fitCurveRoadBand(const RoadNetwork& network, const RoadModel& road,
                                         std::span<const PlanePoint> band) {
    std::vector<PlanePoint> fitted(band.begin(), band.end());
    if (!road.followsBoundaryCurve || !road.centerline || road.centerline->empty()) return fitted;
    const int n = static_cast<int>(road.centerline->size());
    // A band without two points for each centre line point does not have the expected layout and
    // is returned unchanged.
    if (static_cast<int>(fitted.size()) < 2 * n) return fitted;
    const auto stretch = stretchOf(network, *road.centerline);
    if (!stretch) return fitted;

    const bool left = leftIsInner(road);
    // For n = 5 the left side holds indices 0 to 4 and the right side 9 down to 5, seen from the
    // road's start. A left inner side thus has corners 0 and 4 with neighbours 1 and 3; a right
    // one has corners 9 and 5 with neighbours 8 and 6.
    const int startCorner = left ? 0 : 2 * n - 1;
    const int startNeighbour = left ? 1 : 2 * n - 2;
    const int endCorner = left ? n - 1 : n;
    const int endNeighbour = left ? n - 2 : n + 1;
    // With a single centre line point the end's neighbour falls outside the band (-1 or 2), and
    // that end is skipped.
    const auto usable = [&](int index) { return index >= 0 && index < 2 * n; };
    if (usable(startNeighbour)) {
        fitEnd(network, road, fitted, stretch->edge, stretch->startT, startCorner, startNeighbour);
    }
    // The start is fitted first; with n = 2 its corner is also the neighbour that gives the end
    // its direction.
    if (usable(endNeighbour)) {
        fitEnd(network, road, fitted, stretch->edge, stretch->endT, endCorner, endNeighbour);
    }
    return fitted;
}

// Gives the plot's remaining outline, or none when the road does not follow a curve, no plot edge
// runs along its stretch, or what remains is too small. The plot itself is not changed.
std::optional<std::vector<PlanePoint>> cutCurveRoad(const RoadNetwork& network,
                                                    std::span<const PlanePoint> plot,
                                                    const RoadModel& road) {
    if (!road.followsBoundaryCurve || !road.centerline || road.centerline->empty() ||
        plot.size() < 3) {
        return std::nullopt;
    }
    const std::vector<PlanePoint>& centreline = *road.centerline;
    const int n = static_cast<int>(centreline.size());
    const std::vector<PlanePoint> band =
        fitCurveRoadBand(network, road, offsetBand(centreline, road.leftOffset, road.rightOffset));
    if (static_cast<int>(band.size()) < 2 * n) return std::nullopt;
    const auto stretch = stretchOf(network, centreline);
    if (!stretch) return std::nullopt;

    // Ordered low to high, so that a road and a plot drawn in opposite directions can still be
    // compared.
    const double roadLow = std::min(stretch->startT, stretch->endT);
    const double roadHigh = std::max(stretch->startT, stretch->endT);
    const int m = static_cast<int>(plot.size());
    int along = -1;
    for (int j = 0; j < m && along < 0; ++j) {
        const auto piece = curveAlongEdge(network.boundary, plot, j);
        if (!piece || piece->edgeIndex != stretch->edge) continue;
        const double low = std::min(piece->startT, piece->endT);
        const double high = std::max(piece->startT, piece->endT);
        const double overlap = std::min(high, roadHigh) - std::max(low, roadLow);
        const double shorter = std::min(high - low, roadHigh - roadLow);
        // With the road on 0.1 to 0.9, a plot edge on 0.2 to 0.6 overlaps by 0.4, above the 0.32
        // needed, and is taken. One on 0.8 to 1.0 overlaps by 0.1 where 0.16 is needed. Stretches
        // that do not meet give a negative overlap and fail too. The first matching edge ends the
        // search.
        if (overlap > kCoverShare * shorter) along = j;
    }
    if (along < 0) return std::nullopt;

    std::vector<PlanePoint> inner;
    if (leftIsInner(road)) {
        inner.assign(band.begin(), band.begin() + n);
    } else {
        inner.assign(band.begin() + n, band.begin() + 2 * n);
        // The right side is stored from end to start; reversing it gives both cases the centre
        // line's direction.
        std::reverse(inner.begin(), inner.end());
    }
    const PlanePoint edgeStart = plot[static_cast<std::size_t>(along)];
    // The inner side must run the same way as the plot edge it replaces, or the new outline would
    // cross itself.
    if (boundaryDistance(inner.front(), edgeStart) > boundaryDistance(inner.back(), edgeStart)) {
        std::reverse(inner.begin(), inner.end());
    }

    std::vector<PlanePoint> result = inner;
    // Appends the corners that are not ends of the replaced edge, in plot order: with m = 4 and
    // along = 1 these are corners 3 and 0.
    for (int k = 2; k <= m - 1; ++k) result.push_back(cyclicAt(plot, along + k));
    // The absolute value accepts either winding, and the negated test also turns a NaN area into
    // none.
    if (result.size() < 3 || !(std::abs(signedPolygonArea(result)) > 0.1)) return std::nullopt;
    return result;
}

}  // namespace quillmark::freeform
