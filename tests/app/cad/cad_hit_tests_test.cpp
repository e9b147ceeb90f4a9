// Picking CAD entities: each kind's distance rule, the text box, block references (their texts,
// a scale of 0), the view edits, and the editor's picks at two zooms.

#include "cad/cad_hit_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/app/cad/cad_model_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::cad {
namespace {

using namespace test;

// The points stop at (0, 10), so the left side along x = 0 exists only if the flag closes the
// outline: 512 does, 0 does not.
Json squarePolyline(std::int64_t h, int flag) {
    Json p = entity("LWPOLYLINE", h);
    p["points"] = Json::array({pt(0, 0), pt(10, 0), pt(10, 10), pt(0, 10)});
    p["flag"] = flag;
    return p;
}

// Fixed bounds of 0 to 100 make the page mapping the same in each test, whatever the entities
// cover. They replace any bounds the caller put in the edits.
CadDrawing modelOf(Json objects, cad::CadViewEdits edits = {}) {
    edits.referenceBounds = CadRect{0, 0, 100, 100};
    return buildCadDrawing(listOf(std::move(objects)), std::move(edits));
}

// With the identity transform, drawing coordinates and tolerances can be compared directly. The
// tolerance is inclusive: (11, 0) lies exactly 1 from the line's end and still hits. At (5.5,
// -0.5) the arc's sweep is missed, but its start (5, 0) is about 0.71 away, which is enough.
TEST(CadHitTests, EachKindByItsOwnRuleUnderTheIdentity) {
    Json arc = entity("ARC", 2);
    arc["center"] = pt(0, 0);
    arc["radius"] = 5;
    arc["start_angle"] = 0.0;
    // Angles are in radians and run anticlockwise, so this quarter goes from (5, 0) to (0, 5).
    arc["end_angle"] = std::numbers::pi / 2;
    Json circle = entity("CIRCLE", 3);
    circle["center"] = pt(0, 0);
    circle["radius"] = 5;
    Json point = entity("POINT", 4);
    point["point"] = pt(2, 2);
    Json solid = entity("SOLID", 5);
    solid["corner1"] = pt(0, 0);
    solid["corner2"] = pt(10, 0);
    // The third corner lies above the first, not above the second, so the square's outline runs
    // through corners 1, 2, 4, 3.
    solid["corner3"] = pt(0, 10);
    solid["corner4"] = pt(10, 10);
    Json bulged = entity("LWPOLYLINE", 8);
    bulged["points"] = Json::array({pt(0, 0), pt(2, 0)});
    // A bulge is the tangent of a quarter of the swept angle, so 1 is a half circle. Positive
    // turns anticlockwise: from (0, 0) to (2, 0) around (1, 0) it passes (1, -1), and its chord at
    // (1, 0) is 1 away from it.
    bulged["bulges"] = Json::array({1.0});
    Json vertexA = entity("VERTEX_2D", 20);
    vertexA["point"] = pt(0, 0);
    vertexA["bulge"] = 1.0;
    Json vertexB = entity("VERTEX_2D", 21);
    vertexB["point"] = pt(2, 0);
    Json polyline2d = entity("POLYLINE_2D", 9);
    // The vertices are records of their own, found by handle, so they have to be in the model
    // along with the polyline.
    polyline2d["vertex"] = Json::array({ref(20), ref(21)});
    Json dimension = entity("DIMENSION_LINEAR", 10);
    // The pick is made exactly on this point with tolerance 5, so a miss can only come from the
    // entity's kind, not from distance.
    dimension["start"] = pt(0, 0);

    const CadDrawing drawing = modelOf(
        Json::array({line(1, pt(0, 0), pt(10, 0)), arc, circle, point, solid, squarePolyline(6, 0),
                     squarePolyline(7, 512), bulged, vertexA, vertexB, polyline2d, dimension}));
    // The return type is deduced without a reference, so this hands back a copy. It lives until
    // the end of the full expression that calls the hit test.
    const auto record = [&](const char* key) { return *drawing.handleIndex.at(key); };
    struct Case {
        const char* what;
        const char* handle;
        CadPoint at;
        double tolerance;
        bool hit;
    } cases[] = {
        {"line within its tolerance", "1", {5, 0.9}, 1, true},
        {"line past its end, within reach of the end", "1", {11, 0}, 1, true},
        {"line beyond its tolerance", "1", {5, 1.1}, 1, false},
        {"arc near its sweep", "2", {0, 5.5}, 1, true},
        {"arc's circle outside the sweep", "2", {-5, 0}, 1, false},
        {"arc's start point", "2", {5.5, -0.5}, 1, true},
        {"circle's ring", "3", {0, -5.8}, 1, true},
        {"circle's centre", "3", {0, 0}, 1, false},
        {"point within reach", "4", {2.5, 2.5}, 1, true},
        {"point out of reach", "4", {4, 4}, 1, false},
        {"solid anywhere inside, tolerance 0", "5", {7, 3}, 0, true},
        {"solid outside", "5", {12, 5}, 1, false},
        {"open square away from its missing side", "6", {0.5, 5}, 0.2, false},
        {"closed square on its closing side", "7", {0.5, 5}, 0.6, true},
        {"bulged polyline on its arc", "8", {1, -1}, 0.1, true},
        {"bulged polyline on its chord only", "8", {1, 0}, 0.1, false},
        {"2D polyline follows its vertex bulge", "9", {1, -1}, 0.1, true},
        {"kind without a test", "10", {0, 0}, 5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            cadEntityHit(drawing, record(c.handle), CadAffine{}, 0, c.at, c.tolerance, nullptr),
            c.hit)
            << c.what;
    }
}

// The box starts at the insertion point and grows by the tolerance: x = -0.1 misses at 0 and hits
// at 0.2.
TEST(CadHitTests, TextBoxAndItsProperties) {
    cad::CadViewEdits edits;
    edits.textProperties = Json{{"2", Json{{"height", 4.0}, {"rotation", std::numbers::pi / 2}}}};
    const CadDrawing drawing = modelOf(
        Json::array({textRecord(1, pt(0, 0), 2, "AB"), textRecord(2, pt(50, 50), 1, "AB")}), edits);
    const Json& ab = *drawing.handleIndex.at("1");
    struct Case {
        CadPoint at;
        double tolerance;
        bool hit;
    } cases[] = {
        {{2.9, 1.9}, 0, true},
        {{3, 0}, 0, false},
        {{-0.1, 0}, 0, false},
        {{-0.1, 0}, 0.2, true},
    };
    for (const Case& c : cases) {
        const auto found = cadTextHit(drawing, ab, CadAffine{}, 0, c.at, c.tolerance);
        EXPECT_EQ(found.has_value(), c.hit) << c.at.x << "," << c.at.y;
    }
    // Height 4, turned a quarter: the box runs up from (50, 50) along y and to negative x.
    const Json& turned = *drawing.handleIndex.at("2");
    // From (50, 50) this point is 5 along the turned baseline and 3 above it. With the record's
    // own height of 1 it would be out of the box.
    const auto found = cadTextHit(drawing, turned, CadAffine{}, 0, {47, 55}, 0);
    ASSERT_TRUE(found.has_value());
    // The record returned carries the edited height, not the 1 stored in the model, so callers get
    // the text as it is shown.
    EXPECT_EQ(found->at("height"), 4.0);
    EXPECT_FALSE(cadTextHit(drawing, turned, CadAffine{}, 0, {55, 55}, 0).has_value());
}

// Picking a text takes two steps: cadTextHit finds the text record, and cadEntityHit accepts the
// entity only when given that record. The first step ignores the invisible mark, the second
// refuses it. Passing nullptr tests geometry alone, which leaves texts out.
TEST(CadHitTests, TextsAreHitOnlyThroughTheTextRecord) {
    Json hidden = textRecord(1, pt(0, 0), 2, "AB");
    hidden["invisible"] = 1;
    const CadDrawing drawing = modelOf(
        Json::array({hidden, blockHeader(200, "B"), owned(textRecord(201, pt(0, 0), 2, "AB"), 200),
                     insertRecord(2, 200, pt(20, 0)),
                     insertRecord(3, 200, pt(40, 0), 0, Json::array({0, 1, 1}))}));
    const Json& invisible = *drawing.handleIndex.at("1");
    const auto inBox = cadTextHit(drawing, invisible, CadAffine{}, 0, {1, 1}, 0);
    ASSERT_TRUE(inBox.has_value());
    // The pointer goes into the optional, so inBox has to outlive the call.
    EXPECT_FALSE(cadEntityHit(drawing, invisible, CadAffine{}, 0, {1, 1}, 0, &*inBox));
    EXPECT_FALSE(cadEntityHit(drawing, invisible, CadAffine{}, 0, {1, 1}, 0, nullptr));

    const Json& reference = *drawing.handleIndex.at("2");
    // Reference 2 stands at (20, 0), so (21, 1) is (1, 1) in the block, inside the text there. The
    // result is the member's record, 201, not the reference's.
    const auto member = cadTextHit(drawing, reference, CadAffine{}, 0, {21, 1}, 0);
    ASSERT_TRUE(member.has_value());
    EXPECT_EQ(cadHandleKey(member->at("handle")), "201");
    EXPECT_TRUE(cadEntityHit(drawing, reference, CadAffine{}, 0, {21, 1}, 0, &*member));
    EXPECT_FALSE(cadEntityHit(drawing, reference, CadAffine{}, 0, {21, 1}, 0, nullptr));

    // Scaled by 0 in x: nothing of the block can be picked by its geometry.
    const Json& flat = *drawing.handleIndex.at("3");
    EXPECT_FALSE(cadTextHit(drawing, flat, CadAffine{}, 0, {40, 1}, 1).has_value());
    EXPECT_FALSE(cadEntityHit(drawing, flat, CadAffine{}, 0, {40, 1}, 1, nullptr));
    // Page points are (x + 40, 140 − y): the text of reference 2 picks reference 2, not the
    // later reference 3 that brings the same text record.
    EXPECT_EQ(cadEntityAt(drawing, {61, 139}, 0.5), std::optional<std::string>("2"));
    // This page point is (40, 1), the place of reference 3. Its zero scale leaves no text to find,
    // and reference 2 is too far to the left.
    EXPECT_EQ(cadEntityAt(drawing, {80, 139}, 0.5), std::nullopt);
}

TEST(CadHitTests, EditorPicksAtTwoZoomsSkippingHiddenAndDeleted) {
    // Page points are (x + 40, 140 − y).
    cad::CadViewEdits edits;
    // Visibility is keyed by layer name, while deleted entities are listed by handle in text form.
    edits.visibility = Json{{"hidden", false}};
    edits.deletedHandles = {"3"};
    Json hiddenLine = line(2, pt(0, 25), pt(60, 25));
    hiddenLine["layer"] = ref(11, 8);
    const CadDrawing drawing =
        modelOf(Json::array({layer(11, "hidden"), line(1, pt(0, 10), pt(60, 10)), hiddenLine,
                             line(3, pt(0, 40), pt(60, 40)), line(4, pt(0, 10), pt(60, 10)),
                             textRecord(5, pt(0, 60), 2, "AB")}),
                edits);
    // The hidden and deleted lines are picked exactly on their own course. The nearest line still
    // shown is 15 and 30 units away, beyond the tolerance of 10, so an empty result shows that
    // they were skipped.
    struct Case {
        const char* what;
        CadPoint page;
        double zoom;
        std::optional<std::string> entity;
    } cases[] = {
        {"6 px off at zoom 1 is within 10 px; the top-most wins", {70, 136}, 1, "4"},
        {"6 units off at zoom 2 is 12 screen pixels", {70, 136}, 2, std::nullopt},
        {"1.5 units off at zoom 2 is 3 screen pixels", {70, 131.5}, 2, "4"},
        {"a hidden layer's line", {70, 115}, 1, std::nullopt},
        {"a deleted line", {70, 100}, 1, std::nullopt},
        {"a text by its box", {41, 79}, 1, "5"},
    };
    for (const Case& c : cases) {
        // The tolerance is given in page units, so screen pixels are divided by the zoom. At (70,
        // 136) the drawing point is (30, 4), 6 from y = 10: within 10 / 1 but not within 10 / 2 =
        // 5.
        EXPECT_EQ(cadEntityAt(drawing, c.page, 10 / c.zoom), c.entity) << c.what;
    }
    // The text tool's 8 screen pixels: 6 units left of the box is within them at zoom 1, not at
    // zoom 2.
    EXPECT_EQ(cadTextAt(drawing, {34, 79}, 8 / 1.0), std::optional<std::string>("5"));
    EXPECT_EQ(cadTextAt(drawing, {34, 79}, 8 / 2.0), std::nullopt);
    EXPECT_EQ(cadTextAt(drawing, {70, 130}, 8), std::nullopt);
}

TEST(CadHitTests, SegmentDistanceAndArcRules) {
    EXPECT_DOUBLE_EQ(distanceToSegment({5, 3}, {0, 0}, {10, 0}), 3);
    // Past the end the distance goes to the end point, not to the endless line: from (10, 0) the
    // offsets 3 and 4 give 5, where the line itself is only 4 away.
    EXPECT_DOUBLE_EQ(distanceToSegment({13, 4}, {0, 0}, {10, 0}), 5);
    // A segment of no length has no direction to project on and counts as a point.
    EXPECT_DOUBLE_EQ(distanceToSegment({3, 4}, {0, 0}, {0, 0}), 5);
    // A clockwise sweep covers the angles below its start.
    EXPECT_TRUE(arcHit({0, -5}, {0, 0}, 5, 0, -std::numbers::pi / 2, 0.1));
    // This point is on the circle but a quarter turn above the start, outside the sweep, and about
    // 7.07 from both ends.
    EXPECT_FALSE(arcHit({0, 5}, {0, 0}, 5, 0, -std::numbers::pi / 2, 0.1));
}

}  // namespace
}  // namespace quillmark::cad
