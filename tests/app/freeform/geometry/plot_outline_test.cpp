/*
 * Tests how a plot's outline picks up curves, either from a bowed side of the main boundary or
 * from its own internal curves, and how subPlotOutline stores the result per plot. Most cases use
 * a 100-foot square whose bottom side bows outwards. Plot corners are placed on that bow at known
 * stations, so sample counts and end points can be predicted. The remaining cases cover curve
 * sampling, the distance to a curved edge and the matching tolerance.
 */
#include "freeform/geometry/plot_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "shell/common/area_format.h"

namespace quillmark::freeform {
namespace {

// Counter-clockwise with y up, so outwards from side 0 is towards negative y and the bow's apex is
// (50, -8).
const std::vector<PlanePoint> kMain{{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// The main square with side 0 bowed outwards by a parabola of height 8.
BoundaryGeometry curvedMain() {
    BoundaryGeometry g;
    g.drawnPoints = kMain;
    g.exactPoints = kMain;
    EdgeCurve curve;
    curve.type = CurveType::parabolic;
    curve.sagitta = -8;
    g.curves[0] = curve;
    return g;
}

BoundaryGeometry straightMain() {
    BoundaryGeometry g;
    g.drawnPoints = kMain;
    g.exactPoints = kMain;
    return g;
}

// Point at station t on the bow, from corner 0 (t = 0) to corner 1 (t = 1); t = 0.25 gives (25,
// -6). It needs a geometry with a curve on side 0, because the result is dereferenced directly.
PlanePoint onSide0(const BoundaryGeometry& g, double t) {
    return g.edgeCurve(0, kMain[0], kMain[1], true)->pointAt(t);
}

TEST(CurveAlongEdge, FollowsTheCurvedMainSideBetweenTheStations) {
    const auto g = curvedMain();
    const std::vector<PlanePoint> plot{onSide0(g, 0.25), onSide0(g, 0.75), {75, 50}, {25, 50}};
    const auto along = curveAlongEdge(g, plot, 0);
    ASSERT_TRUE(along);
    EXPECT_EQ(along->edgeIndex, 0);
    EXPECT_NEAR(along->startT, 0.25, 1e-12);
    EXPECT_NEAR(along->endT, 0.75, 1e-12);
    ASSERT_EQ(along->points.size(), 49u);  // ceil(0.5 * 96) = 48 segments
    EXPECT_NEAR(boundaryDistance(along->points.front(), plot[0]), 0, 1e-9);
    EXPECT_NEAR(boundaryDistance(along->points.back(), plot[1]), 0, 1e-9);
    // The other edges are not on a curve.
    EXPECT_FALSE(curveAlongEdge(g, plot, 1));
    EXPECT_FALSE(curveAlongEdge(g, plot, 0, true));
    // The plot has four edges, 0 to 3, so index 4 is out of range and gives no curve.
    EXPECT_FALSE(curveAlongEdge(g, plot, 4));
    EXPECT_FALSE(curveAlongEdge(straightMain(), plot, 0));
    BoundaryGeometry unsolved = curvedMain();
    unsolved.exactPoints.clear();
    // Matching needs the solved boundary: drawn points and a curve are not enough.
    EXPECT_FALSE(curveAlongEdge(unsolved, plot, 0));
}

TEST(CurveAlongEdge, AShortEdgeAcrossTheCurveStaysStraight) {
    const auto g = curvedMain();
    // Two points on the normal through the apex, just outside the bow: both nearest the apex.
    const PlanePoint a = onSide0(g, 0.5) + PlanePoint{0, -0.05};
    // The ends lie 0.05 and 0.25 feet from the bow, both under the roughly 0.35 that
    // curveMatchTolerance gives for this square. They share station 0.5, however, so there is no
    // stretch of curve between them to follow.
    const std::vector<PlanePoint> plot{a, a + PlanePoint{0, -0.2}, {60, 50}};
    EXPECT_NEAR(distanceToPolygonEdge(g, plot[1], 0, kMain).t, 0.5, 1e-12);
    EXPECT_FALSE(curveAlongEdge(g, plot, 0));
}

TEST(PlotOutline, Table) {
    const auto g = curvedMain();
    const std::vector<PlanePoint> onCurve{onSide0(g, 0.25), onSide0(g, 0.75), {75, 50}, {25, 50}};
    // At least 20 feet from each side, so no edge can match the boundary curve.
    const std::vector<PlanePoint> inner{{20, 20}, {80, 20}, {80, 80}, {20, 80}};
    const std::vector<int> none;
    // Lists plot edges by index that must stay straight even where they match a curve.
    const std::vector<int> firstStraight{0};
    EXPECT_TRUE(plotOutline(g, {}, {}, none).empty());
    EXPECT_EQ(plotOutline(g, inner, {}, none), inner);
    EXPECT_EQ(plotOutline(straightMain(), onCurve, {}, none), onCurve);
    EXPECT_EQ(plotOutline(g, onCurve, {}, firstStraight), onCurve);
    // 49 samples along side 0 (the first of them the plot's first vertex), then C and D; the
    // closing repeat of the first point is dropped.
    const auto outline = plotOutline(g, onCurve, {}, none);
    ASSERT_EQ(outline.size(), 51u);
    // The samples fill indexes 0 to 48, and the last one stands for the plot's second vertex, so C
    // follows at 49.
    EXPECT_EQ(outline[49], onCurve[2]);
    EXPECT_EQ(outline[50], onCurve[3]);
    // The curve bows outwards: the outline holds more than the straight plot.
    EXPECT_GT(std::abs(signedPolygonArea(outline)), std::abs(signedPolygonArea(onCurve)));
}

TEST(PlotOutline, InternalCurvesComeFirst) {
    const auto g = curvedMain();
    const std::vector<PlanePoint> inner{{20, 20}, {30, 20}, {30, 80}, {20, 80}};
    const std::vector<int> none;
    std::map<int, InternalCurve> curves;
    curves[0] = {"s", 2, CurveType::parabolic};
    const auto outline = plotOutline(g, inner, curves, none);
    // Edge 0 becomes 19 points including both its ends; with the two remaining vertices that makes
    // 21.
    ASSERT_EQ(outline.size(), 18u + 3u);  // 18 segments on a 10-foot edge
    std::map<int, InternalCurve> flat;
    flat[0] = {"s", 0, CurveType::arc};
    // A sagitta of 0 leaves the edge straight and adds no samples.
    EXPECT_EQ(plotOutline(g, inner, flat, none), inner);
}

TEST(SampleInternalCurve, ParabolaCountsArcEndsAndLength) {
    EXPECT_FALSE(sampleInternalCurve({0, 0}, {10, 0}, {"", 0, CurveType::parabolic}));
    // A sagitta this small counts as flat too, not just an exact 0.
    EXPECT_FALSE(sampleInternalCurve({0, 0}, {10, 0}, {"", 5e-8, CurveType::arc}));
    const auto shortParabola = sampleInternalCurve({0, 0}, {10, 0}, {"", 1, CurveType::parabolic});
    ASSERT_TRUE(shortParabola);
    EXPECT_EQ(shortParabola->points.size(), 19u);
    EXPECT_DOUBLE_EQ(shortParabola->chord, 10);
    // Positive sagitta bulges towards (-dy, dx): +y for an edge along +x.
    EXPECT_NEAR(shortParabola->points[9].y, 1, 1e-12);
    EXPECT_GT(shortParabola->length, 10);
    const auto longParabola = sampleInternalCurve({0, 0}, {400, 0}, {"", 1, CurveType::parabolic});
    ASSERT_TRUE(longParabola);
    // 72 segments against 18 on the 10-foot chord: the count grows with the chord length.
    EXPECT_EQ(longParabola->points.size(), 73u);
    const auto arc = sampleInternalCurve({0, 0}, {10, 0}, {"", -2, CurveType::arc});
    ASSERT_TRUE(arc);
    // Compared exactly, without a tolerance: the arc must start and end on the given points so
    // that it joins its neighbouring edges without a gap.
    EXPECT_EQ(arc->points.front(), (PlanePoint{0, 0}));
    EXPECT_EQ(arc->points.back(), (PlanePoint{10, 0}));
    EXPECT_GE(arc->points.size(), 5u);
    EXPECT_LT(arc->points[arc->points.size() / 2].y, 0);
    EXPECT_GT(arc->length, 10);
    const auto zeroChord = sampleInternalCurve({3, 3}, {3, 3}, {"", 1, CurveType::parabolic});
    ASSERT_TRUE(zeroChord);
    // A chord of zero length is reported as 1, so dividing by it stays finite.
    EXPECT_DOUBLE_EQ(zeroChord->chord, 1);
}

TEST(DistanceToPolygonEdge, FollowsTheCurveAndRejectsBadIndexes) {
    const auto g = curvedMain();
    const auto outside = distanceToPolygonEdge(g, {50, 0}, 7, kMain);
    // An infinite distance loses to a real edge in a search for the nearest one, so a bad index
    // needs no separate error value.
    EXPECT_TRUE(std::isinf(outside.distance));
    EXPECT_EQ(outside.foot, (PlanePoint{0, 0}));
    const PlanePoint apex = onSide0(g, 0.5);
    const auto onIt = distanceToPolygonEdge(g, apex, 0, kMain);
    EXPECT_NEAR(onIt.distance, 0, 1e-9);
    EXPECT_NEAR(onIt.t, 0.5, 1e-12);
    // The straight chord's midpoint lies 8 feet from the bowed side (less a little: the samples
    // cut the bow short).
    EXPECT_NEAR(distanceToPolygonEdge(g, {50, 0}, 0, kMain).distance, 8, 1e-3);
    EXPECT_NEAR(distanceToPolygonEdge(g, {100, 50}, 1, kMain).distance, 0, 1e-12);
}

TEST(CurveMatchTolerance, ClampedShareOfTheBoundarySize) {
    EXPECT_DOUBLE_EQ(curveMatchTolerance(std::vector<PlanePoint>{{5, 5}, {5, 5}}), 0.35);
    // The diagonal is about 141.42, giving 0.3536, just above the lower limit of 0.35. The
    // 5000-foot diagonal below would give 12.5 and is cut to 2.
    EXPECT_DOUBLE_EQ(curveMatchTolerance(kMain), 0.0025 * std::sqrt(20000.0));
    EXPECT_DOUBLE_EQ(curveMatchTolerance(std::vector<PlanePoint>{{0, 0}, {3000, 4000}}), 2);
}

TEST(SubPlotOutline, RoadsKeepPointsAndTheCacheKeepsOutlines) {
    auto cache = std::make_shared<GeometryCache>();
    cache->geometry = curvedMain();
    SubPlot road;
    road.isRoad = true;
    road.points = {onSide0(cache->geometry, 0.25), onSide0(cache->geometry, 0.75), {75, 50}};
    // Same points as the road, so isRoad alone decides whether the first edge follows the bow.
    SubPlot plot = road;
    plot.isRoad = false;
    SubPlot twoPoints;
    twoPoints.points = {{1, 1}, {2, 2}};
    cache->subPlots = {road, plot, twoPoints};
    EXPECT_EQ(subPlotOutline(*cache, 0), road.points);
    const auto& outline = subPlotOutline(*cache, 1);
    // 49 samples replace the first edge's two vertices, and the third vertex follows.
    EXPECT_EQ(outline.size(), 49u + 1u);
    // The same address shows that the second call returned the stored outline instead of building
    // another.
    EXPECT_EQ(&subPlotOutline(*cache, 1), &outline);
    EXPECT_EQ(subPlotOutline(*cache, 2), twoPoints.points);
    EXPECT_TRUE(subPlotOutline(*cache, 3).empty());
    EXPECT_TRUE(subPlotOutline(*cache, -1).empty());
    // Indexes 0, 1 and 2 are stored, including the road and the two-point plot; the lookups at 3
    // and -1 leave no entry behind.
    EXPECT_EQ(cache->outlineByIndex.size(), 3u);
}

}  // namespace
}  // namespace quillmark::freeform
