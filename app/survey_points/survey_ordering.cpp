/*
 * Two paths lead from points to an outline here. autoPlotCandidates filters the points, builds
 * index lists, admits those that form a simple polygon with some area, and ranks them by score;
 * previewOrder applies one chosen mode to the included points. Both rest on the same hull code and
 * on orient, whose sign tells on which side of a line a point lies. Orders are passed as indices
 * rather than coordinates, so an index list has meaning only beside the point list it was made
 * from. Nothing is kept between calls.
 */
#include "survey_points/survey_ordering.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <numeric>

namespace quillmark::survey {
namespace {

// In feet. Points this close count as one place in the filters, and a point this close to a side
// counts as on it; hullOrder uses its own, much finer 1e-9.
constexpr double kSameSpot = 0.05;

double dist(PlanePoint a, PlanePoint b) {
    return boundaryDistance(a, b);
}

// The index is not checked: it must lie from 0 to size - 1, and a negative one becomes a huge
// position in the cast.
PlanePoint at(const PointList& points, int index) {
    return points[static_cast<std::size_t>(index)];
}

// Being in line with a and b is not enough, since orient is also zero for points beyond either
// end; the bounding box of the segment rules those out.
bool onSegment(PlanePoint a, PlanePoint b, PlanePoint c) {
    constexpr double eps = 1e-9;
    return std::abs(orient(a, b, c)) < eps && c.x >= std::min(a.x, b.x) - eps &&
           c.x <= std::max(a.x, b.x) + eps && c.y >= std::min(a.y, b.y) - eps &&
           c.y <= std::max(a.y, b.y) + eps;
}

int sign(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Compares membership and ignores order, so two outlines through the same points in a different
// sequence count as the same.
bool sameIndexSet(const IndexList& a, const IndexList& b) {
    if (a.size() != b.size()) return false;
    return std::set<int>(a.begin(), a.end()) == std::set<int>(b.begin(), b.end());
}

// Makes codes comparable: " tree" and "Tree" both become "TREE". Only a to z are raised, so the
// bytes of a Bengali code keep their values.
std::string upperTrimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string out = text.substr(begin, end - begin);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Chains of the monotone hull over `order` (sorted by x then y); `limit` is the turn at or below
// which the middle point is dropped.
IndexList monotoneHull(const PointList& points, IndexList order, double limit) {
    // The chains rely on this order. The tie on x is broken by y so that points on one vertical
    // line are also met from end to end.
    std::stable_sort(order.begin(), order.end(), [&points](int a, int b) {
        const PlanePoint pa = at(points, a);
        const PlanePoint pb = at(points, b);
        return pa.x < pb.x || (pa.x == pb.x && pa.y < pb.y);
    });
    // Keeps the turns to the left. A new point can undo several earlier ones, hence the loop: each
    // pop exposes an older corner that may no longer turn left enough.
    const auto chain = [&](const IndexList& sequence) {
        IndexList out;
        for (int index : sequence) {
            while (out.size() >= 2 && orient(at(points, out[out.size() - 2]),
                                             at(points, out.back()), at(points, index)) <= limit) {
                out.pop_back();
            }
            out.push_back(index);
        }
        return out;
    };
    IndexList lower = chain(order);
    IndexList reversed(order.rbegin(), order.rend());
    IndexList upper = chain(reversed);
    IndexList hull;
    // Each chain ends where the other begins, so its last point is left out. For the square (0,0),
    // (1,0), (1,1), (0,1) the lower chain is 0, 1, 2 and the upper 2, 3, 0, which join to 0, 1, 2,
    // 3, counterclockwise. Points all on one line give just the two ends.
    if (!lower.empty()) hull.insert(hull.end(), lower.begin(), lower.end() - 1);
    if (!upper.empty()) hull.insert(hull.end(), upper.begin(), upper.end() - 1);
    return hull;
}

IndexList positions(std::size_t count) {
    IndexList out(count);
    std::iota(out.begin(), out.end(), 0);
    return out;
}

}  // namespace

// Twice the signed area of the triangle a, b, c: positive when c lies to the left of the way from
// a to b, negative to the right, zero in line. For (0,0), (1,0), (0,1) it is 1.
double orient(PlanePoint a, PlanePoint b, PlanePoint c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The shoelace sum, with the last point joined to the first. The absolute value makes the
// direction of travel irrelevant, but parts of a crossing outline that run in opposite directions
// cancel: the bow tie (0,0), (1,1), (1,0), (0,1) gives 0.
double polygonArea(const PointList& points) {
    if (points.size() < 3) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PlanePoint a = points[i];
        const PlanePoint b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::abs(sum) / 2;
}

// True for touching and overlapping segments as well as for real crossings. Segments that share an
// end therefore intersect, and callers have to leave out neighbouring sides themselves.
bool segmentsIntersect(PlanePoint p, PlanePoint q, PlanePoint r, PlanePoint s) {
    const int d1 = sign(orient(r, s, p));
    const int d2 = sign(orient(r, s, q));
    const int d3 = sign(orient(p, q, r));
    const int d4 = sign(orient(p, q, s));
    // Each segment has its ends on opposite sides of the other. A zero sign makes the product
    // zero, so contacts fall through to the onSegment tests.
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    return onSegment(p, q, r) || onSegment(p, q, s) || onSegment(r, s, p) || onSegment(r, s, q);
}

bool isSimplePolygon(const PointList& points) {
    const std::size_t n = points.size();
    if (n < 3) return false;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Neighbouring sides share a corner and would be reported as touching. In a triangle
            // all sides are neighbours, so it passes whatever its shape; autoPlotCandidates sorts
            // out flat ones by area.
            if (j == i + 1 || (j + 1) % n == i) continue;
            if (segmentsIntersect(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n]))
                return false;
        }
    }
    return true;
}

