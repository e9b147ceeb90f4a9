#pragma once
// The region an automatic division works on (the main plot or one sub-plot) with its corners, its
// outline with curved sides followed and the path of each side; the area of a plot's curved
// outline; and the collapse of vertices that only trace a curved side of the main boundary.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "freeform/partition/division_options.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct PartitionPanelState;

struct PartitionRegion {
    // The corner points, in order; side i runs from corner i to corner (i + 1) mod n.
    std::vector<PlanePoint> corners;
    // The closed outline with curved sides sampled (the corners when that has under 3 points).
    std::vector<PlanePoint> outline;
    // The points along each side, curves followed; one list per side.
    std::vector<std::vector<PlanePoint>> sidePaths;
    // The sub-plot the region was made from; none for the main plot.
    std::optional<SubPlot> subPlot;

    // The points along side i, or an empty list for an index outside the sides.
    std::vector<PlanePoint> edgePath(int i) const;
};

// The region of a division: in subplot scope the target sub-plot (found by id among the sub-plots
// that are not roads, else at the target index) when it is not a road and has at least 3 points;
// otherwise, and always in main scope, the main boundary (solved points when there are, curved
// sides sampled every degree).
PartitionRegion partitionRegionOf(const PartitionOptions& options, std::span<const SubPlot> plots,
                                  const BoundaryGeometry& boundary);

// The sub-plots a division starts from: the saved records of the panel state when there are
// (each read as a road or a sub-plot), else the geometry cache's of the current revision.
std::vector<SubPlot> baseSubPlots(FreeformWorkspace& workspace, const PartitionPanelState& state);

// partitionRegionOf the panel state's options, its base sub-plots and the workspace's geometry.
PartitionRegion subPlotShape(FreeformWorkspace& workspace, const PartitionPanelState& state);

// |area| of the plot's curved outline (main-boundary curves followed except on the straight
// edges, internal curves added); 0 under 3 outline points, NaN stays NaN.
double plotArea(const BoundaryGeometry& boundary, std::span<const PlanePoint> points,
                const std::map<int, InternalCurve>& internalCurves,
                std::span<const int> straightEdges);

// A copy of the plot without the vertices in `indexes`, its per-vertex and per-edge data
// (ids, manual points, straight edges, internal curves, manual diagonals) renumbered; curves and
// diagonals that lose a vertex go. Areas are left as they were.
SubPlot removeVertices(const SubPlot& plot, const std::set<int>& indexes);

// The plot without the inner vertices of runs that only trace one curved side of the main
// boundary (the outline draws that curve again), with its area recomputed and
// autoCurveCollapsed set; the plot unchanged when it is a road, has under 4 points, when the
// boundary has no curved side or is not solved, or when nothing was removed.
SubPlot collapseCurveRuns(const SubPlot& plot, const BoundaryGeometry& boundary);

}  // namespace quillmark::freeform
