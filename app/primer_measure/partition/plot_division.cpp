/*
 * Splits polygons by straight lines. The base is a half-plane clip that turns the outline into a
 * graph of merged points and edges, joins points on the cut where the polygon's inside lies
 * between them and traces closed loops, so a concave outline can fall into several pieces.
 * Division by shares builds on it: it finds each cut by bisection on the clipped area and takes a
 * part as what lies between neighbouring cuts. It throws DivisionError for input it refuses,
 * whereas the clip answers fewer than 3 points with an empty list.
 */
#include "primer_measure/partition/plot_division.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>
#include <utility>

#include "geometry/plane_polygon.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/taps/measure_finish_draft.h"

namespace quillmark::primer {
namespace {

double dot(MeasurePoint a, MeasurePoint b) {
    return a.first * b.first + a.second * b.second;
}
// The clip's graph: nodes merged within eps, undirected edges without repeats, and the nodes
// that lie on the cut line.
class ClipGraph {
  public:
    explicit ClipGraph(double eps) : eps_(eps) {}

    // Gives the first stored node nearer than eps, so the earlier point's coordinates stand for
    // later ones. Nodes are only appended, so an index stays valid.
    std::size_t node(MeasurePoint p) {
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            if (pointDistance(nodes_[i], p) < eps_) return i;
        }
        nodes_.push_back(p);
        return nodes_.size() - 1;
    }

    // dp and dq are the ends' distances to the cut. An end within eps is noted as on the cut even
    // when link drops the edge because both ends merged into one node.
    void addEdge(MeasurePoint p, double dp, MeasurePoint q, double dq) {
        const std::size_t a = node(p);
        const std::size_t b = node(q);
        link(a, b);
        if (std::abs(dp) < eps_) onCut_.insert(a);
        if (std::abs(dq) < eps_) onCut_.insert(b);
    }

    void markOnCut(MeasurePoint p) { onCut_.insert(node(p)); }

    // Refuses loops and repeats in either direction; a doubled edge could let the tracing close a
    // chain of just two points.
    void link(std::size_t a, std::size_t b) {
        if (a == b) return;
        for (const auto& [x, y] : edges_) {
            if ((x == a && y == b) || (x == b && y == a)) return;
        }
        edges_.emplace_back(a, b);
    }

    const std::vector<MeasurePoint>& nodes() const { return nodes_; }
    const std::vector<std::pair<std::size_t, std::size_t>>& edges() const { return edges_; }
    const std::set<std::size_t>& onCut() const { return onCut_; }

  private:
    double eps_;
    std::vector<MeasurePoint> nodes_;
    std::vector<std::pair<std::size_t, std::size_t>> edges_;
    std::set<std::size_t> onCut_;
};

double areaOf(const std::vector<MeasurePolygon>& polygons) {
    double sum = 0;
    for (const auto& polygon : polygons) sum += polygonAreaScaled(polygon, 1);
    return sum;
}

}  // namespace

bool measurePolygonContains(const MeasurePolygon& polygon, MeasurePoint p) {
    std::vector<geometry::PlanePoint> ring;
    ring.reserve(polygon.size());
    for (const auto& [x, y] : polygon) ring.push_back({x, y});
    return geometry::insidePolygon({p.first, p.second}, ring);
}

