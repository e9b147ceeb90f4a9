// The road painting geometry as tables: band ends and the band's middle, point keys, open ends
// and junctions of networks, centre lines that follow a curved boundary side, curved centre
// lines, end cap edges, fill colours, label scale and the land inside roads take.

#include "freeform/road_engine/road_geometry.h"

#include <cmath>

#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "geometry/plane_polygon.h"
#include "road_test_support.h"

namespace quillmark::freeform::roadtest {
namespace {

// Checks the road geometry functions as plain values, with expected numbers that can be worked out
// by hand from short centre lines. Where an outline matters, the road comes from bandRoad, whose
// points run along the left side and back along the right, so an outline index tells which side or
// end is meant. The curve tests share curvedNetwork and onSide, which supply a boundary with two
// arc sides and points on them. The last test alone needs a workspace. expectPoint compares x and
// y apart, to 1e-9 unless a caller allows for sampled curves.
void expectPoint(PlanePoint actual, PlanePoint expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}

// For n centre line points the left side takes outline points 0 to n - 1 and the right side,
// walked backwards, n to 2n - 1. Here n is 3, so points 2 and 3 close the far end, 5 and 0 the
// start. The end cap tests below rely on this order.
TEST(RoadBand, OutlineFromACentrelineAndTwoOffsets) {
    // Heading +x, the left normal (-dy, dx) points to +y.
    const RoadModel road = bandRoad({{0, 0}, {10, 0}, {20, 0}}, 6, 2);
    ASSERT_EQ(road.points.size(), 6u);
    expectPoint(road.points[0], {0, 6});    // left side at the start
    expectPoint(road.points[2], {20, 6});   // left side at the end
    expectPoint(road.points[3], {20, -2});  // right side at the end
    expectPoint(road.points[5], {0, -2});   // right side at the start
}

// The expected point lies at fraction f from a to b, moved along the left normal by (left - right)
// / 2. wideRight heads +y, so its left normal is (-1, 0) and (1 - 5) / 2 = -2 moves it to x = 2.
// zeroLengthSegment has no direction to take a normal from, so its point stays unshifted.
struct BandPointCase {
    const char* name;
    double left;
    double right;
    PlanePoint a;
    PlanePoint b;
    double f;
    PlanePoint expected;
};

class BandPoint : public ::testing::TestWithParam<BandPointCase> {};

// The road gets its offsets and neither centre line nor outline: the segment comes in through a
// and b.
TEST_P(BandPoint, LiesInTheMiddleOfTheBand) {
    const BandPointCase& c = GetParam();
    RoadModel road;
    road.leftOffset = c.left;
    road.rightOffset = c.right;
    expectPoint(bandPointAt(road, c.a, c.b, c.f), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandPoint,
    ::testing::Values(BandPointCase{"wideLeft", 6, 2, {0, 0}, {10, 0}, 0.5, {5, 2}},
                      BandPointCase{"wideRight", 1, 5, {0, 0}, {0, 10}, 0.25, {2, 2.5}},
                      BandPointCase{"symmetric", 4, 4, {3, 4}, {13, 4}, 1.0, {13, 4}},
                      BandPointCase{"zeroLengthSegment", 6, 2, {1, 1}, {1, 1}, 0.5, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoadEndCaps, CapsWithTheBandLayoutAndTheBandMiddleWithout) {
    const RoadModel road = bandRoad({{0, 0}, {10, 0}}, 6, 2);
    // The index counts centre line points, not outline points, so 0 and 1 are the two ends here.
    // The cap lists the left corner first at both ends.
    const auto start = endCap(road, 0);
    ASSERT_TRUE(start && start->cap);
    expectPoint(start->cap->first, {0, 6});
    expectPoint(start->cap->second, {0, -2});
    expectPoint(start->position, {0, 2});
    expectPoint(start->endPoint, {0, 0});
    expectPoint(start->neighbourPoint, {10, 0});
    const auto last = endCap(road, 1);
    ASSERT_TRUE(last && last->cap);
    expectPoint(last->cap->first, {10, 6});
    expectPoint(last->cap->second, {10, -2});
    expectPoint(last->position, {10, 2});

    // Fewer outline points than twice the centre line: no cap; the marker sits at the band's
    // middle at the end point, on the wider side at both ends.
    RoadModel cut = road;
    // Three outline points are left where a two-point centre line needs four.
    cut.points.pop_back();
    const auto bare = endCap(cut, 0);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->cap);
    expectPoint(bare->position, {0, 2});
    // The heading must still run from start to end here. Taken from the end back to its neighbour,
    // the left normal would flip and the marker would land at (10, -2).
    const auto bareLast = endCap(cut, 1);
    ASSERT_TRUE(bareLast);
    EXPECT_FALSE(bareLast->cap);
    expectPoint(bareLast->position, {10, 2});

    // Indices past the last point or below 0 name no end, and a single point has no neighbour to
    // give a direction.
    EXPECT_FALSE(endCap(road, 2));
    EXPECT_FALSE(endCap(road, -1));
    EXPECT_FALSE(endCap(bandRoad({{0, 0}}, 1, 1), 0));
}

// Index 2 exists only in the three-point rendered line, so getting an end there with neighbour (5,
// 1) proves which line was used. Index 1 afterwards exists only in the two-point centerline, which
// proves the fallback.
TEST(RoadEndCaps, FollowTheRenderedCentrelineWhenItHasTwoPoints) {
    RoadModel road = bandRoad({{0, 0}, {10, 0}}, 2, 2);
    road.renderedCenterline = std::vector<PlanePoint>{{0, 0}, {5, 1}, {10, 0}};
    const auto last = endCap(road, 2);
    ASSERT_TRUE(last);
    expectPoint(last->neighbourPoint, {5, 1});
    road.renderedCenterline = std::vector<PlanePoint>{{3, 3}};
    EXPECT_TRUE(endCap(road, 1));  // one rendered point: the centerline counts
}

struct KeyCase {
    PlanePoint p;
    const char* key;
};

class PointKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PointKeys, RoundThousandthsHalfUp) {
    EXPECT_EQ(pointKey(GetParam().p), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointKeys,
                         ::testing::Values(KeyCase{{1.5, -0.25}, "1500,-250"},
                                           KeyCase{{0.0625, -0.0625}, "63,-62"},
                                           KeyCase{{10.0004, 0}, "10000,0"},
                                           KeyCase{{10.002, 0}, "10002,0"},
                                           KeyCase{{-0.0001, 0.0001}, "0,0"}));

// Each expected RoadEnd reads as the index of the open end, the index of its neighbour and the
// length of the segment between them: (0, 0) to (3, 4) is 5 long, (3, 4) to (3, 10) is 6. A road
// index past the list and a one-point centre line give no ends.
TEST(RoadEndMarkers, OpenEndsOfSingleRoadsAndNetworks) {
    const std::vector<RoadModel> single = {bandRoad({{0, 0}, {3, 4}, {3, 10}}, 2, 2)};
    EXPECT_EQ(roadEndMarkers(single, 0), (std::vector<RoadEnd>{{0, 1, 5}, {2, 1, 6}}));
    EXPECT_TRUE(roadEndMarkers(single, 1).empty());
    EXPECT_TRUE(roadEndMarkers(std::vector<RoadModel>{bandRoad({{0, 0}}, 2, 2)}, 0).empty());

    // Two roads of one network meeting at (10, 0): neither end is open there.
    const std::vector<RoadModel> joined = {bandRoad({{0, 0}, {10, 0}}, 2, 2, "N"),
                                           bandRoad({{10, 0}, {10, 8}}, 2, 2, "N")};
    // The shared point is index 1 of the first road and index 0 of the second, so each road keeps
    // only its far end, the second with length 8.
    EXPECT_EQ(roadEndMarkers(joined, 0), (std::vector<RoadEnd>{{0, 1, 10}}));
    EXPECT_EQ(roadEndMarkers(joined, 1), (std::vector<RoadEnd>{{1, 0, 8}}));

    // Within a thousandth of a foot the ends still meet; 0.002 ft apart both are open.
    const std::vector<RoadModel> close = {bandRoad({{0, 0}, {10, 0}}, 2, 2, "N"),
                                          bandRoad({{10.0004, 0}, {10, 8}}, 2, 2, "N")};
    // 10.0004 rounds to 10000 thousandths just as 10 does, while 10.002 below becomes 10002. Both
    // outcomes agree with the pointKey table above.
    EXPECT_EQ(roadEndMarkers(close, 0).size(), 1u);
    const std::vector<RoadModel> apart = {bandRoad({{0, 0}, {10, 0}}, 2, 2, "N"),
                                          bandRoad({{10.002, 0}, {10, 8}}, 2, 2, "N")};
    EXPECT_EQ(roadEndMarkers(apart, 0).size(), 2u);
    EXPECT_EQ(roadEndMarkers(apart, 1).size(), 2u);

    // A road of another network does not close an end.
    const std::vector<RoadModel> otherGroup = {bandRoad({{0, 0}, {10, 0}}, 2, 2, "N"),
                                               bandRoad({{10, 0}, {10, 8}}, 2, 2, "M")};
    EXPECT_EQ(roadEndMarkers(otherGroup, 0).size(), 2u);
}

// Members are pairs of end index and road index, in that order: {1, 0} is the far end of road 0,
// {0, 1} and {0, 2} are the starts of roads 1 and 2. Road 3 also starts at (10, 0) but belongs to
// M, so it adds neither a member there nor a junction at (-5, 0).
TEST(RoadJunctions, OneJunctionPerEndPointInFirstSeenOrder) {
    const std::vector<RoadModel> roads = {
        bandRoad({{0, 0}, {10, 0}}, 2, 2, "N"), bandRoad({{10, 0}, {10, 8}}, 2, 2, "N"),
        bandRoad({{10, 0}, {20, 0}}, 2, 2, "N"), bandRoad({{10, 0}, {-5, 0}}, 2, 2, "M"),
        bandRoad({{30, 3}}, 2, 2, "N")};
    const auto junctions = networkJunctions(roads, "N");
    ASSERT_EQ(junctions.size(), 5u);
    EXPECT_EQ(junctions[0].key, "0,0");
    EXPECT_EQ(junctions[1].key, "10000,0");
    expectPoint(junctions[1].position, {10, 0});
    EXPECT_EQ(junctions[1].members, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(junctions[2].key, "10000,8000");
    EXPECT_EQ(junctions[3].key, "20000,0");
    // A one-point centre line: one key with two members, end index 0 twice.
    EXPECT_EQ(junctions[4].key, "30000,3000");
    EXPECT_EQ(junctions[4].members, (std::vector<std::pair<int, int>>{{0, 4}, {0, 4}}));
    EXPECT_TRUE(networkJunctions(roads, "none").empty());
}

// A solved 100 x 50 rectangle whose top and bottom sides are arcs.
RoadNetwork curvedNetwork() {
    // Curves are keyed by side index written as text: side 0 is the top, from (0, 0) to (100, 0),
    // and side 2 the bottom. They have to be in the document before boundaryGeometryOf reads it.
    ProjectDocument document = rectangleDocument({});
    CurveSpec top;
    top.type = "arc";
    top.sagitta = 6;
    CurveSpec bottom = top;
    document.curves = {{"0", top}, {"2", bottom}};
    RoadNetwork network;
    network.boundary = boundaryGeometryOf(document, 1, false);
    network.zoom = 2;
    network.magnetRadius = 10;  // 5 ft at zoom 2
    return network;
}

// For sides 0 and 2, the ones curvedNetwork gives arcs: the curve is used without testing that
// there is one. The modulo lets a side's end point wrap round to corner 0.
PlanePoint onSide(const RoadNetwork& network, int side, double t) {
    const auto& p = network.boundary.exactPoints;
    const auto curve = network.boundary.edgeCurve(side, p[static_cast<std::size_t>(side)],
                                                  p[static_cast<std::size_t>((side + 1) % 4)]);
    return curve->pointAt(t);
}

TEST(RoadCentrelines, APathAlongOneCurvedSideFollowsTheCurve) {
    const RoadNetwork network = curvedNetwork();
    ASSERT_TRUE(network.boundary.edgeCurve(0, {0, 0}, {100, 0}));
    const PlanePoint a = onSide(network, 0, 0.2);
    const PlanePoint b = onSide(network, 0, 0.7);
    // The probe sits half a foot off the arc in y, well inside the 5 ft reach of the magnet.
    const auto hitA = nearestCurvedEdge(network, a + PlanePoint{0, 0.5});
    ASSERT_TRUE(hitA);
    EXPECT_EQ(hitA->edgeIndex, 0);
    // Measured to the side sampled in 3.75 degree steps, which lies up to 0.12 ft off the arc.
    EXPECT_NEAR(hitA->distance, 0.5, 0.15);

    const std::vector<PlanePoint> path = {a, b};
    const auto line = centerlineOfPath(network, path);
    // The path covers 0.7 - 0.2 = 0.5 of the side, and at 60 segments for a whole side that makes
    // 30 segments, hence 31 points.
    ASSERT_EQ(line.size(), 31u);  // ceil(0.5 x 60) segments
    expectPoint(line.front(), a, 0.05);
    expectPoint(line.back(), b, 0.05);
    // Every point lies on the arc: the middle one bulges off the straight chord a - b.
    const PlanePoint middle = line[15];
    // Point 15 of 0 to 30 is halfway, at t = (0.2 + 0.7) / 2 = 0.45. With a 6 ft sagitta over 100
    // ft the straight chord would pass about 1.5 ft away there, so a tolerance of 0.2 still tells
    // the arc from the chord.
    const PlanePoint onCurve = onSide(network, 0, 0.45);
    expectPoint(middle, onCurve, 0.2);

    // A short stretch still gets at least 13 points.
    const std::vector<PlanePoint> shortPath = {onSide(network, 0, 0.5), onSide(network, 0, 0.52)};
    // 0.02 x 60 = 1.2 would round up to just 2 segments, so the minimum of 12 segments decides.
    EXPECT_EQ(centerlineOfPath(network, shortPath).size(), 13u);
}

// Both ends must reach the same curved side for the path to follow it. The point (50, 25) in the
// middle of the plot is far beyond the 5 ft reach. Smoothing needs more than two points to change
// anything, which is why noneOnASide keeps its 2 although smooth is set.
TEST(RoadCentrelines, OtherPathsKeepTheirPointsOrAreSmoothed) {
    const RoadNetwork network = curvedNetwork();
    const struct {
        const char* name;
        std::vector<PlanePoint> path;
        bool smooth;
        std::size_t expected;
    } cases[] = {
        {"differentCurvedSides", {onSide(network, 0, 0.5), onSide(network, 2, 0.5)}, false, 2},
        {"oneEndOffTheSides", {onSide(network, 0, 0.5), {50, 25}}, false, 2},
        {"noneOnASide", {{30, 25}, {70, 25}}, true, 2},
        {"threePointsSmoothed", {{10, 25}, {50, 20}, {90, 25}}, true, 25},
        {"threePointsKept", {{10, 25}, {50, 20}, {90, 25}}, false, 3},
    };
    for (const auto& c : cases) {
        const auto line = centerlineOfPath(network, c.path, c.smooth);
        EXPECT_EQ(line.size(), c.expected) << c.name;
        // Smoothed lines are checked by their count alone; unsmoothed ones must come back point
        // for point.
        if (!c.smooth) {
            EXPECT_EQ(line, c.path) << c.name;
        }
    }
    // With radius 0 the reach is nothing, so a probe 0.1 ft off the arc finds no side, though the
    // 5 ft reach of the original network would cover it.
    RoadNetwork far = network;
    far.magnetRadius = 0;
    EXPECT_FALSE(nearestCurvedEdge(far, onSide(network, 0, 0.5) + PlanePoint{0, 0.1}));
}

// A centre line of 10 ft segments starting along +x that turns by each angle in turn.
std::vector<PlanePoint> bends(const std::vector<double>& turns) {
    std::vector<PlanePoint> line = {{0, 0}};
    double heading = 0;
    // n turns give n + 1 segments and n + 2 points. The heading changes only after a point is
    // added, so the first segment runs along +x, and the guard keeps the last pass from reading
    // past the turns.
    for (std::size_t i = 0; i <= turns.size(); ++i) {
        line.push_back(line.back() + PlanePoint{10 * std::cos(heading), 10 * std::sin(heading)});
        if (i < turns.size()) heading += turns[i];
    }
    return line;
}

// Turns are in radians. Either smooth flag is enough by itself, even on a straight two-point line.
// Without a flag it takes at least two real bends: 0.3 (about 17 degrees) counts, 0.005 does not,
// and a single sharp turn of 0.8 (about 46 degrees) rules the road out even beside two gentle
// ones.
struct CurvedCase {
    const char* name;
    std::vector<double> turns;
    bool smooth;
    bool sourceSmooth;
    bool expected;
};

class CurvedCentreline : public ::testing::TestWithParam<CurvedCase> {};

TEST_P(CurvedCentreline, ManyGentleBendsOrMarkedSmooth) {
    const CurvedCase& c = GetParam();
    RoadModel road = bandRoad(bends(c.turns), 2, 2);
    road.smooth = c.smooth;
    road.sourceSmooth = c.sourceSmooth;
    EXPECT_EQ(hasCurvedCenterline(road), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurvedCentreline,
    ::testing::Values(CurvedCase{"straightMarkedSmooth", {}, true, false, true},
                      CurvedCase{"straightSourceSmooth", {}, false, true, true},
                      CurvedCase{"straight", {0, 0}, false, false, false},
                      CurvedCase{"oneBend", {0.3, 0}, false, false, false},
                      CurvedCase{"twoBends", {0.3, 0.3}, false, false, true},
                      CurvedCase{"twoBendsAndASharpOne", {0.3, 0.3, 0.8}, false, false, false},
                      CurvedCase{"tinyTurnsOnly", {0.005, 0.005, 0.005}, false, false, false},
                      CurvedCase{"threePointsOnly", {0.3}, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The centerline stays straight throughout; only the rendered line gains two bends of 0.2, so the
// change of answer must come from it.
TEST(CurvedCentreline, TheRenderedCentrelineDecides) {
    RoadModel road = bandRoad({{0, 0}, {30, 0}}, 2, 2);
    EXPECT_FALSE(hasCurvedCenterline(road));
    road.renderedCenterline = bends({0.2, 0.2});
    EXPECT_TRUE(hasCurvedCenterline(road));
}

// from and to are outline indices on a three-point road: 5 - 0 is the start cap, 2 - 3 the far
// cap, and 0 - 1 and 3 - 4 run along the sides. The tolerance shrinks as zoom grows but has a
// lower limit: at zoom 100 an offset of 0.1 ft is too much, while 0.02 ft still passes.
struct CapEdgeCase {
    const char* name;
    int from;
    int to;
    PlanePoint shift;
    double zoom;
    bool expected;
};

class EndCapEdges : public ::testing::TestWithParam<CapEdgeCase> {};

TEST_P(EndCapEdges, OnlyTheBandEnds) {
    const CapEdgeCase& c = GetParam();
    const RoadModel road = bandRoad({{0, 0}, {40, 0}, {80, 10}}, 4, 4);
    // Only the first end is shifted, so one point off its corner is enough to reject the edge.
    const PlanePoint a = road.points[static_cast<std::size_t>(c.from)] + c.shift;
    const PlanePoint b = road.points[static_cast<std::size_t>(c.to)];
    EXPECT_EQ(isEndCapEdge(road, a, b, c.zoom), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndCapEdges,
    ::testing::Values(CapEdgeCase{"startCap", 5, 0, {0, 0}, 1, true},
                      CapEdgeCase{"startCapReversed", 0, 5, {0, 0}, 1, true},
                      CapEdgeCase{"farCap", 2, 3, {0, 0}, 1, true},
                      CapEdgeCase{"leftSide", 0, 1, {0, 0}, 1, false},
                      CapEdgeCase{"rightSide", 3, 4, {0, 0}, 1, false},
                      CapEdgeCase{"slightlyOffAtZoomOne", 5, 0, {0.1, 0}, 1, true},
                      CapEdgeCase{"slightlyOffCloseUp", 5, 0, {0.1, 0}, 100, false},
                      CapEdgeCase{"withinTheSmallestTolerance", 5, 0, {0.02, 0}, 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Points 3 and 0 do form the start cap of this four-point outline. The answer is still no, because
// a rendered line does not stand in for the missing centerline here, unlike in
// hasCurvedCenterline.
TEST(EndCapEdges, NoneWithoutACentreline) {
    RoadModel road = bandRoad({{0, 0}, {10, 0}}, 2, 2);
    road.centerline.reset();
    road.renderedCenterline = std::vector<PlanePoint>{{0, 0}, {10, 0}};
    EXPECT_FALSE(isEndCapEdge(road, road.points[3], road.points[0], 1));
}

// White, #94a3b8 and #64748b give way to the pale grey unless the colour is marked as customized.
// A missing colour turns pale even when it is marked. What is kept comes back in lower case but
// otherwise as written: #FFF is not expanded and the rgb() form is not converted.
struct ColourCase {
    std::optional<std::string> colour;
    bool customized;
    const char* expected;
};

class RoadFillColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(RoadFillColours, LegacyDefaultsBecomeThePaleGrey) {
    EXPECT_EQ(roadFillColorText(GetParam().colour, GetParam().customized), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoadFillColours,
                         ::testing::Values(ColourCase{"#FFFFFF", false, "#e2e8f0"},
                                           ColourCase{"#ffffff", true, "#ffffff"},
                                           ColourCase{"#94A3B8", false, "#e2e8f0"},
                                           ColourCase{"#64748b", false, "#e2e8f0"},
                                           ColourCase{"#64748B", true, "#64748b"},
                                           ColourCase{std::nullopt, true, "#e2e8f0"},
                                           ColourCase{"", false, "#e2e8f0"},
                                           ColourCase{"#F59E0B", false, "#f59e0b"},
                                           ColourCase{"#FFF", true, "#fff"},
                                           ColourCase{"RGB(1, 2, 3)", false, "rgb(1, 2, 3)"}));

// Zero and NaN count as not set and give 1, rather than being pulled up to the lower limit. Other
// values are held between 0.55 and 4, so 0.1 becomes 0.55 and 9 becomes 4.
TEST(RoadLabelScale, FirstRoadsGuidedScaleWithinLimits) {
    EXPECT_EQ(roadLabelScale({}), 1);
    const struct {
        double scale;
        double expected;
    } cases[] = {{2, 2}, {0, 1}, {NAN, 1}, {0.1, 0.55}, {9, 4}};
    for (const auto& c : cases) {
        std::vector<RoadModel> roads(2);
        roads[0].guidedFontScale = c.scale;
        // The second road holds 3, a value no case expects, so a scale read from the wrong road
        // would fail.
        roads[1].guidedFontScale = 3;
        EXPECT_EQ(roadLabelScale(roads), c.expected) << c.scale;
    }
}

TEST(InsideRoadsArea, SharedAreaCountedOnceAndOutsideRoadsLeftOut) {
    // 20 x 4 and 4 x 20, crossing in a 4 x 4 square.
    std::vector<RoadModel> roads = {bandRoad({{0, 5}, {20, 5}}, 2, 2),
                                    bandRoad({{10, -5}, {10, 15}}, 2, 2)};
    EXPECT_NEAR(insideRoadsArea(roads), 80 + 80 - 16, 1e-6);
    // Its 50 x 6 band would add 300 if the location were ignored, and alone it has to give 0.
    RoadModel outside = bandRoad({{0, 40}, {50, 40}}, 3, 3);
    outside.location = RoadLocation::outside;
    roads.push_back(outside);
    EXPECT_NEAR(insideRoadsArea(roads), 144, 1e-6);
    EXPECT_EQ(insideRoadsArea(std::vector<RoadModel>{outside}), 0);
    EXPECT_EQ(insideRoadsArea({}), 0);
}

TEST(VertexCentroid, MeanOfThePoints) {
    using geometry::vertexCentroid;
    expectPoint(vertexCentroid(std::vector<PlanePoint>{{0, 0}, {4, 0}, {4, 2}, {0, 2}}), {2, 1});
    // With no points the mean would be 0 / 0; the origin is returned instead.
    expectPoint(vertexCentroid({}), {0, 0});
}

TEST(ActiveRoadItem, TheActiveItemOnlyWhenItIsARoad) {
    // middleRoad puts the road at index 1 between two plots, so 0 and 2 are real items of another
    // kind. The remaining cases lie outside the list, and all of them have to end as -1.
    RoadHarness h(rectangleDocument(middleRoad()));
    const struct {
        int active;
        int expected;
    } cases[] = {{1, 1}, {0, -1}, {2, -1}, {-1, -1}, {3, -1}, {-7, -1}};
    for (const auto& c : cases) {
        h.ws().setActiveSubPlotIdx(c.active);
        EXPECT_EQ(activeRoadItem(h.ws()), c.expected) << c.active;
    }
}

}  // namespace
}  // namespace quillmark::freeform::roadtest
