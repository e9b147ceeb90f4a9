/*
 * Checks how a plot boundary with curved sides is drawn, measured and turned into area
 * corrections. The early tests fill a `BoundaryGeometry` by hand, while the later ones parse JSON
 * into a document and read points, curves and inputs from it. A curve's stored sagitta gives its
 * drawn height and the side it bulges to; a measured input can replace the height but not the
 * side. Outline, area and add-or-subtract decisions all build on that sign, so the winding of the
 * points matters throughout.
 */
#include "freeform/geometry/boundary_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "freeform/document/project_document.h"
#include "geometry/point_in_polygon.h"

namespace quillmark::freeform {
namespace {

constexpr double kPi = std::numbers::pi;

// The default `t` of 0.5 puts the apex over the middle of the chord.
EdgeCurve curve(CurveType type, double sagitta, double t = 0.5,
                std::optional<CurveMeasurementMode> mode = std::nullopt) {
    EdgeCurve c;
    c.type = type;
    c.sagitta = sagitta;
    c.t = t;
    c.measurementMode = mode;
    return c;
}

// A square of side s running counter-clockwise with y up: the left normal of every side points
// into it, so a positive sagitta bulges inwards.
std::vector<PlanePoint> square(double s) {
    return {{0, 0}, {s, 0}, {s, s}, {0, s}};
}

TEST(BoundaryGeometry, SagittaToDrawOrMeasure) {
    BoundaryGeometry g;
    // The sides alternate between chords of 100 and 10, so 16 % of the chord is 16 on sides 0 and
    // 2 but 1.6 on sides 1 and 3. Edge 7 has no drawn side at all.
    g.drawnPoints = {{0, 0}, {100, 0}, {100, 10}, {0, 10}};
    g.curves[0] = curve(CurveType::arc, -20);
    g.curves[1] = curve(CurveType::arc, 0);
    g.curves[2] = curve(CurveType::arc, std::nan(""));
    g.curves[7] = curve(CurveType::arc, 0.5);
    g.inputs = {{"curve_0", 3.5}, {"curve_1", 0}};

    struct Case {
        int edge;
        bool measured, visible;
        double zoom, expected;
    };
    // With visible bulges on, a height too small to see is replaced by the larger of 16 % of the
    // drawn chord and 12 px converted to drawing units. For edge 2 at zoom 0.5 that is max(16, 12
    // / 0.5) = 24; for edge 7 at zoom 2 it is max(0, 6) = 6.
    const Case cases[] = {
        {0, true, false, 1, -3.5},   // the measured height on the drawn side
        {0, false, false, 1, -20},   // drawing only: the stored bulge
        {1, true, true, 1, 0},       // measured 0 leaves the stored value, straight
        {1, false, false, 1, 0},     // no visible bulges: straight
        {1, false, true, 1, 12},     // 16 % of a chord of 10 is below 12 px
        {0, false, true, 1, -20},    // large enough to see
        {3, false, true, 1, 0},      // no curve on this edge
        {2, false, true, 0.5, 24},   // NaN reads 0; 12 px at half zoom
        {7, false, true, 2, 6},      // edge beyond the drawn points: chord 0
        {7, false, true, 100, 0.5},  // 0.5 is 50 px at this zoom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge " << c.edge << " measured " << c.measured
                                        << " visible " << c.visible << " zoom " << c.zoom);
        g.visibleBulges = c.visible;
        g.zoom = c.zoom;
        EXPECT_DOUBLE_EQ(g.edgeCurveSagitta(c.edge, c.measured), c.expected);
    }
    // A stored zero shows on the positive side at 16 % of a long drawn chord.
    g.visibleBulges = true;
    g.zoom = 1;
    g.curves[0] = curve(CurveType::arc, 0);
    EXPECT_DOUBLE_EQ(g.edgeCurveSagitta(0, false), 16);
}

TEST(BoundaryGeometry, ApexPosition) {
    BoundaryGeometry g;
    g.curves[0] = curve(CurveType::arc, 1, 0);
    g.curves[1] = curve(CurveType::arc, 1, 0.0001);
    g.curves[2] = curve(CurveType::arc, 1, 0.3, CurveMeasurementMode::midpoint);
    g.curves[3] = curve(CurveType::arc, 1, 0.3, CurveMeasurementMode::skewed);
    g.curves[4] = curve(CurveType::arc, 1, 0.7);
    g.curves[5] = curve(CurveType::arc, 1, std::nan(""));
    // A measured apex is station over side length: edge 3 gives 3 / 12 = 0.25. Edge 2 has the same
    // numbers, but its midpoint mode wins and gives 0.5. Edge 4's station of 12 lies past its side
    // of 10, so the stored 0.7 stands, and edge 0 has a station but no side length.
    g.inputs = {{"side_2", 12},         {"curve_station_2", 3}, {"side_3", 12},
                {"curve_station_3", 3}, {"side_4", 10},         {"curve_station_4", 12},
                {"curve_station_0", 3}};
    struct Case {
        int edge;
        bool measured;
        double expected;
    };
    // A stored position of 0, a NaN and a missing curve all read as 0.5, whereas the tiny 0.0001
    // is raised to 0.001. Zero thus means "not set" rather than "at the start of the side".
    const Case cases[] = {
        {0, false, 0.5}, {1, false, 0.001}, {2, true, 0.5}, {2, false, 0.5}, {3, true, 0.25},
        {3, false, 0.3}, {4, true, 0.7},    {0, true, 0.5}, {5, false, 0.5}, {9, false, 0.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(g.apexParameter(c.edge, c.measured), c.expected)
            << "edge " << c.edge << " measured " << c.measured;
    }
}

TEST(BoundaryGeometry, OutlineSamplesOnlyCurvedSides) {
    BoundaryGeometry g;
    const auto points = square(10);
    EXPECT_EQ(g.outline(points), points);

    g.curves[1] = curve(CurveType::parabolic, 2);
    const auto ring = g.outline(points);
    ASSERT_EQ(ring.size(), 4u + 23u);  // 25 samples of side 1 share its two corners
    EXPECT_EQ(ring[0], points[0]);
    EXPECT_EQ(ring[1], points[1]);
    // Side 1 starts at ring index 1, so its sample k sits at index 1 + k and its far corner at 25.
    // Sample 12 is the middle of the side, where the full sagitta of 2 moves x from 10 to 8.
    EXPECT_NEAR(boundaryDistance(ring[1 + 24], points[2]), 0, 1e-12);
    // The ring ends at the last corner and does not repeat the first point, so code that needs a
    // closed path has to close it.
    EXPECT_EQ(ring.back(), points[3]);
    // Side 1 runs up the right edge; its normal points to -x, into the square.
    EXPECT_NEAR(ring[1 + 12].x, 8, 1e-12);

    // Degenerate inputs: nothing, a single point.
    EXPECT_TRUE(g.outline({}).empty());
    const std::vector<PlanePoint> one{{3, 4}};
    EXPECT_EQ(g.outline(one), one);
}

TEST(BoundaryGeometry, AreaWithCurvesFollowsTheBulgeSide) {
    BoundaryGeometry g;
    const auto points = square(10);
    EXPECT_DOUBLE_EQ(g.areaWithCurves(points, false), 100);

    // A parabolic segment covers two thirds of chord times height: 2/3 * 10 * 3 = 20, taken from
    // or added to the square's 100 depending on the sign.
    g.curves[0] = curve(CurveType::parabolic, 3);
    EXPECT_NEAR(g.areaWithCurves(points, false), 80, 1e-9);  // bulge into the square
    g.curves[0] = curve(CurveType::parabolic, -3);
    EXPECT_NEAR(g.areaWithCurves(points, false), 120, 1e-9);
    // A height of 5 over a chord of 10 is a half circle of radius 5, with area 25 * pi / 2 = 12.5
    // * pi.
    g.curves[0] = curve(CurveType::arc, -5);
    EXPECT_NEAR(g.areaWithCurves(points, false), 100 + 12.5 * kPi, 1e-9);

    // Measured values replace the drawn height, on the drawn side.
    g.inputs = {{"curve_0", 2}};
    // The stored -30 contributes just its sign here. Used as a height it would add 200 instead of
    // the 13.33 that the measured 2 gives.
    g.curves[0] = curve(CurveType::parabolic, -30);
    EXPECT_NEAR(g.areaWithCurves(points, true), 100 + 2.0 / 3.0 * 10 * 2, 1e-9);
    // Orientation does not matter for the magnitude.
    std::vector<PlanePoint> clockwise(points.rbegin(), points.rend());
    g.curves.clear();
    EXPECT_DOUBLE_EQ(g.areaWithCurves(clockwise, false), 100);
}

TEST(BoundaryGeometry, CurveAdjustmentsAddOutwardAndSubtractInwardBulges) {
    BoundaryGeometry g;
    g.drawnPoints = square(30);
    // The correction's area comes from the measured side and height, not from the drawn square:
    // 2/3 * 30 * 3 = 60 for side 0. Side 2 is drawn 30 long but measured as 20, so a height of 10
    // makes it a half circle.
    g.inputs = {{"side_0", 30}, {"curve_0", 3}, {"side_2", 20}, {"curve_2", 10}};
    g.curves[0] = curve(CurveType::parabolic, -1);  // drawn outwards (right of the side)
    g.curves[2] = curve(CurveType::arc, -0.5);
    g.curves[3] = curve(CurveType::arc, -0.5);  // no measurements: nothing to add

    const auto outward = g.curveAdjustments(4);
    ASSERT_EQ(outward.items.size(), 2u);
    EXPECT_EQ(outward.items[0], (AreaAdjustment{0, CurveType::parabolic, 60, CurveOperation::add}));
    EXPECT_EQ(outward.items[1].edgeIndex, 2);
    EXPECT_EQ(outward.items[1].curveType, CurveType::arc);
    EXPECT_NEAR(outward.items[1].area, 50 * kPi, 1e-9);  // a half circle of radius 10
    EXPECT_EQ(outward.items[1].operation, CurveOperation::add);
    // 900 is the area of the 30 by 30 square before its bulges are counted.
    EXPECT_NEAR(outward.apply(900), 900 + 60 + 50 * kPi, 1e-9);

    g.curves[0] = curve(CurveType::parabolic, 1);  // the same bulge drawn into the plot
    const auto inward = g.curveAdjustments(4);
    EXPECT_EQ(inward.items[0].operation, CurveOperation::subtract);
    EXPECT_DOUBLE_EQ(inward.items[0].area, 60);
    // The probe is a point on the bulge's side of the edge. Lying inside the drawn plot means that
    // the bulge cuts into it, hence subtract.
    const auto probe = g.curveOperation(0);
    ASSERT_TRUE(probe.probe);
    EXPECT_TRUE(pointInPolygon(g.drawnPoints, *probe.probe));

    // Only the first n sides are looked at.
    EXPECT_EQ(g.curveAdjustments(1).items.size(), 1u);
}

TEST(BoundaryGeometry, CurveOperationUsesSolvedPointsWhenComplete) {
    BoundaryGeometry g;
    g.drawnPoints = square(10);
    g.curves[0] = curve(CurveType::parabolic, 1);
    // Solved points mirrored (clockwise): the same sagitta now points out of the plot.
    g.exactPoints = {{0, 0}, {10, 0}, {10, -10}, {0, -10}};
    EXPECT_EQ(g.curveOperation(0).operation, CurveOperation::add);
    g.exactPoints = {{0, 0}, {10, 0}, {10, -10}};  // not one per drawn point: drawn ones probe
    EXPECT_EQ(g.curveOperation(0).operation, CurveOperation::subtract);

    // A side without a curve still reports `add`, so that value alone does not show there is a
    // bulge; a caller has to look at `probe` as well. Edge 9 below has a curve but no drawn side
    // and gives no probe either.
    const auto none = g.curveOperation(1);
    EXPECT_EQ(none.operation, CurveOperation::add);
    EXPECT_FALSE(none.probe);
    g.curves[9] = curve(CurveType::arc, 1);
    EXPECT_FALSE(g.curveOperation(9).probe);
}

TEST(AreaAdjustments, ApplyNeverGoesBelowZero) {
    AreaAdjustments a;
    a.items = {{0, CurveType::parabolic, 60, CurveOperation::subtract},
               {1, CurveType::arc, 10, CurveOperation::add}};
    // The items are summed before the floor at zero is applied: 100 - 60 + 10 = 50, while 40 - 60
    // + 10 = -10 becomes 0.
    EXPECT_DOUBLE_EQ(a.apply(100), 50);
    EXPECT_DOUBLE_EQ(a.apply(40), 0);
    EXPECT_DOUBLE_EQ(a.apply(50), 0);
    // An unknown area must stay NaN. Clamping it to 0 would pass it off as a real result.
    EXPECT_TRUE(std::isnan(a.apply(std::nan(""))));
    // The floor holds even when there are no adjustments to apply.
    EXPECT_DOUBLE_EQ(AreaAdjustments{}.apply(-5), 0);
}

ProjectDocument documentFrom(const char* text) {
    return readProjectDocument(Json::parse(text));
}

TEST(BoundaryPoints, ExactPointsOnlyWhenOnePerDrawnPoint) {
    const char* drawn =
        R"("points": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10},{"x":0,"y":10}])";
    struct Case {
        std::string exact;
        std::size_t count;
    };
    // The solved points are used all or none. A null among four entries or a fifth entry rejects
    // the whole list, since index i must mean the same corner in both the solved and the drawn
    // points.
    const Case cases[] = {
        {R"([{"x":0,"y":0},null,{"x":1,"y":1},{"x":2,"y":2}])", 0},
        {R"([{"x":0,"y":0},{"x":5,"y":0},{"x":1,"y":1},{"x":2,"y":2}])", 4},
        {R"([{"x":0,"y":0},{"x":5,"y":0},{"x":1,"y":1},{"x":2,"y":2},{"x":3,"y":3}])", 0},
        {R"([])", 0},
    };
    for (const auto& c : cases) {
        const auto doc = documentFrom(
            ("{" + std::string(drawn) + R"(, "exactPoints": )" + c.exact + "}").c_str());
        EXPECT_EQ(exactBoundaryPoints(doc).size(), c.count) << c.exact;
    }
    const auto doc = documentFrom(
        ("{" + std::string(drawn) +
         R"(, "exactPoints": [{"x":0,"y":0},{"x":5,"y":0},{"x":1,"y":1},{"x":2,"y":2}]})")
            .c_str());
    EXPECT_EQ(exactBoundaryPoints(doc)[1], (PlanePoint{5, 0}));
    EXPECT_EQ(drawnBoundaryPoints(doc), square(10));
    EXPECT_TRUE(exactBoundaryPoints(documentFrom(R"({"exactPoints": []})")).empty());
}

TEST(EdgeCurves, ReadFromTheDocumentCurvesMap) {
    // The keys "x" and "1.5" are not whole numbers, so their curves are dropped and four of the
    // six remain. Type names are matched with their case: "Parabolic" is not recognised and reads
    // as an arc. An unknown mode such as "middle" is dropped while its curve is kept.
    const auto doc = documentFrom(R"({"curves": {
        "x": {"type": "parabolic", "sagitta": 1},
        "0": {"type": "Parabolic", "t": 0.3, "sagitta": -2},
        "2": {"type": "parabolic", "t": 0.5, "sagitta": 4, "measurementMode": "skewed",
              "originalSagitta": 9},
        "3": {"type": "arc", "sagitta": 1, "measurementMode": "middle"},
        "1.5": {"type": "arc", "sagitta": 1},
        "4": {"type": "arc", "sagitta": 1, "measurementMode": "midpoint"}}})");
    const auto curves = edgeCurvesOf(doc);
    ASSERT_EQ(curves.size(), 4u);
    EXPECT_EQ(curves.at(0).type, CurveType::arc);
    EXPECT_DOUBLE_EQ(curves.at(0).t, 0.3);
    EXPECT_DOUBLE_EQ(curves.at(0).sagitta, -2);
    EXPECT_EQ(curves.at(2).type, CurveType::parabolic);
    EXPECT_EQ(curves.at(2).measurementMode, CurveMeasurementMode::skewed);
    EXPECT_EQ(curves.at(2).originalSagitta, 9);
    EXPECT_FALSE(curves.at(3).measurementMode);
    EXPECT_EQ(curves.at(4).measurementMode, CurveMeasurementMode::midpoint);

