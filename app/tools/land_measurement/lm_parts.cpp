/*
 * Turns a plot, held as a ring of corner indices 0 to n-1, into triangles, quadrilaterals and
 * larger open pieces, either by searching for triangulations or by cutting along diagonals the
 * caller names. The search clips corners off the ring in different orders, drops repeated results
 * and ranks the rest, putting first those whose triangles pair up best into quadrilaterals. Key
 * helpers then match a set of chosen diagonal ids against these options, while the cutting path
 * splits the ring once per id and straightens each piece. The functions keep no state between
 * calls. What ties their results together is the corner numbering and the diagonal id text, so
 * both must stay the same from one call to the next.
 */
#include "tools/land_measurement/lm_parts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>

#include "geometry/measure_geometry.h"

namespace quillmark::landmeasure {

namespace {

// Expects lo < hi. Neighbouring numbers form a side, and so does the closing pair 0 and n-1: with
// five corners 0-4 is a side, while 1-3 is a diagonal.
bool isPlotSide(int n, int lo, int hi) {
    return hi - lo == 1 || (lo == 0 && hi == n - 1);
}

// Indexes without a bounds check, so both corners must exist in points.
double drawnDistance(const std::vector<LandPoint>& points, int a, int b) {
    const LandPoint& p = points[static_cast<std::size_t>(a)];
    const LandPoint& q = points[static_cast<std::size_t>(b)];
    return geometry::hypot(q.x - p.x, q.y - p.y);
}

// Edges keep the triangle's own direction, so the edge two triangles share can appear as 0-2 in
// one and 2-0 in the other. Callers put the smaller corner first before comparing.
std::array<std::pair<int, int>, 3> edgesOf(const Triangle& t) {
    return {{{t[0], t[1]}, {t[1], t[2]}, {t[2], t[0]}}};
}

// A whole number, or -1 for a missing or unreadable field.
int wholeNumber(std::string_view text) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring the parse to reach the end rejects text such as "3x", and ec catches a number too
    // large for int. A negative number does come through as itself, which callers turn away with
    // the same test below 0 that catches -1.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return -1;
    return value;
}

// Returns at least one field, and keeps empty ones, so "diag__3" gives "diag", "" and "3" and the
// later field stays in its place. The fields are views into the caller's text and must not outlive
// it.
std::vector<std::string_view> splitAtUnderscore(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find('_', start);
        if (at == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The corners named by a diagonal id "diag_<i>_<j>" (-1 where a field is missing or unreadable).
std::pair<int, int> cornersOfId(std::string_view id) {
    const auto fields = splitAtUnderscore(id);
    const int from = fields.size() > 1 ? wholeNumber(fields[1]) : -1;
    const int to = fields.size() > 2 ? wholeNumber(fields[2]) : -1;
    return {from, to};
}

}  // namespace

// Writes p - a as u times (c - a) plus w times (b - a) and tests the two weights, so the winding
// of the triangle does not matter. Edges a-b and a-c count as inside, edge b-c does not. With a
// (0,0), b (4,0) and c (0,4), the point (1,1) gives u = w = 0.25 and is inside, while (2,2) gives
// 0.5 + 0.5 = 1 and is outside.
bool pointInTriangle(LandPoint p, LandPoint a, LandPoint b, LandPoint c) {
    const double px = b.x - a.x, py = b.y - a.y;
    const double qx = c.x - a.x, qy = c.y - a.y;
    const double rx = p.x - a.x, ry = p.y - a.y;
    const double pp = px * px + py * py;
    const double qq = qx * qx + qy * qy;
    const double qp = qx * px + qy * py;
    const double qr = qx * rx + qy * ry;
    const double pr = px * rx + py * ry;
    const double divisor = qq * pp - qp * qp;
    // The divisor is zero when the three corners lie on one line or coincide, and not finite when
    // a coordinate is NaN or infinite. Such a triangle contains nothing.
    if (divisor == 0 || !std::isfinite(divisor)) return false;
    const double u = (pp * qr - qp * pr) / divisor;
    const double w = (qq * pr - qp * qr) / divisor;
    return u >= 0 && w >= 0 && u + w < 1;
}

// The largest number of separate quadrilaterals the triangles can be joined into, each triangle
// being used at most once. It tries the combinations by backtracking. A fan over six corners has
// neighbouring pairs 0-1, 1-2 and 2-3 among its four triangles, and the best choice, 0-1 with 2-3,
// scores 2.
int quadPairScore(const std::vector<Triangle>& triangles) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        for (std::size_t j = i + 1; j < triangles.size(); ++j) {
            int shared = 0;
            for (int a : triangles[i]) {
                if (std::ranges::find(triangles[j], a) != triangles[j].end()) ++shared;
            }
            // Two shared corners mean a common edge. One shared corner is mere contact, and three
            // would be the same triangle twice.
            if (shared == 2) pairs.emplace_back(i, j);
        }
    }
    std::vector<bool> used(triangles.size(), false);
    int best = 0;
    std::function<void(std::size_t, int)> search = [&](std::size_t start, int taken) {
        best = std::max(best, taken);
        for (std::size_t k = start; k < pairs.size(); ++k) {
            const auto [i, j] = pairs[k];
            if (used[i] || used[j]) continue;
            used[i] = used[j] = true;
            search(k + 1, taken + 1);
            // Both triangles are released again so that the next candidate pair is tried from the
            // same starting state.
            used[i] = used[j] = false;
        }
    };
    search(0, 0);
    return best;
}

