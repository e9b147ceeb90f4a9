#pragma once
// The automatic division's pattern generator. Given the region to divide (the main plot or one
// sub-plot), the options and the sub-plots the division starts from, it lays candidate divisions
// that each give every share one piece of exactly its target area: balanced strips of a convex
// quadrilateral, and grids of one, two or more rows along the start side. It scores them, orders
// them best first and returns them with a one-line message. The document is never touched.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "freeform/partition/division_options.h"
#include "freeform/partition/pattern_scoring.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

struct BoundaryGeometry;
struct PartitionRegion;

// One candidate division.
struct PatternCandidate {
    // "AUTO-" + epoch milliseconds of the run + "-" + number in order of making (from 0).
    std::string id;
    // The text shown in the preview.
    std::string label;
    // "single", "double" or "multiple" (balanced-direction candidates: "single").
    std::string gridKind = "single";
    int rows = 1;
    // Made by the balanced quadrilateral split.
    bool balanced = false;
    // The side used by a balanced-direction candidate; empty for grids.
    std::optional<int> startSide;
    // Unit vector along the side the pieces start from, and at right angles to it.
    PlanePoint alongDirection;
    PlanePoint acrossDirection;
    // The document's whole new sub-plot list for this candidate.
    std::vector<SubPlot> subPlots;
    // The new sub-plots alone, one per share.
    std::vector<SubPlot> pieces;
    // Ranking value, lower is better.
    double score = 0;
    // Measures, with the 0 to 100 shape score.
    PatternScore scoreDetail;
    // 1 for the best candidate, then 2, 3 ...
    int rank = 0;
};

struct PatternResult {
    // Best first; empty on failure.
    std::vector<PatternCandidate> patterns;
    // The options as used (with an automatically chosen startSide).
    PartitionOptions options;
    // Empty, or why nothing was made.
    std::string error;
    // Empty, or the line shown after a successful run.
    std::string message;
};

inline constexpr int kMaxPatternCandidates = 20;
inline constexpr int kMaxBalancedCandidates = 16;

// Lays, scores and ranks the candidates of a division; `idGen` names the new sub-plots and their
// vertices. `region` is null when the sub-plot to
// divide cannot be found; `baseSubPlots` are the sub-plots as they were before the first pattern
// of this division was shown. `nowMilliseconds` stamps the candidate ids (the system clock when
// empty).
PatternResult generatePartitionPattern(const ObjectIdSource& idGen,
                                       const BoundaryGeometry& geometry,
                                       const PartitionRegion* region,
                                       const PartitionOptions& options,
                                       const std::vector<SubPlot>& baseSubPlots,
                                       std::optional<std::int64_t> nowMilliseconds = std::nullopt);

// Absolute area of the region's outline.
double regionArea(const PartitionRegion& region);
// (b - a) over its length, the length taken as 1 when it is 0.
PlanePoint unitDirection(PlanePoint a, PlanePoint b);
// The document's new sub-plot list with the pieces placed: in main scope the pieces alone; in
// subplot scope the target replaced by the pieces (carrying the lineage fields), everything else
// kept. Empty when the target is not in the list or is a road.
std::optional<std::vector<SubPlot>> mergePiecesIntoPlots(const std::vector<SubPlot>& pieces,
                                                         const PartitionOptions& options,
                                                         const std::vector<SubPlot>& baseSubPlots,
                                                         const ObjectIdSource& idGen);

}  // namespace quillmark::freeform
