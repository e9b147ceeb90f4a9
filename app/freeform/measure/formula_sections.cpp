// Formula sections of the Brahmagupta and average methods: quadrilaterals and triangles from the
// pattern or from the user's separator lines, the inner diagonals that are worked out rather
// than measured, and the validity checks of the quadrilaterals.
#include <algorithm>
#include <cmath>
#include <map>

#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/measure/plan_internal.h"

namespace quillmark::freeform {
namespace {

using detail::givenIn;
using detail::valueIn;

// For other methods manualSplit answers nothing, quadDiagonalKeys is empty and formulaInputs hands
// the typed inputs back unchanged.
bool isFormulaMethod(MeasurementMethod method) {
    return method == MeasurementMethod::brahmagupta || method == MeasurementMethod::average;
}

// Vertices of `a` that `b` also holds, in a's order.
std::vector<int> sharedVertices(const VertexTriangle& a, const VertexTriangle& b) {
    std::vector<int> shared;
    for (int v : a) {
        if (std::find(b.begin(), b.end(), v) != b.end()) shared.push_back(v);
    }
    return shared;
}

// Keeps the cyclic order: {0, 1, 2, 3} started at 2 becomes {2, 3, 0, 1}. A vertex that is not in
// the cycle leaves it as it was.
std::vector<int> rotatedToStartAt(const std::vector<int>& cycle, int vertex) {
    const auto it = std::find(cycle.begin(), cycle.end(), vertex);
    if (it == cycle.end()) return cycle;
    std::vector<int> out(it, cycle.end());
    out.insert(out.end(), cycle.begin(), it);
    return out;
}

// Four sides close only when the longest is shorter than the other three together: 3, 4, 5, 12
// fails because 12 is not below 12. The negated test also turns away a side that is not a number.
bool quadSidesValid(double a, double b, double c, double d) {
    if (!(a > 0 && b > 0 && c > 0 && d > 0)) return false;
    const double longest = std::max({a, b, c, d});
    return longest < a + b + c + d - longest;
}

}  // namespace

// Joins two triangles by dropping their common edge and walking round what is left. {0, 1, 2} and
// {0, 2, 3} share 0-2; the outline 0-1, 1-2, 2-3, 3-0 is walked from 0 and gives {0, 1, 2, 3}.
std::vector<int> mergeTrianglesToQuad(const VertexTriangle& a, const VertexTriangle& b) {
    std::vector<std::pair<int, int>> edges;
    for (const auto* t : {&a, &b}) {
        for (int e = 0; e < 3; ++e) {
            edges.emplace_back((*t)[static_cast<std::size_t>(e)],
                               (*t)[static_cast<std::size_t>((e + 1) % 3)]);
        }
    }
    std::map<std::pair<int, int>, int> count;
    // The smaller vertex goes first in the key, so 2-0 in one triangle and 0-2 in the other count
    // as the same edge.
    for (const auto& [x, y] : edges) ++count[{std::min(x, y), std::max(x, y)}];
    std::vector<std::pair<int, int>> outline;
    for (const auto& edge : edges) {
        if (count[{std::min(edge.first, edge.second), std::max(edge.first, edge.second)}] == 1) {
            outline.push_back(edge);
        }
    }
    std::vector<int> path;
    if (!outline.empty()) {
        std::map<int, std::vector<int>> adjacent;
        for (const auto& [x, y] : outline) {
            adjacent[x].push_back(y);
            adjacent[y].push_back(x);
        }
        int current = outline.front().first;
        int left = -1;
        bool hasLeft = false;
        path.push_back(current);
        // Each step takes the first neighbour not yet on the path, which keeps consecutive entries
        // joined by an outline edge. Running out of neighbours ends the walk early, and the
        // fallback below takes over.
        while (path.size() < 4) {
            std::optional<int> next;
            for (int w : adjacent[current]) {
                if ((hasLeft && w == left) ||
                    std::find(path.begin(), path.end(), w) != path.end()) {
                    continue;
                }
                next = w;
                break;
            }
            if (!next) break;
            left = current;
            hasLeft = true;
            current = *next;
            path.push_back(current);
        }
    }
    // Without a four-corner outline the answer is the distinct vertices in order of appearance,
    // which need not be four: two equal triangles cancel all their edges and give three. Callers
    // therefore test the size.
    if (path.size() == 4) return path;
    std::vector<int> merged;
    for (const auto* t : {&a, &b}) {
        for (int v : *t) {
            if (std::find(merged.begin(), merged.end(), v) == merged.end()) merged.push_back(v);
        }
    }
    return merged;
}

// Drops corners that lie on a straight line between their neighbours, while remembering the
// original edges. vertices and sides stay parallel: sides[k] lists the edges that lead from
// vertices[k] to the next vertex. It stops at four vertices, so a region of three or four comes
// back whole, even with a straight corner.
SplitRegion reduceCollinearVertices(const std::vector<PlanePoint>& points,
                                    const std::vector<int>& region, int n) {
    SplitRegion out;
    out.vertices = region;
    const std::size_t len = region.size();
    for (std::size_t k = 0; k < len; ++k) out.sides.push_back({{region[k], region[(k + 1) % len]}});
    // An index outside the points yields a not-a-number point. Every comparison with it is false,
    // so such a vertex is never taken for a straight one and stays.
    const auto pointOf = [&points](int v) {
        return (v >= 0 && static_cast<std::size_t>(v) < points.size())
                   ? points[static_cast<std::size_t>(v)]
                   : PlanePoint{std::nan(""), std::nan("")};
    };
    bool removed = true;
    int passes = 0;
    // A pass removes one vertex at most and then starts afresh, because the removal shifts the
    // indexes and gives the neighbours new edges to be judged by.
    while (out.vertices.size() > 4 && removed && passes < 2 * n) {
        ++passes;
        removed = false;
        const std::size_t size = out.vertices.size();
        for (std::size_t m = 0; m < size; ++m) {
            const std::size_t before = (m + size - 1) % size;
            const PlanePoint prev = pointOf(out.vertices[before]);
            const PlanePoint cur = pointOf(out.vertices[m]);
            const PlanePoint next = pointOf(out.vertices[(m + 1) % size]);
            // The cross product of the two edges, which is 0 when they are in line. The tolerance
            // grows with their length: two edges of 100 allow 200 * 1e-5 = 0.002. The floor of 1.0
            // keeps it from vanishing for very short edges.
            const double r = std::fabs((cur.x - prev.x) * (next.y - cur.y) -
                                       (cur.y - prev.y) * (next.x - cur.x));
            const double tolerance =
                std::max(pointDistance(prev, cur) + pointDistance(cur, next), 1.0) * 1e-5;
            if (r <= tolerance) {
                // The removed vertex's edges go behind those of the side before it, so the joined
                // side still lists its edges in walking order. For m = 0 that is the last side,
                // which then ends at the new first vertex.
                auto& previousSide = out.sides[before];
                previousSide.insert(previousSide.end(), out.sides[m].begin(), out.sides[m].end());
                out.vertices.erase(out.vertices.begin() + static_cast<std::ptrdiff_t>(m));
                out.sides.erase(out.sides.begin() + static_cast<std::ptrdiff_t>(m));
                removed = true;
                break;
            }
        }
    }
    return out;
}

// Cuts the polygon along the user's separator lines into quadrilaterals and triangles. Only the
// split for the plan's own method is kept in derived_; another method, as the gate passes when it
// tries out the average method, is computed on each call.
std::optional<ManualSplit> MeasurementPlan::manualSplit(
    std::optional<MeasurementMethod> method) const {
    const bool own = !method || *method == fields_.method;
    if (own && derived_->ownSplitDone) return derived_->ownSplit;
    const auto compute = [&]() -> std::optional<ManualSplit> {
        const MeasurementMethod m = method.value_or(fields_.method);
        if (!isFormulaMethod(m) || fields_.entryMode != DiagonalEntryMode::manual)
            return std::nullopt;
        // A separator listed twice is cut once and counted once. Otherwise the repeat would find
        // no region to cut and spoil the comparison of applied with ids.size() below.
        std::vector<std::string> ids;
        for (const auto& id : fields_.manualDiagonalIds) {
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
        const int n = pointCount();
        // No separators at all is still a split for a plan whose own method is a formula one: the
        // whole outline is then the single region, which is valid if it reduces to three or four
        // corners.
        if (n < 3 || (ids.empty() && !isFormulaMethod(fields_.method))) return std::nullopt;

        std::vector<std::vector<int>> regions(1);
        for (int v = 0; v < n; ++v) regions[0].push_back(v);
        int applied = 0;
        for (const auto& id : ids) {
            const auto parts = detail::splitAtUnderscore(id);
            const auto a = detail::idPartAsInteger(parts, 1);
            const auto b = detail::idPartAsInteger(parts, 2);
            // An id without two different vertices of this polygon is skipped, but it still counts
            // in ids.size(), so the split ends up not valid.
            if (!a || !b || *a < 0 || *b < 0 || *a >= n || *b >= n || *a == *b) continue;
            // A separator cuts the first region that holds both its ends. If it crosses an earlier
            // one, its ends already lie in different regions, nothing is cut, and the split is not
            // valid.
            for (std::size_t r = 0; r < regions.size(); ++r) {
                const auto& region = regions[r];
                const auto pa = std::find(region.begin(), region.end(), *a);
                const auto pb = std::find(region.begin(), region.end(), *b);
                if (pa == region.end() || pb == region.end()) continue;
                const long ia = pa - region.begin();
                const long ib = pb - region.begin();
                const long len = static_cast<long>(region.size());
                const long gap = std::labs(ia - ib);
                // Ends that are neighbours in this region, including first and last (gap len - 1),
                // would cut off nothing but an edge. The search goes on, since they may lie apart
                // in another region.
                if (gap == 1 || gap == len - 1) continue;
                std::vector<int> first, second;
                // Both pieces keep both ends of the separator. Region 0 to 5 cut by 1-4 gives {1,
                // 2, 3, 4} here and {4, 5, 0, 1} below; the index wraps round through the
                // remainder.
                for (long k = ia;; k = (k + 1) % len) {
                    first.push_back(region[static_cast<std::size_t>(k)]);
                    if (k == ib) break;
                }
                for (long k = ib;; k = (k + 1) % len) {
                    second.push_back(region[static_cast<std::size_t>(k)]);
                    if (k == ia) break;
                }
                // Both pieces are finished before regions is changed, because region refers into
                // it. The insertion can move the elements, so the loop is left right afterwards.
                regions[r] = std::move(first);
                regions.insert(regions.begin() + static_cast<std::ptrdiff_t>(r) + 1,
                               std::move(second));
                ++applied;
                break;
            }
        }
        ManualSplit split;
        bool sizesOk = true;
        for (const auto& region : regions) {
            // Sizes are judged after straight corners are dropped: a region of five vertices with
            // one of them in mid-edge still counts as a quadrilateral.
            SplitRegion reduced = reduceCollinearVertices(fields_.points, region, n);
            const std::size_t size = reduced.vertices.size();
            if (size == 4)
                split.quads.push_back(std::move(reduced));
            else if (size == 3)
                split.triangles.push_back(std::move(reduced));
            else
                sizesOk = false;
        }
        split.separatorCount = static_cast<int>(ids.size());
        split.valid = applied == static_cast<int>(ids.size()) && sizesOk;
        return split;
    };
    auto result = compute();
    // An empty answer is a result too, hence the separate flag: without it, a plan that has no
    // split would compute again on every call.
    if (own) {
        derived_->ownSplit = result;
        derived_->ownSplitDone = true;
    }
    return result;
}

// Builds the sections once and keeps them in derived_. They come either from the manual split,
// with their original edges in sides and no triangle numbers, or from paired triangles, with
// triangle numbers and no sides. Readers have to know which: manualSplit is set only in the first
// case.
SectionLayout MeasurementPlan::sectionLayout() const {
    if (derived_->sections) return *derived_->sections;
    SectionLayout layout;
    // A split that is not valid also takes this branch; its regions of other sizes are absent from
    // the layout, so validity has to be read from layout.manualSplit.
    if (auto split = manualSplit()) {
        for (const auto& region : split->quads)
            layout.quads.push_back({region.vertices, {}, region.sides});
        for (const auto& region : split->triangles) {
            layout.triangles.push_back({region.vertices, {}, region.sides});
        }
        layout.manualSplit = std::move(split);
    } else {
        const auto triangles = activeTriangles();
        std::vector<std::pair<int, int>> candidates;
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            for (std::size_t j = i + 1; j < triangles.size(); ++j) {
                const auto shared = sharedVertices(triangles[i], triangles[j]);
                // Two common vertices mean a common edge, the only case in which two triangles can
                // merge into one quadrilateral.
                if (shared.size() != 2) continue;
                const std::string key = diagonalKey(shared[0], shared[1]);
                // A diagonal listed among the manual ones stays a border between sections, so the
                // triangles on its two sides are not offered as a pair.
                if (std::find(fields_.manualDiagonalIds.begin(), fields_.manualDiagonalIds.end(),
                              key) != fields_.manualDiagonalIds.end()) {
                    continue;
                }
                std::vector<int> all(triangles[i].begin(), triangles[i].end());
                for (int v : triangles[j]) {
                    if (std::find(all.begin(), all.end(), v) == all.end()) all.push_back(v);
                }
                if (all.size() != 4) continue;
                candidates.emplace_back(static_cast<int>(i), static_cast<int>(j));
            }
        }
        const auto chosen = firstLargestPairing(candidates, static_cast<int>(triangles.size()));
        std::vector<bool> used(triangles.size(), false);
        // chosen holds indexes into candidates, not triangle numbers; the pair stored there names
        // the two triangles.
        for (const int k : chosen) {
            const auto [i, j] = candidates[static_cast<std::size_t>(k)];
            used[static_cast<std::size_t>(i)] = used[static_cast<std::size_t>(j)] = true;
            layout.quads.push_back({mergeTrianglesToQuad(triangles[static_cast<std::size_t>(i)],
                                                         triangles[static_cast<std::size_t>(j)]),
                                    {i, j},
                                    {}});
        }
        // Triangles left without a partner stand alone. The three triangles of a pentagon can form
        // one pair at most, so at least one of them ends up here.
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            if (used[t]) continue;
            layout.triangles.push_back({std::vector<int>(triangles[t].begin(), triangles[t].end()),
                                        {static_cast<int>(t)},
                                        {}});
        }
    }
    derived_->sections = layout;
    return layout;
}

