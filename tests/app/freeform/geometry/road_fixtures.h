/*
 * Builds outlines, plots, roads and networks as plain values, so a test can nest the calls and
 * then change single fields before running the engine.
 */
#pragma once
// Small road fixtures with answers worked out by hand: a 100 x 60 ft main plot (y up in the
// arithmetic), optionally split at x = 50 into two sub-plots of 3000 sq ft each.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "freeform/partition/partition_scene.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform::road_test {

// Corner order matters: side 0 is the bottom one, from (0, 0) to (100, 0), and tests attach curves
// by that index.
inline const std::vector<PlanePoint> kMain{{0, 0}, {100, 0}, {100, 60}, {0, 60}};
inline const std::vector<PlanePoint> kLeftHalf{{0, 0}, {50, 0}, {50, 60}, {0, 60}};
// The shared side x = 50 runs down here but up in kLeftHalf.
inline const std::vector<PlanePoint> kRightHalf{{50, 0}, {100, 0}, {100, 60}, {50, 60}};

inline BoundaryGeometry boundaryOf(const std::vector<PlanePoint>& points) {
    BoundaryGeometry g;
    g.drawnPoints = points;
    g.exactPoints = points;
    return g;
}

inline ScenePlot plotOf(std::string id, std::vector<PlanePoint> points) {
    ScenePlot plot;
    plot.id = std::move(id);
    plot.points = std::move(points);
    return plot;
}

// The band in points stays empty until the test fills it. Widths pass unchecked, so NaN or
// negative ones reach the engine, and an empty centreline still counts as present.
inline RoadModel roadOf(std::vector<PlanePoint> centreline, double left, double right,
                        RoadLocation location = RoadLocation::inside) {
    RoadModel road;
    road.id = "ROAD-1";
    road.centerline = std::move(centreline);
    road.leftOffset = left;
    road.rightOffset = right;
    road.location = location;
    return road;
}

inline RoadNetwork networkOf(std::vector<ScenePlot> plots, std::vector<RoadModel> roads,
                             const std::vector<PlanePoint>& main = kMain, double zoom = 1) {
    RoadNetwork network;
    network.boundary = boundaryOf(main);
    network.zoom = zoom;
    network.magnetRadius = 10;
    network.plots = std::move(plots);
    network.roads = std::move(roads);
    return network;
}

// The sign depends on the winding direction, so it is dropped.
inline double areaOf(const std::vector<PlanePoint>& points) {
    return std::abs(signedPolygonArea(points));
}

}  // namespace quillmark::freeform::road_test