// Keeps p · normal ≤ position, or the other half when keepBelow is false. The square from 0 to 10
// with normal (1, 0) and position 4 gives the strip from 0 to 4, or the one from 4 to 10.
std::vector<MeasurePolygon> clipPolygonHalfPlane(const MeasurePolygon& polygon, MeasurePoint normal,
                                                 double position, bool keepBelow) {
    const std::size_t n = polygon.size();
    if (n < 3) return {};
    double reach = 1;
    for (const auto& p : polygon) reach = std::max(reach, std::hypot(p.first, p.second));
    // The tolerance follows the size of the coordinates: a farthest corner 2000 units from the
    // origin gives 2e-4.
    const double eps = reach * 1e-7;
    const double sigma = keepBelow ? 1.0 : -1.0;
    // sigma flips the sign so that the kept side is at 0 or below in both modes, and the cases
    // below need writing only once.
    auto signedDistance = [&](MeasurePoint p) { return (dot(p, normal) - position) * sigma; };

    ClipGraph graph(eps);
    for (std::size_t i = 0; i < n; ++i) {
        const MeasurePoint p = polygon[i];
        const MeasurePoint q = polygon[(i + 1) % n];
        const double di = signedDistance(p);
        const double dj = signedDistance(q);
        // A corner up to eps beyond the line still counts as kept, so rounding does not lose
        // corners that lie on the cut.
        const bool inP = di <= eps;
        const bool inQ = dj <= eps;
        if (inP && inQ) {
            if (std::abs(di) < eps && std::abs(dj) < eps) {
                // A side lying on the cut is joined below with the other cut stretches, and only
                // where the polygon's inside lies on the kept side: taken as a side it would tie
                // pieces that merely touch the line into one chain that never closes.
                graph.markOnCut(p);
                graph.markOnCut(q);
            } else {
                graph.addEdge(p, di, q, dj);
            }
        } else if (!inP && !inQ) {
            continue;
        } else {
            // Exactly one end is kept here. With di = −4 and dj = 6, f = −4 / −10 = 0.4, so a side
            // from (0, 0) to (10, 0) is cut at (4, 0).
            const double f = di / (di - dj);
            const MeasurePoint x{p.first + (q.first - p.first) * f,
                                 p.second + (q.second - p.second) * f};
            const double dx = signedDistance(x);
            if (inP) {
                graph.addEdge(p, di, x, dx);
            } else {
                graph.addEdge(x, dx, q, dj);
            }
        }
    }

    // Join neighbouring nodes on the cut where the stretch between them lies inside the polygon.
    const MeasurePoint along{-normal.second, normal.first};
    std::vector<std::size_t> onCut(graph.onCut().begin(), graph.onCut().end());
    // The set is ordered by node number, which is the order of discovery; the joins need
    // neighbours along the line.
    std::stable_sort(onCut.begin(), onCut.end(), [&](std::size_t a, std::size_t b) {
        return dot(graph.nodes()[a], along) < dot(graph.nodes()[b], along);
    });
    for (std::size_t k = 0; k + 1 < onCut.size(); ++k) {
        const MeasurePoint a = graph.nodes()[onCut[k]];
        const MeasurePoint b = graph.nodes()[onCut[k + 1]];
        const double shift = sigma * 4 * eps;
        // The probe is moved off the line by 4 · eps into the kept side, so it tells whether the
        // polygon has area there beside this stretch, even where a side lies on the cut itself.
        const MeasurePoint mid{(a.first + b.first) / 2 - normal.first * shift,
                               (a.second + b.second) / 2 - normal.second * shift};
        if (measurePolygonContains(polygon, mid)) graph.link(onCut[k], onCut[k + 1]);
    }

    // Trace the cycles, taking edges in list order.
    const auto& edges = graph.edges();
    // All links must be made before this point, since the flags are sized once. Each edge is used
    // at most once, which also makes the tracing end.
    std::vector<bool> taken(edges.size(), false);
    std::vector<MeasurePolygon> result;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (taken[e]) continue;
        taken[e] = true;
        const std::size_t start = edges[e].first;
        std::size_t current = edges[e].second;
        std::vector<std::size_t> chain{start, current};
        bool closed = true;
        while (current != start) {
            std::optional<std::size_t> next;
            for (std::size_t k = 0; k < edges.size(); ++k) {
                if (!taken[k] && (edges[k].first == current || edges[k].second == current)) {
                    next = k;
                    break;
                }
            }
            // A dead end: the chain cannot return to its start and is dropped, and its edges stay
            // taken.
            if (!next) {
                closed = false;
                break;
            }
            taken[*next] = true;
            current = edges[*next].first == current ? edges[*next].second : edges[*next].first;
            // The start is already in the chain, so the ring is stored without a repeated last
            // point.
            if (current != start) chain.push_back(current);
        }
        if (!closed || chain.size() < 3) continue;
        MeasurePolygon traced;
        traced.reserve(chain.size());
        for (std::size_t index : chain) traced.push_back(graph.nodes()[index]);
        // Loops squeezed flat are dropped here; a NaN area fails the comparison as well.
        if (polygonAreaScaled(traced, 1) > eps * eps) result.push_back(std::move(traced));
    }
    return result;
}

// Gives one entry per share, ordered along direction from its low end. An entry can hold several
// polygons when the outline is concave.
std::vector<std::vector<MeasurePolygon>> dividePlotByShares(const MeasurePolygon& outline,
                                                            const std::vector<double>& shares,
                                                            MeasurePoint direction) {
    if (!isSimplePolygon(outline)) throw DivisionError(kOutlineCrossesMessage);
    const bool sharesOk =
        shares.size() >= 2 && std::all_of(shares.begin(), shares.end(),
                                          [](double s) { return std::isfinite(s) && s > 0; });
    // The negated length test refuses a NaN direction as well as a very short one.
    if (!sharesOk || !(std::hypot(direction.first, direction.second) >= 0.001)) {
        throw DivisionError(kBadSharesMessage);
    }
    const double total = std::accumulate(shares.begin(), shares.end(), 0.0);
    const double area = polygonAreaScaled(outline, 1);
    double lo0 = dot(outline.front(), direction);
    double hi0 = lo0;
    for (const auto& p : outline) {
        lo0 = std::min(lo0, dot(p, direction));
        hi0 = std::max(hi0, dot(p, direction));
    }

    std::vector<std::vector<MeasurePolygon>> parts;
    double previous = lo0;
    double cumulative = 0;
    for (std::size_t j = 0; j + 1 < shares.size(); ++j) {
        cumulative += shares[j];
        // Shares are relative: 1, 1 and 2 on an area of 100 give a total of 4 and targets of 25
        // and 50. The last share needs no cut, so the loop stops before it.
        const double target = area * cumulative / total;
        // Every cut is placed from the whole range so that rounding never carries on.
        double lo = lo0;
        double hi = hi0;
        for (int step = 0; step < 65; ++step) {
            const double mid = (lo + hi) / 2;
            // The area below mid does not shrink as mid rises, so halving the range closes in on
            // the target; 65 halvings narrow it to 2^−65 of its start. A NaN counts as enough area
            // and lowers hi.
            const double below = areaOf(clipPolygonHalfPlane(outline, direction, mid, true));
            if (below >= target || std::isnan(below) || std::isnan(target)) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        const double cut = (lo + hi) / 2;
        std::vector<MeasurePolygon> part;
        // A part is what lies below this cut and above the previous one. For the first part
        // previous is lo0, the outline's low end, so the inner clip has nothing to take away.
        for (const auto& below : clipPolygonHalfPlane(outline, direction, cut, true)) {
            for (auto& slab : clipPolygonHalfPlane(below, direction, previous, false)) {
                part.push_back(std::move(slab));
            }
        }
        parts.push_back(std::move(part));
        previous = cut;
    }
    // The last part takes everything above the last cut, so no strip is left over from rounding in
    // the targets.
    parts.push_back(clipPolygonHalfPlane(outline, direction, previous, false));
    return parts;
}

}  // namespace quillmark::primer