// Finds triangulations by clipping ears: a convex corner whose triangle holds no other remaining
// corner is cut off, and the smaller ring is searched in turn until three corners are left. Trying
// each possible ear at each level reaches different triangulations. Returns an empty list for
// fewer than three corners.
std::vector<TriangulationOption> triangulationOptions(const std::vector<LandPoint>& points) {
    const int n = static_cast<int>(points.size());
    std::vector<TriangulationOption> options;
    if (n < 3) return options;
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    // The convexity test below expects a positive cross product at an outward corner, which holds
    // for one winding only. Just the visiting order is reversed, so the triangles still carry the
    // caller's corner numbers.
    if (signedArea(points) < 0) std::ranges::reverse(order);

    int steps = 0;
    std::set<std::string> seen;
    std::vector<Triangle> recorded;
    const auto at = [&points](int corner) { return points[static_cast<std::size_t>(corner)]; };
    std::function<void(const std::vector<int>&)> search = [&](const std::vector<int>& remaining) {
        // Once either limit is reached, every pending call returns here as well, so the search
        // winds down and the options found up to then are ranked as they are.
        if (static_cast<int>(options.size()) >= kMaxTriangulations ||
            steps > kTriangulationSearchSteps)
            return;
        ++steps;
        const std::size_t k = remaining.size();
        if (k < 3) return;
        if (k == 3) {
            // Works on a copy, because recorded is still needed by the outer levels, which remove
            // their own triangle from it on the way back.
            std::vector<Triangle> triangles = recorded;
            triangles.push_back({remaining[0], remaining[1], remaining[2]});
            std::vector<std::pair<int, int>> diagonals;
            for (const Triangle& t : triangles) {
                for (const auto& [p, q] : edgesOf(t)) {
                    const int lo = std::min(p, q), hi = std::max(p, q);
                    if (isPlotSide(n, lo, hi)) continue;
                    // An inner diagonal borders two triangles and would otherwise be added twice,
                    // doubling its share of the length.
                    if (std::ranges::find(diagonals, std::pair{lo, hi}) == diagonals.end())
                        diagonals.emplace_back(lo, hi);
                }
            }
            std::vector<std::string> texts;
            double length = 0;
            for (const auto& [lo, hi] : diagonals) {
                texts.push_back(std::to_string(lo) + "_" + std::to_string(hi));
                length += drawnDistance(points, lo, hi);
            }
            // Different clipping orders can end in the same triangulation with its diagonals met
            // in another order. Sorting gives them one key, such as "0_2|0_3", and the set of seen
            // keys then drops the repeat.
            std::ranges::sort(texts);
            std::string key;
            for (std::size_t i = 0; i < texts.size(); ++i) key += (i ? "|" : "") + texts[i];
            if (seen.insert(key).second) options.push_back({std::move(triangles), length});
            return;
        }
        for (std::size_t j = 0; j < k; ++j) {
            const int prev = remaining[(j + k - 1) % k];
            const int cur = remaining[j];
            const int next = remaining[(j + 1) % k];
            const LandPoint a = at(prev), b = at(cur), c = at(next);
            const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
            // A zero cross product is a straight corner and a negative one points inwards; neither
            // can be clipped. Written as a negation so that NaN is rejected too.
            if (!(cross > 0)) continue;
            bool empty = true;
            for (int other : remaining) {
                if (other == prev || other == cur || other == next) continue;
                // Another corner inside this triangle means that the cut from prev to next would
                // not run cleanly through the remaining plot.
                if (pointInTriangle(at(other), a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            std::vector<int> rest;
            rest.reserve(k - 1);
            for (int corner : remaining) {
                if (corner != cur) rest.push_back(corner);
            }
            recorded.push_back({prev, cur, next});
            search(rest);
            recorded.pop_back();
        }
    };
    search(order);

    // More quadrilateral pairs rank first, then the shorter total of drawn diagonals. The stable
    // sort leaves full ties in the order they were found.
    std::vector<std::pair<int, std::size_t>> ranked;
    for (std::size_t i = 0; i < options.size(); ++i)
        ranked.emplace_back(quadPairScore(options[i].triangles), i);
    std::ranges::stable_sort(ranked, [&options](const auto& x, const auto& y) {
        if (x.first != y.first) return x.first > y.first;
        return options[x.second].diagonalLength < options[y.second].diagonalLength;
    });
    std::vector<TriangulationOption> sorted;
    sorted.reserve(options.size());
    // Moving is possible here because sorting, which reads the options, has finished and each
    // index occurs once in ranked.
    for (const auto& [score, index] : ranked) sorted.push_back(std::move(options[index]));
    return sorted;
}

// Picks which corners to measure angles at. With all n sides known, n - 3 angles fix the shape, so
// each pattern is a set of that many corners: two out of five, which makes ten sets before any
// limit applies. Up to three corners the sides are enough, and a single default pattern is
// returned.
std::vector<LandAnglePattern> anglePatternOptions(const std::vector<LandPoint>& points) {
    const int n = static_cast<int>(points.size());
    if (n <= 3) return {LandAnglePattern{}};
    const int k = n - 3;
    std::vector<std::vector<int>> sets;
    std::vector<int> current;
    std::function<void(int)> enumerate = [&](int start) {
        // Sets come in ascending corner order, so when the limit cuts the list short, those built
        // on the low corner numbers are the ones kept.
        if (static_cast<int>(sets.size()) >= kMaxAngleSets) return;
        if (static_cast<int>(current.size()) == k) {
            sets.push_back(current);
            return;
        }
        for (int c = start; c < n; ++c) {
            if (static_cast<int>(sets.size()) >= kMaxAngleSets) return;
            current.push_back(c);
            enumerate(c + 1);
            current.pop_back();
        }
    };
    enumerate(0);
    std::vector<double> cornerScore(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        double a = cornerOutsideAngle(points, c).value_or(180.0);
        // A missing, NaN or zero angle is treated as a straight corner, which puts it among the
        // worst choices.
        if (std::isnan(a) || a == 0) a = 180;
        // Lower is better. A right angle scores 0 and 120 degrees scores 2.4, while a corner
        // within 8 degrees of straight takes 100 more: 180 scores 7.2 + 100 = 107.2. One
        // near-straight corner therefore usually pushes a whole set down the list.
        cornerScore[static_cast<std::size_t>(c)] =
            0.08 * std::fabs(a - 90) + (std::fabs(a - 180) < 8 ? 100 : 0);
    }
    std::vector<LandAnglePattern> patterns;
    for (auto& set : sets) {
        double score = 0;
        for (int c : set) score += cornerScore[static_cast<std::size_t>(c)];
        patterns.push_back({std::move(set), score});
    }
    std::ranges::stable_sort(patterns, {}, &LandAnglePattern::score);
    if (static_cast<int>(patterns.size()) > kOfferedAnglePatterns)
        patterns.resize(kOfferedAnglePatterns);
    return patterns;
}

// Lists each inner diagonal once, sorted as text. The sorting matters to matchingTriangulation,
// which compares whole lists for equality.
std::vector<std::string> triangulationDiagonalKeys(int n, const std::vector<Triangle>& triangles) {
    std::vector<std::string> keys;
    for (const Triangle& t : triangles) {
        for (const auto& [p, q] : edgesOf(t)) {
            const int lo = std::min(p, q), hi = std::max(p, q);
            if (isPlotSide(n, lo, hi)) continue;
            std::string key = diagonalKey(lo, hi);
            if (std::ranges::find(keys, key) == keys.end()) keys.push_back(std::move(key));
        }
    }
    std::ranges::sort(keys);
    return keys;
}

// Keeps the options that use all the given keys, each with its position in options and its own
// full key list. With no keys, every option qualifies.
std::vector<std::pair<int, std::vector<std::string>>> triangulationsContaining(
    int n, const std::vector<TriangulationOption>& options, const std::vector<std::string>& keys) {
    std::vector<std::pair<int, std::vector<std::string>>> found;
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto optionKeys = triangulationDiagonalKeys(n, options[i].triangles);
        const bool all = std::ranges::all_of(keys, [&optionKeys](const std::string& key) {
            return std::ranges::find(optionKeys, key) != optionKeys.end();
        });
        if (all) found.emplace_back(static_cast<int>(i), std::move(optionKeys));
    }
    return found;
}

// Position of the option whose diagonals are exactly the given ones, or -1. The order of keys is
// irrelevant, since the copy is sorted, but a repeated key prevents a match because option lists
// hold each key once. For five corners, one chosen diagonal is still short of the two a
// triangulation has, so the answer is -1.
int matchingTriangulation(int n, const std::vector<TriangulationOption>& options,
                          std::vector<std::string> keys) {
    std::ranges::sort(keys);
    for (const auto& [position, optionKeys] : triangulationsContaining(n, options, keys)) {
        if (optionKeys == keys) return position;
    }
    return -1;
}

// Joins corner 0 to the others using the count alone, not the coordinates. Five corners give
// {0,1,2}, {0,2,3} and {0,3,4}; fewer than three give an empty list.
std::vector<Triangle> fanTriangulation(int n) {
    std::vector<Triangle> triangles;
    for (int j = 1; j <= n - 2; ++j) triangles.push_back({0, j, j + 1});
    return triangles;
}

// Gives the outline of two joined triangles in walking order. The shared edge occurs twice and
// drops out, and the remaining edges are followed from corner to corner. For {0,1,2} and {0,2,3}
// the edge 0-2 disappears and the walk yields 0, 1, 2, 3.
std::vector<int> quadrilateralCorners(const Triangle& a, const Triangle& b) {
    std::vector<std::pair<int, int>> edges;
    for (const auto& e : edgesOf(a)) edges.push_back(e);
    for (const auto& e : edgesOf(b)) edges.push_back(e);
    const auto keyOf = [](const std::pair<int, int>& e) {
        return std::pair{std::min(e.first, e.second), std::max(e.first, e.second)};
    };
    std::vector<std::pair<int, int>> boundary;
    for (const auto& e : edges) {
        const auto count = std::ranges::count_if(
            edges, [&](const std::pair<int, int>& other) { return keyOf(other) == keyOf(e); });
        if (count == 1) boundary.push_back(e);
    }
    std::vector<std::pair<int, std::vector<int>>> neighbours;
    // The returned reference lasts only until a new corner is added to neighbours, so each result
    // has to be used before the next such call.
    const auto neighboursOf = [&neighbours](int corner) -> std::vector<int>& {
        for (auto& entry : neighbours) {
            if (entry.first == corner) return entry.second;
        }
        neighbours.emplace_back(corner, std::vector<int>{});
        return neighbours.back().second;
    };
    for (const auto& [x, y] : boundary) {
        neighboursOf(x).push_back(y);
        neighboursOf(y).push_back(x);
    }
    std::vector<int> collected;
    if (!boundary.empty()) {
        int current = boundary.front().first;
        std::optional<int> previous;
        collected.push_back(current);
        while (collected.size() < 4) {
            std::optional<int> step;
            for (int candidate : neighboursOf(current)) {
                if (candidate == previous) continue;
                if (std::ranges::find(collected, candidate) != collected.end()) continue;
                step = candidate;
                break;
            }
            if (!step) break;
            collected.push_back(*step);
            previous = current;
            current = *step;
        }
    }
    if (collected.size() == 4) return collected;
    // Reached when the edges do not form a ring of four, for example when both triangles are the
    // same. The distinct corners are then returned in order of appearance, and there may not be
    // four of them.
    std::vector<int> joined;
    for (int c : a) {
        if (std::ranges::find(joined, c) == joined.end()) joined.push_back(c);
    }
    for (int c : b) {
        if (std::ranges::find(joined, c) == joined.end()) joined.push_back(c);
    }
    return joined;
}

// Joins as many triangle pairs as possible into quadrilaterals and leaves the rest as triangles.
// It searches like quadPairScore, but also remembers which pairs won, and it never joins across a
// chosen diagonal.
LandTriangulation groupTrianglesIntoQuadrilaterals(const std::vector<Triangle>& triangles,
                                                   const std::vector<std::string>& chosenIds) {
    std::vector<std::pair<std::size_t, std::size_t>> candidates;
    for (std::size_t a = 0; a < triangles.size(); ++a) {
        for (std::size_t b = a + 1; b < triangles.size(); ++b) {
            std::vector<int> shared;
            for (int c : triangles[a]) {
                if (std::ranges::find(triangles[b], c) != triangles[b].end()) shared.push_back(c);
            }
            if (shared.size() != 2) continue;
            const std::string key = diagonalKey(shared[0], shared[1]);
            // Joining these two would erase a line listed in chosenIds, so it stays as a border
            // between parts.
            if (std::ranges::find(chosenIds, key) != chosenIds.end()) continue;
            std::vector<int> corners;
            for (const Triangle* t : {&triangles[a], &triangles[b]}) {
                for (int c : *t) {
                    if (std::ranges::find(corners, c) == corners.end()) corners.push_back(c);
                }
            }
            if (corners.size() == 4) candidates.emplace_back(a, b);
        }
    }
    std::vector<std::size_t> best;
    std::vector<std::size_t> taken;
    std::vector<bool> used(triangles.size(), false);
    std::function<void(std::size_t)> search = [&](std::size_t start) {
        // Only a strictly larger grouping replaces the best, so among equals the first found wins.
        // In a five-corner fan, triangles 0 and 1 are joined and triangle 2 is left over, although
        // 1 and 2 would do as well.
        if (taken.size() > best.size()) best = taken;
        for (std::size_t k = start; k < candidates.size(); ++k) {
            const auto [a, b] = candidates[k];
            if (used[a] || used[b]) continue;
            used[a] = used[b] = true;
            taken.push_back(k);
            search(k + 1);
            taken.pop_back();
            used[a] = used[b] = false;
        }
    };
    search(0);

    LandTriangulation division;
    std::vector<bool> merged(triangles.size(), false);
    for (std::size_t k : best) {
        const auto [a, b] = candidates[k];
        merged[a] = merged[b] = true;
        LandPart part;
        part.corners = quadrilateralCorners(triangles[a], triangles[b]);
        // These are positions in the triangles argument, not corner numbers.
        part.sourceTriangles = std::array<int, 2>{static_cast<int>(a), static_cast<int>(b)};
        division.quadrilaterals.push_back(std::move(part));
    }
    for (std::size_t p = 0; p < triangles.size(); ++p) {
        if (merged[p]) continue;
        LandPart part;
        part.corners = {triangles[p][0], triangles[p][1], triangles[p][2]};
        division.triangles.push_back(std::move(part));
    }
    return division;
}

// Drops corners that lie on a straight line while a piece has more than four, so that a piece with
// extra points along a side can still count as a quadrilateral. Throughout, sides[j] starts at
// corners[j], and a merged side keeps the plot sides it was made from.
LandPart buildLandPart(std::vector<int> corners, const std::vector<LandPoint>& points) {
    const int n = static_cast<int>(points.size());
    std::vector<SideRun> sides;
    for (std::size_t j = 0; j < corners.size(); ++j)
        sides.push_back({{corners[j], corners[(j + 1) % corners.size()]}});
    // A corner outside the plot becomes a NaN point. Its comparison with the tolerance then fails,
    // so the corner is never merged away.
    const auto pointOf = [&points](int corner) {
        return corner >= 0 && corner < static_cast<int>(points.size())
                   ? points[static_cast<std::size_t>(corner)]
                   : LandPoint{std::nan(""), std::nan("")};
    };
    bool mergedLast = true;
    int passes = 0;
    // One corner is removed per pass, then the scan starts afresh, because the indices have
    // shifted and the neighbours now meet along a longer side. Stopping at four keeps a
    // quadrilateral from shrinking to a triangle.
    while (corners.size() > 4 && mergedLast && passes < 2 * n) {
        ++passes;
        mergedLast = false;
        const std::size_t k = corners.size();
        for (std::size_t m = 0; m < k; ++m) {
            const std::size_t prev = (m + k - 1) % k;
            const std::size_t next = (m + 1) % k;
            const LandPoint pm = pointOf(corners[m]);
            const LandPoint pp = pointOf(corners[prev]);
            const LandPoint pn = pointOf(corners[next]);
            const double ux = pm.x - pp.x, uy = pm.y - pp.y;
            const double vx = pn.x - pm.x, vy = pn.y - pm.y;
            // The allowance grows with the two side lengths: sides of 3 and 4 tolerate a cross
            // product of 7e-5. Below a combined length of 1 it stays at 1e-5.
            const double tolerance =
                1e-5 * std::max(1.0, geometry::hypot(ux, uy) + geometry::hypot(vx, vy));
            if (!(std::fabs(ux * vy - uy * vx) <= tolerance)) continue;
            // Removing corner m joins the side before it to the side after it. If corner 1 of 0,
            // 1, 2, 3, 4 goes, sides[0] holds 0-1 followed by 1-2. Erasing the same index from
            // both lists keeps them aligned.
            SideRun& into = sides[prev];
            into.insert(into.end(), sides[m].begin(), sides[m].end());
            sides.erase(sides.begin() + static_cast<std::ptrdiff_t>(m));
            corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(m));
            mergedLast = true;
            break;
        }
    }
    LandPart part;
    part.corners = std::move(corners);
    part.sides = std::move(sides);
    return part;
}

// Starts with the whole ring as one piece and cuts a piece in two for each diagonal that fits.
// Returns nothing for fewer than three corners, or for no diagonals unless allowWithoutDiagonals
// is set, in which case the whole plot is the single piece.
std::optional<LandTriangulation> buildTriangulationFromChosenDiagonals(
    const std::vector<LandPoint>& points, const std::vector<std::string>& chosenIds,
    bool allowWithoutDiagonals) {
    const int n = static_cast<int>(points.size());
    // A repeated id would find its corners already adjacent and could not be applied again, which
    // would make the division look incomplete.
    std::vector<std::string> distinct;
    for (const auto& id : chosenIds) {
        if (std::ranges::find(distinct, id) == distinct.end()) distinct.push_back(id);
    }
    if (n < 3) return std::nullopt;
    if (distinct.empty() && !allowWithoutDiagonals) return std::nullopt;
    std::vector<std::vector<int>> pieces(1);
    for (int i = 0; i < n; ++i) pieces[0].push_back(i);
    int applied = 0;
    for (const auto& id : distinct) {
        const auto [from, to] = cornersOfId(id);
        // A skipped id still counts in distinct.size(), so the division is then reported as not
        // complete.
        if (from < 0 || to < 0 || from >= n || to >= n || from == to) continue;
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            const auto& piece = pieces[p];
            const auto itF = std::ranges::find(piece, from);
            const auto itT = std::ranges::find(piece, to);
            // Both ends must still lie in the same piece. With five corners, cutting 0-2 leaves
            // {0,1,2} and {2,3,4,0}; a following 1-3 crosses that cut, finds no piece with both
            // ends and is not applied.
            if (itF == piece.end() || itT == piece.end()) continue;
            const int k = static_cast<int>(piece.size());
            const int pf = static_cast<int>(itF - piece.begin());
            const int pt = static_cast<int>(itT - piece.begin());
            const int gap = std::abs(pf - pt);
            // The ends are neighbours in this piece, directly or across its wrap-around, so there
            // is nothing to cut off.
            if (gap == 1 || gap == k - 1) continue;
            std::vector<int> first;
            // Walks the ring from one end to the other, wrapping past the last index. Both halves
            // contain both ends, since the diagonal becomes a side of each.
            for (int q = pf;; q = (q + 1) % k) {
                first.push_back(piece[static_cast<std::size_t>(q)]);
                if (q == pt) break;
            }
            std::vector<int> second;
            for (int q = pt;; q = (q + 1) % k) {
                second.push_back(piece[static_cast<std::size_t>(q)]);
                if (q == pf) break;
            }
            // Both halves must be complete before this, because piece refers to the element being
            // overwritten and the insertion may move the whole list. The loop is left right after
            // for the same reason.
            pieces[p] = std::move(first);
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(p) + 1, std::move(second));
            ++applied;
            break;
        }
    }
    LandTriangulation division;
    for (auto& piece : pieces) {
        LandPart part = buildLandPart(std::move(piece), points);
        // Sorted by the count after straight corners are merged, so a piece cut with five corners
        // can still land among the quadrilaterals. Pieces that keep more than four are open and
        // need another diagonal.
        if (part.corners.size() == 4) {
            division.quadrilaterals.push_back(std::move(part));
        } else if (part.corners.size() == 3) {
            division.triangles.push_back(std::move(part));
        } else {
            division.openParts.push_back(std::move(part));
        }
    }
    division.fromChosenDiagonals = true;
    division.chosenDiagonalCount = static_cast<int>(distinct.size());
    division.complete = applied == static_cast<int>(distinct.size()) && division.openParts.empty();
    return division;
}

