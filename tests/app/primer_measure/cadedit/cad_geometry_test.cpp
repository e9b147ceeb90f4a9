// Where a CAD drawing lies on the canvas, moving and scaling its entities by handle, and the
// records that carry the CAD edit maps through undo and redo, putting moved entities back.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cad_test_support.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/document/measure_history.h"

namespace quillmark::testing {
namespace {

using cad::CadEditError;

// Checks the CAD transform calls and the undo snapshots against a newly stored drawing in each
// test. A test changes entities through transform() or writes the drawing's maps directly, then
// reads the result from the entity's own record and from the geometryTransforms entry under its
// handle. The two must agree, since snapshots carry the transforms too. pushMeasureUndo has to run
// before an edit, because undo returns to the state it recorded.
class CadGeometry : public CadStateFixture {
  protected:
    void SetUp() override {
        CadStateFixture::SetUp();
        openDrawing();
    }
    // A scale about a base off the origin also shifts: the recorded offset is base × (1 − factor),
    // so factor 2 with the default base gives tx = ty = −1.
    void transform(const std::vector<std::string>& handles, double factor,
                   primer::MeasurePoint base = {1, 1}) {
        primer::transformMeasureCadEntities(*state, handles, base, factor);
    }
};

TEST_F(CadGeometry, CanvasAndDrawingPointsConvertBothWays) {
    // Reference rectangle left 0, bottom 50; then one with a negative corner.
    struct Row {
        Json bounds;
        primer::MeasurePoint drawing;
        primer::MeasurePoint canvas;
    };
    // With bounds [x, y, width, height], canvas x is drawing x − x + 40 and canvas y is 40 + (y +
    // height) − drawing y, so the vertical axis flips. For the last row that is 3.5 + 20 + 40 =
    // 63.5 and 40 + 15 + 7.25 = 62.25.
    const Row rows[] = {
        {Json::array({0, 0, 100, 50}), {0, 0}, {40, 90}},
        {Json::array({0, 0, 100, 50}), {100, 50}, {140, 40}},
        {Json::array({-20, 5, 10, 10}), {-20, 15}, {40, 40}},
        {Json::array({-20, 5, 10, 10}), {3.5, -7.25}, {63.5, 62.25}},
    };
    for (const Row& row : rows) {
        cad("referenceBounds") = row.bounds;
        EXPECT_EQ(primer::measureCadToCanvasPoint(*state, row.drawing), row.canvas);
        EXPECT_EQ(primer::measureCadToPagePoint(*state, row.canvas), row.drawing);
    }
}

TEST_F(CadGeometry, WithoutCadShownPointsAreFeetNorthUp) {
    editor->cadDrawing.reset();
    editor->document.feetPerPixel = 0.5;
    // One pixel is 0.5 feet, so x 10 becomes 5, and y 20 becomes -10 because canvas y grows
    // downwards.
    EXPECT_EQ(primer::canvasToShownPoint(*state, {10, 20}), (primer::MeasurePoint{5, -10}));
    EXPECT_EQ(primer::shownToCanvasPoint(*state, {5, -10}), (primer::MeasurePoint{10, 20}));
    // A drawing without a scale still reads its base point back.
    editor->document.feetPerPixel = 0;
    EXPECT_EQ(primer::shownToCanvasPoint(*state, primer::canvasToShownPoint(*state, {7, 9})),
              (primer::MeasurePoint{7, 9}));
}

// Every transformable kind: one field before and after scaling by 2 about (1, 1), where a point
// p goes to 2p − 1 and a length doubles.
TEST_F(CadGeometry, EachTransformableKindMovesItsGeometry) {
    struct Row {
        const char* handle;
        const char* field;
        Json expected;
    };
    const Row rows[] = {
        {"AA", "corner2", Json::array({1.0, -1.0})},
        {"A1", "start", Json::array({19.0, 39.0, 5})},
        {"A9", "points", Json::array({Json::array({1.0, 1.0}), Json::array({3.0, 3.0})})},
        {"A6", "points", Json::array({Json::array({-1.0, -1.0}), Json::array({19.0, -1.0})})},
        {"A2", "radius", 10.0},
        {"AB", "center", Json::array({3.0, 3.0})},
        {"A3", "alignment_pt", Json::array({5.0, 7.0})},
        {"AC", "rect_width", 20.0},
        {"AD", "point", Json::array({17.0, 17.0})},
        {"A4", "ins_pt", Json::array({9.0, 9.0, 0})},
        {"A5", "ins_pt", Json::array({11.0, 11.0})},
    };
    // Ties the table to the kinds the code accepts: a newly added kind fails here until it has a
    // row.
    ASSERT_EQ(std::size(rows), cad::transformableCadKinds().size());
    for (const Row& row : rows) {
        // Each row needs a fresh drawing, otherwise A4's row would already have carried its
        // attribute A5 along before A5 gets its own row.
        openDrawing();
        transform({row.handle}, 2);
        EXPECT_EQ(record(row.handle).at(row.field), row.expected) << row.handle;
        EXPECT_EQ(cad("geometryTransforms").at(row.handle),
                  (Json{{"s", 2.0}, {"tx", -1.0}, {"ty", -1.0}}))
            << row.handle;
    }
}

TEST_F(CadGeometry, OwnedRecordsFollowTheirOwner) {
    // A size override must grow with the attribute, or it would hold the text at its old size: 4
    // becomes 8 and 1.5 becomes 3, while the record's own height goes from 1 to 2.
    cad("textProperties") = {{"A5", {{"height", 4}, {"text_height", 1.5}}}};
    transform({"A4"}, 2, {0, 0});
    // The reference without a scale gets [k, k, 1]; its attribute moves and grows with it.
    EXPECT_EQ(record("A4").at("scale"), Json::array({2.0, 2.0, 1.0}));
    EXPECT_EQ(record("A5").at("ins_pt"), Json::array({12.0, 12.0}));
    EXPECT_EQ(record("A5").at("height"), 2.0);
    EXPECT_EQ(cad("textProperties")["A5"], (Json{{"height", 8.0}, {"text_height", 3.0}}));
    EXPECT_FALSE(cad("geometryTransforms").contains("A5")) << "covered by its reference";

    transform({"A6"}, 3, {0, 0});
    EXPECT_EQ(record("A8").at("point"), Json::array({30.0, 0.0, 0}));
    EXPECT_FALSE(cad("geometryTransforms").contains("A8"));
}

TEST_F(CadGeometry, ShortCoordinateListsAndOffsetsAsGiven) {
    // A list with one number is no point: it stays as it is and does not make the transform fail.
    // Factor 1 with an offset is a pure move, so start goes from (10, 20, 5) to (13, 18, 5) with z
    // untouched.
    record("A1")["end"] = Json::array({7});
    primer::transformMeasureCadEntities(*state, {"A1"}, {0, 0}, 1, primer::MeasurePoint{3, -2});
    EXPECT_EQ(record("A1").at("start"), Json::array({13.0, 18.0, 5}));
    EXPECT_EQ(record("A1").at("end"), Json::array({7}));
    EXPECT_EQ(cad("geometryTransforms").at("A1"), (Json{{"s", 1.0}, {"tx", 3.0}, {"ty", -2.0}}));
}

TEST_F(CadGeometry, RefusalsChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        std::vector<std::string> handles;
        double factor;
        primer::MeasurePoint base;
        const char* message;
    };
    // The first two rows pair the movable A1 with a dimension and with an unknown handle: one bad
    // handle refuses the whole list, so A1 must stay put too. The factor must be above 0, and NaN
    // is refused in factor and base.
    const Row rows[] = {
        {{"A1", "AE"}, 2, {0, 0}, cad::kCadTransformRefused},
        {{"A1", "FFFF"}, 2, {0, 0}, cad::kCadTransformRefused},
        {{"A1"}, 0, {0, 0}, cad::kCadTransformBadInput},
        {{"A1"}, -2, {0, 0}, cad::kCadTransformBadInput},
        {{"A1"}, nan, {0, 0}, cad::kCadTransformBadInput},
        {{"A1"}, 2, {nan, 0}, cad::kCadTransformBadInput},
    };
    for (const Row& row : rows) {
        const Json before = *editor->cadDrawing;
        const int revision = state->cadRevision;
        try {
            transform(row.handles, row.factor, row.base);
            ADD_FAILURE() << "accepted";
        } catch (const CadEditError& e) {
            EXPECT_STREQ(e.what(), row.message);
        }
        EXPECT_EQ(*editor->cadDrawing, before);
        EXPECT_EQ(state->cadRevision, revision);
    }
}

TEST_F(CadGeometry, ScalingBackReturnsToTheDecodedGeometry) {
    const Json decoded = record("A1");
    // The second transform is folded into the first entry: about x 3, factor 2 records tx -3, and
    // factor 0.5 then gives 0.5 × -3 + 3 × 0.5 = 0 with s back at 1. The entry stays, as the
    // identity within rounding.
    transform({"A1", "A4"}, 2, {3, 4});
    transform({"A1", "A4"}, 0.5, {3, 4});
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(record("A1")["start"][i].get<double>(), decoded["start"][i].get<double>(),
                    1e-12);
    }
    const Json& t = cad("geometryTransforms")["A1"];
    EXPECT_NEAR(t["s"].get<double>(), 1, 1e-12);
    EXPECT_NEAR(t["tx"].get<double>(), 0, 1e-12);
    EXPECT_NEAR(t["ty"].get<double>(), 0, 1e-12);
}

