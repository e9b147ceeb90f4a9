#include "freeform/tools/closed_region.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>

#include "shell/common/area_format.h"

namespace quillmark::freeform {

namespace {

constexpr double kPieceFloor = 1e-5;  // shortest piece kept after cutting, feet
constexpr double kGrid = 1e-5;        // step of cut parameters and of vertex keys
constexpr double kParallel = 1e-7;    // |cross| below this: parallel
constexpr double kParamSlack = 1e-7;  // crossings this far beyond an end still count
constexpr double kCollinearFactor = 1e-5;
constexpr double kOverlapLow = 0.00001;  // overlap ends strictly inside a segment
constexpr double kOverlapHigh = 0.99999;
constexpr double kFaceAreaFloor = 1e-10;
constexpr double kEqualAreaTolerance = 1e-9;  // relative

double vectorLength(PlanePoint v) {
    return std::hypot(v.x, v.y);
}

double snapToGrid(double v) {
    return std::floor(v / kGrid + 0.5) * kGrid;
}

bool isSegmentEnd(double t) {
    const double snapped = snapToGrid(t);
    return snapped == 0 || snapped == 1;
}

// The parameter of `p` along `s`, measured in the axis in which `s` extends more.
double projectOnto(const Segment& s, PlanePoint p) {
    const double dx = s.b.x - s.a.x;
    const double dy = s.b.y - s.a.y;
    if (std::abs(dx) >= std::abs(dy)) return (p.x - s.a.x) / (dx == 0 ? kParallel : dx);
    return (p.y - s.a.y) / (dy == 0 ? kParallel : dy);
}

// A cut of a segment: where along it and the point the pieces end at.
struct Cut {
    double t = 0;
    PlanePoint at;
};

using VertexKey = std::pair<double, double>;

VertexKey keyOf(PlanePoint p) {
    return {std::floor(p.x / kGrid + 0.5), std::floor(p.y / kGrid + 0.5)};
}

// The corners of a face without the out-and-back runs along lines that end inside it: a corner
// whose two neighbours are one vertex is dropped with one of them, until none is left.
std::vector<PlanePoint> withoutSpurs(const std::vector<PlanePoint>& corners) {
    std::vector<PlanePoint> out;
    for (const PlanePoint& p : corners) {
        if (!out.empty() && out.back() == p) continue;
        if (out.size() >= 2 && out[out.size() - 2] == p) {
            out.pop_back();
            continue;
        }
        out.push_back(p);
    }
    bool changed = true;
    while (changed && out.size() >= 3) {
        changed = true;
        if (out.front() == out.back()) {
            out.pop_back();
        } else if (out[out.size() - 2] == out.front()) {
            out.pop_back();
        } else if (out.back() == out[1]) {
            out.erase(out.begin());
        } else {
            changed = false;
        }
    }
    return out;
}

}  // namespace

double shoelaceArea(const std::vector<PlanePoint>& points) {
    if (points.size() < 3) return 0;
    return signedPolygonArea(points);
}

bool pointInFace(const std::vector<PlanePoint>& points, PlanePoint p) {
    bool inside = false;
    const std::size_t n = points.size();
    if (n == 0) return false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const PlanePoint& current = points[i];
        const PlanePoint& previous = points[j];
        if ((current.y > p.y) == (previous.y > p.y)) continue;
        double extent = previous.y - current.y;
        if (extent == 0) extent = kParallel;
        const double x = (previous.x - current.x) * (p.y - current.y) / extent + current.x;
        if (p.x < x) inside = !inside;
    }
    return inside;
}

std::optional<std::pair<double, double>> segmentIntersection(PlanePoint p1, PlanePoint p2,
                                                             PlanePoint q1, PlanePoint q2) {
    const PlanePoint r = p2 - p1;
    const PlanePoint s = q2 - q1;
    const double denominator = cross(r, s);
    if (!(std::abs(denominator) >= kParallel)) return std::nullopt;
    const PlanePoint qp = q1 - p1;
    const double t = cross(qp, s) / denominator;
    const double u = cross(qp, r) / denominator;
    const auto accepted = [](double v) { return v >= -kParamSlack && v <= 1 + kParamSlack; };
    if (!accepted(t) || !accepted(u)) return std::nullopt;
    return std::pair{std::clamp(t, 0.0, 1.0), std::clamp(u, 0.0, 1.0)};
}

