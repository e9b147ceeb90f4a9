// A pen road along a measured curved side, built as the road tool builds it: its centre line
// lies on the measured curve and its band beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "freeform/measure/measurement_keys.h"
#include "freeform/road_engine/road_curved_edges.h"
#include "freeform/roads/road_creation.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {
namespace {

// A pen road tapped at a third and two thirds of one measured curved side of a solved right
// triangle (sides 30, 40, 50 ft times a scale) whose drawing is ten times larger, at another
// place, and carries the curve's height in its own units: the road lies on the measured curve,
// not on the drawn one. Roads 8 ft wide; the larger triangles leave room for the band beside an
// inward bulge.
struct PenCurveCase {
    const char* name;
    int side;
    CurveType type;
    double height;  // measured, feet
    bool outwards;
    PlanePoint at;  // where the solved triangle stands
    double scale;
    RoadLocation location;
};

void PrintTo(const PenCurveCase& c, std::ostream* os) {
    *os << c.name;
}

struct PenCurveScene {
    RoadNetwork network;
    std::vector<PlanePoint> corners;
    std::vector<PlanePoint> curve;    // the measured curve of the side, densely sampled
    std::vector<PlanePoint> outline;  // the measured boundary outline
};

PenCurveScene penCurveScene(const PenCurveCase& c) {
    PenCurveScene scene;
    for (const PlanePoint p : std::vector<PlanePoint>{{0, 0}, {30, 0}, {30, -40}}) {
        scene.corners.push_back(p * c.scale + c.at);
    }
    BoundaryGeometry& boundary = scene.network.boundary;
    boundary.exactPoints = scene.corners;
    for (const PlanePoint p : std::vector<PlanePoint>{{0, 0}, {30, 0}, {30, -40}}) {
        boundary.drawnPoints.push_back(PlanePoint{200, 400} + p * (10 * c.scale));
    }
    // The corners run clockwise (y up), so a positive height bulges out of the plot.
    EdgeCurve curve;
    curve.type = c.type;
    curve.sagitta = (c.outwards ? 10 : -10) * c.height;
    boundary.curves[c.side] = curve;
    const PlanePoint a = scene.corners[static_cast<std::size_t>(c.side)];
    const PlanePoint b = scene.corners[static_cast<std::size_t>((c.side + 1) % 3)];
    boundary.inputs[sideKey(c.side)] = boundaryDistance(a, b);
    boundary.inputs[curveInputKey(c.side)] = c.height;
    scene.network.zoom = 1;
    scene.network.magnetRadius = 15;
    const auto shape = boundary.edgeCurve(c.side, a, b, true);
    for (int i = 0; shape && i <= 4000; ++i) scene.curve.push_back(shape->pointAt(i / 4000.0));
    scene.outline = boundary.outline(scene.corners, true, std::numbers::pi / 720);
    return scene;
}

double distanceToLine(std::span<const PlanePoint> line, PlanePoint p) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        best = std::min(best, projectOntoSegment(p, line[i], line[i + 1]).distance);
    }
    return best;
}

double lineLength(std::span<const PlanePoint> line) {
    double total = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        total += boundaryDistance(line[i], line[i + 1]);
    return total;
}

// Every point of a band of width 8 along the curve: on the land side for an inside road (on or
// inside the outline, at most the width from the curve), half the width either side for an
// outside one; its area that of the width along the centre line.
void expectBandAlongCurve(const PenCurveScene& scene, const PenCurveCase& c,
                          std::span<const PlanePoint> band, std::span<const PlanePoint> centre) {
    ASSERT_GE(band.size(), 4u);
    const double width = 8;
    for (const PlanePoint p : band) {
        const double off = distanceToLine(scene.curve, p);
        if (c.location == RoadLocation::inside) {
            EXPECT_TRUE(pointInPolygon(scene.outline, p, 0.02, true)) << p.x << ", " << p.y;
            EXPECT_LT(off, width + 0.1) << p.x << ", " << p.y;
        } else {
            EXPECT_NEAR(off, width / 2, 0.15) << p.x << ", " << p.y;
        }
    }
    const double expected = width * lineLength(centre);
    EXPECT_NEAR(std::abs(signedPolygonArea(band)), expected, 0.2 * expected);
}

