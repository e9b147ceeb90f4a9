#pragma once
// Plots chosen together for the Freeform divider that touch along whole sides are divided as one
// land: their corners are welded within half a foot, corners lying on a neighbour's side become
// corners of both, plots sharing a side walked the other way are joined, and each joined group's
// boundary is traced into one outline. Whatever does not join cleanly (corner contact, holes,
// pinch points, curved sides, overlaps whose union area disagrees) goes plot by plot. Pure
// geometry on the hand-off maps; it never fails.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

namespace quillmark::primer {

struct MergePoint {
    double x = 0;
    double y = 0;
    bool operator==(const MergePoint&) const = default;
};

struct MergeGroup {
    std::vector<std::size_t> members;                // ascending input positions
    std::optional<std::vector<MergePoint>> outline;  // only for a joined group
};

// The hand-offs to send: the unchanged maps of plots that were not joined and one merged map per
// joined group, ordered by the smallest input position in each. Fewer than 2: the input as is.
std::vector<nlohmann::ordered_json> mergeSelectedPlots(
    std::vector<nlohmann::ordered_json> handoffs);

// The groups of the plots, sorted by their first member; plots whose position is in `curved`
// never join.
std::vector<MergeGroup> mergePlots(const std::vector<std::vector<MergePoint>>& plots,
                                   const std::set<std::size_t>& curved, double tol);

// The single boundary loop of the index loops over the welded vertices, collinear corners
// dropped; none when the boundary is not one simple loop.
std::optional<std::vector<MergePoint>> traceUnionOutline(const std::vector<std::vector<int>>& loops,
                                                         const std::vector<MergePoint>& vertices,
                                                         double tol);

// The merged hand-off of the members (ascending input order) with the union outline.
nlohmann::ordered_json buildMergedPlotHandoff(const std::vector<nlohmann::ordered_json>& members,
                                              const std::vector<MergePoint>& outline);

// The "points" of a hand-off: entries with numeric "x" and "y".
std::vector<MergePoint> handoffPoints(const nlohmann::ordered_json& handoff);

}  // namespace quillmark::primer