// t is the place of the nearest point along the segment, 0 at a and 1 at b. For p (3,4), a (0,0),
// b (10,0) it is 30 / 100 = 0.3; the clamp makes positions beyond an end answer with that end.
SegmentDistance distanceToSegment(PlanePoint p, PlanePoint a, PlanePoint b) {
    const PlanePoint d = b - a;
    const double length2 = d.x * d.x + d.y * d.y;
    // A segment of practically no length would divide by zero below, so it is treated as the point
    // a.
    if (length2 < 1e-12) return {dist(p, a), 0};
    double t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / length2;
    t = std::clamp(t, 0.0, 1.0);
    return {dist(p, a + d * t), t};
}

double largerExtent(const PointList& points) {
    if (points.empty()) return 0;
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const PlanePoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return std::max(maxX - minX, maxY - minY);
}

bool insideOrOnBoundary(const PointList& polygon, PlanePoint point) {
    const std::size_t n = polygon.size();
    if (n == 0) return false;
    // The sides are tested first because the crossing count below may go either way for a point
    // right on a side.
    for (std::size_t i = 0; i < n; ++i) {
        if (distanceToSegment(point, polygon[i], polygon[(i + 1) % n]).distance <= kSameSpot)
            return true;
    }
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const PlanePoint a = polygon[i];
        const PlanePoint b = polygon[j];
        // Counts the sides crossed by a ray towards larger x; an odd count means inside. Comparing
        // one end with > and the other the same way counts a corner on the ray consistently, and
        // skips level sides, so b.y - a.y is not zero in the division.
        if ((a.y > point.y) != (b.y > point.y) &&
            point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Includes the closing side from the last point back to the first, so there are as many lengths as
// points; two points give the same length twice.
std::vector<double> sideLengths(const PointList& points) {
    std::vector<double> lengths;
    if (points.size() < 2) return lengths;
    for (std::size_t i = 0; i < points.size(); ++i)
        lengths.push_back(dist(points[i], points[(i + 1) % points.size()]));
    return lengths;
}

IndexList convexHullIndices(const PointList& points, const IndexList& indices) {
    if (indices.size() < 3) return indices;
    return monotoneHull(points, indices, 0.0);
}

// Drops points whose nearest neighbour is more than 8 times the median nearest distance away. With
// nearest distances 10, 10, 12 and 200 the median taken is 12, the limit 96, and the last point
// goes. Fewer than four points are returned as they are.
IndexList dropIsolatedPoints(const PointList& points, const IndexList& indices) {
    if (indices.size() < 4) return indices;
    std::vector<double> nearest(indices.size(), std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        for (std::size_t j = 0; j < indices.size(); ++j) {
            if (i == j) continue;
            const double d = dist(at(points, indices[i]), at(points, indices[j]));
            // Repeats of the same spot are no neighbours here; their near-zero distances would
            // pull the median down and make ordinary points look isolated.
            if (d > kSameSpot) nearest[i] = std::min(nearest[i], d);
        }
    }
    std::vector<double> finite;
    for (double d : nearest) {
        if (std::isfinite(d)) finite.push_back(d);
    }
    // No finite distance means that all the points share one spot, so there is no spacing to judge
    // by.
    if (finite.empty()) return indices;
    std::sort(finite.begin(), finite.end());
    const double median = finite[finite.size() / 2];
    IndexList kept;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (nearest[i] <= 8 * median) kept.push_back(indices[i]);
    }
    return kept;
}

// Removes repeats that follow one another, and those at the end that return to the start: A, B, C,
// A becomes A, B, C. A spot met again in the middle stays, and is left for isSimplePolygon to
// refuse.
IndexList dropRepeatedPoints(const PointList& points, const IndexList& indices) {
    IndexList kept;
    for (int index : indices) {
        if (!kept.empty() && dist(at(points, kept.back()), at(points, index)) <= kSameSpot)
            continue;
        kept.push_back(index);
    }
    while (kept.size() > 2 && dist(at(points, kept.back()), at(points, kept.front())) <= kSameSpot)
        kept.pop_back();
    return kept;
}

// Walks the points in the given order and keeps a point only if the path stays free of repeats,
// sharp reversals and crossings. A refused point is passed over and the next is tried from the
// same last corner, so the result depends on the order of the input.
IndexList cleanFileOrder(const PointList& points, const IndexList& indices) {
    const IndexList candidates = dropIsolatedPoints(points, indices);
    IndexList path;
    for (int index : candidates) {
        const PlanePoint p = at(points, index);
        if (!path.empty() && dist(at(points, path.back()), p) <= kSameSpot) continue;
        // Back at the start after three or more corners, the outline is closed and later points
        // are ignored. This must come before the repeat test, which would merely skip the point
        // and go on.
        if (path.size() >= 3 && dist(at(points, path.front()), p) <= kSameSpot) break;
        const bool repeats = std::any_of(
            path.begin(), path.end(), [&](int k) { return dist(at(points, k), p) <= kSameSpot; });
        if (repeats) continue;
        if (path.size() >= 2) {
            const PlanePoint last = at(points, path.back());
            const PlanePoint before = at(points, path[path.size() - 2]);
            const PlanePoint u = last - before;
            const PlanePoint v = p - last;
            const double lu = std::hypot(u.x, u.y);
            const double lv = std::hypot(v.x, v.y);
            // The cosine of the turn: below -0.985 the path doubles back by more than about 170
            // degrees, as when a surveyor's line goes out to a point and returns.
            if (lu >= 1e-9 && lv >= 1e-9 && (u.x * v.x + u.y * v.y) / (lu * lv) < -0.985) continue;
            bool crosses = false;
            // Stops short of the path's latest side, which ends at `last` and would count as
            // touching.
            for (std::size_t k = 0; k + 2 < path.size(); ++k) {
                if (segmentsIntersect(last, p, at(points, path[k]), at(points, path[k + 1]))) {
                    crosses = true;
                    break;
                }
            }
            if (crosses) continue;
        }
        path.push_back(index);
    }
    // Tests the side that will close the outline, which the walk above has not seen. The first and
    // last sides are left out because they share a corner with it.
    const auto closingCrosses = [&] {
        const std::size_t n = path.size();
        const PlanePoint last = at(points, path.back());
        const PlanePoint first = at(points, path.front());
        for (std::size_t k = 1; k + 2 < n; ++k) {
            if (segmentsIntersect(last, first, at(points, path[k]), at(points, path[k + 1])))
                return true;
        }
        return false;
    };
    while (path.size() >= 4 && closingCrosses()) path.pop_back();
    return path;
}

// The hull in its own order, with the points lying near each side put in between its corners.
// Points further inside are left out; if the hull has fewer than three corners, the input comes
// back unchanged.
IndexList hullWithEdgePoints(const PointList& points, const IndexList& indices) {
    if (indices.size() < 3) return indices;
    const IndexList hull = convexHullIndices(points, indices);
    if (hull.size() < 3) return indices;
    const double ext = largerExtent(pointsAt(points, indices));
    const std::set<int> corners(hull.begin(), hull.end());
    IndexList out;
    for (std::size_t j = 0; j < hull.size(); ++j) {
        const PlanePoint a = at(points, hull[j]);
        const PlanePoint b = at(points, hull[(j + 1) % hull.size()]);
        out.push_back(hull[j]);
        std::vector<std::pair<double, int>> onSide;
        for (int index : indices) {
            if (corners.count(index) != 0) continue;
            const SegmentDistance d = distanceToSegment(at(points, index), a, b);
            // Near means within 1% of the larger extent, 2 feet on a plot 200 feet across. The
            // limits on t keep out points that sit practically at a corner.
            if (d.distance < 0.01 * ext && d.t > 0.01 && d.t < 0.99)
                onSide.emplace_back(d.t, index);
        }
        std::stable_sort(onSide.begin(), onSide.end(),
                         [](const auto& l, const auto& r) { return l.first < r.first; });
        for (const auto& [t, index] : onSide) out.push_back(index);
    }
    return out;
}

// A file order of 6 points covering 900 of a largest 1000, with all core points used, gets 50 + 90
// + 6 = 146; a hull of 5 points covering 1000 gets 100 + 5 = 105. So the hull leads mainly when
// the other orders lose much area or leave core points outside.
double scoreAutoPlotCandidate(const AutoPlotCandidate& candidate, const PointList& points,
                              const std::set<int>& core, double maxArea) {
    double score = 0;
    if (candidate.id != "hull") score += 50;
    if (candidate.id.rfind("code:", 0) == 0) score += 20;
    const std::set<int> members(candidate.indices.begin(), candidate.indices.end());
    // Charged once however many isolated points there are, and large enough to outweigh the
    // bonuses for kind and area together.
    if (std::any_of(members.begin(), members.end(), [&](int i) { return core.count(i) == 0; }))
        score -= 500;
    // Capped because a candidate that reaches out to an isolated point can be larger than maxArea.
    if (maxArea > 0) score += 100 * std::min(candidate.area / maxArea, 1.0);
    const PointList polygon = pointsAt(points, candidate.indices);
    for (int index : core) {
        if (members.count(index) == 0 && !insideOrOnBoundary(polygon, at(points, index)))
            score -= 30;
    }
    return score + static_cast<double>(candidate.indices.size());
}

std::vector<AutoPlotCandidate> autoPlotCandidates(const PointList& points,
                                                  const std::vector<std::string>& codes) {
    std::vector<AutoPlotCandidate> list;
    const std::size_t n = points.size();
    if (n < 3) return list;
    // Gatekeeper for all proposals: repeats go first, since a repeated corner would make the
    // polygon fail as not simple. Of two proposals with the same points the one added first stays,
    // so the order of the calls below decides which label is shown.
    const auto add = [&](const std::string& id, const std::string& label,
                         const IndexList& indices) {
        IndexList idx = dropRepeatedPoints(points, indices);
        if (idx.size() < 3) return;
        const PointList polygon = pointsAt(points, idx);
        if (!isSimplePolygon(polygon)) return;
        const double area = polygonArea(polygon);
        if (area <= 1e-6) return;
        if (std::any_of(list.begin(), list.end(),
                        [&](const AutoPlotCandidate& c) { return sameIndexSet(c.indices, idx); }))
            return;
        list.push_back({id, label, std::move(idx), area});
    };
    const IndexList all = positions(n);
    add("order", "ফাইলের ক্রম অনুযায়ী (সব পয়েন্ট)", all);
    add("order-clean", "ফাইলের ক্রম · বাড়তি পয়েন্ট বাদ", cleanFileOrder(points, all));
    if (codes.size() == n) {
        std::vector<std::pair<std::string, IndexList>> groups;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string code = upperTrimmed(codes[i]);
            if (code.empty()) continue;
            auto it = std::find_if(groups.begin(), groups.end(),
                                   [&code](const auto& g) { return g.first == code; });
            if (it == groups.end()) {
                groups.push_back({code, {}});
                // The push may have moved the groups in memory, so the iterator is taken anew.
                it = groups.end() - 1;
            }
            it->second.push_back(static_cast<int>(i));
        }
        // A single code tells no features apart, so it gives no proposal of its own.
        if (groups.size() >= 2) {
            for (const auto& [code, members] : groups) {
                if (members.size() < 3) continue;
                add("code:" + code, "কোড \"" + code + "\" এর পয়েন্ট",
                    cleanFileOrder(points, members));
            }
        }
    }
    const IndexList kept = dropIsolatedPoints(points, all);
    add("hull", "চারদিকের সীমানা (ক্রম না মানলে)", hullWithEdgePoints(points, kept));

    // Taken from the same filter as the hull. The largest area comes from candidates wholly within
    // it, so that one stray point cannot set the scale for the others.
    const std::set<int> core(kept.begin(), kept.end());
    double maxArea = 0;
    for (const AutoPlotCandidate& c : list) {
        const bool inCore = std::all_of(c.indices.begin(), c.indices.end(),
                                        [&core](int i) { return core.count(i) != 0; });
        if (inCore) maxArea = std::max(maxArea, c.area);
    }
    std::vector<std::pair<double, std::size_t>> scored;
    for (std::size_t i = 0; i < list.size(); ++i)
        scored.emplace_back(scoreAutoPlotCandidate(list[i], points, core, maxArea), i);
    // Stable, so equal scores keep the order of adding: file order, cleaned order, codes, hull.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<AutoPlotCandidate> ranked;
    for (const auto& [score, i] : scored) ranked.push_back(list[i]);
    return ranked;
}

