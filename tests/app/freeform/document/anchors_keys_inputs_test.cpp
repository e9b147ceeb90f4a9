// Anchored end points resolved against the drawing (each kind, missing ids, t outside 0..1, a
// curved main side, the export scene's use of it), the gap-warning key, and the measurement
// inputs of a closed outline.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "freeform/document/annotation_records.h"
#include "freeform/document/mouza_records.h"
#include "freeform/document/project_document.h"
#include "freeform/export/export_scene.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/sub_plot.h"
#include "freeform/measure/outline_inputs.h"
#include "freeform/partition/anchored_endpoints.h"
#include "freeform/partition/gap_warnings.h"

namespace quillmark::freeform {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Builds a 10 by 10 square with corner ids p0 to p3. The solved variant copies each corner, id
// included, into exactPoints, so p2 lies at (10, 10) as drawn and at (11, 10) as solved. The two
// lists share ids and order, and the shift lets a result show which of them was used.
ProjectDocument square(bool solved) {
    ProjectDocument document;
    const double corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) {
        BoundaryPoint p;
        p.x = corners[i][0];
        p.y = corners[i][1];
        p.id = "p" + std::to_string(i);
        document.points.push_back(p);
        // The solved corners sit one foot to the right of the drawn ones.
        if (solved) {
            BoundaryPoint exact = p;
            exact.x += 1;
            document.exactPoints.push_back(exact);
        }
    }
    return document;
}

// The index of an id in pointIds is also the index of its point. The fourth id has no partner in
// points, so a lookup has to check the index it finds against points before reading there.
SubPlot subPlot() {
    SubPlot plot;
    plot.id = "S1";
    plot.points = {{20, 0}, {30, 0}, {30, 10}};
    plot.pointIds = {"s0", "s1", "s2", "s-extra"};  // one id more than points
    return plot;
}

// The stored point (-5, -7) lies on neither the square nor the sub-plot, so getting it back can
// only mean that the anchor did not resolve.
AnchoredEndpoint endpoint(Json ref) {
    return AnchoredEndpoint::fromJson(Json{{"x", -5}, {"y", -7}, {"ref", std::move(ref)}});
}

// Owns everything that geometry refers to. The boundary and the plots are held by address, so a
// copied or moved fixture would still point into the one it came from; build each one in place.
struct Fixture {
    ProjectDocument document;
    BoundaryGeometry boundary;
    std::vector<SubPlot> plots{subPlot()};
    AnchorGeometry geometry;

    // The document has to be filled first, because the body derives the boundary from it.
    explicit Fixture(bool solved) : document(square(solved)) {
        boundary = boundaryGeometryOf(document, 1, false);
        geometry.boundary = &boundary;
        geometry.subPlots = &plots;
        // The ids come from the drawn points in the solved case too; the solved copies carry the
        // same ids in the same order, so an index means the same corner in both.
        for (const auto& p : document.points) geometry.mainVertexIds.push_back(p.id);
    }
    PlanePoint resolve(const Json& ref) const {
        return resolveStoredEndpoint(endpoint(ref), geometry);
    }
};

struct AnchorCase {
    const char* name;
    bool solved;
    Json ref;
    PlanePoint expected;
};