class PenRoadAlongACurvedSide : public ::testing::TestWithParam<PenCurveCase> {};

TEST_P(PenRoadAlongACurvedSide, LiesOnTheMeasuredCurveWithItsBandAlongIt) {
    const PenCurveCase& c = GetParam();
    const PenCurveScene scene = penCurveScene(c);
    ASSERT_GT(scene.curve.size(), 2u);
    // The fixture bulges the way the case says.
    EXPECT_EQ(pointInPolygon(scene.corners, scene.curve[2000]), !c.outwards);

    const auto shape = scene.network.boundary.edgeCurve(
        c.side, scene.corners[static_cast<std::size_t>(c.side)],
        scene.corners[static_cast<std::size_t>((c.side + 1) % 3)], true);
    const PlanePoint a = shape->pointAt(1.0 / 3);
    const PlanePoint b = shape->pointAt(2.0 / 3);
    const auto roads = buildPenRoad(scene.network, "RD1", c.location, {a, b}, 0, false, 4, 4);
    ASSERT_EQ(roads.size(), 1u);
    const RoadModel& road = roads.front();
    EXPECT_TRUE(road.followsBoundaryCurve);
    ASSERT_TRUE(road.centerline);
    const std::vector<PlanePoint>& centre = *road.centerline;
    ASSERT_GT(centre.size(), 2u);
    EXPECT_LT(boundaryDistance(centre.front(), a), 0.1);
    EXPECT_LT(boundaryDistance(centre.back(), b), 0.1);
    for (const PlanePoint p : centre) {
        EXPECT_LT(distanceToLine(scene.curve, p), 0.05) << p.x << ", " << p.y;
    }
    // Both the band made with the road and the one the rebuild fits to its centre line.
    {
        SCOPED_TRACE("made");
        expectBandAlongCurve(scene, c, road.points, centre);
    }
    if (c.location == RoadLocation::inside) {
        SCOPED_TRACE("refitted");
        const auto refitted = fitCurveRoadBand(
            scene.network, road, offsetBand(centre, road.leftOffset, road.rightOffset));
        expectBandAlongCurve(scene, c, refitted, centre);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PenRoadAlongACurvedSide,
    ::testing::Values(
        PenCurveCase{"arcOutSide0", 0, CurveType::arc, 3, true, {0, 0}, 1, RoadLocation::inside},
        PenCurveCase{"arcInSide0", 0, CurveType::arc, 3, false, {0, 0}, 1, RoadLocation::inside},
        PenCurveCase{
            "parabolaOutSide0", 0, CurveType::parabolic, 3, true, {0, 0}, 1, RoadLocation::inside},
        PenCurveCase{"parabolaInSide1Far",
                     1,
                     CurveType::parabolic,
                     5,
                     false,
                     {1250, -730},
                     2,
                     RoadLocation::inside},
        PenCurveCase{
            "arcOutSide1Low", 1, CurveType::arc, 1.5, true, {-400, 90}, 2, RoadLocation::inside},
        PenCurveCase{
            "arcInSide2High", 2, CurveType::arc, 6, false, {75, 310}, 2, RoadLocation::inside},
        PenCurveCase{
            "arcOutSide2Far", 2, CurveType::arc, 4, true, {1250, -730}, 2, RoadLocation::inside},
        PenCurveCase{
            "arcOutSide0Outside", 0, CurveType::arc, 3, true, {0, 0}, 1, RoadLocation::outside},
        PenCurveCase{"parabolaInSide2Outside",
                     2,
                     CurveType::parabolic,
                     4,
                     false,
                     {-60, 20},
                     2,
                     RoadLocation::outside}),
    [](const ::testing::TestParamInfo<PenCurveCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace quillmark::freeform