// Sorts by angle about the mean of the points, counterclockwise with y north, the nearer first on
// equal angles, then turns the list so that point 0 leads. All points are kept.
IndexList orderAroundCentroid(const PointList& points) {
    IndexList order = positions(points.size());
    if (points.size() < 3) return order;
    PlanePoint c;
    for (const PlanePoint& p : points) c = c + p;
    c = c * (1.0 / static_cast<double>(points.size()));
    const auto angle = [&](int i) {
        return std::atan2(at(points, i).y - c.y, at(points, i).x - c.x);
    };
    const auto radius = [&](int i) {
        const PlanePoint d = at(points, i) - c;
        return d.x * d.x + d.y * d.y;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const double aa = angle(a);
        const double ab = angle(b);
        if (aa != ab) return aa < ab;
        return radius(a) < radius(b);
    });
    std::rotate(order.begin(), std::find(order.begin(), order.end(), 0), order.end());
    return order;
}

IndexList hullOrder(const PointList& points) {
    IndexList all = positions(points.size());
    if (points.size() < 3) return all;
    // The limit of 1e-9 instead of 0 also drops corners that are straight but for rounding, so
    // points along a side do not appear in this order.
    const IndexList hull = monotoneHull(points, all, 1e-9);
    IndexList out;
    for (int index : hull) {
        const bool near = std::any_of(out.begin(), out.end(), [&](int k) {
            return dist(at(points, k), at(points, index)) <= 1e-9;
        });
        if (!near) out.push_back(index);
    }
    // A hull is a cycle; starting at its lowest index gives the same list wherever the leftmost
    // point lies.
    if (!out.empty()) std::rotate(out.begin(), std::min_element(out.begin(), out.end()), out.end());
    return out;
}