// Collects the keys of the lines that are worked out rather than measured: in a manual split the
// straight sides made of several edges, otherwise the diagonal inside each paired quadrilateral.
std::set<std::string> MeasurementPlan::quadDiagonalKeys() const {
    std::set<std::string> keys;
    if (!isFormulaMethod(fields_.method)) return keys;
    const SectionLayout layout = sectionLayout();
    if (layout.manualSplit) {
        for (const auto* group : {&layout.quads, &layout.triangles}) {
            for (const auto& section : *group) {
                const std::size_t len = section.vertices.size();
                for (std::size_t l = 0; l < section.sides.size() && l < len; ++l) {
                    // A side of one edge is measured directly. One that runs 0-1-2 is a chord
                    // whose length is the sum of its parts, so the key for 0 and 2 is reported.
                    if (section.sides[l].size() >= 2) {
                        keys.insert(
                            diagonalKey(section.vertices[l], section.vertices[(l + 1) % len]));
                    }
                }
            }
        }
        return keys;
    }
    const auto triangles = activeTriangles();
    for (const auto& quad : layout.quads) {
        if (quad.triangles.size() != 2) continue;
        const auto shared = sharedVertices(triangles[static_cast<std::size_t>(quad.triangles[0])],
                                           triangles[static_cast<std::size_t>(quad.triangles[1])]);
        if (shared.size() == 2) keys.insert(diagonalKey(shared[0], shared[1]));
    }
    return keys;
}