std::vector<Segment> splitSegmentsAtCrossings(const std::vector<Segment>& segments) {
    std::vector<Segment> kept;
    for (const Segment& s : segments) {
        if (!s.a.isFinite() || !s.b.isFinite()) continue;
        if (vectorLength(s.b - s.a) > kPieceFloor) kept.push_back(s);
    }
    std::vector<std::vector<Cut>> cuts(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        cuts[i] = {{0, kept[i].a}, {1, kept[i].b}};
    }

    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Segment& si = kept[i];
        const PlanePoint r = si.b - si.a;
        for (std::size_t j = i + 1; j < kept.size(); ++j) {
            const Segment& sj = kept[j];
            const PlanePoint s = sj.b - sj.a;
            if (const auto hit = segmentIntersection(si.a, si.b, sj.a, sj.b)) {
                const auto [t, u] = *hit;
                // Both pieces must end at one point: an end of a segment when the crossing is
                // at that end, else the crossing computed once. Where two ends nearly meet, the
                // second segment's end moves onto the first one's.
                PlanePoint at = si.a + r * t;
                if (isSegmentEnd(t)) {
                    at = snapToGrid(t) == 0 ? si.a : si.b;
                } else if (isSegmentEnd(u)) {
                    at = snapToGrid(u) == 0 ? sj.a : sj.b;
                }
                cuts[i].push_back({t, at});
                cuts[j].push_back({u, at});
                continue;
            }
            if (std::abs(cross(r, s)) > kParallel) continue;  // the lines meet beyond the ends
            if (std::abs(cross(sj.a - si.a, r)) > std::max(vectorLength(r), 1.0) * kCollinearFactor)
                continue;  // parallel but apart
            // Collinear: each segment is cut where the other one ends inside it.
            for (const PlanePoint end : {sj.a, sj.b}) {
                const double t = projectOnto(si, end);
                if (t > kOverlapLow && t < kOverlapHigh) cuts[i].push_back({t, end});
            }
            for (const PlanePoint end : {si.a, si.b}) {
                const double u = projectOnto(sj, end);
                if (u > kOverlapLow && u < kOverlapHigh) cuts[j].push_back({u, end});
            }
        }
    }

    std::vector<Segment> pieces;
    for (std::vector<Cut>& list : cuts) {
        for (Cut& cut : list) cut.t = snapToGrid(cut.t);
        std::stable_sort(list.begin(), list.end(),
                         [](const Cut& x, const Cut& y) { return x.t < y.t; });
        // Of the cuts at one parameter the one made last is kept: the segment's own ends come
        // first in the list, so a crossing at an end puts that end where the crossing is.
        std::vector<Cut> kept;
        for (const Cut& cut : list) {
            if (!kept.empty() && kept.back().t == cut.t) {
                kept.back() = cut;
            } else {
                kept.push_back(cut);
            }
        }
        for (std::size_t k = 1; k < kept.size(); ++k) {
            if (vectorLength(kept[k].at - kept[k - 1].at) > kPieceFloor)
                pieces.push_back({kept[k - 1].at, kept[k].at});
        }
    }
    return pieces;
}

