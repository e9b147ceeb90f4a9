/*
 * Builds the outline of a sub-plot from straight sides, internal curves and stretches that follow
 * curved sides of the main boundary. plotOutline asks plotEdgePath for the path of each side and
 * merges the paths with joinedOutline. An internal curve takes precedence over a boundary curve,
 * and the straight chord is the last resort. curveAlongEdge finds the matching boundary stretch by
 * measuring both ends of a side with distanceToPolygonEdge. The subPlotOutline overload that takes
 * a cache computes an outline once and keeps it there.
 */
#include "freeform/geometry/plot_outline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "freeform/geometry/curved_edge.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {

using geometry::SegmentProjection;

namespace {

// Main-boundary sides are measured against samples every 3.75 degrees.
constexpr double kEdgeDistanceStep = std::numbers::pi / 48;
// Internal arcs are sampled every 2.5 degrees.
constexpr double kInternalArcStep = std::numbers::pi / 72;

}  // namespace

double curveMatchTolerance(std::span<const PlanePoint> boundaryPoints) {
    // A diagonal of 400 gives 1.0; the lower limit applies below a diagonal of 140 and the upper
    // one above 800.
    return std::clamp(boundingDiagonal(boundaryPoints) * 0.0025, 0.35, 2.0);
}

std::vector<PlanePoint> sampleEdge(const BoundaryGeometry& boundary, int i, PlanePoint a,
                                   PlanePoint b, bool solved, double angleStep) {
    return sampleCurvedEdge(boundary.edgeCurve(i, a, b, solved), a, b, angleStep);
}

EdgeDistance distanceToPolygonEdge(const BoundaryGeometry& boundary, PlanePoint point,
                                   int edgeIndex, std::span<const PlanePoint> polygon) {
    const auto n = static_cast<int>(polygon.size());
    if (edgeIndex < 0 || edgeIndex >= n) {
        // An infinite distance fails every finite tolerance, so callers need no separate test for
        // a bad index.
        return {std::numeric_limits<double>::infinity(), 0, {0, 0}};
    }
    const PlanePoint a = polygon[static_cast<std::size_t>(edgeIndex)];
    const PlanePoint b = polygon[static_cast<std::size_t>((edgeIndex + 1) % n)];
    const auto samples = sampleEdge(boundary, edgeIndex, a, b, true, kEdgeDistanceStep);
    EdgeDistance best{std::numeric_limits<double>::infinity(), 0, a};
    // A side without a curve still yields its two ends, so there is at least one segment and the
    // subtraction does not wrap around.
    const std::size_t segments = samples.size() - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        const SegmentProjection p = projectOntoSegment(point, samples[s], samples[s + 1]);
        if (p.distance < best.distance) {
            // The position counts whole segments plus the part of the current one: halfway along
            // the third of 8 segments is (2 + 0.5) / 8 = 0.3125. curveAlongEdge later passes this
            // value to pointAt as the curve's own parameter.
            best = {p.distance, (static_cast<double>(s) + p.t) / static_cast<double>(segments),
                    p.foot};
        }
    }
    return best;
}

std::optional<CurveAlongEdge> curveAlongEdge(const BoundaryGeometry& boundary,
                                             std::span<const PlanePoint> plotPoints, int edgeIndex,
                                             bool forceStraight) {
    const std::vector<PlanePoint>& main = boundary.exactPoints;
    const auto n = static_cast<int>(plotPoints.size());
    if (n == 0 || main.empty() || edgeIndex < 0 || edgeIndex >= n || forceStraight) {
        return std::nullopt;
    }
    const PlanePoint a = plotPoints[static_cast<std::size_t>(edgeIndex)];
    const PlanePoint b = plotPoints[static_cast<std::size_t>((edgeIndex + 1) % n)];
    const double tolerance = curveMatchTolerance(main);
    const auto m = static_cast<int>(main.size());

    std::optional<int> bestEdge;
    double bestScore = std::numeric_limits<double>::infinity();
    double tA = 0;
    double tB = 0;
    // Only sides with a curve entry are candidates, so a plot side lying on a straight boundary
    // side ends up with none.
    for (const auto& [k, curve] : boundary.curves) {
        if (k < 0 || k >= m) {
            continue;
        }
        const EdgeDistance da = distanceToPolygonEdge(boundary, a, k, main);
        const EdgeDistance db = distanceToPolygonEdge(boundary, b, k, main);
        // Both ends must lie near the same boundary side, and at different positions on it, or the
        // stretch would have no length. The negated comparisons also drop NaN distances.
        if (!(da.distance <= tolerance) || !(db.distance <= tolerance) ||
            std::abs(da.t - db.t) < 1e-5) {
            continue;
        }
        const double score = da.distance + db.distance;
        // Strictly less, so on equal scores the lower side index wins, as the map is walked in key
        // order.
        if (!bestEdge || score < bestScore) {
            bestEdge = k;
            bestScore = score;
            tA = da.t;
            tB = db.t;
        }
    }
    if (!bestEdge) {
        return std::nullopt;
    }
    const int k = *bestEdge;
    const auto shape = boundary.edgeCurve(k, main[static_cast<std::size_t>(k)],
                                          main[static_cast<std::size_t>((k + 1) % m)], true);
    // A degenerate curve was measured as its straight chord above, so such a side can win the
    // match and still have no shape to follow.
    if (!shape) {
        return std::nullopt;
    }
    // Half of the curve gets 48 steps; a stretch of 0.05 needs only 5 and is raised to 8.
    const int count = std::max(8, static_cast<int>(std::ceil(std::abs(tB - tA) * 96)));
    CurveAlongEdge out{k, tA, tB, {}};
    out.points.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        // When tB is less than tA this walks the curve backwards, so the points run from a's end
        // to b's end whichever way the boundary is wound. The end points lie on the boundary curve
        // and can differ slightly from the plot's own corners.
        out.points.push_back(shape->pointAt(tA + (tB - tA) * i / count));
    }
    return out;
}

