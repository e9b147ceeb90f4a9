#pragma once
// The road network engine: the geometry behind every road of the Freeform divider. Roads are
// stored as centre lines with a width on each side; the engine turns them into band polygons,
// keeps the bands of inside roads within the main boundary, squares the band ends against the
// edge they run into and, after any road change, recomputes the sub-plots: each keeps its shape
// from before the roads (its pre-road points), loses the bands of roads that run along its edges
// or along a curved boundary edge, records the road polygons that cross it as cut-outs and carries
// its gross area, its road deduction and its net area. It also previews how much land the plots
// would get back when a road is removed or shortened.
//
// Every operation reads a `RoadNetwork` (partition_scene.h) and returns new lists and new
// `ScenePlot` / `RoadModel` values; the network given is never changed and nothing is cached.
// Nothing fails with a message: degenerate input (plots under 3 points, roads without a centre
// line, widths of 0.001 ft or less, NaN or negative widths) gives the input back unchanged or an
// empty result. Lengths are feet, areas square feet; "left" of a direction d is (-d.y, d.x).

#include <span>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/partition/partition_scene.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

// The plots and roads after a rebuild, each in scene order.
struct RoadRebuildResult {
    std::vector<ScenePlot> plots;
    std::vector<RoadModel> roads;
};

// The land one plot would get back.
struct RoadPlotGain {
    double areaGain = 0;  // square feet, > 0.01
    std::string plotId;
    int plotIndex = 0;  // position in the network's plots
};

// What a road change gives back to the plots.
struct RoadImpact {
    // One per plot that gains more than 0.01 sq ft, in scene order.
    std::vector<RoadPlotGain> gains;
    // The mean of the road polygon's vertices, or of its centre line when the polygon is empty;
    // (0, 0) when both are empty.
    PlanePoint centre;
    double totalGain = 0;
};

// Where `insertOnOutline` put a point.
struct OutlineInsertion {
    // The vertex that now stands for the point; -1 when the point was too far from the outline.
    int index = -1;
    // The polygon with the point inserted (a copy of the input when nothing was inserted).
    std::vector<PlanePoint> polygon;
};

// A plot's shape before roads: its pre-road points when present and non-empty, else its points.
const std::vector<PlanePoint>& preRoadOutline(const ScenePlot& plot);

// The zoom the snapping limits are scaled by: the network's view zoom, 1 when it is 0 or NaN,
// at least 1e-4.
double roadSquaringZoom(const RoadNetwork& network);

// The closed outline of the main (solved) boundary, curved sides sampled every degree. Empty when
// the boundary has no solved points.
std::vector<PlanePoint> boundaryOutline(const RoadNetwork& network);

// The nearest point of the main-boundary outline to `point`; the point itself when there is no
// outline. The second form takes an outline computed once by `boundaryOutline`.
PlanePoint nearestOutlinePoint(const RoadNetwork& network, PlanePoint point);
PlanePoint nearestOutlinePoint(std::span<const PlanePoint> outline, PlanePoint point);

// The foot of p on the infinite line through a and b (a when a and b coincide).
PlanePoint projectOntoLine(PlanePoint p, PlanePoint a, PlanePoint b);

// The band polygon of a road: the offset band of the centre line (smoothed first with `smooth`),
// NaN or negative widths taken as 0. A boundary-aligned road with exactly one width above 0.001
// becomes the strip between its centre line and that side's offset line, squared at both ends and
// pulled inside the main boundary whatever its location; otherwise an outside road keeps the plain
// band and an inside road's band is fitted inside the boundary (`fitBandInside`). A centre line
// of fewer than 2 points gives an empty band.
std::vector<PlanePoint> roadBand(const RoadNetwork& network, std::span<const PlanePoint> centreline,
                                 bool boundaryAligned, RoadLocation location, double leftWidth,
                                 double rightWidth, bool smooth = false);

// An inside band fitted to the main boundary: both ends squared (`fitBandEnds` against the
// boundary outline), every point outside the outline moved to its nearest outline point, and
// points within 0.001 ft of their predecessor dropped. Unchanged when the outline has fewer than
// 3 points.
std::vector<PlanePoint> fitBandInside(const RoadNetwork& network, std::span<const PlanePoint> band,
                                      std::span<const PlanePoint> centreline);

