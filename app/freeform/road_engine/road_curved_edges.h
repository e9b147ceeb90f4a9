#pragma once
// Roads drawn along a curved side (arc or parabola) of the main boundary. Such a road follows
// the curve between its two ends; the plot lying along that side loses the band by having its
// boundary-side edge replaced with the band's inner line, and near a boundary corner the band's
// inner corner is fitted to the adjacent edge so that the band closes cleanly. The road network
// engine falls back to its edge cut when these do not apply.

#include <optional>
#include <span>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/partition/partition_scene.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

// The curved main side nearest to a point.
struct CurvedEdgeHit {
    double distance = 0;
    int edgeIndex = 0;
    double t = 0;  // along the side, 0 at its start vertex
};

// The curved main side within min(magnet radius, 24) / max(zoom, 1) of p (the lower side index
// wins a tie); none when there is none.
std::optional<CurvedEdgeHit> nearestCurvedEdge(const RoadNetwork& network, PlanePoint p);

// The plot `plot` with its edge along the road's curved boundary side replaced by the band's
// inner line; none when the road does not follow a boundary curve, has no centre line, its ends
// do not both lie on one curved side, no plot edge covers the road's stretch of it, or the result
// would be degenerate (under 3 points or 0.1 sq ft).
std::optional<std::vector<PlanePoint>> cutCurveRoad(const RoadNetwork& network,
                                                    std::span<const PlanePoint> plot,
                                                    const RoadModel& road);

// A copy of `band` (the road's offset band: n left points, then n right points reversed) with the
// inner corner at each end that lies at a boundary corner fitted to the neighbouring edge.
std::vector<PlanePoint> fitCurveRoadBand(const RoadNetwork& network, const RoadModel& road,
                                         std::span<const PlanePoint> band);

}  // namespace quillmark::freeform
