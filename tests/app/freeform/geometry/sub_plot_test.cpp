/*
 * Checks how a stored plot record becomes the geometry form used for drawing and division. JSON
 * text is parsed, read as a plot record and passed to buildSubPlot, and the tests compare fields
 * of the result. References by point id turn into indexes into the outline, entries that match
 * nothing drop out, and absent fields take defaults that differ between pieces and roads.
 */
#include "freeform/geometry/sub_plot.h"

#include <gtest/gtest.h>

namespace quillmark::freeform {
namespace {

// The text is spliced in right after the points array, so it must be empty or begin with a comma.
// The corners have indexes A 0, B 1, C 2, and 3 for the one without an id.
SubPlot piece(const std::string& extra) {
    const std::string text = R"({"id": "p1", "points": [
        {"x": 0, "y": 0, "id": "A"}, {"x": 10, "y": 0, "id": "B", "manualPoint": true},
        {"x": 10, "y": 10, "id": "C"}, {"x": 0, "y": 10}])" +
                             extra + "}";
    return buildSubPlot(plotRecordFromJson(Json::parse(text)));
}

TEST(BuildSubPlot, PieceDefaultsAndTakenValues) {
    const auto plot = piece("");
    EXPECT_FALSE(plot.isRoad);
    EXPECT_EQ(plot.id, "p1");
    EXPECT_EQ(plot.label, "");
    EXPECT_EQ(plot.points.size(), 4u);
    EXPECT_EQ(plot.points[2], (PlanePoint{10, 10}));
    // The unnamed corner keeps an empty slot, so an id's position here equals its position in
    // points.
    EXPECT_EQ(plot.pointIds,
              (std::vector<std::optional<std::string>>{"A", "B", "C", std::nullopt}));
    EXPECT_EQ(plot.manualPointIndexes, std::vector<int>{1});
    EXPECT_EQ(plot.location, "inside");
    EXPECT_EQ(plot.color, "#ffffff");
    EXPECT_DOUBLE_EQ(plot.fillOpacity, 0.55);
    EXPECT_DOUBLE_EQ(plot.labelFontScale, 1);
    EXPECT_FALSE(plot.areaLocked);
    EXPECT_FALSE(plot.targetArea);
    EXPECT_DOUBLE_EQ(plot.roadDeductionSqFt, 0);
    EXPECT_FALSE(plot.preRoadPoints);
    EXPECT_TRUE(plot.roadCutouts.empty());

    const auto set = piece(R"(, "label": "ক", "color": "#123456", "fillOpacity": 0.2,
        "areaLocked": true, "targetArea": 500, "labelFontScale": 1.5, "ownerIndex": 2,
        "straightCurveEdges": ["C", "Z", "A"], "roadCutouts": [[{"x": 1, "y": 2}]],
        "preRoadPoints": [{"x": 3, "y": 4}], "roadDeductionSqFt": 12.5, "noRoad": true)");
    EXPECT_EQ(set.label, "ক");
    EXPECT_EQ(set.color, "#123456");
    EXPECT_DOUBLE_EQ(set.fillOpacity, 0.2);
    EXPECT_TRUE(set.areaLocked);
    EXPECT_EQ(set.targetArea, 500);
    EXPECT_DOUBLE_EQ(set.labelFontScale, 1.5);
    EXPECT_EQ(set.ownerIndex, 2);
    // C sits at index 2 and A at 0, while Z matches no corner and disappears. The stored order
    // survives; the result is not sorted.
    EXPECT_EQ(set.straightCurveEdgeIndexes, (std::vector<int>{2, 0}));
    ASSERT_EQ(set.roadCutouts.size(), 1u);
    EXPECT_EQ(set.roadCutouts[0], (std::vector<PlanePoint>{{1, 2}}));
    EXPECT_EQ(set.preRoadPoints, (std::vector<PlanePoint>{{3, 4}}));
    EXPECT_DOUBLE_EQ(set.roadDeductionSqFt, 12.5);
    EXPECT_TRUE(set.noRoad);
}

