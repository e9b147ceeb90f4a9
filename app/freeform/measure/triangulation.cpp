#include "freeform/measure/triangulation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <set>
#include <string_view>

#include "freeform/measure/measurement_keys.h"
#include "shell/common/area_format.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {
namespace {

bool isDiagonal(int n, int a, int b) {
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    return hi - lo != 1 && !(lo == 0 && hi == n - 1);
}

// Diagonals without repeats, in the order of their "lo_hi" texts. The texts are written into
// fixed buffers (no allocation): this runs for every revision of a plot and its gate.
std::vector<std::pair<int, int>> sortedDiagonals(int n, std::span<const VertexTriangle> triangles) {
    struct Entry {
        std::array<char, 24> text{};
        std::uint8_t length = 0;
        std::pair<int, int> pair;
        std::string_view view() const { return {text.data(), length}; }
    };
    std::vector<Entry> out;
    out.reserve(triangles.size() * 3);
    for (const auto& t : triangles) {
        for (int e = 0; e < 3; ++e) {
            const int a = t[static_cast<std::size_t>(e)];
            const int b = t[static_cast<std::size_t>((e + 1) % 3)];
            if (!isDiagonal(n, a, b)) continue;
            Entry entry;
            entry.pair = {std::min(a, b), std::max(a, b)};
            char* const begin = entry.text.data();
            char* const end = begin + entry.text.size();
            char* at = std::to_chars(begin, end, entry.pair.first).ptr;
            *at++ = '_';
            at = std::to_chars(at, end, entry.pair.second).ptr;
            entry.length = static_cast<std::uint8_t>(at - begin);
            out.push_back(entry);
        }
    }
    // Each pair has one text, so equal texts are equal pairs.
    std::sort(out.begin(), out.end(),
              [](const Entry& l, const Entry& r) { return l.view() < r.view(); });
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(out.size());
    for (const Entry& entry : out) {
        if (pairs.empty() || pairs.back() != entry.pair) pairs.push_back(entry.pair);
    }
    return pairs;
}

// The drawn lengths of the diagonals in the order given, then the shape term of every triangle
// in cut order: the sum is taken in this order, so the same triangulation always scores the same
// to the last bit.
double triangulationScore(std::span<const PlanePoint> points,
                          std::span<const std::pair<int, int>> diagonals,
                          std::span<const VertexTriangle> triangles) {
    double score = 0;
    for (const auto& [lo, hi] : diagonals) {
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

// A fixed pseudo-random word per diagonal, so that the identity of a set of diagonals can be
// hashed by exclusive or as diagonals come and go.
std::uint64_t diagonalHashKey(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The triangle prev-cur-next of a corner, set up for the inside test of other corners.
struct EarTriangle {
    EarTriangle(PlanePoint prev, PlanePoint cur, PlanePoint next)
        : prev(prev),
          d1x(next.x - prev.x),
          d1y(next.y - prev.y),
          d2x(cur.x - prev.x),
          d2y(cur.y - prev.y),
          nn(d1x * d1x + d1y * d1y),
          oo(d2x * d2x + d2y * d2y),
          qq(d1x * d2x + d1y * d2y),
          w(1 / (nn * oo - qq * qq)) {}

    // Inside when u >= 0, w >= 0 and u + w < 1 (a NaN fails each test).
    bool holds(PlanePoint p) const {
        const double d3x = p.x - prev.x, d3y = p.y - prev.y;
        const double d13 = d1x * d3x + d1y * d3y;
        const double d23 = d2x * d3x + d2y * d3y;
        const double u = (oo * d13 - qq * d23) * w;
        const double ww = (nn * d23 - qq * d13) * w;
        return u >= 0 && ww >= 0 && u + ww < 1;
    }

    PlanePoint prev;
    double d1x, d1y, d2x, d2y, nn, oo, qq, w;
};

enum class EarState : std::uint8_t { notConvex, blocked, ear };

// Depth-first ear clipping over every order of ear removals, within the limits of results and
// steps. The search runs for every change of the drawn corners, so a step allocates nothing: the
// remaining corners are one list cut and restored in place, and the identity of the triangles
// cut so far (their set of diagonals) is kept as bits with a hash beside it, updated as each ear
// is cut and put back. Only a triangulation not seen before is copied and scored.
class EarSearch {
  public:
    EarSearch(std::span<const PlanePoint> points, std::size_t resultLimit, long stepLimit)
        : points_(points),
          n_(static_cast<int>(points.size())),
          resultLimit_(resultLimit),
          stepLimit_(stepLimit),
          bitOf_(static_cast<std::size_t>(n_) * static_cast<std::size_t>(n_), 0),
          owner_(bitOf_.size(), 0),
          parent_(static_cast<std::size_t>(n_)),
          matched_(static_cast<std::size_t>(n_)),
          earStates_(static_cast<std::size_t>(n_) * static_cast<std::size_t>(n_)),
          slots_(std::bit_ceil(4 * resultLimit), -1) {
        // One bit per diagonal, numbered in the order of their "lo_hi" texts ("0_10" before
        // "0_2"), the order in which the lengths of a recorded set are summed.
        std::vector<std::pair<std::string, std::pair<int, int>>> texts;
        for (int lo = 0; lo < n_; ++lo) {
            for (int hi = lo + 1; hi < n_; ++hi) {
                if (isDiagonal(n_, lo, hi))
                    texts.emplace_back(std::to_string(lo) + "_" + std::to_string(hi),
                                       std::make_pair(lo, hi));
            }
        }
        std::sort(texts.begin(), texts.end());
        for (std::size_t bit = 0; bit < texts.size(); ++bit) {
            const auto [lo, hi] = texts[bit].second;
            bitOf_[pairIndex(lo, hi)] = bit;
            diagonalOfBit_.push_back(texts[bit].second);
            hashKeys_.push_back(diagonalHashKey(bit));
        }
        words_ = (texts.size() + 63) / 64;
        bits_.assign(words_, 0);
        seenBits_.reserve(resultLimit * words_);
        seenHashes_.reserve(resultLimit);
        cut_.reserve(static_cast<std::size_t>(n_));
        diagonals_.reserve(static_cast<std::size_t>(n_));
    }

    std::vector<Triangulation> run(std::vector<int> indexes) {
        polygon_ = std::move(indexes);
        if (polygon_.size() > 3) {
            for (std::size_t j = 0; j < polygon_.size(); ++j) earStates_[j] = earState(j);
        }
        expand(0);
        return std::move(found_);
    }

  private:
    std::size_t pairIndex(int a, int b) const {
        return static_cast<std::size_t>(std::min(a, b)) * static_cast<std::size_t>(n_) +
               static_cast<std::size_t>(std::max(a, b));
    }

    // Once either limit is reached every later step would stop at once.
    bool finished() const { return found_.size() >= resultLimit_ || steps_ > stepLimit_; }

    std::size_t before(std::size_t j) const { return j == 0 ? polygon_.size() - 1 : j - 1; }
    std::size_t after(std::size_t j) const { return j + 1 == polygon_.size() ? 0 : j + 1; }

    EarTriangle triangleAt(std::size_t j) const {
        return EarTriangle(points_[static_cast<std::size_t>(polygon_[before(j)])],
                           points_[static_cast<std::size_t>(polygon_[j])],
                           points_[static_cast<std::size_t>(polygon_[after(j)])]);
    }

    // Whether the corner at position j of the remaining list is an ear: it turns left and no
    // other remaining corner lies inside its triangle.
    EarState earState(std::size_t j) const {
        const int ip = polygon_[before(j)];
        const int ic = polygon_[j];
        const int in = polygon_[after(j)];
        const PlanePoint prev = points_[static_cast<std::size_t>(ip)];
        const PlanePoint cur = points_[static_cast<std::size_t>(ic)];
        const PlanePoint next = points_[static_cast<std::size_t>(in)];
        const double turn =
            (cur.x - prev.x) * (next.y - cur.y) - (cur.y - prev.y) * (next.x - cur.x);
        if (!(turn > 0)) return EarState::notConvex;
        const EarTriangle ear(prev, cur, next);
        for (const int v : polygon_) {
            if (v == ip || v == ic || v == in) continue;
            if (ear.holds(points_[static_cast<std::size_t>(v)])) return EarState::blocked;
        }
        return EarState::ear;
    }

    // The ear states of the list after the corner `removed` was cut at position j, from those
    // before the cut. Every corner but the two beside the cut keeps its triangle, so it keeps
    // its turn, and it can only have become an ear if the cut corner lay inside its triangle:
    // with one corner fewer, an ear stays an ear and a corner blocked by another stays blocked.
    // The result is the one a fresh test of every corner would give.
    void cutEarStates(std::size_t depth, std::size_t j, int removed) {
        const EarState* above = &earStates_[depth * static_cast<std::size_t>(n_)];
        EarState* states = &earStates_[(depth + 1) * static_cast<std::size_t>(n_)];
        const std::size_t size = polygon_.size();
        std::copy(above, above + j, states);
        std::copy(above + j + 1, above + size + 1, states + j);
        const std::size_t prevPos = before(j == size ? 0 : j);
        const std::size_t nextPos = j == size ? 0 : j;
        const PlanePoint gone = points_[static_cast<std::size_t>(removed)];
        for (std::size_t i = 0; i < size; ++i) {
            if (i == prevPos || i == nextPos ||
                (states[i] == EarState::blocked && triangleAt(i).holds(gone)))
                states[i] = earState(i);
        }
    }

    // Cutting the ear at cur adds one diagonal, prev-next (with four or more corners left, the
    // two are never neighbours of the boundary), and it stays an edge of the rest until the
    // last triangle: the diagonals of a triangulation are exactly those of its cut ears.
    void toggleDiagonal(int prev, int next) {
        const std::size_t k = bitOf_[pairIndex(prev, next)];
        bits_[k / 64] ^= std::uint64_t{1} << (k % 64);
        hash_ ^= hashKeys_[k];
    }

    bool sameBits(const std::uint64_t* seen) const {
        for (std::size_t word = 0; word < words_; ++word) {
            if (bits_[word] != seen[word]) return false;
        }
        return true;
    }

    // Records the triangles cut so far unless a triangulation with the same diagonals was.
    void recordTriangulation() {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = static_cast<std::size_t>(hash_) & mask;
        for (; slots_[slot] >= 0; slot = (slot + 1) & mask) {
            const auto seen = static_cast<std::size_t>(slots_[slot]);
            if (seenHashes_[seen] == hash_ && sameBits(&seenBits_[seen * words_])) return;
        }
        slots_[slot] = static_cast<int>(found_.size());
        seenHashes_.push_back(hash_);
        seenBits_.insert(seenBits_.end(), bits_.begin(), bits_.end());

        diagonals_.clear();
        for (std::size_t word = 0; word < words_; ++word) {
            for (std::uint64_t rest = bits_[word]; rest != 0; rest &= rest - 1) {
                diagonals_.push_back(
                    diagonalOfBit_[word * 64 + static_cast<std::size_t>(std::countr_zero(rest))]);
            }
        }
        Triangulation t;
        t.triangles = cut_;
        t.score = triangulationScore(points_, diagonals_, cut_);
        t.quads = quadsOfCut();
        found_.push_back(std::move(t));
    }

    // The quads of the triangles cut so far. Two triangles of a triangulation share two corners
    // exactly when they share a diagonal, so the pairs form a tree: every ear's diagonal
    // prev-next joins it to the later triangle that cuts that edge away (the last triangle holds
    // the root). The cut order lists every triangle after the ones below it, and matching each
    // triangle with the one above it while both are free, in that order, gives the largest number
    // of disjoint pairs of a tree.
    int quadsOfCut() {
        const std::size_t count = cut_.size();
        const auto adopt = [this](int a, int b, std::size_t t) {
            if (isDiagonal(n_, a, b))
                parent_[static_cast<std::size_t>(owner_[pairIndex(a, b)])] = t;
        };
        for (std::size_t t = 0; t < count; ++t) {
            const auto [a, b, c] = cut_[t];
            parent_[t] = count;
            adopt(a, b, t);
            adopt(b, c, t);
            if (t + 1 < count)
                owner_[pairIndex(a, c)] = static_cast<int>(t);
            else
                adopt(c, a, t);
        }
        std::fill(matched_.begin(), matched_.end(), false);
        int quads = 0;
        for (std::size_t t = 0; t < count; ++t) {
            const std::size_t above = parent_[t];
            if (above == count || matched_[t] || matched_[above]) continue;
            matched_[t] = matched_[above] = true;
            ++quads;
        }
        return quads;
    }

    void expand(std::size_t depth) {
        if (finished()) return;
        ++steps_;
        const std::size_t size = polygon_.size();
        if (size == 3) {
            cut_.push_back({polygon_[0], polygon_[1], polygon_[2]});
            recordTriangulation();
            cut_.pop_back();
            return;
        }
        const EarState* states = &earStates_[depth * static_cast<std::size_t>(n_)];
        for (std::size_t j = 0; j < size && !finished(); ++j) {
            if (states[j] != EarState::ear) continue;
            const int prev = polygon_[before(j)];
            const int cur = polygon_[j];
            const int next = polygon_[after(j)];
            cut_.push_back({prev, cur, next});
            toggleDiagonal(prev, next);
            polygon_.erase(polygon_.begin() + static_cast<std::ptrdiff_t>(j));
            if (size > 4) cutEarStates(depth, j, cur);
            expand(depth + 1);
            polygon_.insert(polygon_.begin() + static_cast<std::ptrdiff_t>(j), cur);
            toggleDiagonal(prev, next);
            cut_.pop_back();
        }
    }

    std::span<const PlanePoint> points_;
    int n_;
    std::size_t resultLimit_;
    long stepLimit_;
    long steps_ = 0;
    std::size_t words_ = 0;
    std::vector<int> polygon_;         // the corners still to cut, in order
    std::vector<VertexTriangle> cut_;  // the triangles cut so far, in order
    std::vector<std::uint64_t> bits_;  // the diagonals in use
    std::uint64_t hash_ = 0;           // of bits_
    std::vector<std::size_t> bitOf_;   // per pair lo * n + hi of a diagonal, its bit
    std::vector<std::pair<int, int>> diagonalOfBit_;
    std::vector<std::uint64_t> hashKeys_;    // per bit
    std::vector<int> owner_;                 // per diagonal, the triangle whose ear made it
    std::vector<std::size_t> parent_;        // per triangle, the one above it in the tree
    std::vector<bool> matched_;              // per triangle
    std::vector<EarState> earStates_;        // n_ per depth: the states of the list at that depth
    std::vector<int> slots_;                 // open addressing into the recorded identities
    std::vector<std::uint64_t> seenBits_;    // words_ per recorded triangulation
    std::vector<std::uint64_t> seenHashes_;  // per recorded triangulation
    std::vector<std::pair<int, int>> diagonals_;  // of the triangulation being recorded
    std::vector<Triangulation> found_;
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

    EarSearch search(points, n > 10 ? 300 : 1600, n > 10 ? 16000 : 100000);
    std::vector<Triangulation> found = search.run(std::move(indexes));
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