    // The text is compared as a whole, so key order counts too. Optional fields are written when
    // they are set, and the integers 4 and 9 come back as 4.0 and 9.0 because they are held as
    // doubles.
    EXPECT_EQ(
        curves.at(2).toJson().dump(),
        R"({"type":"parabolic","t":0.5,"sagitta":4.0,"measurementMode":"skewed","originalSagitta":9.0})");
    EXPECT_EQ(curves.at(0).toJson().dump(), R"({"type":"arc","t":0.3,"sagitta":-2.0})");
}

TEST(EdgeCurves, KeysReadAsIntegers) {
    // The whole key must be a number with at most one leading sign, so " 1" and "1.0" are refused.
    // "-1" is accepted, which means a parsed index can be negative. 99999999999 does not fit a
    // 32-bit int and gives no value instead of wrapping.
    const std::pair<std::string, std::optional<int>> cases[] = {
        {"0", 0},
        {"12", 12},
        {"-1", -1},
        {"+3", 3},
        {"x", std::nullopt},
        {"", std::nullopt},
        {"1.0", std::nullopt},
        {" 1", std::nullopt},
        {"99999999999", std::nullopt},
        {"+-1", std::nullopt},
        {"+", std::nullopt},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(edgeIndexOfKey(key), expected) << key;
}

TEST(BoundaryGeometryOf, CarriesTheDocumentAndTheDisplayChoice) {
    const auto doc = documentFrom(R"({
        "points": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10}],
        "curves": {"1": {"type": "arc", "sagitta": 2}},
        "inputs": {"side_0": 10.5, "angle_1": "x"}})");
    const auto g = boundaryGeometryOf(doc, 2.5, true);
    EXPECT_EQ(g.drawnPoints.size(), 3u);
    EXPECT_TRUE(g.exactPoints.empty());
    EXPECT_EQ(g.curves.size(), 1u);
    EXPECT_DOUBLE_EQ(g.inputValue("side_0"), 10.5);
    // Text where a number belongs reads as 0, just like the absent "side_9" below, so a result of
    // 0 does not tell a caller whether anything was entered.
    EXPECT_DOUBLE_EQ(g.inputValue("angle_1"), 0);
    EXPECT_DOUBLE_EQ(g.inputValue("side_9"), 0);
    EXPECT_TRUE(g.visibleBulges);
    EXPECT_DOUBLE_EQ(g.zoom, 2.5);
    const auto shape = g.edgeCurve(1, g.drawnPoints[1], g.drawnPoints[2]);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->type(), CurveType::arc);
    // Side 0 has no entry in the curves map, and the empty result stands for a straight side.
    EXPECT_FALSE(g.edgeCurve(0, g.drawnPoints[0], g.drawnPoints[1]));
}

TEST(PointInPolygon, EvenOddRule) {
    const auto sq = square(10);
    EXPECT_TRUE(pointInPolygon(sq, {5, 5}));
    EXPECT_FALSE(pointInPolygon(sq, {15, 5}));
    EXPECT_FALSE(pointInPolygon(sq, {-0.001, 5}));
    // A notched polygon: the notch is outside.
    const std::vector<PlanePoint> notched{{0, 0}, {10, 0}, {10, 10}, {6, 10},
                                          {5, 2}, {4, 10}, {0, 10}};
    // At y = 8 the notch spans x from 4.25 to 5.75. A ray to the right from (5, 8) crosses the
    // outline at 5.75 and 10, an even count and so outside; from (2, 8) it also crosses at 4.25,
    // which makes three and so inside.
    EXPECT_FALSE(pointInPolygon(notched, {5, 8}));
    EXPECT_TRUE(pointInPolygon(notched, {2, 8}));
    // Two points enclose no area, so even a point lying on the segment between them is not inside.
    EXPECT_FALSE(pointInPolygon(std::vector<PlanePoint>{{0, 0}, {10, 0}}, {5, 0}));
}

}  // namespace
}  // namespace quillmark::freeform