TEST(BuildSubPlot, InternalCurvesKeyedByOutlineEdge) {
    // items goes into the JSON as written. expected maps an edge index to its curve, edge i
    // running from corner i to the next and the last edge closing back to corner 0.
    struct Case {
        const char* items;
        std::map<int, InternalCurve> expected;
    };
    const Case cases[] = {
        // Along the outline: edge of the start point, height as stored; "arc" only when so named.
        {R"([{"startId": "A", "endId": "B", "height": 3, "type": "arc", "sharedId": "s1"}])",
         {{0, {"s1", 3, CurveType::arc}}}},
        // Stored against the outline: the edge of the end point, height negated.
        {R"([{"startId": "B", "endId": "A", "height": 3, "type": "Arc"}])",
         {{0, {"B_A", -3, CurveType::parabolic}}}},
        // A to C on a three-point outline A, B, C: edge 2 (C -> A), negated.
        {R"([{"startId": "A", "endId": "C", "height": 2}])",
         {{2, {"A_C", -2, CurveType::parabolic}}}},
        // Unknown ids, a missing end, and no height.
        {R"([{"startId": "A", "endId": "Z", "height": 1}, {"startId": "A"},
             {"startId": "B", "endId": "C"}])",
         {{1, {"B_C", 0, CurveType::parabolic}}}},
        // A later item for the same edge replaces the earlier one.
        {R"([{"startId": "A", "endId": "B", "height": 1}, {"startId": "B", "endId": "A", "height": 5}])",
         {{0, {"B_A", -5, CurveType::parabolic}}}},
    };
    for (const auto& c : cases) {
        const std::string text =
            R"({"points": [{"x": 0, "y": 0, "id": "A"}, {"x": 1, "y": 0, "id": "B"},
                {"x": 1, "y": 1, "id": "C"}], "internalCurves": )" +
            std::string(c.items) + "}";
        // Comparing the whole map also catches a surplus curve, such as one made from an item with
        // an unknown id.
        EXPECT_EQ(buildSubPlot(plotRecordFromJson(Json::parse(text))).internalCurves, c.expected)
            << c.items;
    }
    // Roads never carry internal curves.
    const auto road = buildSubPlot(plotRecordFromJson(Json::parse(
        R"({"isRoad": true, "points": [{"x": 0, "y": 0, "id": "A"}, {"x": 1, "y": 0, "id": "B"}],
            "internalCurves": [{"startId": "A", "endId": "B", "height": 1}]})")));
    // The same item on a piece would give edge 0 a curve of height 1.
    EXPECT_TRUE(road.internalCurves.empty());
}

TEST(BuildSubPlot, ManualDiagonalsAsOrderedOutlinePairs) {
    const auto plot = piece(R"(, "manualDiagonalSegments": [
        [2, 2], [0, 7], [2, 0], [3, 1.9], ["1", 3], [1],
        {"aId": "B", "bId": "A"}, {"aId": "A", "bId": "Q"}, {"aId": "C"}, 5, [-1, 2]])");
    // Four corners allow indexes 0 to 3. [2, 0] is reordered to {0, 2}, 1.9 is cut to 1 to give
    // {1, 3}, and B to A becomes {0, 1}, kept although it is an outline edge. Equal ends, 7, -1,
    // unknown or missing ids and the bare 5 add nothing. Pairs stay in stored order.
    EXPECT_EQ(plot.manualDiagonalPairs, (std::vector<std::pair<int, int>>{{0, 2}, {1, 3}, {0, 1}}));
    EXPECT_TRUE(piece(R"(, "manualDiagonalSegments": {"a": 1})").manualDiagonalPairs.empty());
}

TEST(BuildSubPlot, RoadHalfWidthsAndDefaults) {
    struct Case {
        const char* extra;
        double left, right;
    };
    // Half of the width fills a side that has no offset of its own: width 12 with leftOffset 4
    // gives 4 and 6. With neither width nor offsets both sides are 0.
    const Case cases[] = {
        {R"("width": 12)", 6, 6},
        {R"("width": 12, "leftOffset": 4)", 4, 6},
        {R"("width": 12, "leftOffset": 4, "rightOffset": 1)", 4, 1},
        {R"("roadType": "x")", 0, 0},
    };
    for (const auto& c : cases) {
        // The prefix already ends in a comma, so these extras start without one, unlike those
        // given to piece.
        const auto road = buildSubPlot(
            plotRecordFromJson(Json::parse(std::string(R"({"isRoad": true, )") + c.extra + "}")));
        EXPECT_TRUE(road.isRoad);
        EXPECT_DOUBLE_EQ(road.leftHalfWidth, c.left) << c.extra;
        EXPECT_DOUBLE_EQ(road.rightHalfWidth, c.right) << c.extra;
    }
    const auto road = buildSubPlot(plotRecordFromJson(Json::parse(
        R"({"isRoad": true, "roadLocation": "outside", "labelFontScale": 3, "areaLocked": true,
            "centerline": [{"x": 1, "y": 2}, {"x": 3, "y": 4, "junction": true}],
            "outerBoundarySegment": {"a": 1}, "entryEdgeIdx": 2, "width": 8,
            "labelColor": "#000000"})")));
    EXPECT_EQ(road.location, "outside");
    EXPECT_EQ(road.color, "#e2e8f0");
    EXPECT_DOUBLE_EQ(road.fillOpacity, 1);
    // A road ignores the stored scale 3, the lock and the label colour, which a piece would take
    // over or could carry.
    EXPECT_DOUBLE_EQ(road.labelFontScale, 1);
    EXPECT_FALSE(road.areaLocked);
    EXPECT_FALSE(road.labelColor);
    EXPECT_EQ(road.centerline, (std::vector<PlanePoint>{{1, 2}, {3, 4}}));
    EXPECT_FALSE(road.outerBoundarySegment);  // only a stored true counts
    EXPECT_EQ(road.entryEdgeIdx, 2);
    EXPECT_EQ(road.width, 8);
    const auto outer = buildSubPlot(
        plotRecordFromJson(Json::parse(R"({"isRoad": true, "outerBoundarySegment": true})")));
    EXPECT_TRUE(outer.outerBoundarySegment);
    EXPECT_EQ(outer.location, "inside");
}

}  // namespace
}  // namespace quillmark::freeform
