#include "freeform/road_engine/road_curved_edges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {
namespace {

const std::vector<PlanePoint> kMain{{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// The 100 x 100 square whose side 0 ((0,0) -> (100,0)) bows outwards (to negative y) by an arc
// of height 8; the magnet reaches 15 ft.
RoadNetwork curvedSideNetwork() {
    RoadNetwork network;
    network.boundary.drawnPoints = kMain;
    network.boundary.exactPoints = kMain;
    EdgeCurve curve;
    curve.type = CurveType::arc;
    curve.sagitta = -8;
    network.boundary.curves[0] = curve;
    network.zoom = 1;
    network.magnetRadius = 15;
    return network;
}

PlanePoint onSide0(const RoadNetwork& network, double t) {
    return network.boundary.edgeCurve(0, kMain[0], kMain[1])->pointAt(t);
}

// The curve of side 0 sampled from t0 to t1, as a curve road's centre line.
std::vector<PlanePoint> curveBetween(const RoadNetwork& network, double t0, double t1) {
    std::vector<PlanePoint> points;
    const int steps = 30;
    for (int i = 0; i <= steps; ++i) points.push_back(onSide0(network, t0 + (t1 - t0) * i / steps));
    return points;
}

RoadModel curveRoad(const RoadNetwork& network, double t0, double t1, double left, double right) {
    RoadModel road;
    road.followsBoundaryCurve = true;
    road.centerline = curveBetween(network, t0, t1);
    road.leftOffset = left;
    road.rightOffset = right;
    return road;
}

// The distance of p from the curve of side 0 (densely sampled).
double distanceFromSide0(const RoadNetwork& network, PlanePoint p) {
    double best = 1e300;
    const auto samples = curveBetween(network, 0, 1);
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        best = std::min(best, projectOntoSegment(p, samples[i], samples[i + 1]).distance);
    }
    return best;
}

// A plot along side 0 between t 0.25 and 0.75.
std::vector<PlanePoint> plotOnSide(const RoadNetwork& network, double t0 = 0.25, double t1 = 0.75) {
    return {onSide0(network, t0), onSide0(network, t1), {75, 50}, {25, 50}};
}

TEST(CutCurveRoad, ReplacesTheCurvedEdgeByTheInnerLine) {
    struct Case {
        const char* name;
        double t0, t1, left, right;
    };
    // Drawn along the side, the left band lies inside; drawn against it, the right band does.
    const std::vector<Case> cases{{"left band, drawn along the side", 0.25, 0.75, 6, 0},
                                  {"right band, drawn against the side", 0.75, 0.25, 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoadNetwork network = curvedSideNetwork();
        const auto plot = plotOnSide(network);
        const RoadModel road = curveRoad(network, c.t0, c.t1, c.left, c.right);
        const auto cut = cutCurveRoad(network, plot, road);
        ASSERT_TRUE(cut);
        const std::size_t n = road.centerline->size();
        ASSERT_EQ(cut->size(), n + 2);
        // The inner line runs from the plot's vertex 0 end to its vertex 1 end, 6 ft inside.
        EXPECT_LT(boundaryDistance(cut->front(), plot[0]), boundaryDistance(cut->front(), plot[1]));
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(distanceFromSide0(network, (*cut)[i]), 6, 0.05) << i;
            EXPECT_GT((*cut)[i].y, onSide0(network, 0.5).y);
        }
        // Vertices 0 and 1 gave way; 2 and 3 follow in order.
        EXPECT_EQ((*cut)[n], plot[2]);
        EXPECT_EQ((*cut)[n + 1], plot[3]);
        EXPECT_LT(std::abs(signedPolygonArea(*cut)), std::abs(signedPolygonArea(plot)));
    }
}

TEST(CutCurveRoad, CutsNothingWhenTheRoadDoesNotApply) {
    const RoadNetwork network = curvedSideNetwork();
    const auto plot = plotOnSide(network);

    RoadModel notFollowing = curveRoad(network, 0.25, 0.75, 6, 0);
    notFollowing.followsBoundaryCurve = false;

    RoadModel noCentreLine = curveRoad(network, 0.25, 0.75, 6, 0);
    noCentreLine.centerline = std::vector<PlanePoint>{};

    // One end on side 0, the other on the straight side 1.
    RoadModel acrossSides = curveRoad(network, 0.25, 0.75, 6, 0);
    acrossSides.centerline = std::vector<PlanePoint>{onSide0(network, 0.5), {100, 50}};

    // One end far from every curved side.
    RoadModel oneEndLoose = curveRoad(network, 0.25, 0.75, 6, 0);
    oneEndLoose.centerline = std::vector<PlanePoint>{onSide0(network, 0.5), {50, 60}};

    // The plot edge covers t 0.25..0.75, the road 0.40..0.90: 70 % of each stretch.
    const RoadModel shifted = curveRoad(network, 0.40, 0.90, 6, 0);

    const std::vector<std::pair<const char*, RoadModel>> cases{
        {"not following a curve", notFollowing},
        {"no centre line", noCentreLine},
        {"ends on different sides", acrossSides},
        {"one end off every curve", oneEndLoose},
        {"overlap of 70 percent", shifted}};
    for (const auto& [name, road] : cases) {
        EXPECT_FALSE(cutCurveRoad(network, plot, road)) << name;
    }
    // A plot of two points.
    EXPECT_FALSE(cutCurveRoad(network, std::vector<PlanePoint>(plot.begin(), plot.begin() + 2),
                              curveRoad(network, 0.25, 0.75, 6, 0)));
    // 90 % overlap of each stretch is enough.
    EXPECT_TRUE(cutCurveRoad(network, plot, curveRoad(network, 0.30, 0.80, 6, 0)));
}

TEST(CutCurveRoad, RefusesAResultOfAlmostNoArea) {
    const RoadNetwork network = curvedSideNetwork();
    // A hairline road over one foot of the side: its inner line is the curve itself.
    const RoadModel hairline = curveRoad(network, 0.25, 0.26, 0.0, 0.0005);
    const PlanePoint middle = onSide0(network, 0.255);
    struct Case {
        const char* name;
        PlanePoint apex;  // the plot's third corner
        bool cut;
    };
    const std::vector<Case> cases{{"third corner on the curve: a sliver", middle, false},
                                  {"third corner 5 ft inside", middle + PlanePoint{0, 5}, true}};
    for (const Case& c : cases) {
        const std::vector<PlanePoint> plot{onSide0(network, 0.25), onSide0(network, 0.26), c.apex};
        const auto cut = cutCurveRoad(network, plot, hairline);
        EXPECT_EQ(cut.has_value(), c.cut) << c.name;
        if (cut) {
            EXPECT_GT(std::abs(signedPolygonArea(*cut)), 0.1) << c.name;
        }
    }
}

TEST(FitCurveRoadBand, FitsTheInnerCornerNearABoundaryCorner) {
    struct Case {
        const char* name;
        double endT;
        bool fitted;
    };
    const std::vector<Case> cases{{"ends at 0.97", 0.97, true}, {"ends at 0.96", 0.96, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoadNetwork network = curvedSideNetwork();
        // A plot standing in the corner (100, 0): its edge leaving the curved side goes down
        // side 1 to (100, 100).
        ScenePlot corner;
        corner.points = {onSide0(network, 0.5), {100, 0}, {100, 100}, {50, 100}};
        network.plots = {corner};
        const RoadModel road = curveRoad(network, 0.5, c.endT, 6, 0);
        const std::size_t n = road.centerline->size();
        const auto band = offsetBand(*road.centerline, 6, 0);
        const auto fitted = fitCurveRoadBand(network, road, band);
        ASSERT_EQ(fitted.size(), band.size());
        if (c.fitted) {
            // Moved along the plot's edge by the road's full width.
            EXPECT_NEAR(fitted[n - 1].x, 100, 1e-9);
            EXPECT_NEAR(fitted[n - 1].y, 6, 1e-9);
        } else {
            EXPECT_EQ(fitted[n - 1], band[n - 1]);
        }
        // Every other point stays.
        for (std::size_t i = 0; i < band.size(); ++i) {
            if (i != n - 1) {
                EXPECT_EQ(fitted[i], band[i]) << i;
            }
        }
    }
}

TEST(FitCurveRoadBand, WithoutAPlotTheCornerSlidesOntoTheNextBoundaryEdge) {
    struct Case {
        const char* name;
        double t0, t1, left, right;
        bool atStart;  // which end of the band lies at the corner
        PlanePoint corner;
        PlanePoint next;  // the boundary edge the corner is fitted to runs from corner to next
    };
    // The inner side is the one inside the plot: the left one drawn along the side, the right
    // one drawn against it.
    const std::vector<Case> cases{
        {"start near vertex 0, left band", 0.02, 0.5, 6, 0, true, {0, 0}, {0, 100}},
        {"far end near vertex 1, left band", 0.5, 0.98, 6, 0, false, {100, 0}, {100, 100}},
        {"start near vertex 1, right band", 0.98, 0.5, 0, 6, true, {100, 0}, {100, 100}},
        {"far end near vertex 0, right band", 0.5, 0.02, 0, 6, false, {0, 0}, {0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoadNetwork network = curvedSideNetwork();
        const RoadModel road = curveRoad(network, c.t0, c.t1, c.left, c.right);
        const int n = static_cast<int>(road.centerline->size());
        const auto band = offsetBand(*road.centerline, c.left, c.right);
        const auto fitted = fitCurveRoadBand(network, road, band);
        const bool atStart = c.atStart;
        const bool left = c.left > 0.001;
        const int cornerIndex = atStart ? (left ? 0 : 2 * n - 1) : (left ? n - 1 : n);
        const int neighbourIndex = atStart ? (left ? 1 : 2 * n - 2) : (left ? n - 2 : n + 1);
        const PlanePoint moved = fitted[static_cast<std::size_t>(cornerIndex)];
        // On the boundary edge from the corner to its next vertex ...
        EXPECT_NEAR(projectOntoSegment(moved, c.corner, c.next).distance, 0, 1e-9);
        // ... and on the line of the band's side through the old corner point.
        const PlanePoint was = band[static_cast<std::size_t>(cornerIndex)];
        const PlanePoint along = was - band[static_cast<std::size_t>(neighbourIndex)];
        const PlanePoint offset = moved - was;
        EXPECT_NEAR(along.x * offset.y - along.y * offset.x, 0, 1e-6);
        EXPECT_NE(moved, was);
    }
}

TEST(FitCurveRoadBand, LeavesBandsThatDoNotApply) {
    const RoadNetwork network = curvedSideNetwork();
    RoadModel straight = curveRoad(network, 0.5, 0.99, 6, 0);
    const auto band = offsetBand(*straight.centerline, 6, 0);
    straight.followsBoundaryCurve = false;
    EXPECT_EQ(fitCurveRoadBand(network, straight, band), band);

    RoadModel noLine = curveRoad(network, 0.5, 0.99, 6, 0);
    noLine.centerline.reset();
    EXPECT_EQ(fitCurveRoadBand(network, noLine, band), band);

    // A band shorter than twice the centre line.
    const RoadModel road = curveRoad(network, 0.5, 0.99, 6, 0);
    const std::vector<PlanePoint> shortBand(band.begin(), band.begin() + 5);
    EXPECT_EQ(fitCurveRoadBand(network, road, shortBand), shortBand);

    // Ends on different sides.
    RoadModel across = curveRoad(network, 0.5, 0.99, 6, 0);
    across.centerline = std::vector<PlanePoint>{onSide0(network, 0.99), {100, 50}};
    const auto acrossBand = offsetBand(*across.centerline, 6, 0);
    EXPECT_EQ(fitCurveRoadBand(network, across, acrossBand), acrossBand);
}

}  // namespace
}  // namespace quillmark::freeform