// Numbers the inner diagonals from 1 in the order the triangles first mention them, smaller corner
// first. The five-corner fan gives 0-2 as number 1 and 0-3 as number 2.
std::vector<DiagonalInput> triangulationDiagonals(int n, const std::vector<Triangle>& triangles) {
    std::vector<std::pair<int, int>> pairs;
    for (const Triangle& t : triangles) {
        for (const auto& [p, q] : edgesOf(t)) {
            const int lo = std::min(p, q), hi = std::max(p, q);
            const int d = hi - lo;
            if (d == 1 || d == n - 1) continue;
            if (std::ranges::find(pairs, std::pair{lo, hi}) == pairs.end())
                pairs.emplace_back(lo, hi);
        }
    }
    std::vector<DiagonalInput> inputs;
    int number = 1;
    for (const auto& [from, to] : pairs)
        inputs.push_back({from, to, diagonalKey(from, to), number++});
    return inputs;
}

std::vector<DiagonalInput> chosenDiagonalInputs(const std::vector<std::string>& chosenIds) {
    std::vector<DiagonalInput> inputs;
    for (std::size_t d = 0; d < chosenIds.size(); ++d) {
        const auto [from, to] = cornersOfId(chosenIds[d]);
        // An id of another form (only a damaged file can hold one) names no diagonal.
        if (from < 0 || to < 0) continue;
        // The number is the position in chosenIds, so a skipped id leaves a gap and the later
        // diagonals keep their numbers.
        inputs.push_back({from, to, chosenIds[d], static_cast<int>(d) + 1});
    }
    return inputs;
}

// Angle in degrees between sides a and b, from the tie line c across them, by the law of cosines.
// Sides 3 and 4 with a tie line of 5 give a cosine of 0 and so 90 degrees, or 270 if the drawn
// corner is above 180.
std::optional<double> angleFromTieLine(std::optional<double> cornerOutside, double a, double b,
                                       double c) {
    // The lengths must form a real triangle: a tie line as long as a + b, or as short as their
    // difference, is refused. The negated form turns NaN away too.
    if (!(a > 0 && b > 0 && c > 0 && c < a + b && c > std::fabs(a - b))) return std::nullopt;
    // Rounding can push the quotient just past 1 or -1 in a very flat triangle, where the arc
    // cosine is undefined.
    const double cosine = std::clamp((a * a + b * b - c * c) / (2 * a * b), -1.0, 1.0);
    const double angle = geometry::arcCosine(cosine) * 180 / std::numbers::pi;
    // The three lengths are the same for a corner and for its counterpart of 360 minus the angle,
    // so the drawn figure decides. Without a drawn angle the smaller one is returned.
    if (cornerOutside && *cornerOutside > 180) return 360 - angle;
    return angle;
}

}  // namespace quillmark::landmeasure
