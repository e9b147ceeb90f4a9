#pragma once
// The true shape of a sub-plot. Sub-plots are stored as straight-sided polygons, but the main
// plot may have curved sides and a sub-plot may carry curves of its own on inner edges; the
// outline replaces every edge that lies along a curved main side by the matching piece of that
// curve and every edge with an internal curve by the sampled curve. Painting, areas, snapping,
// the partition check and the road engine all take a plot's shape from here.

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

// The piece of a main-boundary curve that a plot edge follows.
struct CurveAlongEdge {
    int edgeIndex = 0;  // the main boundary's edge
    // Curve parameters of the plot edge's start and end vertex, along the main edge's direction.
    double startT = 0;
    double endT = 0;
    // From the curve point at startT to the curve point at endT.
    std::vector<PlanePoint> points;
};

// An internal curve sampled between its chord's ends.
struct SampledCurve {
    std::vector<PlanePoint> points;  // first and last at the chord's ends
    double length = 0;               // along the samples
    double chord = 1;                // the straight edge's length; 1 when that is 0
};

// The nearest point of a (possibly curved) main-boundary edge to a point.
struct EdgeDistance {
    double distance = 0;
    double t = 0;  // in [0, 1] along the edge
    PlanePoint foot;
};

// How far a plot vertex may lie from a curved main side and still count as on it: 0.0025 of the
// diagonal of the boundary points' bounding box (100 when that is 0), within [0.35, 2] feet.
double curveMatchTolerance(std::span<const PlanePoint> boundaryPoints);

// Edge i of the main boundary between a and b: the curve sampled at `angleStep` (measured
// sagittas with `solved`), or just [a, b] for a straight edge.
std::vector<PlanePoint> sampleEdge(const BoundaryGeometry& boundary, int i, PlanePoint a,
                                   PlanePoint b, bool solved, double angleStep);

// Distance of a point from edge `edgeIndex` of the main boundary `polygon`, curves followed
// (sampled at 3.75 degrees). An index outside the polygon gives an infinite distance.
EdgeDistance distanceToPolygonEdge(const BoundaryGeometry& boundary, PlanePoint point,
                                   int edgeIndex, std::span<const PlanePoint> polygon);

// The piece of a curved main side that plot edge `edgeIndex` lies along (both its ends within
// the tolerance of that side, at different stations); none when there is none, when the
// boundary is not solved or when `forceStraight` is set.
std::optional<CurveAlongEdge> curveAlongEdge(const BoundaryGeometry& boundary,
                                             std::span<const PlanePoint> plotPoints, int edgeIndex,
                                             bool forceStraight = false);

// An internal curve on the chord a -> b, sampled; none for a sagitta below 1e-7.
std::optional<SampledCurve> sampleInternalCurve(PlanePoint a, PlanePoint b,
                                                const InternalCurve& curve);

// The path of one edge of a plot, from its start to its end point: the internal curve when the
// edge has one, else the piece of a curved main side it lies along (unless listed in
// `straightEdges`), else the straight edge.
std::vector<PlanePoint> plotEdgePath(const BoundaryGeometry& boundary,
                                     std::span<const PlanePoint> points,
                                     const std::map<int, InternalCurve>& internalCurves,
                                     std::span<const int> straightEdges, int edge);
// The edge paths joined into one closed outline without the repeated closing point.
std::vector<PlanePoint> joinedOutline(const std::vector<std::vector<PlanePoint>>& edgePaths);

// The outline of a plot: every edge's path (`plotEdgePath`) joined. Empty for no points.
std::vector<PlanePoint> plotOutline(const BoundaryGeometry& boundary,
                                    std::span<const PlanePoint> points,
                                    const std::map<int, InternalCurve>& internalCurves,
                                    std::span<const int> straightEdges);

// The outline of a sub-plot or road model as the canvas and the tools take it: a road's points;
// a sub-plot's plotOutline when that has more than 2 points, else its points.
std::vector<PlanePoint> subPlotOutline(const BoundaryGeometry& boundary, const SubPlot& plot);
// The same for item `index` of the cache's sub-plot list, computed once per revision and kept in
// the cache; an empty outline for an index outside the list.
const std::vector<PlanePoint>& subPlotOutline(GeometryCache& cache, int index);

}  // namespace quillmark::freeform