std::optional<SampledCurve> sampleInternalCurve(PlanePoint a, PlanePoint b,
                                                const InternalCurve& curve) {
    const double h = curve.height;
    if (!(std::abs(h) >= 1e-7)) {
        return std::nullopt;
    }
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double l = std::sqrt(dx * dx + dy * dy);
    if (l == 0) {
        // Coincident ends would otherwise divide by zero; with 1 the normal becomes zero and the
        // parabola's points all fall on a.
        l = 1;
    }
    SampledCurve out;
    out.chord = l;
    if (curve.type == CurveType::arc) {
        // A height from 1e-7 up to 1e-6 passes the test above but makes no arc, and the result is
        // then just the two ends.
        out.points = sampleArcEdge(a, b, h, kInternalArcStep, 0.5);
    } else {
        const PlanePoint normal{-dy / l, dx / l};
        // One step per 4 units of chord: 200 gives 50 steps, 40 gives 10 and is raised to 18, and
        // chords beyond 288 stay at 72.
        const int count = std::clamp(static_cast<int>(std::ceil(l / 4)), 18, 72);
        out.points.reserve(static_cast<std::size_t>(count) + 1);
        for (int i = 0; i <= count; ++i) {
            const double u = static_cast<double>(i) / count;
            // The factor 4u(1 - u) is 0 at both ends and 1 in the middle, so the curve meets a and
            // b and reaches h at mid-chord. With h = 3, u = 0.25 gives an offset of 2.25.
            out.points.push_back(a + (b - a) * u + normal * (4 * u * (1 - u) * h));
        }
    }
    // Sums the straight pieces between samples, so the length of a curve comes out slightly short
    // of the true one.
    for (std::size_t i = 1; i < out.points.size(); ++i) {
        out.length += boundaryDistance(out.points[i - 1], out.points[i]);
    }
    return out;
}

std::vector<PlanePoint> plotEdgePath(const BoundaryGeometry& boundary,
                                     std::span<const PlanePoint> points,
                                     const std::map<int, InternalCurve>& internalCurves,
                                     std::span<const int> straightEdges, int edge) {
    const std::size_t n = points.size();
    // Needs at least one point and an edge within 0..n-1; the loop in plotOutline provides both.
    const PlanePoint a = points[static_cast<std::size_t>(edge)];
    const PlanePoint b = points[(static_cast<std::size_t>(edge) + 1) % n];
    if (const auto it = internalCurves.find(edge); it != internalCurves.end()) {
        // An internal curve too flat to sample does not force a straight side: the search goes on
        // to the boundary curves.
        auto sampled = sampleInternalCurve(a, b, it->second);
        if (sampled && !sampled->points.empty()) return std::move(sampled->points);
    }
    const bool straight = std::ranges::find(straightEdges, edge) != straightEdges.end();
    auto along = curveAlongEdge(boundary, points, edge, straight);
    if (along && !along->points.empty()) return std::move(along->points);
    return {a, b};
}

std::vector<PlanePoint> joinedOutline(const std::vector<std::vector<PlanePoint>>& edgePaths) {
    std::vector<PlanePoint> outline;
    for (const std::vector<PlanePoint>& piece : edgePaths) {
        if (piece.empty()) continue;
        if (outline.empty()) outline.push_back(piece.front());
        // Each path begins at the corner where the previous one ended, so its first point is
        // dropped to avoid doubling it. Paths A-m-B, B-C and C-A join to A, m, B, C, A, and the
        // closing A is removed below.
        outline.insert(outline.end(), piece.begin() + 1, piece.end());
    }
    if (outline.size() > 1 && boundaryDistance(outline.back(), outline.front()) <= 1e-6) {
        outline.pop_back();
    }
    return outline;
}

std::vector<PlanePoint> plotOutline(const BoundaryGeometry& boundary,
                                    std::span<const PlanePoint> points,
                                    const std::map<int, InternalCurve>& internalCurves,
                                    std::span<const int> straightEdges) {
    std::vector<std::vector<PlanePoint>> paths;
    paths.reserve(points.size());
    for (std::size_t j = 0; j < points.size(); ++j) {
        paths.push_back(
            plotEdgePath(boundary, points, internalCurves, straightEdges, static_cast<int>(j)));
    }
    return joinedOutline(paths);
}

std::vector<PlanePoint> subPlotOutline(const BoundaryGeometry& boundary, const SubPlot& plot) {
    if (plot.isRoad) {
        // Roads keep their stored points; curves are not looked up for them.
        return plot.points;
    }
    auto outline =
        plotOutline(boundary, plot.points, plot.internalCurves, plot.straightCurveEdgeIndexes);
    // Fewer than three points enclose no area, so the plot's own corners are returned instead.
    return outline.size() > 2 ? outline : plot.points;
}

const std::vector<PlanePoint>& subPlotOutline(GeometryCache& cache, int index) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::vector<PlanePoint> none;
    if (index < 0 || index >= static_cast<int>(cache.subPlots.size())) {
        return none;
    }
    const auto it = cache.outlineByIndex.find(index);
    if (it != cache.outlineByIndex.end()) {
        return it->second;
    }
    // Adding to a std::map does not move its other elements, so references returned earlier stay
    // valid while the cache lives and the entry is not erased.
    return cache.outlineByIndex
        .emplace(index,
                 subPlotOutline(cache.geometry, cache.subPlots[static_cast<std::size_t>(index)]))
        .first->second;
}

}  // namespace quillmark::freeform
