#include "freeform/measure/triangulation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <unordered_set>

#include "freeform/document/area_format.h"
#include "freeform/measure/measurement_keys.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {
namespace {

bool isDiagonal(int n, int a, int b) {
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    return hi - lo != 1 && !(lo == 0 && hi == n - 1);
}

// Diagonals as "lo_hi" texts, without repeats, sorted as texts.
std::vector<std::pair<int, int>> sortedDiagonals(int n, std::span<const VertexTriangle> triangles) {
    std::set<std::string> seen;
    std::vector<std::pair<std::string, std::pair<int, int>>> out;
    for (const auto& t : triangles) {
        for (int e = 0; e < 3; ++e) {
            const int a = t[static_cast<std::size_t>(e)];
            const int b = t[static_cast<std::size_t>((e + 1) % 3)];
            if (!isDiagonal(n, a, b)) continue;
            const int lo = std::min(a, b), hi = std::max(a, b);
            std::string id = std::to_string(lo) + "_" + std::to_string(hi);
            if (seen.insert(id).second) out.emplace_back(std::move(id), std::make_pair(lo, hi));
        }
    }
    std::sort(out.begin(), out.end(),
              [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(out.size());
    for (auto& entry : out) pairs.push_back(entry.second);
    return pairs;
}

std::string diagonalIdentity(int n, std::span<const VertexTriangle> triangles) {
    std::string identity;
    for (const auto& [lo, hi] : sortedDiagonals(n, triangles)) {
        if (!identity.empty()) identity += "|";
        identity += std::to_string(lo) + "_" + std::to_string(hi);
    }
    return identity;
}

double triangulationScore(std::span<const PlanePoint> points,
                          std::span<const VertexTriangle> triangles) {
    const int n = static_cast<int>(points.size());
    double score = 0;
    for (const auto& [lo, hi] : sortedDiagonals(n, triangles)) {
        score += pointDistance(points[static_cast<std::size_t>(lo)],
                               points[static_cast<std::size_t>(hi)]);
    }
    for (const auto& t : triangles) {
        const PlanePoint p0 = points[static_cast<std::size_t>(t[0])];
        const PlanePoint p1 = points[static_cast<std::size_t>(t[1])];
        const PlanePoint p2 = points[static_cast<std::size_t>(t[2])];
        const double a = pointDistance(p0, p1);
        const double b = pointDistance(p1, p2);
        const double c = pointDistance(p2, p0);
        const double twiceArea = std::fabs(orientation(p0, p1, p2));
        const double e = std::max(a * a + b * b + c * c, 1e-9);
        const double q = std::clamp(4 * std::sqrt(3.0) * (twiceArea / 2) / e, 0.0, 1.0);
        const double m = std::max({a, b, c});
        score += 3 * (1 - q) * m;
    }
    return score;
}

struct EarSearch {
    std::span<const PlanePoint> points;
    int n = 0;
    std::size_t resultLimit = 0;
    long stepLimit = 0;
    long steps = 0;
    std::unordered_set<std::string> identities;
    std::vector<Triangulation> found;

    bool isEar(const std::vector<int>& polygon, std::size_t j) const {
        const std::size_t size = polygon.size();
        const int ip = polygon[(j + size - 1) % size];
        const int ic = polygon[j];
        const int in = polygon[(j + 1) % size];
        const PlanePoint prev = points[static_cast<std::size_t>(ip)];
        const PlanePoint cur = points[static_cast<std::size_t>(ic)];
        const PlanePoint next = points[static_cast<std::size_t>(in)];
        const double turn =
            (cur.x - prev.x) * (next.y - cur.y) - (cur.y - prev.y) * (next.x - cur.x);
        if (!(turn > 0)) return false;
        const double d1x = next.x - prev.x, d1y = next.y - prev.y;
        const double d2x = cur.x - prev.x, d2y = cur.y - prev.y;
        const double nn = d1x * d1x + d1y * d1y;
        const double oo = d2x * d2x + d2y * d2y;
        const double qq = d1x * d2x + d1y * d2y;
        const double w = 1 / (nn * oo - qq * qq);
        for (const int v : polygon) {
            if (v == ip || v == ic || v == in) continue;
            const PlanePoint p = points[static_cast<std::size_t>(v)];
            const double d3x = p.x - prev.x, d3y = p.y - prev.y;
            const double d13 = d1x * d3x + d1y * d3y;
            const double d23 = d2x * d3x + d2y * d3y;
            const double u = (oo * d13 - qq * d23) * w;
            const double ww = (nn * d23 - qq * d13) * w;
            if (u >= 0 && ww >= 0 && u + ww < 1) return false;
        }
        return true;
    }

    void expand(const std::vector<int>& polygon, std::vector<VertexTriangle>& cut) {
        if (found.size() >= resultLimit) return;
        if (steps > stepLimit) return;
        ++steps;
        if (polygon.size() == 3) {
            cut.push_back({polygon[0], polygon[1], polygon[2]});
            std::string identity = diagonalIdentity(n, cut);
            if (identities.insert(identity).second) {
                Triangulation t;
                t.triangles = cut;
                t.score = triangulationScore(points, cut);
                found.push_back(std::move(t));
            }
            cut.pop_back();
            return;
        }
        const std::size_t size = polygon.size();
        for (std::size_t j = 0; j < size; ++j) {
            if (!isEar(polygon, j)) continue;
            std::vector<int> rest = polygon;
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(j));
            cut.push_back({polygon[(j + size - 1) % size], polygon[j], polygon[(j + 1) % size]});
            expand(rest, cut);
            cut.pop_back();
        }
    }
};

// An upper bound of the size of a matching in the graph of the given edges: leaves are matched
// to their only neighbour (always optimal), whatever remains counts half its nodes.
int matchingUpperBound(const std::vector<std::pair<int, int>>& edges, int nodeCount) {
    std::vector<std::vector<int>> adjacent(static_cast<std::size_t>(nodeCount));
    for (const auto& [a, b] : edges) {
        adjacent[static_cast<std::size_t>(a)].push_back(b);
        adjacent[static_cast<std::size_t>(b)].push_back(a);
    }
    std::vector<int> degree(static_cast<std::size_t>(nodeCount));
    std::vector<bool> gone(static_cast<std::size_t>(nodeCount), false);
    std::vector<int> leaves;
    for (int v = 0; v < nodeCount; ++v) {
        degree[static_cast<std::size_t>(v)] =
            static_cast<int>(adjacent[static_cast<std::size_t>(v)].size());
        if (degree[static_cast<std::size_t>(v)] == 1) leaves.push_back(v);
    }
    const auto removeNode = [&](int v) {
        gone[static_cast<std::size_t>(v)] = true;
        for (int w : adjacent[static_cast<std::size_t>(v)]) {
            if (gone[static_cast<std::size_t>(w)]) continue;
            if (--degree[static_cast<std::size_t>(w)] == 1) leaves.push_back(w);
        }
    };
    int matched = 0;
    while (!leaves.empty()) {
        const int leaf = leaves.back();
        leaves.pop_back();
        if (gone[static_cast<std::size_t>(leaf)] || degree[static_cast<std::size_t>(leaf)] != 1)
            continue;
        int partner = -1;
        for (int w : adjacent[static_cast<std::size_t>(leaf)]) {
            if (!gone[static_cast<std::size_t>(w)]) partner = w;
        }
        if (partner < 0) continue;
        ++matched;
        gone[static_cast<std::size_t>(leaf)] = true;
        removeNode(partner);
    }
    int rest = 0;
    for (int v = 0; v < nodeCount; ++v) {
        if (!gone[static_cast<std::size_t>(v)] && degree[static_cast<std::size_t>(v)] > 0) ++rest;
    }
    return matched + rest / 2;
}

struct PairingSearch {
    const std::vector<std::pair<int, int>>& candidates;
    int nodeCount;
    std::vector<bool> used;
    std::vector<int> current;
    std::vector<int> best;
    bool haveBest = false;
    int ceiling = 0;

    int bound(std::size_t from) const {
        std::vector<std::pair<int, int>> free;
        for (std::size_t k = from; k < candidates.size(); ++k) {
            const auto [a, b] = candidates[k];
            if (!used[static_cast<std::size_t>(a)] && !used[static_cast<std::size_t>(b)]) {
                free.push_back(candidates[k]);
            }
        }
        return static_cast<int>(current.size()) + matchingUpperBound(free, nodeCount);
    }

    void search(std::size_t from) {
        if (!haveBest || current.size() > best.size()) {
            best = current;
            haveBest = true;
        }
        for (std::size_t k = from; k < candidates.size(); ++k) {
            if (static_cast<int>(best.size()) >= ceiling) return;
            const auto [a, b] = candidates[k];
            if (used[static_cast<std::size_t>(a)] || used[static_cast<std::size_t>(b)]) continue;
            used[static_cast<std::size_t>(a)] = used[static_cast<std::size_t>(b)] = true;
            current.push_back(static_cast<int>(k));
            if (bound(k + 1) > static_cast<int>(best.size())) search(k + 1);
            current.pop_back();
            used[static_cast<std::size_t>(a)] = used[static_cast<std::size_t>(b)] = false;
        }
    }
};

int sharedVertexCount(const VertexTriangle& a, const VertexTriangle& b) {
    int shared = 0;
    for (int v : a) {
        if (std::find(b.begin(), b.end(), v) != b.end()) ++shared;
    }
    return shared;
}

}  // namespace

std::vector<int> firstLargestPairing(const std::vector<std::pair<int, int>>& candidates,
                                     int nodeCount) {
    PairingSearch search{
        candidates, nodeCount, std::vector<bool>(static_cast<std::size_t>(nodeCount), false),
        {},         {},        false,
        0};
    search.ceiling = matchingUpperBound(candidates, nodeCount);
    search.search(0);
    return search.best;
}

std::vector<std::pair<int, int>> triangulationDiagonalPairs(
    int n, std::span<const VertexTriangle> triangles) {
    return sortedDiagonals(n, triangles);
}

std::string Triangulation::text() const {
    std::string out = "Triangulation(";
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (i > 0) out += " ";
        out += std::to_string(triangles[i][0]) + "-" + std::to_string(triangles[i][1]) + "-" +
               std::to_string(triangles[i][2]);
    }
    out += ", score=" + runtimeDoubleText(score) + ", quads=" + std::to_string(quads) + ")";
    return out;
}