// The band with both ends squared against the edges of `polygon` (and of every plot's pre-road
// outline): first the start (centre-line points 0 and 1, band corners 0 and the last), then the
// far end (centre-line points n - 1 and n - 2, band corners n - 1 and n). Unchanged when the
// centre line has fewer than 2 points, the band fewer than 4 or the polygon fewer than 3.
std::vector<PlanePoint> fitBandEnds(const RoadNetwork& network, std::span<const PlanePoint> band,
                                    std::span<const PlanePoint> centreline,
                                    std::span<const PlanePoint> polygon);

// Squares one band end: picks the edge (of `polygon`, then of every plot's pre-road outline with
// more than 2 points) that the road runs into at `endPoint` (the road coming from `neighbour`) and
// moves band corners `cornerA` and `cornerB` onto that edge's line. The end is left alone when
// the chosen edge is farther than max(12 / zoom, 0.35) ft or meets the road at a sine below 0.12.
// Corner indexes outside the band are ignored.
void squareBandEnd(const RoadNetwork& network, std::vector<PlanePoint>& band,
                   std::span<const PlanePoint> polygon, PlanePoint endPoint, PlanePoint neighbour,
                   int cornerA, int cornerB);

// Recomputes every plot that has pre-road points (an empty list counts) against the roads; the
// plots and roads unchanged when there is no road or no such plot.
RoadRebuildResult rebuildCutPlots(const RoadNetwork& network);

// Recomputes the listed plots (in the given order; indexes outside the plot list are skipped)
// against the inside roads: curve roads refitted, each plot's points = its pre-road points with
// the bands of edge and curve roads cut away, the crossing road polygons as its cut-outs, and its
// gross area, road deduction and net area (`targetArea`) set. With no inside road the pre-road
// shapes come back with deduction 0.
RoadRebuildResult cutRoadsFromPlots(const RoadNetwork& network, std::span<const int> plotIndexes);

// What the inside roads take from plot `plotIndex`'s pre-road outline (junctions of one network
// shared between the plots around them); between 0 and the plot's gross area. 0 for an index
// outside the plot list.
double roadDeduction(const RoadNetwork& network, int plotIndex);

// The plot with the band of a road that runs along one of its edges cut away (the chord from the
// first to the last centre-line point must lie on a plot edge over at least 0.5 ft): trimmed by
// the offset line when the road covers the whole edge, else notched. The given points when
// nothing is cut.
std::vector<PlanePoint> cutEdgeRoad(std::span<const PlanePoint> plot, const RoadModel& road);

// The outline less a band, as one polygon turning the way the outline turns; none when either
// is not a valid polygon or what is left is empty, in pieces or has holes.
std::optional<std::vector<PlanePoint>> outlineLessBand(std::span<const PlanePoint> outline,
                                                       std::span<const PlanePoint> band);

// The ring without corners of no width: a corner equal to the one before it to the 12th digit
// (also across the closing edge), and a corner where the ring runs back along the line it came
// on (a spike). Repeated until none is left; a ring of fewer than 3 corners may come back.
std::vector<PlanePoint> withoutZeroWidthCorners(std::vector<PlanePoint> ring);

// Puts a point on a polygon's outline: an existing vertex within 0.12 ft stands for it; else the
// foot of the point on the nearest edge is inserted after that edge's first vertex, provided it
// is at most 0.36 ft away; else index -1.
OutlineInsertion insertOnOutline(std::span<const PlanePoint> polygon, PlanePoint point);

// A plot's pre-road points cut by every road of `roads` in order (curve cut first, edge cut when
// that does not apply; outside roads included); a copy of its points when it has no pre-road
// points.
std::vector<PlanePoint> plotAfterRoads(const RoadNetwork& network, const ScenePlot& plot,
                                       std::span<const RoadModel> roads);

// The land each plot with pre-road points would get back if the roads were `roads` (the roads
// that remain after a delete, or the changed road list); `road` only gives the centre.
RoadImpact roadImpact(const RoadNetwork& network, const RoadModel& road,
                      std::span<const RoadModel> roads);

}  // namespace quillmark::freeform
