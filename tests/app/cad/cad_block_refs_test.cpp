// Block references expanded with their transforms (nested, rotated, scaled, mirrored, deep),
// and the page bounds of entities and of sets of handles.

#include "cad/cad_block_refs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cad/cad_drawing_model.h"
#include "cad/cad_hit_tests.h"
#include "cad_model_support.h"

namespace quillmark::cad {
namespace {

using namespace test;

// The base point is the point of the block that lands on the reference's insertion point.
Json blockWithBase(std::int64_t h, const std::string& name, Json base) {
    Json b = blockHeader(h, name);
    b["base_pt"] = std::move(base);
    return b;
}

// The owner handle is what makes the point a member of a block; with an owner that is not in the
// list it would be drawn at top level.
Json pointRecord(std::int64_t h, std::int64_t owner, Json at) {
    Json p = owned(entity("POINT", h), owner);
    p["point"] = std::move(at);
    return p;
}

// A model whose page placement is fixed, so that page points are (x + 40, 140 - y).
CadDrawing fixedPage(Json objects, cad::CadViewEdits edits = {}) {
    // Without a given rectangle the placement would follow the entities, and the same model point
    // would land elsewhere in each test. Page y is the rectangle's 100 minus y, plus the margin of
    // 40.
    edits.referenceBounds = CadRect{0, 0, 100, 100};
    return buildCadDrawing(listOf(std::move(objects)), std::move(edits));
}

// A rectangle of no size, which is what a single point has as its bounds.
CadRect pageRectAt(CadPoint model) {
    return {model.x + 40, 140 - model.y, model.x + 40, 140 - model.y};
}

// The presence check has to come first, since the lines after it read through the optional. ASSERT
// leaves this helper but not the calling test, so a loop over cases goes on to its next one.
void expectRectNear(const std::optional<CadRect>& actual, const CadRect& expected,
                    const std::string& what) {
    ASSERT_TRUE(actual.has_value()) << what;
    EXPECT_NEAR(actual->left, expected.left, 1e-9) << what;
    EXPECT_NEAR(actual->top, expected.top, 1e-9) << what;
    EXPECT_NEAR(actual->right, expected.right, 1e-9) << what;
    EXPECT_NEAR(actual->bottom, expected.bottom, 1e-9) << what;
}

// The order of the steps is fixed by the last case: (2, 1) less the base (1, 1) is (1, 0), scaled
// by (2, 3) it is (2, 0), a quarter turn makes it (0, 2), and the insertion point (10, 5) moves it
// to (10, 7). The base is not added back after scaling: (3, 2) about (1, 1) doubled gives (4, 2).
TEST(CadBlockRefs, OneReferencePlacesItsBlockPoint) {
    struct Case {
        const char* what;
        Json ins;
        double rotation;
        Json scale;
        Json base;
        Json blockPoint;
        CadPoint expected;
    } cases[] = {
        {"moved", pt(3, 4), 0, nullptr, pt(0, 0), pt(1, 2), {4, 6}},
        {"mirrored in x", pt(0, 0), 0, Json::array({-1, 1, 1}), pt(0, 0), pt(2, 3), {-2, 3}},
        {"mirrored in y", pt(1, 0), 0, Json::array({1, -1, 1}), pt(0, 0), pt(2, 3), {3, -3}},
        {"half turn", pt(1, 1), std::numbers::pi, nullptr, pt(0, 0), pt(2, 0), {-1, 1}},
        {"scaled about the base", pt(0, 0), 0, Json::array({2, 2, 1}), pt(1, 1), pt(3, 2), {4, 2}},
        {"turned, scaled, based",
         pt(10, 5),
         std::numbers::pi / 2,
         Json::array({2, 3, 1}),
         pt(1, 1),
         pt(2, 1),
         {10, 7}},
    };
    for (const auto& c : cases) {
        const CadDrawing model = fixedPage(Json::array({
            blockWithBase(2, "B", c.base),
            pointRecord(50, 2, c.blockPoint),
            insertRecord(60, 2, c.ins, c.rotation, c.scale),
        }));
        const Json& reference = *model.handleIndex.at("60");
        // With the identity as the outer transform the result stays in model units. The bounds
        // check below takes the same point through the page placement as well, so the two checks
        // cover both routes.
        const CadPoint placed =
            model.insertTransform(reference, CadAffine{}).map(readCadPoint(c.blockPoint));
        EXPECT_NEAR(placed.x, c.expected.x, 1e-9) << c.what;
        EXPECT_NEAR(placed.y, c.expected.y, 1e-9) << c.what;
        expectRectNear(model.entityPageBounds(reference), pageRectAt(c.expected), c.what);
    }
}

TEST(CadBlockRefs, NestedReferencesComposeTheirTransforms) {
    // A holds a point; B holds A turned a quarter and moved; the top level holds B doubled.
    const CadDrawing model = fixedPage(Json::array({
        blockHeader(2, "A"),
        blockHeader(3, "B"),
        pointRecord(50, 2, pt(1, 0)),
        owned(insertRecord(51, 2, pt(10, 0), std::numbers::pi / 2), 3),
        insertRecord(60, 3, pt(0, 0), 0, Json::array({2, 2, 1})),
    }));
    ASSERT_EQ(model.modelSpace.size(), 1u);
    // From the inside out: (1, 0) turned a quarter is (0, 1), moved it is (10, 1), doubled it is
    // (20, 2). Doubling before the move would give (10, 2).
    expectRectNear(model.entityPageBounds(*model.modelSpace[0]), pageRectAt({20, 2}), "nested");

    std::vector<int> depths;
    walkCadEntity(model, *model.modelSpace[0], model.pageTransform(), 0,
                  [&](const Json&, const CadAffine&, int depth) { depths.push_back(depth); });
    // The visitor gets the point alone, not the references on the way to it. The top reference
    // stands at depth 0, the one inside B at 1 and the point at 2.
    EXPECT_EQ(depths, (std::vector<int>{2}));
}

TEST(CadBlockRefs, SelfReferenceStopsAtTheDepthLimit) {
    // Each level adds a point one unit further right; the last level walked is the limit.
    const CadDrawing model = fixedPage(Json::array({
        blockHeader(2, "SELF"),
        pointRecord(50, 2, pt(0, 0)),
        owned(insertRecord(51, 2, pt(1, 0)), 2),
        insertRecord(60, 2, pt(0, 0)),
    }));
    const auto bounds = model.entityPageBounds(*model.handleIndex.at("60"));
    ASSERT_TRUE(bounds.has_value());
    // The point met at depth d lies at x = d - 1, as the top reference adds no shift. With a limit
    // of 3 the points would be at 0, 1 and 2, a width of 2.
    EXPECT_DOUBLE_EQ(bounds->right - bounds->left, kMaxCadDepth - 1);
    EXPECT_DOUBLE_EQ(bounds->bottom - bounds->top, 0);
}

// Blocks 2 … 2+levels-1, each holding `fanOut` references to the next; the last holds a point.
// The top-level reference (handle 9000) is to the first.
Json fanOutObjects(int levels, int fanOut) {
    Json objects = Json::array();
    for (int level = 0; level < levels; ++level) {
        // Block handles start at 2 and the members' at 100, so more than 98 levels would make them
        // collide; the members must also stay below 9000.
        objects.push_back(blockHeader(2 + level, "FAN" + std::to_string(level)));
    }
    std::int64_t next = 100;
    // The last block is left out because it has no next block to refer to. The number of points
    // reached is therefore fanOut to the power levels - 1: 4 levels of 10 give 1000.
    for (int level = 0; level + 1 < levels; ++level) {
        for (int k = 0; k < fanOut; ++k) {
            objects.push_back(owned(insertRecord(next++, 3 + level, pt(k, 0)), 2 + level));
        }
    }
    objects.push_back(pointRecord(next++, 2 + levels - 1, pt(0, 0)));
    objects.push_back(insertRecord(9000, 2, pt(0, 0)));
    return objects;
}

TEST(CadBlockRefs, ReferencesThatFanOutAtEveryLevelStopAtTheExpansionBudget) {
    struct Case {
        int levels;
        int fanOut;
        std::size_t expectedVisits;  // 0: stops at the budget
    } cases[] = {
        {4, 10, 1000},  // 10^3 points: within the budget, all of them
        {12, 10, 0},    // 10^11 points: a walk that would never end
    };
    for (const Case& c : cases) {
        const CadDrawing model = fixedPage(fanOutObjects(c.levels, c.fanOut));
        const Json& top = *model.handleIndex.at("9000");
        // Counts points, not references: in the first case the walk also passes 1110 nested
        // references, and the count is still 1000.
        std::size_t visits = 0;
        walkCadEntity(model, top, model.pageTransform(), 0,
                      [&](const Json&, const CadAffine&, int) { ++visits; });
        if (c.expectedVisits) {
            EXPECT_EQ(visits, c.expectedVisits) << c.levels;
        } else {
            // Stopping at the budget must still deliver the points reached by then, not give up
            // with nothing.
            EXPECT_GT(visits, 0u) << c.levels;
            EXPECT_LE(visits, kMaxCadBlockExpansion) << c.levels;
        }
        EXPECT_TRUE(model.entityPageBounds(top).has_value()) << c.levels;
        // A pick far from everything walks the whole reference, and must end too.
        EXPECT_FALSE(cadEntityHit(model, top, model.pageTransform(), 0, {-5000, -5000}, 1, nullptr))
            << c.levels;
        EXPECT_FALSE(cadTextHit(model, top, model.pageTransform(), 0, {-5000, -5000}, 1))
            << c.levels;
    }
}

TEST(CadBlockRefs, ReferencesThatBringNothingHaveNoBounds) {
    cad::CadViewEdits deletedRef;
    // Edits name records by the text of their handle in decimal, the same key that handleIndex
    // uses.
    deletedRef.deletedHandles = {"60"};
    cad::CadViewEdits deletedMember;
    deletedMember.deletedHandles = {"50"};
    cad::CadViewEdits hidden;
    // Visibility is keyed by layer name while records point to their layer by handle, so the cases
    // that use this edit also need the layer record 7.
    hidden.visibility = Json{{"HIDDEN", false}};
    Json onHidden = insertRecord(60, 2, pt(0, 0));
    onHidden["layer"] = ref(7);
    Json hiddenMember = pointRecord(50, 2, pt(1, 1));
    hiddenMember["layer"] = ref(7);
    struct Case {
        const char* what;
        Json objects;
        cad::CadViewEdits edits;
    } cases[] = {
        {"missing block",
         Json::array({pointRecord(50, 2, pt(1, 1)), insertRecord(60, 9, pt(0, 0))}),
         {}},
        {"deleted reference",
         Json::array(
             {blockHeader(2, "B"), pointRecord(50, 2, pt(1, 1)), insertRecord(60, 2, pt(0, 0))}),
         deletedRef},
        {"reference on a hidden layer",
         Json::array(
             {layer(7, "HIDDEN"), blockHeader(2, "B"), pointRecord(50, 2, pt(1, 1)), onHidden}),
         hidden},
        {"only deleted members",
         Json::array(
             {blockHeader(2, "B"), pointRecord(50, 2, pt(1, 1)), insertRecord(60, 2, pt(0, 0))}),
         deletedMember},
        {"only hidden members",
         Json::array({layer(7, "HIDDEN"), blockHeader(2, "B"), hiddenMember,
                      insertRecord(60, 2, pt(0, 0))}),
         hidden},
    };
    for (const auto& c : cases) {
        const CadDrawing model = fixedPage(c.objects, c.edits);
        // Deleted and hidden records stay in the handle index, so at() finds the reference in
        // every case. The answer is no rectangle at all, not an empty one at the insertion point,
        // which would stretch the bounds of a larger set.
        EXPECT_FALSE(model.entityPageBounds(*model.handleIndex.at("60")).has_value()) << c.what;
    }
}

TEST(CadBlockRefs, CircleInsideATurnedReferenceIsBoundedByItsTurnedSquare) {
    for (const double scale : {1.0, 3.0}) {
        Json circle = owned(entity("CIRCLE", 50), 2);
        circle["center"] = pt(0, 0);
        circle["radius"] = 2;
        const CadDrawing model = fixedPage(Json::array({
            blockHeader(2, "C"),
            circle,
            insertRecord(60, 2, pt(5, 5), std::numbers::pi / 4, Json::array({scale, scale, 1})),
        }));
        const auto bounds = model.entityPageBounds(*model.handleIndex.at("60"));
        ASSERT_TRUE(bounds.has_value());
        // The circle's square has a side of 4, and turned by 45 degrees it spans its diagonal, 4√2
        // or about 5.66, though the circle itself stays 4 wide. Scale 3 gives about 16.97.
        EXPECT_NEAR(bounds->right - bounds->left, 4 * std::sqrt(2.0) * scale, 1e-9);
        EXPECT_NEAR(bounds->bottom - bounds->top, 4 * std::sqrt(2.0) * scale, 1e-9);
    }
}

TEST(CadBlockRefs, EntityBoundsFromEveryKindOfGeometry) {
    Json invisible = line(10, pt(1, 2), pt(3, 4));
    // The mark does not take the line out of its own bounds: the case for handle 10 still expects
    // the full rectangle.
    invisible["invisible"] = 1;
    Json shortPoint = entity("LWPOLYLINE", 11);
    shortPoint["points"] = Json::array({pt(3, 3), Json::array({5}), pt(10, 10)});
    Json vertexRecord = owned(entity("VERTEX_2D", 13), 12);
    vertexRecord["point"] = pt(5, 6);
    Json polyline = entity("POLYLINE_2D", 12);
    // The vertex record comes after the polyline in the list, so it has to be found by handle, not
    // by position. No record has handle 99.
    polyline["vertex"] = Json::array({ref(13, 3), ref(99, 3)});
    Json solid = entity("SOLID", 14);
    solid["corner1"] = pt(-1, -2);
    solid["corner2"] = pt(1, -2);
    solid["corner3"] = pt(1, 2);
    solid["corner4"] = pt(-1, 2);
    const CadDrawing model =
        fixedPage(Json::array({invisible, shortPoint, polyline, vertexRecord, solid}));
    struct Case {
        const char* handle;
        CadRect model;  // left, bottom, right, top in model units
    } cases[] = {
        {"10", {1, 2, 3, 4}},
        {"11", {0, 0, 10, 10}},  // the one-entry point counts as (0, 0)
        {"12", {0, 0, 5, 6}},    // a missing vertex counts as (0, 0)
        {"14", {-1, -2, 1, 2}},
    };
    for (const auto& c : cases) {
        // The y axis turns over, so the larger model y, kept in bottom, becomes the page's top.
        // For handle 10, (1, 2, 3, 4) gives left 41, top 136, right 43 and bottom 138.
        const CadRect page{c.model.left + 40, 140 - c.model.bottom, c.model.right + 40,
                           140 - c.model.top};
        expectRectNear(model.entityPageBounds(*model.handleIndex.at(c.handle)), page, c.handle);
    }
}

TEST(CadBlockRefs, BoundsOfHandlesUnitesTopLevelRecordsOnly) {
    const CadDrawing model = fixedPage(Json::array({
        blockHeader(2, "B"),
        pointRecord(50, 2, pt(30, 30)),
        line(10, pt(0, 0), pt(1, 1)),
        line(11, pt(5, -5), pt(6, 2)),
        insertRecord(60, 2, pt(0, 0)),
    }));
    // Together the lines span x from 0 to 6 and y from -5 to 2, which puts the top at 140 - 2 and
    // the bottom at 140 + 5.
    expectRectNear(model.boundsOfHandles({"10", "11"}), CadRect{40, 138, 46, 145}, "two lines");
    // The unknown handle 99 is passed over and does not spoil the result. The block's point counts
    // here because the reference brings it in, while its own handle 50 gives nothing below.
    expectRectNear(model.boundsOfHandles({"60", "99"}), pageRectAt({30, 30}), "reference");
    EXPECT_FALSE(model.boundsOfHandles({}).has_value());
    EXPECT_FALSE(model.boundsOfHandles({"50", "99"}).has_value());  // block member, unknown
}

}  // namespace
}  // namespace quillmark::cad