// Answers a copy of the inputs completed with the lengths that follow from others; the typed
// inputs stay as they are. A manual split adds its chord sums, while paired triangles add the
// diagonal inside each quadrilateral.
MeasurementInputs MeasurementPlan::formulaInputs() const {
    if (!isFormulaMethod(fields_.method)) return fields_.inputs;
    const int n = pointCount();
    if (const auto split = manualSplit()) return splitChordInputs(fields_.inputs, n, &*split);
    MeasurementInputs out = fields_.inputs;
    const SectionLayout layout = sectionLayout();
    const auto triangles = activeTriangles();
    const auto length = [&](int a, int b) { return valueIn(fields_.inputs, segmentKey(n, a, b)); };
    const auto drawn = [&](int v) { return fields_.points[static_cast<std::size_t>(v)]; };
    for (const auto& quad : layout.quads) {
        if (quad.triangles.size() != 2) continue;
        const auto shared = sharedVertices(triangles[static_cast<std::size_t>(quad.triangles[0])],
                                           triangles[static_cast<std::size_t>(quad.triangles[1])]);
        if (shared.size() != 2) continue;
        // Turns the cycle so that the inner diagonal runs from g[0] to g[2]. Sides a and b then
        // lie on one side of it, c and d on the other, which both calculations below depend on.
        auto g = rotatedToStartAt(quad.vertices, shared[0]);
        if (g.size() != 4) continue;
        if (g[2] != shared[1]) g = rotatedToStartAt(quad.vertices, shared[1]);
        const double a = length(g[0], g[1]);
        const double b = length(g[1], g[2]);
        const double c = length(g[2], g[3]);
        const double d = length(g[3], g[0]);
        // Until all four sides are positive numbers the diagonal is left as it was in the inputs,
        // since neither formula means anything without them.
        if (!(a > 0 && b > 0 && c > 0 && d > 0)) continue;
        double p = 0;
        if (fields_.method == MeasurementMethod::brahmagupta) {
            // The diagonal of the quadrilateral with these sides whose corners lie on one circle,
            // as Brahmagupta's area assumes. Sides 3, 4, 3, 4 give 25 * 24 / 24 = 25, so the
            // diagonal is 5.
            p = std::sqrt(std::max(0.0, (a * c + b * d) * (a * d + b * c) / (a * b + c * d)));
        } else {
            const double diagonal = pointDistance(drawn(g[0]), drawn(g[2]));
            const double perimeter = std::max(pointDistance(drawn(g[0]), drawn(g[1])) +
                                                  pointDistance(drawn(g[1]), drawn(g[2])) +
                                                  pointDistance(drawn(g[2]), drawn(g[3])) +
                                                  pointDistance(drawn(g[3]), drawn(g[0])),
                                              1e-9);
            // The drawn diagonal is scaled by measured over drawn perimeter: a square drawn with
            // sides of 10 and a diagonal of 14.14, but measured at 20 a side, gets 28.28.
            const double estimate = diagonal * (a + b + c + d) / perimeter;
            // The estimate is held within the range where a, b, p and c, d, p both form triangles.
            // Sides 3, 4, 5, 6 allow just over 1 to just under 7; the 1e-7 keeps both triangles
            // from going flat. If one side is too long for the range to exist, hi wins.
            const double lo = std::max(std::fabs(a - b), std::fabs(c - d)) + 1e-7;
            const double hi = std::min(a + b, c + d) - 1e-7;
            p = std::min(hi, std::max(lo, estimate));
        }
        // The result takes the place of a value typed under the same key, in the copy only.
        if (p > 0) out[diagonalKey(shared[0], shared[1])] = p;
    }
    return out;
}

