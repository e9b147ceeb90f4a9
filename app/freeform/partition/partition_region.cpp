/*
 * Works out the shape a division cuts and tidies plots that follow a curved main side. The panel
 * state's options and base sub-plots choose between one sub-plot and the main boundary, and the
 * result carries corners, a sampled outline and one path per side, all in the same order. The
 * collapse classifies each vertex by the curved side it lies on, drops the inner ones of a run
 * through the renumbering copy, and then measures the area again, because that copy leaves it
 * stale.
 */
#include "freeform/partition/partition_region.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "freeform/document/plot_records.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

namespace {

// Regions are cut on outlines sampled every degree.
constexpr double kRegionStep = std::numbers::pi / 180;
// At most this many passes of the curve-run collapse.
constexpr int kCollapsePasses = 4;

std::vector<PlanePoint> boundaryCorners(const BoundaryGeometry& boundary) {
    return boundary.exactPoints.empty() ? boundary.drawnPoints : boundary.exactPoints;
}

PartitionRegion regionOfSubPlot(const SubPlot& plot, const BoundaryGeometry& boundary) {
    PartitionRegion region;
    region.corners = plot.points;
    // Each side is sampled once; the outline is the sides joined.
    for (std::size_t i = 0; i < plot.points.size(); ++i) {
        region.sidePaths.push_back(plotEdgePath(boundary, plot.points, plot.internalCurves,
                                                plot.straightCurveEdgeIndexes,
                                                static_cast<int>(i)));
    }
    region.outline = joinedOutline(region.sidePaths);
    // Joined sides that give too few points to enclose an area are replaced by the plain corners.
    if (region.outline.size() < 3) {
        region.outline = plot.points;
    }
    region.subPlot = plot;
    return region;
}

PartitionRegion regionOfBoundary(const BoundaryGeometry& boundary) {
    PartitionRegion region;
    // The same flag goes to the outline and to each side, so both are sampled from the same kind
    // of corners, solved or drawn.
    const bool solved = !boundary.exactPoints.empty();
    region.corners = boundaryCorners(boundary);
    region.outline = boundary.outline(region.corners, solved, kRegionStep);
    const std::size_t n = region.corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo closes the ring: with 4 corners, side 3 runs from corner 3 back to corner 0.
        region.sidePaths.push_back(sampleEdge(boundary, static_cast<int>(i), region.corners[i],
                                              region.corners[(i + 1) % n], solved, kRegionStep));
    }
    return region;
}

// The curved main side a point lies on: the nearest within the tolerance, the lower index on a
// tie; none when no curved side is that near.
std::optional<int> curvedSideOf(PlanePoint p, const BoundaryGeometry& boundary, double tolerance) {
    const auto& main = boundary.exactPoints;
    const auto m = static_cast<int>(main.size());
    std::optional<int> best;
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto& [k, curve] : boundary.curves) {
        // A curve keyed to a side the solved boundary does not have is skipped before its distance
        // is measured.
        if (k < 0 || k >= m) {
            continue;
        }
        const double d = distanceToPolygonEdge(boundary, p, k, main).distance;
        // The strict comparison keeps the side found first when two are equally near, as at a
        // corner shared by two curved sides. A NaN distance fails the tolerance test and is never
        // chosen.
        if (d <= tolerance && (!best || d < nearest)) {
            best = k;
            nearest = d;
        }
    }
    return best;
}

}  // namespace

std::vector<PlanePoint> PartitionRegion::edgePath(int i) const {
    if (i < 0 || i >= static_cast<int>(sidePaths.size())) {
        return {};
    }
    return sidePaths[static_cast<std::size_t>(i)];
}

PartitionRegion partitionRegionOf(const PartitionOptions& options, std::span<const SubPlot> plots,
                                  const BoundaryGeometry& boundary) {
    if (options.scope == kScopeSubplot) {
        std::optional<int> index;
        // The id is tried before the index because it still finds the target after plots were
        // added or reordered. The index serves only when there is no id or no plot that is not a
        // road carries it.
        if (options.targetPlotId) {
            for (std::size_t i = 0; i < plots.size(); ++i) {
                if (!plots[i].isRoad && plots[i].id == *options.targetPlotId) {
                    index = static_cast<int>(i);
                    break;
                }
            }
        }
        if (!index) {
            index = options.targetIndex;
        }
        // The index may still name a road or a plot with too few points. Such a target is not
        // replaced by another sub-plot; the region becomes the main boundary.
        if (index && *index >= 0 && *index < static_cast<int>(plots.size())) {
            const SubPlot& plot = plots[static_cast<std::size_t>(*index)];
            if (!plot.isRoad && plot.points.size() >= 3) {
                return regionOfSubPlot(plot, boundary);
            }
        }
    }
    return regionOfBoundary(boundary);
}

std::vector<SubPlot> baseSubPlots(FreeformWorkspace& workspace, const PartitionPanelState& state) {
    // Once a pattern is shown, the cache may hold its pieces, so the saved records are used to
    // keep a new generation from dividing the previous result. Roads stay in the list, which keeps
    // positions in line with the document order that the target index refers to.
    if (state.savedSubPlots.empty()) {
        return workspaceGeometryCache(workspace)->subPlots;
    }
    std::vector<SubPlot> plots;
    plots.reserve(state.savedSubPlots.size());
    for (const Json& stored : state.savedSubPlots) {
        plots.push_back(buildSubPlot(plotRecordFromJson(stored)));
    }
    return plots;
}

PartitionRegion subPlotShape(FreeformWorkspace& workspace, const PartitionPanelState& state) {
    // The list must outlive the call below, which only views it. The region copies what it needs,
    // so it stays valid after the list is gone.
    const auto plots = baseSubPlots(workspace, state);
    return partitionRegionOf(state.options, plots, workspaceGeometryCache(workspace)->geometry);
}