// Runs each kind of anchor through the same fixture, with its failure cases beside it. A side is
// interpolated from startId to endId: halfway along the solved side p1 to p2, from (11, 0) to (11,
// 10), gives (11, 5). On a main side t = -2 acts as 0 and t = 3 as 1, while on a sub-plot side t =
// 1.5 gives x = 20 + 1.5 * 10 = 35. Whatever is missing, the answer is the stored point and not an
// error.
TEST(AnchoredEndpoints, EachKindResolvesOrFallsBackToTheStoredPoint) {
    const PlanePoint stored{-5, -7};
    const std::vector<AnchorCase> cases = {
        {"drawn vertex", false, {{"kind", "mainVertex"}, {"vertexId", "p2"}}, {10, 10}},
        {"solved vertex", true, {{"kind", "mainVertex"}, {"vertexId", "p2"}}, {11, 10}},
        {"gone vertex", false, {{"kind", "mainVertex"}, {"vertexId", "p9"}}, stored},
        // A vertex anchor that also names a plot still never resolves through the plot.
        {"gone vertex with plot",
         false,
         {{"kind", "mainVertex"}, {"vertexId", "p9"}, {"plotId", "S1"}, {"pointId", "s0"}},
         stored},
        {"edge quarter",
         false,
         {{"kind", "mainEdge"}, {"startId", "p0"}, {"endId", "p1"}, {"t", 0.25}},
         {2.5, 0}},
        {"edge without t",
         false,
         {{"kind", "mainEdge"}, {"startId", "p0"}, {"endId", "p1"}},
         {0, 0}},
        {"edge t below 0",
         false,
         {{"kind", "mainEdge"}, {"startId", "p0"}, {"endId", "p1"}, {"t", -2}},
         {0, 0}},
        {"edge t above 1",
         false,
         {{"kind", "mainEdge"}, {"startId", "p0"}, {"endId", "p1"}, {"t", 3}},
         {10, 0}},
        {"solved edge",
         true,
         {{"kind", "mainEdge"}, {"startId", "p1"}, {"endId", "p2"}, {"t", 0.5}},
         {11, 5}},
        {"edge gone end",
         false,
         {{"kind", "mainEdge"}, {"startId", "p0"}, {"endId", "px"}},
         stored},
        {"sub vertex",
         false,
         {{"kind", "subVertex"}, {"plotId", "S1"}, {"pointId", "s1"}},
         {30, 0}},
        {"sub vertex id past the points",
         false,
         {{"kind", "subVertex"}, {"plotId", "S1"}, {"pointId", "s-extra"}},
         stored},
        {"sub vertex gone plot",
         false,
         {{"kind", "subVertex"}, {"plotId", "S9"}, {"pointId", "s1"}},
         stored},
        {"sub edge",
         false,
         {{"kind", "subEdge"}, {"plotId", "S1"}, {"startId", "s1"}, {"endId", "s2"}, {"t", 0.5}},
         {30, 5}},
        // The sub-plot side is a straight line: t is not clamped there.
        {"sub edge beyond its end",
         false,
         {{"kind", "subEdge"}, {"plotId", "S1"}, {"startId", "s0"}, {"endId", "s1"}, {"t", 1.5}},
         {35, 0}},
        {"sub edge gone point",
         false,
         {{"kind", "subEdge"}, {"plotId", "S1"}, {"startId", "s0"}, {"endId", "zz"}, {"t", 0.5}},
         stored},
        {"unknown kind", false, {{"kind", "corner"}, {"vertexId", "p1"}}, stored},
        {"missing required id",
         false,
         {{"kind", "subEdge"}, {"plotId", "S1"}, {"startId", "s0"}},
         stored},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, since the solved flag decides how the document and its
        // boundary are built.
        const Fixture f(c.solved);
        const PlanePoint got = f.resolve(c.ref);
        EXPECT_NEAR(got.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-9) << c.name;
    }
}

TEST(AnchoredEndpoints, AnAnchorOnACurvedMainSideLandsOnTheCurveNotTheChord) {
    Fixture f(false);
    // Side 0 bulges 3 ft along its normal (0, 1).
    f.document.curves.emplace_back(
        "0", CurveSpec::fromJson(Json{{"type", "arc"}, {"t", 0.5}, {"sagitta", 3}}));
    // The fixture computed its boundary before the curve was added, so it has to be computed
    // again. Assigning to the same member keeps the address held by geometry valid.
    f.boundary = boundaryGeometryOf(f.document, 1, false);
    const Json ref = {{"kind", "mainEdge"}, {"startId", "p0"}, {"endId", "p1"}, {"t", 0.5}};
    const PlanePoint middle = f.resolve(ref);
    EXPECT_NEAR(middle.x, 5, 1e-6);
    // The chord has y = 0 here, so even with the wider tolerance of 0.01 a point on the chord
    // fails.
    EXPECT_NEAR(middle.y, 3, 0.01);
    // The ends of the curve are the corners.
    const Json start = {{"kind", "mainEdge"}, {"startId", "p0"}, {"endId", "p1"}, {"t", 0}};
    EXPECT_NEAR(f.resolve(start).x, 0, 1e-9);
    EXPECT_NEAR(f.resolve(start).y, 0, 1e-9);
}