// Checks each quadrilateral of the layout, and is true when there is none. Inner sides are read
// from the inputs as well, so the gate asks a copy of the plan that already holds the results of
// formulaInputs.
bool MeasurementPlan::formulaQuadsValid() const {
    const int n = pointCount();
    for (const auto& quad : sectionLayout().quads) {
        const auto& v = quad.vertices;
        if (v.size() != 4) return false;
        double s[4];
        for (std::size_t k = 0; k < 4; ++k) {
            s[k] = valueIn(fields_.inputs, segmentKey(n, v[k], v[(k + 1) % 4]));
        }
        if (!quadSidesValid(s[0], s[1], s[2], s[3])) return false;
    }
    return true;
}

// Area from the four outer sides alone. 0 stands for no area, either because there are not four
// points or because the sides do not close, and the gate tests for exactly that value.
double MeasurementPlan::fourSideArea() const {
    if (pointCount() != 4) return 0;
    double s[4];
    for (int k = 0; k < 4; ++k) s[k] = input(sideKey(k));
    if (!quadSidesValid(s[0], s[1], s[2], s[3])) return 0;
    if (fields_.method == MeasurementMethod::average) {
        // The product of the means of opposite sides: 10, 20, 12, 22 give 11 * 21 = 231.
        return ((s[0] + s[2]) / 2) * ((s[1] + s[3]) / 2);
    }
    // Brahmagupta's formula, used for every method but the average one. Sides 3, 4, 3, 4 have half
    // perimeter 7, so the product is 4 * 3 * 4 * 3 = 144 and the area 12.
    const double half = (s[0] + s[1] + s[2] + s[3]) / 2;
    const double product = (half - s[0]) * (half - s[1]) * (half - s[2]) * (half - s[3]);
    return product > 0 ? std::sqrt(product) : 0;
}