double plotArea(const BoundaryGeometry& boundary, std::span<const PlanePoint> points,
                const std::map<int, InternalCurve>& internalCurves,
                std::span<const int> straightEdges) {
    const auto outline = plotOutline(boundary, points, internalCurves, straightEdges);
    if (outline.size() < 3) {
        return 0;
    }
    // The sign only tells which way round the points run, so it is dropped.
    const double a = signedPolygonArea(outline);
    return std::isnan(a) ? a : std::abs(a);
}

SubPlot removeVertices(const SubPlot& plot, const std::set<int>& indexes) {
    const auto n = static_cast<int>(plot.points.size());
    // Maps each old index to its new one, with -1 for a removed vertex. Removing 1 and 3 from five
    // vertices gives 0, -1, 1, -1, 2. Indexes outside the plot have no effect.
    std::vector<int> renumbered(static_cast<std::size_t>(n), -1);
    int next = 0;
    for (int i = 0; i < n; ++i) {
        if (!indexes.contains(i)) {
            renumbered[static_cast<std::size_t>(i)] = next++;
        }
    }
    const auto kept = [&](int i) {
        return i >= 0 && i < n && renumbered[static_cast<std::size_t>(i)] >= 0;
    };
    // Has no range check of its own, so `kept` must have accepted the index first.
    const auto newIndex = [&](int i) { return renumbered[static_cast<std::size_t>(i)]; };

    SubPlot out = plot;
    out.points.clear();
    for (int i = 0; i < n; ++i) {
        if (kept(i)) {
            out.points.push_back(plot.points[static_cast<std::size_t>(i)]);
        }
    }
    // An empty id list stays empty. One shorter than the points is filled up with missing ids, so
    // that ids and points line up afterwards.
    if (!plot.pointIds.empty()) {
        out.pointIds.clear();
        for (int i = 0; i < n; ++i) {
            if (kept(i)) {
                out.pointIds.push_back(i < static_cast<int>(plot.pointIds.size())
                                           ? plot.pointIds[static_cast<std::size_t>(i)]
                                           : std::nullopt);
            }
        }
    }
    // A straight edge is known by its start vertex and survives when only its end goes: with
    // vertex 1 removed, a straight edge 0 then runs to old vertex 2.
    const auto renumberSet = [&](const std::vector<int>& members) {
        std::vector<int> result;
        for (const int member : members) {
            if (kept(member)) {
                result.push_back(newIndex(member));
            }
        }
        return result;
    };
    out.straightCurveEdgeIndexes = renumberSet(plot.straightCurveEdgeIndexes);
    out.manualPointIndexes = renumberSet(plot.manualPointIndexes);
    out.internalCurves.clear();
    for (const auto& [edge, curve] : plot.internalCurves) {
        // A curve needs both ends of its edge. If both stay they are still neighbours, so the new
        // index of the start vertex names the same edge.
        if (n > 0 && kept(edge) && kept((edge + 1) % n)) {
            out.internalCurves[newIndex(edge)] = curve;
        }
    }
    out.manualDiagonalPairs.clear();
    for (const auto& [a, b] : plot.manualDiagonalPairs) {
        if (kept(a) && kept(b)) {
            // Pairs are stored lower index first: with 1 and 3 removed, the pair (4, 2) becomes
            // (1, 2).
            out.manualDiagonalPairs.emplace_back(std::min(newIndex(a), newIndex(b)),
                                                 std::max(newIndex(a), newIndex(b)));
        }
    }
    return out;
}

SubPlot collapseCurveRuns(const SubPlot& plot, const BoundaryGeometry& boundary) {
    // Without solved points the outline could not draw the curve again, so nothing may go.
    if (plot.isRoad || plot.points.size() < 4 || boundary.curves.empty() ||
        boundary.exactPoints.empty()) {
        return plot;
    }
    const double tolerance = curveMatchTolerance(boundary.exactPoints);
    SubPlot current = plot;
    for (int pass = 0; pass < kCollapsePasses && current.points.size() >= 4; ++pass) {
        const auto n = static_cast<int>(current.points.size());
        std::vector<std::optional<int>> sides;
        sides.reserve(current.points.size());
        for (const PlanePoint& p : current.points) {
            // Vertices are matched against the solved boundary, not the drawn one, so the
            // tolerance is taken from the solved points too.
            sides.push_back(curvedSideOf(p, boundary, tolerance));
        }
        std::set<int> marked;
        for (int l = 0; l < n; ++l) {
            const auto& side = sides[static_cast<std::size_t>(l)];
            // A vertex goes only when both neighbours lie on the same curved side, so the ends of
            // a run stay to anchor the curve. With sides none, 2, 2, 2, 2, none, vertices 2 and 3
            // go and four remain. Testing `side` first keeps three vertices on no curve from
            // counting as a run.
            if (side && sides[static_cast<std::size_t>((l + n - 1) % n)] == side &&
                sides[static_cast<std::size_t>((l + 1) % n)] == side) {
                marked.insert(l);
            }
        }
        // A pass is applied whole or not at all. When all vertices lie on one curved side, all are
        // marked, and removing them would leave no polygon.
        if (marked.empty() || n - static_cast<int>(marked.size()) < 3) {
            break;
        }
        current = removeVertices(current, marked);
    }
    // Equal counts mean no pass removed anything, so neither the collapsed flag nor the stored
    // area is touched.
    if (current.points.size() == plot.points.size()) {
        return plot;
    }
    current.autoCurveCollapsed = true;
    current.area = plotArea(boundary, current.points, current.internalCurves,
                            current.straightCurveEdgeIndexes);
    return current;
}

}  // namespace quillmark::freeform