TEST_F(CadGeometry, UndoAndRedoBringBackTheEditsAndTheGeometry) {
    const Json decoded = *editor->cadDrawing;
    primer::pushMeasureUndo(*state, "নির্বাচনের Scale");
    transform({"A1", "A6"}, 2);
    cad("entityColors")["A1"] = "#00ff00";
    cad("deletedHandles").push_back("A2");
    const Json edited = *editor->cadDrawing;

    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(*editor->cadDrawing, decoded);
    ASSERT_TRUE(primer::redoMeasure(*state));
    EXPECT_EQ(*editor->cadDrawing, edited);

    // The drawing's snapping points follow the restored geometry, sorted by x.
    ASSERT_TRUE(primer::undoMeasure(*state));
    auto model = primer::measureCadModel(*state);
    ASSERT_TRUE(model);
    const std::vector<cad::CadPointRecord> points = model->snapPointsInOrder();
    ASSERT_FALSE(points.empty());
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                               [](const auto& l, const auto& r) { return l.x < r.x; }));
    // The line start lies at canvas (50, 70) with the fixture's bounds. Finding exactly that point
    // shows the model was built from the restored record, not from the scaled one, whose start is
    // (19, 39).
    const auto lineStart = primer::measureCadToCanvasPoint(*state, {10, 20});
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const auto& p) {
        return cad::cadHandleKey(model->recordOf(p)->at("handle")) == "A1" &&
               p.x == lineStart.first && p.y == lineStart.second;
    }));
}

