/*
 * Decides which corner pairs of a sub-plot are joined by diagonals. subPlotDiagonals settles the
 * mode, taking the tool's pick before the plot's own setting, and subPlotDiagonalPairs then sends
 * it either to the filter for hand-picked pairs or to the pattern, which rests on ear clipping.
 * The pairs are indexes into the sub-plot's points, and nothing is stored between calls.
 */
#include "freeform/layers/subplot_diagonals.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "freeform/geometry/geometry_cache.h"
#include "geometry/measure_geometry.h"

namespace quillmark::freeform {
namespace {

// Inside or on the triangle unless the three side tests have both signs strictly.
bool inTriangle(PlanePoint p, PlanePoint a, PlanePoint b, PlanePoint c) {
    const double d1 = orientation(a, b, p);
    const double d2 = orientation(b, c, p);
    const double d3 = orientation(c, a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

}  // namespace

std::vector<DiagonalPair> manualDiagonalPairs(int n,
                                              std::span<const std::pair<double, double>> stored) {
    std::vector<DiagonalPair> out;
    std::set<DiagonalPair> taken;
    for (const auto& [a, b] : stored) {
        if (a == b) continue;
        // The negated range test also rejects NaN, for which both comparisons are false, so the
        // casts below get numbers within 0 to n - 1.
        if (!(a >= 0 && a <= n - 1) || std::floor(a) != a) continue;
        if (!(b >= 0 && b <= n - 1)) continue;
        const int lo = static_cast<int>(std::min(a, b));
        const int hi = static_cast<int>(std::max(a, b));
        // Neighbouring corners are joined by a side already. With n = 5, 1-2 and 0-4 are dropped
        // while 1-3 stays.
        if (hi - lo == 1 || (lo == 0 && hi == n - 1)) continue;
        // The set spots repeats whichever way round they were stored, so 3-1 after 1-3 is dropped;
        // out keeps the order of first appearance.
        if (!taken.insert({lo, hi}).second) continue;
        out.emplace_back(lo, hi);
    }
    return out;
}

std::vector<DiagonalPair> manualDiagonalPairs(int n, std::span<const DiagonalPair> stored) {
    std::vector<std::pair<double, double>> asNumbers;
    for (const auto& [a, b] : stored) asNumbers.emplace_back(a, b);
    // Naming the span type selects the overload for doubles, so both kinds of input pass the same
    // checks.
    return manualDiagonalPairs(n, std::span<const std::pair<double, double>>(asNumbers));
}

std::vector<DiagonalPair> earClippingDiagonals(std::span<const PlanePoint> points) {
    std::vector<DiagonalPair> out;
    const int n = static_cast<int>(points.size());
    if (n < 4) return out;
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const PlanePoint p = points[static_cast<std::size_t>(i)];
        const PlanePoint q = points[static_cast<std::size_t>((i + 1) % n)];
        s += p.x * q.y - q.x * p.y;
    }
    std::vector<int> work(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) work[static_cast<std::size_t>(i)] = i;
    // s is twice the signed area. Reversing the order when it is not positive lets the ear test
    // below look for positive turns whatever the winding. work holds original indexes, so the
    // pairs still refer to points.
    if (!(s > 0)) std::reverse(work.begin(), work.end());
    const auto at = [&points](int index) { return points[static_cast<std::size_t>(index)]; };
    // Each pass cuts one corner and a triangle needs no diagonal, hence the stop at three. A
    // convex pentagon with positive area gives 4-1 and then 4-2.
    for (int guard = 0; work.size() > 3 && guard < 500; ++guard) {
        const int m = static_cast<int>(work.size());
        int ear = -1;
        for (int k = 0; k < m && ear < 0; ++k) {
            const int prev = work[static_cast<std::size_t>((k - 1 + m) % m)];
            const int cur = work[static_cast<std::size_t>(k)];
            const int next = work[static_cast<std::size_t>((k + 1) % m)];
            const double turn = orientation(at(prev), at(cur), at(next));
            if (!(turn > 0) && !std::isnan(turn)) continue;
            bool empty = true;
            for (const int other : work) {
                if (other == prev || other == cur || other == next) continue;
                if (inTriangle(at(other), at(prev), at(cur), at(next))) {
                    empty = false;
                    break;
                }
            }
            if (empty) ear = k;
        }
        // With no ear left, as can happen on a degenerate outline, the diagonals found so far are
        // returned.
        if (ear < 0) break;
        const int prev = work[static_cast<std::size_t>((ear - 1 + m) % m)];
        const int next = work[static_cast<std::size_t>((ear + 1) % m)];
        out.emplace_back(prev, next);
        work.erase(work.begin() + ear);
    }
    return out;
}

std::vector<DiagonalPair> patternDiagonals(std::span<const PlanePoint> points, bool alternative) {
    const int n = static_cast<int>(points.size());
    if (n < 4) return {};
    if (n == 4) return {alternative ? DiagonalPair{1, 3} : DiagonalPair{0, 2}};
    if (!alternative) return earClippingDiagonals(points);
    const int h = n / 2;
    std::vector<PlanePoint> turned;
    for (int j = 0; j < n; ++j) turned.push_back(points[static_cast<std::size_t>((h + j) % n)]);
    std::vector<DiagonalPair> out;
    for (const auto& [a, b] : earClippingDiagonals(turned)) {
        // Corner j of the turned outline is corner (h + j) % n of the original. In the convex
        // pentagon h is 2, so 4-1 and 4-2 come back as 1-3 and 1-4.
        const int x = (a + h) % n;
        const int y = (b + h) % n;
        out.emplace_back(std::min(x, y), std::max(x, y));
    }
    return out;
}

std::vector<DiagonalPair> subPlotDiagonalPairs(
    const SubPlot& plot, const std::optional<std::vector<DiagonalPair>>& manual,
    const std::optional<std::string>& mode) {
    const int n = static_cast<int>(plot.points.size());
    if (n < 4) return {};
    if (mode && *mode == "manual") {
        // A given list replaces the stored pairs even when it is empty, so a hand pick that has
        // just begun shows no diagonals.
        return manualDiagonalPairs(
            n, manual ? std::span<const DiagonalPair>(*manual)
                      : std::span<const DiagonalPair>(plot.manualDiagonalPairs));
    }
    return patternDiagonals(plot.points, mode && *mode == "y");
}

std::vector<DiagonalPair> subPlotDiagonals(const GeometryCache& cache, int k,
                                           const DiagonalPickMarks* override) {
    if (k < 0 || k >= static_cast<int>(cache.subPlots.size())) return {};
    const SubPlot& plot = cache.subPlots[static_cast<std::size_t>(k)];
    if (plot.points.size() <= 3) return {};
    const bool applies = override != nullptr && k < static_cast<int>(override->plotFlags.size()) &&
                         override->plotFlags[static_cast<std::size_t>(k)];
    const std::optional<std::string> mode =
        applies ? std::optional(override->mode) : plot.diagonalMode;
    // This test has to come before the call below, where an absent mode would yield the standard
    // pattern instead of nothing.
    if (!mode) return {};
    std::optional<std::vector<DiagonalPair>> manual;
    // The pick in progress belongs to one sub-plot; other flagged plots in manual mode keep their
    // stored pairs.
    if (applies && override->mode == "manual" && override->manualPick &&
        override->manualPick->plotIndex == k) {
        manual = override->manualPick->pairs;
    }
    return subPlotDiagonalPairs(plot, manual, mode);
}

}  // namespace quillmark::freeform