// Takes an endpoint from JSON to an AnchoredPoint and back. Incomplete anchors are dropped on
// reading, and on writing a reference carries just the fields that its kind uses.
TEST(AnchoredEndpoints, ReadingAndWritingTheReference) {
    const AnchoredPoint read = AnchoredPoint::of(
        endpoint({{"kind", "subEdge"}, {"plotId", "S1"}, {"startId", "a"}, {"endId", "b"}}));
    ASSERT_TRUE(read.anchor.has_value());
    EXPECT_EQ(read.anchor->kind, DimensionRefKind::subEdge);
    // The reference had no t, so reading fills in 0, and that 0 is then written out explicitly.
    EXPECT_EQ(read.anchor->t, 0);
    EXPECT_EQ(read.point, (PlanePoint{-5, -7}));

    // The id is not taken from the point that was read; the caller passes it in, and without the
    // argument the JSON has no id field, as in the vertex case below.
    const AnchoredEndpoint written = read.toEndpoint("E1");
    EXPECT_EQ(
        written.toJson(),
        Json::parse(
            R"({"x":-5,"y":-7,"id":"E1","ref":{"kind":"subEdge","startId":"a","endId":"b","t":0,"plotId":"S1"}})"));
    // A vertex has no position along a side, so the t of 0.4 given here is gone after the round
    // trip.
    const AnchoredPoint vertex =
        AnchoredPoint::of(endpoint({{"kind", "mainVertex"}, {"vertexId", "p1"}, {"t", 0.4}}));
    EXPECT_EQ(vertex.toEndpoint().toJson(),
              Json::parse(R"({"x":-5,"y":-7,"ref":{"kind":"mainVertex","vertexId":"p1"}})"));
    // A side needs both of its ends. With endId absent there is no anchor at all, instead of one
    // that is half filled.
    EXPECT_FALSE(AnchoredPoint::of(endpoint({{"kind", "mainEdge"}, {"startId", "a"}})).anchor);
    EXPECT_FALSE(AnchoredPoint{}.toEndpoint().ref.has_value());
}

// Asks the whole scene and not the bare resolver, so it also covers how the scene gathers corners,
// sub-plots and ids from a document.
TEST(AnchoredEndpoints, TheExportSceneResolvesEveryKind) {
    ProjectDocument document = square(false);
    document.subPlots.push_back(
        plotRecordFromJson(Json{{"id", "S1"},
                                {"points", Json::array({{{"x", 20}, {"y", 0}, {"id", "s0"}},
                                                        {{"x", 30}, {"y", 0}, {"id", "s1"}},
                                                        {{"x", 30}, {"y", 10}, {"id", "s2"}}})}}));
    // The document is moved into the scene, so it must be complete by now and must not be read
    // afterwards.
    const ExportScene scene(std::move(document), WorkspaceSettings{}, 1, std::nullopt);
    const PlanePoint sub = scene.resolveAnchoredPoint(
        endpoint({{"kind", "subVertex"}, {"plotId", "S1"}, {"pointId", "s2"}}));
    EXPECT_EQ(sub, (PlanePoint{30, 10}));
    // This is the closing side, from the last corner (0, 10) back to the first (0, 0). Its middle
    // is (0, 5), which needs the corner index to wrap around.
    const PlanePoint edge = scene.resolveAnchoredPoint(
        endpoint({{"kind", "mainEdge"}, {"startId", "p3"}, {"endId", "p0"}, {"t", 0.5}}));
    EXPECT_EQ(edge, (PlanePoint{0, 5}));
    EXPECT_EQ(scene.resolveAnchoredPoint(endpoint({{"kind", "mainVertex"}, {"vertexId", "p1"}})),
              (PlanePoint{10, 0}));
    EXPECT_EQ(scene.resolveAnchoredPoint(
                  endpoint({{"kind", "subVertex"}, {"plotId", "gone"}, {"pointId", "s2"}})),
              (PlanePoint{-5, -7}));
}