TEST_F(CadGeometry, RecordWithoutCadPutsEveryMovedEntityBack) {
    const Json decoded = *editor->cadDrawing;
    editor->cadDrawing.reset();
    // Recorded while no drawing is open, so the record holds no CAD edits. Undoing to it leaves
    // the later drawing open but drops its edits, both the transforms and the deletion.
    primer::pushMeasureUndo(*state, "আগে");
    openDrawing();
    transform({"A1", "A3", "A6"}, 4);
    cad("deletedHandles") = Json::array({"A9"});
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(*editor->cadDrawing, decoded);
}

TEST_F(CadGeometry, UnreadableTransformsInARecordChangeNothing) {
    Json snapshot = Json::parse(primer::buildMeasureSnapshot(*state));
    snapshot["name"] = "অন্য";
    // A scale of 0 makes the snapshot unreadable. The new name beside it must not get through
    // either, so a restore that throws may not leave some of its fields applied.
    snapshot["cadGeometryTransforms"] = {{"A1", {{"s", 0}}}};
    const std::string name = editor->document.name;
    EXPECT_ANY_THROW(primer::applyMeasureSnapshot(*state, snapshot.dump()));
    EXPECT_EQ(editor->document.name, name);
    EXPECT_EQ(record("A1").at("start"), Json::array({10, 20, 5}));
}

TEST_F(CadGeometry, LayoutWithoutVisibleShowsTheLayer) {
    primer::MeasureMapLayer layer;
    // Hidden before the restore, so a true afterwards comes from the default for the missing key
    // and not from the layer's old value.
    layer.visible = false;
    editor->mapLayers = {layer};
    Json snapshot = Json::parse(primer::buildMeasureSnapshot(*state));
    snapshot["nativeMapLayout"][0].erase("visible");
    primer::applyMeasureSnapshot(*state, snapshot.dump());
    EXPECT_TRUE(editor->mapLayers[0].visible);
}

TEST_F(CadGeometry, RestoredSurveyPointsKeepOnlyPointRecords) {
    editor->document.projectMap["surveyPoints"] = Json::array({{{"id", "1"}}});
    Json snapshot = Json::parse(primer::buildMeasureSnapshot(*state));
    // The entries 7 and "x" are not objects and are dropped. The others keep their order and
    // replace the old list, so id 1 is gone.
    snapshot["surveyPoints"] = Json::array({{{"id", "2"}}, 7, "x", {{"id", "3"}}});
    primer::applyMeasureSnapshot(*state, snapshot.dump());
    EXPECT_EQ(editor->document.projectMap["surveyPoints"],
              Json::array({{{"id", "2"}}, {{"id", "3"}}}));
}

}  // namespace
}  // namespace quillmark::testing