// Stricter than segmentsIntersect: both sides must pass clearly through each other, so an outline
// that merely touches itself or runs along itself is not reported. Below four points there are no
// two sides without a common corner.
bool boundaryCrossesItself(const PointList& points) {
    const std::size_t n = points.size();
    if (n < 4) return false;
    constexpr double eps = 1e-9;
    const auto strictlySplits = [](double o1, double o2) {
        return (o1 > eps && o2 < -eps) || (o1 < -eps && o2 > eps);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint a1 = points[i];
        const PlanePoint a2 = points[(i + 1) % n];
        for (std::size_t j = i + 2; j < n; ++j) {
            // The first and the closing side meet at point 0.
            if (i == 0 && j == n - 1) continue;
            const PlanePoint b1 = points[j];
            const PlanePoint b2 = points[(j + 1) % n];
            if (strictlySplits(orient(a1, a2, b1), orient(a1, a2, b2)) &&
                strictlySplits(orient(b1, b2, a1), orient(b1, b2, a2)))
                return true;
        }
    }
    return false;
}

// Accepts lists of any size: below three points the area is 0, the side lengths stay empty and
// there is no crossing.
BoundaryCheck checkBoundary(const PointList& points) {
    BoundaryCheck check;
    check.area = polygonArea(points);
    if (points.size() >= 3) check.sideLengths = sideLengths(points);
    check.crossing = boundaryCrossesItself(points);
    return check;
}

