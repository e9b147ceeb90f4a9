#pragma once
// The ranking of automatic division candidates and the measures the preview shows beside them.
// The ranking value encodes what the options ask for: the preferred shape class of every piece
// or of one special share, the ticked grid kinds, and on a plain four-sided plot the balanced
// strips before any grid. Lower is better.

namespace quillmark::freeform {

struct BoundaryGeometry;
struct PartitionOptions;
struct PartitionRegion;
struct PatternCandidate;

struct PatternScore {
    // Area of the candidate's road pieces (overlaps counted once), square feet.
    double roadArea = 0;
    // Length of their centre lines, first to last point, feet.
    double roadLength = 0;
    // Plot pieces with road frontage above 0.25 ft.
    int frontagePlots = 0;
    int plotCount = 0;
    // Total road frontage of the plot pieces, feet.
    double frontageLength = 0;
    // Share of plot pieces with frontage, whole percent (100 without plot pieces).
    int frontagePercent = 0;
    // 0 to 100, filled in by the generator's ranking.
    int shapeScore = 0;
    bool operator==(const PatternScore&) const = default;
};

// The ranking value of a candidate (lower is better).
double scorePartitionCandidate(const PatternCandidate& candidate, const PartitionOptions& options,
                               const PartitionRegion& region, const BoundaryGeometry& geometry);
// Road and frontage measures of a candidate; shapeScore 0.
PatternScore measurePatternCandidate(const PatternCandidate& candidate);

}  // namespace quillmark::freeform