// Gives each straight side made of several edges a length of its own. With 0-1 at 12 and 1-2 at 8,
// the key for 0 and 2 gets 20. A missing or not valid split returns the inputs unchanged.
MeasurementInputs splitChordInputs(const MeasurementInputs& inputs, int n,
                                   const ManualSplit* split) {
    MeasurementInputs out = inputs;
    if (!split || !split->valid) return out;
    for (const auto* group : {&split->quads, &split->triangles}) {
        for (const auto& region : *group) {
            const std::size_t len = region.vertices.size();
            for (std::size_t l = 0; l < region.sides.size() && l < len; ++l) {
                const auto& side = region.sides[l];
                if (side.size() < 2) continue;
                double total = 0;
                bool allGiven = true;
                for (const auto& [a, b] : side) {
                    const double value = valueIn(inputs, segmentKey(n, a, b));
                    if (!std::isnan(value)) total += value;
                    if (!(value > 0)) allGiven = false;
                }
                // One edge without a positive length holds back the whole sum; a partial total
                // would pass for a measured chord that is too short.
                if (total > 0 && allGiven) {
                    out[diagonalKey(region.vertices[l], region.vertices[(l + 1) % len])] = total;
                }
            }
        }
    }
    return out;
}

// Lists what has to be measured for a manual split: the original edges rather than the chords, so
// 0-1 and 1-2 but not 0-2. A separator borders two regions and would appear twice, hence the
// search before adding.
std::vector<std::string> splitEdgeKeys(int n, const ManualSplit* split) {
    std::vector<std::string> keys;
    if (!split || !split->valid) return keys;
    for (const auto* group : {&split->quads, &split->triangles}) {
        for (const auto& region : *group) {
            for (const auto& side : region.sides) {
                for (const auto& [a, b] : side) {
                    std::string key = segmentKey(n, a, b);
                    if (std::find(keys.begin(), keys.end(), key) == keys.end())
                        keys.push_back(std::move(key));
                }
            }
        }
    }
    return keys;
}

}  // namespace quillmark::freeform