PointList planePointsOf(const ParsedPointFile& file) {
    PointList out;
    out.reserve(file.points.size());
    for (const ParsedPoint& p : file.points) out.push_back({p.x, p.y});
    return out;
}

PointList pointsAt(const PointList& points, const IndexList& indices) {
    PointList out;
    out.reserve(indices.size());
    for (int index : indices) out.push_back(at(points, index));
    return out;
}

IndexList previewOrder(const ParsedPointFile& file, SurveyOrderMode mode, const IndexList& included,
                       const IndexList& manual) {
    switch (mode) {
        case SurveyOrderMode::manual:
            return manual;
        case SurveyOrderMode::file:
            return included;
        case SurveyOrderMode::around:
        case SurveyOrderMode::hull: {
            const PointList points = pointsAt(planePointsOf(file), included);
            const IndexList local =
                mode == SurveyOrderMode::around ? orderAroundCentroid(points) : hullOrder(points);
            IndexList out;
            // The orders above count within the included points, so they are translated back to
            // file indices: with included 2, 5, 7, position 1 is file point 5.
            for (int position : local) out.push_back(included[static_cast<std::size_t>(position)]);
            return out;
        }
    }
    // Reached only by a mode value outside the enumerators.
    return included;
}

}  // namespace quillmark::survey