std::string AnglePattern::text() const {
    std::string out = "AnglePattern([";
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(corners[i]);
    }
    out += "], " + runtimeDoubleText(score) + ")";
    return out;
}

int triangulationQuads(std::span<const VertexTriangle> triangles) {
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        for (std::size_t j = i + 1; j < triangles.size(); ++j) {
            if (sharedVertexCount(triangles[i], triangles[j]) == 2) {
                pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
            }
        }
    }
    return static_cast<int>(firstLargestPairing(pairs, static_cast<int>(triangles.size())).size());
}

std::vector<std::string> triangulationDiagonalKeys(int n,
                                                   std::span<const VertexTriangle> triangles) {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const auto& t : triangles) {
        for (int e = 0; e < 3; ++e) {
            const int a = t[static_cast<std::size_t>(e)];
            const int b = t[static_cast<std::size_t>((e + 1) % 3)];
            if (!isDiagonal(n, a, b)) continue;
            std::string key = diagonalKey(a, b);
            if (seen.insert(key).second) keys.push_back(std::move(key));
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<Triangulation> enumerateTriangulations(std::span<const PlanePoint> points) {
    const int n = static_cast<int>(points.size());
    if (n < 3) return {};
    std::vector<int> indexes(static_cast<std::size_t>(n));
    std::iota(indexes.begin(), indexes.end(), 0);
    if (signedPolygonArea(points) < 0) std::reverse(indexes.begin(), indexes.end());

    EarSearch search;
    search.points = points;
    search.n = n;
    search.resultLimit = n > 10 ? 300 : 1600;
    search.stepLimit = n > 10 ? 16000 : 100000;
    std::vector<VertexTriangle> cut;
    search.expand(indexes, cut);

    std::vector<Triangulation> found = std::move(search.found);
    for (auto& t : found) t.quads = triangulationQuads(t.triangles);
    std::stable_sort(found.begin(), found.end(),
                     [](const Triangulation& a, const Triangulation& b) {
                         if (a.quads != b.quads) return a.quads > b.quads;
                         return a.score < b.score;
                     });
    return found;
}

std::vector<AnglePattern> enumerateAnglePatterns(std::span<const PlanePoint> points) {
    const int n = static_cast<int>(points.size());
    if (n <= 3) return {AnglePattern{}};
    const int k = n - 3;
    constexpr std::size_t kSubsetLimit = 120;
    constexpr std::size_t kKept = 60;

    std::vector<double> cornerCost(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        double a = interiorAngleAt(points, c).value_or(180);
        if (a == 0 || std::isnan(a)) a = 180;
        const double near = std::min({std::fabs(a), std::fabs(360 - a), std::fabs(180 - a)});
        cornerCost[static_cast<std::size_t>(c)] = std::fabs(a - 90) * 0.08 + (near < 8 ? 100 : 0);
    }

    std::vector<AnglePattern> patterns;
    std::vector<int> subset(static_cast<std::size_t>(k));
    std::iota(subset.begin(), subset.end(), 0);
    while (patterns.size() < kSubsetLimit) {
        AnglePattern pattern;
        pattern.corners = subset;
        double score = 0;
        for (std::size_t l = 0; l < subset.size(); ++l) {
            score += cornerCost[static_cast<std::size_t>(subset[l])];
            if (l > 0 && subset[l] == subset[l - 1] + 1) score += 3;
        }
        pattern.score = score;
        patterns.push_back(std::move(pattern));
        // Next subset in lexicographic order.
        int pos = k - 1;
        while (pos >= 0 && subset[static_cast<std::size_t>(pos)] == n - k + pos) --pos;
        if (pos < 0) break;
        ++subset[static_cast<std::size_t>(pos)];
        for (int q = pos + 1; q < k; ++q) {
            subset[static_cast<std::size_t>(q)] = subset[static_cast<std::size_t>(q - 1)] + 1;
        }
    }
    std::stable_sort(
        patterns.begin(), patterns.end(),
        [](const AnglePattern& a, const AnglePattern& b) { return a.score < b.score; });
    if (patterns.size() > kKept) patterns.resize(kKept);
    return patterns;
}

}  // namespace quillmark::freeform
