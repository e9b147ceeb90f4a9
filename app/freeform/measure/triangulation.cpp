#include "freeform/measure/triangulation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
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

// Whether the closed outline through the points in the given order is a simple polygon with room
// to spare: finite corners, no two sides that touch or cross except neighbours at their shared
// corner, no side of no length, no side that doubles back along the one before. Sides that come
// within rounding of touching count as touching.
bool clearlySimple(std::span<const PlanePoint> points, const std::vector<int>& order) {
    const std::size_t n = order.size();
    if (n < 3) return false;
    const auto at = [&](std::size_t i) { return points[static_cast<std::size_t>(order[i % n])]; };
    double scale = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint p = at(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
    }
    // Below this a turn is taken as no turn at all.
    const double flat = 1e-9 * std::max(scale * scale, 1e-300);
    const auto turnOf = [&](PlanePoint a, PlanePoint b, PlanePoint c) {
        const double t = orientation(a, b, c);
        return std::fabs(t) <= flat ? 0 : (t > 0 ? 1 : -1);
    };
    const auto within = [](PlanePoint a, PlanePoint b, PlanePoint p) {
        return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
               std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint a = at(i), b = at(i + 1), c = at(i + 2);
        if (a.x == b.x && a.y == b.y) return false;
        if (turnOf(a, b, c) == 0 && (a.x - b.x) * (c.x - b.x) + (a.y - b.y) * (c.y - b.y) > 0)
            return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint a = at(i), b = at(i + 1);
        const double loX = std::min(a.x, b.x), hiX = std::max(a.x, b.x);
        const double loY = std::min(a.y, b.y), hiY = std::max(a.y, b.y);
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j + 1 == n) continue;  // the last side meets the first at corner 0
            const PlanePoint c = at(j), d = at(j + 1);
            if (std::max(c.x, d.x) < loX || std::min(c.x, d.x) > hiX || std::max(c.y, d.y) < loY ||
                std::min(c.y, d.y) > hiY)
                continue;
            const int o1 = turnOf(a, b, c), o2 = turnOf(a, b, d);
            const int o3 = turnOf(c, d, a), o4 = turnOf(c, d, b);
            if (o1 * o2 < 0 && o3 * o4 < 0) return false;
            if ((o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) ||
                (o3 == 0 && within(c, d, a)) || (o4 == 0 && within(c, d, b)))
                return false;
        }
    }
    return true;
}

