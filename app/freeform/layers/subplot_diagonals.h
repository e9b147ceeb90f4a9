#pragma once
// Which diagonals a sub-plot shows: none, the standard triangulation by ear clipping, the
// alternative one started from the opposite corner ("y"), or pairs picked by hand ("manual").
// The diagonal tool's pick, while it is in use, overrides a flagged sub-plot's own mode.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

struct GeometryCache;

using DiagonalPair = std::pair<int, int>;

// The diagonal tool's state as the diagonals read it: one flag per sub-plot, its mode, and the
// hand pick in progress (its sub-plot, the pending first corner, the pairs so far).
struct DiagonalPickMarks {
    std::vector<bool> plotFlags;
    std::string mode;
    struct ManualPick {
        int plotIndex = -1;
        std::optional<int> pendingFirst;
        std::vector<DiagonalPair> pairs;
    };
    std::optional<ManualPick> manualPick;
};

// (lower, higher) of the stored pairs, dropping repeats, sides, the closing side and indexes
// outside 0 .. n - 1 (the first index must be a whole number).
std::vector<DiagonalPair> manualDiagonalPairs(int n,
                                              std::span<const std::pair<double, double>> stored);
std::vector<DiagonalPair> manualDiagonalPairs(int n, std::span<const DiagonalPair> stored);
// Ear clipping of a simple polygon: n - 3 diagonals [prev, next] in clipping order.
std::vector<DiagonalPair> earClippingDiagonals(std::span<const PlanePoint> points);
// Four points: 0-2 (1-3 for the alternative); more: ear clipping, the alternative started at n/2.
std::vector<DiagonalPair> patternDiagonals(std::span<const PlanePoint> points, bool alternative);
// By mode: "manual" the hand pairs (given, else the plot's stored ones); else the pattern ("y" the
// alternative). None under 4 points.
std::vector<DiagonalPair> subPlotDiagonalPairs(
    const SubPlot& plot, const std::optional<std::vector<DiagonalPair>>& manual,
    const std::optional<std::string>& mode);
// The diagonals of sub-plot k of the cache, with the tool's pick overriding a flagged plot.
std::vector<DiagonalPair> subPlotDiagonals(const GeometryCache& cache, int k,
                                           const DiagonalPickMarks* override = nullptr);

}  // namespace quillmark::freeform