std::vector<Face> planarFaces(const std::vector<Segment>& segments) {
    const std::vector<Segment> pieces = splitSegmentsAtCrossings(segments);

    std::map<VertexKey, int> numbers;
    std::vector<PlanePoint> positions;
    const auto vertexOf = [&](PlanePoint p) {
        const auto [it, added] = numbers.try_emplace(keyOf(p), static_cast<int>(positions.size()));
        if (added) positions.push_back(p);
        return it->second;
    };
    // Neighbours in the order they were added.
    std::vector<std::vector<int>> neighbours;
    for (const Segment& s : pieces) {
        const int a = vertexOf(s.a);
        const int b = vertexOf(s.b);
        neighbours.resize(positions.size());
        if (a == b) continue;
        const auto link = [&](int from, int to) {
            std::vector<int>& list = neighbours[static_cast<std::size_t>(from)];
            if (std::find(list.begin(), list.end(), to) == list.end()) list.push_back(to);
        };
        link(a, b);
        link(b, a);
    }
    neighbours.resize(positions.size());

    // The same neighbours by direction, and which outgoing edges a walk has taken.
    std::vector<std::vector<int>> around(neighbours);
    for (std::size_t v = 0; v < around.size(); ++v) {
        const PlanePoint at = positions[v];
        std::stable_sort(around[v].begin(), around[v].end(), [&](int x, int y) {
            const PlanePoint px = positions[static_cast<std::size_t>(x)];
            const PlanePoint py = positions[static_cast<std::size_t>(y)];
            return std::atan2(px.y - at.y, px.x - at.x) < std::atan2(py.y - at.y, py.x - at.x);
        });
    }
    std::vector<std::vector<bool>> used(around.size());
    for (std::size_t v = 0; v < around.size(); ++v) used[v].assign(around[v].size(), false);
    const auto slot = [&](int from, int to) -> std::size_t {
        const std::vector<int>& list = around[static_cast<std::size_t>(from)];
        return static_cast<std::size_t>(std::find(list.begin(), list.end(), to) - list.begin());
    };

    std::vector<Face> faces;
    const std::size_t limit = 2 * pieces.size() + 10;
    for (std::size_t a = 0; a < neighbours.size(); ++a) {
        const int start = static_cast<int>(a);
        for (const int b : neighbours[a]) {
            if (used[a][slot(start, b)]) continue;
            std::vector<PlanePoint> corners;
            int f = start;
            int g = b;
            bool closed = false;
            for (std::size_t step = 0; step < limit; ++step) {
                const std::size_t fg = slot(f, g);
                if (used[static_cast<std::size_t>(f)][fg] && !(f == start && g == b)) break;
                used[static_cast<std::size_t>(f)][fg] = true;
                corners.push_back(positions[static_cast<std::size_t>(f)]);
                const std::vector<int>& ring = around[static_cast<std::size_t>(g)];
                const std::size_t back = slot(g, f);
                const int e = ring[(back + ring.size() - 1) % ring.size()];
                if (g == start && e == b) {
                    closed = true;
                    break;
                }
                f = g;
                g = e;
            }
            if (!closed || corners.size() < 3) continue;
            const double area = shoelaceArea(corners);
            if (std::abs(area) > kFaceAreaFloor) faces.push_back({std::move(corners), area});
        }
    }
    return faces;
}

std::optional<FoundRegion> findClosedRegion(const std::vector<Segment>& segments, PlanePoint p) {
    std::vector<Face> around;
    for (Face& face : planarFaces(segments)) {
        if (pointInFace(face.points, p)) around.push_back(std::move(face));
    }
    if (around.empty()) return std::nullopt;
    double smallest = std::abs(around.front().signedArea);
    for (const Face& face : around) smallest = std::min(smallest, std::abs(face.signedArea));
    // The inside and the outside of a part with nothing within have the same area. The inside
    // (walked with a positive area) is the region; the outside also runs out and back along
    // every overhanging line end.
    const double tolerance = smallest * kEqualAreaTolerance + kFaceAreaFloor;
    const Face* chosen = nullptr;
    for (const Face& face : around) {
        if (std::abs(face.signedArea) > smallest + tolerance) continue;
        if (!chosen) chosen = &face;
        if (face.signedArea > 0) {
            chosen = &face;
            break;
        }
    }
    return FoundRegion{withoutSpurs(chosen->points), std::abs(chosen->signedArea)};
}

}  // namespace quillmark::freeform