// The numbers 0 to n - 1 in the order of their decimal texts, each text followed by '_' when
// `underscored` (which sorts after every digit).
std::vector<int> decimalTextOrder(int n, bool underscored) {
    struct Text {
        std::array<char, 16> chars{};
        std::uint8_t length = 0;
        int value = 0;
        std::string_view view() const { return {chars.data(), length}; }
    };
    std::vector<Text> texts(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v) {
        Text& text = texts[static_cast<std::size_t>(v)];
        char* at = std::to_chars(text.chars.data(), text.chars.data() + 15, v).ptr;
        if (underscored) *at++ = '_';
        text.length = static_cast<std::uint8_t>(at - text.chars.data());
        text.value = v;
    }
    std::sort(texts.begin(), texts.end(),
              [](const Text& l, const Text& r) { return l.view() < r.view(); });
    std::vector<int> order;
    order.reserve(texts.size());
    for (const Text& text : texts) order.push_back(text.value);
    return order;
}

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
        // "0_2"), the order in which the lengths of a recorded set are summed. The texts are
        // ordered by their two numbers, not written out: "lo_" sorts as lo's digits followed by
        // '_', which comes after every digit ("10_" before "1_"), and what follows is hi's
        // digits alone. A plot of hundreds of corners has a hundred thousand diagonals.
        std::size_t bit = 0;
        const std::vector<int> loOrder = decimalTextOrder(n_, true);
        const std::vector<int> hiOrder = decimalTextOrder(n_, false);
        for (const int lo : loOrder) {
            for (const int hi : hiOrder) {
                if (hi <= lo || !isDiagonal(n_, lo, hi)) continue;
                bitOf_[pairIndex(lo, hi)] = bit;
                diagonalOfBit_.emplace_back(lo, hi);
                hashKeys_.push_back(diagonalHashKey(bit));
                ++bit;
            }
        }
        words_ = (bit + 63) / 64;
        bits_.assign(words_, 0);
        seenStart_.reserve(resultLimit);
        diagonalLength_.assign(bit, std::numeric_limits<double>::quiet_NaN());
        for (int i = 0; i < n_; ++i) {
            sideLength_.push_back(pointDistance(points_[static_cast<std::size_t>(i)],
                                                points_[static_cast<std::size_t>((i + 1) % n_)]));
        }
        seenHashes_.reserve(resultLimit);
        cut_.reserve(static_cast<std::size_t>(n_));
        diagonals_.reserve(static_cast<std::size_t>(n_));
    }

    std::vector<Triangulation> run(std::vector<int> indexes) {
        polygon_ = std::move(indexes);
        // In a simple polygon a corner that lies in an ear's triangle means a reflex (or straight)
        // corner lies in it too: the one farthest from the ear's diagonal has both its sides
        // running back towards the diagonal, and the inside above it. So only those corners need
        // testing, and cutting an ear only ever turns a reflex neighbour convex, never the other
        // way. A drawing that is no simple polygon tests every corner.
        reflexOnly_ = clearlySimple(points_, polygon_);
        if (polygon_.size() > 3) {
            reflexSlot_.assign(static_cast<std::size_t>(n_), -1);
            for (std::size_t j = 0; j < polygon_.size(); ++j) {
                if (turnAt(j) > 0) continue;
                reflexSlot_[static_cast<std::size_t>(polygon_[j])] =
                    static_cast<int>(reflex_.size());
                reflex_.push_back(polygon_[j]);
            }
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
        if (!(turnAt(j) > 0)) return EarState::notConvex;
        const EarTriangle ear(points_[static_cast<std::size_t>(ip)],
                              points_[static_cast<std::size_t>(ic)],
                              points_[static_cast<std::size_t>(in)]);
        for (const int v : reflexOnly_ ? reflex_ : polygon_) {
            if (v == ip || v == ic || v == in) continue;
            if (ear.holds(points_[static_cast<std::size_t>(v)])) return EarState::blocked;
        }
        return EarState::ear;
    }

    // The turn at position j of the remaining list: positive to the left.
    double turnAt(std::size_t j) const {
        const PlanePoint prev = points_[static_cast<std::size_t>(polygon_[before(j)])];
        const PlanePoint cur = points_[static_cast<std::size_t>(polygon_[j])];
        const PlanePoint next = points_[static_cast<std::size_t>(polygon_[after(j)])];
        return (cur.x - prev.x) * (next.y - cur.y) - (cur.y - prev.y) * (next.x - cur.x);
    }

    // A reflex corner that the cut of its neighbour turned convex leaves the list; the step is
    // noted so that putting the ear back restores the list.
    void dropReflex(int id) {
        const int slot = reflexSlot_[static_cast<std::size_t>(id)];
        const int last = reflex_.back();
        reflex_[static_cast<std::size_t>(slot)] = last;
        reflexSlot_[static_cast<std::size_t>(last)] = slot;
        reflex_.pop_back();
        reflexSlot_[static_cast<std::size_t>(id)] = -1;
        reflexUndo_.emplace_back(id, slot);
    }

    void addReflex(int id) {
        reflexSlot_[static_cast<std::size_t>(id)] = static_cast<int>(reflex_.size());
        reflex_.push_back(id);
        reflexUndo_.emplace_back(id, -1);
    }

    void restoreReflex(std::size_t mark) {
        while (reflexUndo_.size() > mark) {
            const auto [id, slot] = reflexUndo_.back();
            reflexUndo_.pop_back();
            if (slot < 0) {  // added: the last in the list, as every later step is undone
                reflex_.pop_back();
                reflexSlot_[static_cast<std::size_t>(id)] = -1;
                continue;
            }
            const auto place = static_cast<std::size_t>(slot);
            if (place == reflex_.size()) {
                reflex_.push_back(id);
            } else {
                const int moved = reflex_[place];
                reflexSlot_[static_cast<std::size_t>(moved)] = static_cast<int>(reflex_.size());
                reflex_.push_back(moved);
                reflex_[place] = id;
            }
            reflexSlot_[static_cast<std::size_t>(id)] = slot;
        }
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
        if (reflexOnly_) {
            for (const std::size_t i : {prevPos, nextPos}) {
                const int id = polygon_[i];
                const bool listed = reflexSlot_[static_cast<std::size_t>(id)] >= 0;
                if (states[i] != EarState::notConvex && listed) dropReflex(id);
                // Rounding can leave a convex corner straight; it is tested from then on.
                if (states[i] == EarState::notConvex && !listed) addReflex(id);
            }
        }
    }

    // Cutting the ear at cur adds one diagonal, prev-next (with four or more corners left, the
    // two are never neighbours of the boundary), and it stays an edge of the rest until the
    // last triangle: the diagonals of a triangulation are exactly those of its cut ears.
    void toggleDiagonal(int prev, int next) {
        const std::size_t k = bitOf_[pairIndex(prev, next)];
        bits_[k / 64] ^= std::uint64_t{1} << (k % 64);
        hash_ ^= hashKeys_[k];
        if ((bits_[k / 64] >> (k % 64)) & 1)
            ++setBits_;
        else
            --setBits_;
    }

    // Whether the recorded triangulation holds the diagonals in use: as many, each of them in
    // use. Most searches end in a triangulation found before, and the diagonals of a plot of
    // hundreds of corners fill thousands of words, of which a triangulation uses a few hundred.
    bool sameDiagonals(std::size_t seen) const {
        const std::size_t begin = seenStart_[seen];
        const std::size_t end =
            seen + 1 < seenStart_.size() ? seenStart_[seen + 1] : seenDiagonals_.size();
        if (end - begin != setBits_) return false;
        for (std::size_t i = begin; i < end; ++i) {
            const auto k = static_cast<std::size_t>(seenDiagonals_[i]);
            if (((bits_[k / 64] >> (k % 64)) & 1) == 0) return false;
        }
        return true;
    }

    // The drawn length between two corners, each diagonal measured once per search. The length
    // is the same whichever end comes first.
    double drawnLength(int a, int b) {
        if (!isDiagonal(n_, a, b)) {
            const int lo = std::min(a, b);
            const int hi = std::max(a, b);
            return sideLength_[static_cast<std::size_t>(lo == 0 && hi == n_ - 1 ? hi : lo)];
        }
        double& length = diagonalLength_[bitOf_[pairIndex(a, b)]];
        if (std::isnan(length))
            length = pointDistance(points_[static_cast<std::size_t>(a)],
                                   points_[static_cast<std::size_t>(b)]);
        return length;
    }

    // The drawn lengths of the diagonals in the order of their texts, then the shape term of
    // every triangle in cut order: the sum is taken in this order, so the same triangulation
    // always scores the same to the last bit.
    double scoreOfCut() {
        double score = 0;
        for (const auto& [lo, hi] : diagonals_) score += drawnLength(lo, hi);
        for (const auto& t : cut_) {
            const PlanePoint p0 = points_[static_cast<std::size_t>(t[0])];
            const PlanePoint p1 = points_[static_cast<std::size_t>(t[1])];
            const PlanePoint p2 = points_[static_cast<std::size_t>(t[2])];
            const double a = drawnLength(t[0], t[1]);
            const double b = drawnLength(t[1], t[2]);
            const double c = drawnLength(t[2], t[0]);
            const double twiceArea = std::fabs(orientation(p0, p1, p2));
            const double e = std::max(a * a + b * b + c * c, 1e-9);
            const double q = std::clamp(4 * std::sqrt(3.0) * (twiceArea / 2) / e, 0.0, 1.0);
            const double m = std::max({a, b, c});
            score += 3 * (1 - q) * m;
        }
        return score;
    }

    // Records the triangles cut so far unless a triangulation with the same diagonals was.
    void recordTriangulation() {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = static_cast<std::size_t>(hash_) & mask;
        for (; slots_[slot] >= 0; slot = (slot + 1) & mask) {
            const auto seen = static_cast<std::size_t>(slots_[slot]);
            if (seenHashes_[seen] == hash_ && sameDiagonals(seen)) return;
        }
        slots_[slot] = static_cast<int>(found_.size());
        seenHashes_.push_back(hash_);
        seenStart_.push_back(seenDiagonals_.size());

        diagonals_.clear();
        for (std::size_t word = 0; word < words_; ++word) {
            for (std::uint64_t rest = bits_[word]; rest != 0; rest &= rest - 1) {
                const std::size_t k = word * 64 + static_cast<std::size_t>(std::countr_zero(rest));
                seenDiagonals_.push_back(static_cast<int>(k));
                diagonals_.push_back(diagonalOfBit_[k]);
            }
        }
        Triangulation t;
        t.triangles = cut_;
        t.score = scoreOfCut();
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
            const std::size_t reflexMark = reflexUndo_.size();
            if (size > 4) cutEarStates(depth, j, cur);
            expand(depth + 1);
            restoreReflex(reflexMark);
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
    std::vector<int> polygon_;     // the corners still to cut, in order
    bool reflexOnly_ = false;      // a simple polygon: ears are tested against reflex_ alone
    std::vector<int> reflex_;      // the remaining corners that do not turn left, any order
    std::vector<int> reflexSlot_;  // per corner, its place in reflex_, or -1
    std::vector<std::pair<int, int>> reflexUndo_;  // (corner, place) dropped, (corner, -1) added
    std::vector<VertexTriangle> cut_;              // the triangles cut so far, in order
    std::vector<std::uint64_t> bits_;              // the diagonals in use
    std::uint64_t hash_ = 0;                       // of bits_
    std::vector<std::size_t> bitOf_;               // per pair lo * n + hi of a diagonal, its bit
    std::vector<std::pair<int, int>> diagonalOfBit_;
    std::vector<std::uint64_t> hashKeys_;    // per bit
    std::vector<int> owner_;                 // per diagonal, the triangle whose ear made it
    std::vector<std::size_t> parent_;        // per triangle, the one above it in the tree
    std::vector<bool> matched_;              // per triangle
    std::vector<EarState> earStates_;        // n_ per depth: the states of the list at that depth
    std::vector<int> slots_;                 // open addressing into the recorded identities
    std::size_t setBits_ = 0;                // of bits_
    std::vector<int> seenDiagonals_;         // the diagonals' bits of each recorded one, in turn
    std::vector<std::size_t> seenStart_;     // per recorded triangulation, where its bits start
    std::vector<double> diagonalLength_;     // per bit, once measured (NaN before)
    std::vector<double> sideLength_;         // per corner i, the side from i to the next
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

    // Per corner, its distance from a right angle and whether it is nearly straight or flat.
    std::vector<double> rightAngleCost(static_cast<std::size_t>(n));
    std::vector<bool> nearlyFlat(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        double a = interiorAngleAt(points, c).value_or(180);
        if (a == 0 || std::isnan(a)) a = 180;
        const double near = std::min({std::fabs(a), std::fabs(360 - a), std::fabs(180 - a)});
        rightAngleCost[static_cast<std::size_t>(c)] = std::fabs(a - 90) * 0.08;
        nearlyFlat[static_cast<std::size_t>(c)] = near < 8;
    }

    std::vector<AnglePattern> patterns;
    std::vector<int> subset(static_cast<std::size_t>(k));
    std::iota(subset.begin(), subset.end(), 0);
    while (patterns.size() < kSubsetLimit) {
        AnglePattern pattern;
        pattern.corners = subset;
        // Summed in the order the score is made of: each corner's terms, then the neighbour
        // pairs. The score is compared and written out to its last digit.
        double score = 0;
        for (const int c : subset) {
            score += rightAngleCost[static_cast<std::size_t>(c)];
            if (nearlyFlat[static_cast<std::size_t>(c)]) score += 100;
        }
        for (std::size_t l = 1; l < subset.size(); ++l) {
            if (subset[l] == subset[l - 1] + 1) score += 3;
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