TEST(GapWarningKey, TenthsRoundHalfUp) {
    struct Case {
        int plot;
        int vertex;
        PlanePoint point;
        const char* key;
    };
    const std::vector<Case> cases = {
        {0, 1, {1.25, 2.34}, "0:1:13:23"},
        {2, 5, {-1.25, -0.05}, "2:5:-12:0"},  // halves go up, also below zero
        {3, 0, {0.04, -0.04}, "3:0:0:0"},     // never "-0"
        {1, 2, {-0.0, 0.15}, "1:2:0:2"},
        {4, 7, {-3.26, 1234.56}, "4:7:-33:12346"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gapWarningKey(c.plot, c.vertex, c.point), c.key) << c.key;
    }
}

// Keeps the order in which the inputs are iterated, so comparing the result checks order as well
// as names. Sides come before diagonals, which sorting by name would reverse.
std::vector<std::string> keysOf(const OutlineInputs& inputs) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : inputs) keys.push_back(key);
    return keys;
}

// There is no diag_0_3, because corners 0 and 3 are neighbours across the closing side, side_3. An
// outline of n corners has n * (n - 3) / 2 diagonals, here 2.
TEST(OutlineInputs, ASquareGivesItsSidesAndBothDiagonals) {
    const std::vector<PlanePoint> points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const OutlineInputs inputs = measurementInputsFromOutline(points);
    EXPECT_EQ(keysOf(inputs), (std::vector<std::string>{"side_0", "side_1", "side_2", "side_3",
                                                        "diag_0_2", "diag_1_3"}));
    for (const char* side : {"side_0", "side_1", "side_2", "side_3"})
        EXPECT_DOUBLE_EQ(inputs.at(side), 10);
    EXPECT_DOUBLE_EQ(inputs.at("diag_0_2"), std::sqrt(200.0));
    EXPECT_DOUBLE_EQ(inputs.at("diag_1_3"), std::sqrt(200.0));
}

TEST(OutlineInputs, APentagonGivesFiveSidesAndFiveDiagonals) {
    std::vector<PlanePoint> points;
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * kPi * i / 5;
        // The corners lie on a circle of radius 10, which gives the expected lengths in closed
        // form.
        points.push_back({10 * std::cos(a), 10 * std::sin(a)});
    }
    const OutlineInputs inputs = measurementInputsFromOutline(points);
    EXPECT_EQ(keysOf(inputs), (std::vector<std::string>{"side_0", "side_1", "side_2", "side_3",
                                                        "side_4", "diag_0_2", "diag_0_3",
                                                        "diag_1_3", "diag_1_4", "diag_2_4"}));
    // A chord over the angle a has length 2 * 10 * sin(a / 2). Neighbouring corners are 72 degrees
    // apart, giving 20 * sin(36°), about 11.76; a diagonal spans 144 degrees, giving 20 *
    // sin(72°), about 19.02.
    const double side = 20 * std::sin(kPi / 5);
    const double diagonal = 20 * std::sin(2 * kPi / 5);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(inputs.at("side_" + std::to_string(i)), side, 1e-9);
    for (const char* key : {"diag_0_2", "diag_0_3", "diag_1_3", "diag_1_4", "diag_2_4"})
        EXPECT_NEAR(inputs.at(key), diagonal, 1e-9) << key;
    // The traced plots' own measurements are the same lengths.
    const MouzaMeasurements traced = MouzaMeasurements::fromOutline(points);
    // Sides and diagonals are kept apart there, so their counts are added, 5 + 5, to match the ten
    // entries of the one keyed list.
    EXPECT_EQ(traced.sides.size() + traced.diagonals.size(), inputs.size());
}

TEST(OutlineInputs, TooFewPoints) {
    EXPECT_TRUE(measurementInputsFromOutline({}).empty());
    EXPECT_TRUE(measurementInputsFromOutline({{1, 1}}).empty());
    // Two points still count as a closed outline: side_0 goes out and side_1 comes back, both of
    // length 5 from the 3-4-5 triangle, and there are no diagonals.
    const OutlineInputs two = measurementInputsFromOutline({{0, 0}, {3, 4}});
    EXPECT_EQ(keysOf(two), (std::vector<std::string>{"side_0", "side_1"}));
    EXPECT_DOUBLE_EQ(two.at("side_1"), 5);
}

}  // namespace
}  // namespace quillmark::freeform
