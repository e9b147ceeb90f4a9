/*
 * Checks the bridge between a workspace's stored records and the plain models the partition
 * geometry works on. A scene is read from the document as two parallel views, pointers to the live
 * records and copied models, and edits travel back through applyRoadModel and syncRoads. The tests
 * follow that path: building the scene, reading plots and roads with their defaults, writing roads
 * back without losing stored data, and appending new ones. Since the scene holds pointers into the
 * document's list, anything that moves the list without the scene's knowledge makes them invalid.
 * Documents are assembled from JSON fragments around a shared square boundary.
 */
#include "freeform/partition/partition_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tests/app/freeform/roads/scene_fixtures.h"

namespace quillmark::freeform {
namespace {

using scene_test::kSquare;
using scene_test::workspaceWith;

// items is a comma-separated run of JSON objects without a trailing comma; an empty string gives
// an empty list. kSquare supplies members without braces, so it can follow the opening one
// directly.
std::string documentWithItems(const std::string& items) {
    return std::string("{") + kSquare + R"(, "subPlots": [)" + items + "]}";
}

// The only plot here whose vertices have ids. Plots A and B leave a gap from x = 50 to x = 55,
// which road r1 fills with width 5 around the centerline x = 52.5.
const char* kPlotA =
    R"({"id":"a","points":[{"x":0,"y":0,"id":"v0"},{"x":50,"y":0,"id":"v1"},
        {"x":50,"y":100,"id":"v2"},{"x":0,"y":100,"id":"v3"}]})";
const char* kPlotB =
    R"({"id":"b","points":[{"x":55,"y":0},{"x":100,"y":0},{"x":100,"y":100},{"x":55,"y":100}]})";
const char* kRoad1 =
    R"({"id":"r1","isRoad":true,"width":5,"centerline":[{"x":52.5,"y":0},{"x":52.5,"y":100}]})";
// Has neither points nor centerline, so a road without geometry still has to be listed.
const char* kRoad2 = R"({"id":"r2","isRoad":true,"roadLocation":"outside"})";

TEST(PartitionScene, SortsTheListIntoLiveRecordsOfEachKind) {
    struct Case {
        const char* name;
        std::string items;
        std::vector<std::string> plotIds;
        std::vector<std::string> roadIds;
    };
    // The mixed case alternates plots and roads, which shows that each kind keeps its document
    // order after the split.
    const std::vector<Case> cases{
        {"mixed",
         std::string(kPlotA) + "," + kRoad1 + "," + kPlotB + "," + kRoad2,
         {"a", "b"},
         {"r1", "r2"}},
        {"roads only", std::string(kRoad1) + "," + kRoad2, {}, {"r1", "r2"}},
        {"no roads", std::string(kPlotA) + "," + kPlotB, {"a", "b"}, {}},
        {"empty", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = workspaceWith(documentWithItems(c.items));
        PartitionScene scene = partitionSceneOf(*ws);
        EXPECT_EQ(scene.workspace, ws.get());
        // Records and models are parallel lists: the same index means the same item in both. The
        // sizes are asserted first because the loops below index all four lists.
        ASSERT_EQ(scene.subPlotRecords.size(), c.plotIds.size());
        ASSERT_EQ(scene.network.plots.size(), c.plotIds.size());
        ASSERT_EQ(scene.roadRecords.size(), c.roadIds.size());
        ASSERT_EQ(scene.network.roads.size(), c.roadIds.size());
        for (std::size_t i = 0; i < c.plotIds.size(); ++i) {
            EXPECT_EQ(scene.subPlotRecords[i]->id, c.plotIds[i]);
            EXPECT_EQ(scene.network.plots[i].id, c.plotIds[i]);
        }
        for (std::size_t i = 0; i < c.roadIds.size(); ++i) {
            EXPECT_EQ(scene.roadRecords[i]->id, c.roadIds[i]);
            EXPECT_EQ(scene.network.roads[i].id, c.roadIds[i]);
        }
    }
}

TEST(PartitionScene, RecordsAreTheDocumentsOwnAndModelsAreCopies) {
    // The road comes first, so the plot is item 1 of the document but item 0 of the scene's plots;
    // the two numberings must not be mixed up.
    auto ws = workspaceWith(documentWithItems(std::string(kRoad1) + "," + kPlotA));
    PartitionScene scene = partitionSceneOf(*ws);
    ASSERT_EQ(scene.subPlotRecords.size(), 1u);
    // Writing through the record pointer changes the document, while clearing the model's points
    // leaves the four stored ones in place.
    scene.subPlotRecords[0]->label = "edited";
    scene.network.plots[0].points.clear();
    const auto& stored = std::get<SubPlotRecord>(ws->document().subPlots[1]);
    EXPECT_EQ(stored.label, "edited");
    EXPECT_EQ(stored.points.size(), 4u);
}

TEST(PartitionScene, NetworkCarriesSolvedBoundaryZoomAndMagnet) {
    // The curve is stored under the text key "1" and has to arrive under the integer side index 1.
    auto ws = workspaceWith(std::string("{") + kSquare +
                            R"(, "curves": {"1": {"type":"arc","sagitta":4}}, "subPlots": []})");
    ws->setView(2.5, 0, 0);
    // The mouse setting matters to the radius below: level 7 gives 7 * 20 / 10 = 14, where touch
    // would give 21. The zoom of 2.5 is passed on separately and does not scale it.
    ws->setLastPressWasTouch(false);
    ws->updateSettings([](WorkspaceSettings& s) { s.magnetLevel = 7; });
    const PartitionScene scene = partitionSceneOf(*ws);
    EXPECT_EQ(scene.network.zoom, 2.5);
    EXPECT_NEAR(scene.network.magnetRadius, 14, 1e-12);
    ASSERT_EQ(scene.network.boundary.exactPoints.size(), 4u);
    EXPECT_EQ(scene.network.boundary.exactPoints[2], (PlanePoint{100, 100}));
    EXPECT_FALSE(scene.network.boundary.visibleBulges);
    ASSERT_EQ(scene.network.boundary.curves.count(1), 1u);
    EXPECT_EQ(scene.network.boundary.curves.at(1).sagitta, 4);
}

// Turns a position in the document's mixed list into one among the roads. Positions 1 and 3 hold
// roads and give 0 and 1; plots and positions outside the list, negative ones included, give -1.
TEST(PartitionScene, RoadIndexOfMapsDocumentPositions) {
    auto ws = workspaceWith(
        documentWithItems(std::string(kPlotA) + "," + kRoad1 + "," + kPlotB + "," + kRoad2));
    const PartitionScene scene = partitionSceneOf(*ws);
    const std::vector<std::pair<int, int>> cases{{0, -1}, {1, 0},   {2, -1}, {3, 1},
                                                 {4, -1}, {-1, -1}, {99, -1}};
    for (const auto& [documentIndex, expected] : cases) {
        EXPECT_EQ(scene.roadIndexOf(documentIndex), expected) << documentIndex;
    }
    // A road that is not among the scene's records (appended after the scene was built).
    ws->document().subPlots.push_back(RoadRecord{});
    // The scene is taken anew because push_back may have moved the records the first one points
    // to. It contains the road at position 4, and dropping its last entry leaves it as if built
    // before the append. The document does hold a road there, so the answer must come from the
    // scene's records.
    PartitionScene stale = partitionSceneOf(*ws);
    stale.roadRecords.pop_back();
    EXPECT_EQ(stale.roadIndexOf(4), -1);
}

// --- ScenePlot ---

std::string plotWithCurves(const std::string& curves, const std::string& extra = "") {
    // A 10 x 10 square whose edge i starts at vertex vi, with edge 3 closing from v3 to v0. extra
    // must begin with a comma, as it is placed right after the curves.
    return R"({"id":"p","points":[{"x":0,"y":0,"id":"v0"},{"x":10,"y":0,"id":"v1"},
        {"x":10,"y":10,"id":"v2"},{"x":0,"y":10,"id":"v3"}],"internalCurves":)" +
           curves + extra + "}";
}

// A stored curve names its ends by vertex id, while the model keys it by edge index and always
// measures height along the outline. A curve from v2 to v1 therefore lands on edge 1 with height 3
// turned into -3. The closing edge follows the same rule across the wrap: v3 to v0 keeps 2, v0 to
// v3 gives -2.
TEST(ScenePlot, AttachesInternalCurvesToTheEdgeTheirIdsSpan) {
    struct Case {
        const char* name;
        std::string curves;
        std::map<int, std::pair<double, CurveType>> expected;
    };
    // Curves without a height, without a known start or between vertices that are not neighbours
    // are dropped silently. A missing or unknown type reads as an arc. Two curves on the same edge
    // meet under one key, even when written in opposite directions, and the last one wins.
    const std::vector<Case> cases{
        {"along the outline",
         R"([{"startId":"v1","endId":"v2","height":3,"type":"arc"}])",
         {{1, {3, CurveType::arc}}}},
        {"against the outline: edge from endId, negated",
         R"([{"startId":"v2","endId":"v1","height":3,"type":"parabolic"}])",
         {{1, {-3, CurveType::parabolic}}}},
        {"closing edge against the outline",
         R"([{"startId":"v0","endId":"v3","height":2}])",
         {{3, {-2, CurveType::arc}}}},
        {"closing edge along the outline",
         R"([{"startId":"v3","endId":"v0","height":2}])",
         {{3, {2, CurveType::arc}}}},
        {"not neighbours", R"([{"startId":"v0","endId":"v2","height":3}])", {}},
        {"no end id: the edge from the start",
         R"([{"startId":"v2","height":1.5,"type":"other"}])",
         {{2, {1.5, CurveType::arc}}}},
        {"no height", R"([{"startId":"v1","endId":"v2"}])", {}},
        {"no start id", R"([{"endId":"v2","height":3}])", {}},
        {"unknown start id", R"([{"startId":"zz","endId":"v2","height":3}])", {}},
        {"a later curve replaces an earlier one",
         R"([{"startId":"v1","endId":"v2","height":3},{"startId":"v2","endId":"v1","height":5}])",
         {{1, {-5, CurveType::arc}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = SubPlotRecord::fromJson(Json::parse(plotWithCurves(c.curves)));
        const ScenePlot plot = ScenePlot::fromRecord(record);
        // Comparing the count as well catches a curve that was attached to an edge not expected
        // here.
        ASSERT_EQ(plot.curves.size(), c.expected.size());
        for (const auto& [edge, curve] : c.expected) {
            ASSERT_EQ(plot.curves.count(edge), 1u) << edge;
            EXPECT_EQ(plot.curves.at(edge).height, curve.first);
            EXPECT_EQ(plot.curves.at(edge).type, curve.second);
        }
    }
}

// A curve without an end id normally takes the edge leaving its start, but a lone vertex has no
// such edge: it would lead back to itself.
TEST(ScenePlot, OneVertexTakesNoCurve) {
    const auto record = SubPlotRecord::fromJson(Json::parse(
        R"({"points":[{"x":0,"y":0,"id":"v0"}],
            "internalCurves":[{"startId":"v0","height":3}]})"));
    EXPECT_TRUE(ScenePlot::fromRecord(record).curves.empty());
}

TEST(ScenePlot, ReadsFieldsAndDefaults) {
    // An empty object must read without error. Optional numbers stay unset, which keeps "not
    // stored" apart from a stored 0.
    const auto bare = ScenePlot::fromRecord(SubPlotRecord::fromJson(Json::parse(R"({})")));
    EXPECT_TRUE(bare.points.empty());
    EXPECT_EQ(bare.id, "");
    EXPECT_FALSE(bare.preRoadPoints);
    EXPECT_TRUE(bare.straightEdges.empty());
    EXPECT_FALSE(bare.areaLocked);
    EXPECT_FALSE(bare.targetArea);
    EXPECT_FALSE(bare.roadDeductionSqFt);
    EXPECT_FALSE(bare.roadGeometryApplied);
    EXPECT_TRUE(bare.roadCutouts.empty());

    // Straight edges are stored as the ids of their start vertices and read as sorted indexes
    // without repeats: v2, nope, v0, v2 becomes 0, 2, with the unknown id skipped.
    const auto full = ScenePlot::fromRecord(SubPlotRecord::fromJson(Json::parse(
        plotWithCurves("[]", R"(,"straightCurveEdges":["v2","nope","v0","v2"],"areaLocked":true,
        "targetArea":120.5,"allocationSqFt":100,"grossAllocatedArea":130,"grossTargetArea":131,
        "roadDeductionSqFt":9.5,"roadGeometryApplied":true,
        "preRoadPoints":[{"x":0,"y":0},{"x":12,"y":0},{"x":12,"y":10}],
        "roadCutouts":[[{"x":1,"y":1},{"x":2,"y":1},{"x":2,"y":2}],[]])"))));
    EXPECT_EQ(full.id, "p");
    ASSERT_EQ(full.points.size(), 4u);
    EXPECT_EQ(full.points[2], (PlanePoint{10, 10}));
    EXPECT_EQ(full.straightEdges, (std::vector<int>{0, 2}));
    EXPECT_TRUE(full.areaLocked);
    EXPECT_EQ(full.targetArea, 120.5);
    EXPECT_EQ(full.allocationSqFt, 100);
    EXPECT_EQ(full.grossAllocatedArea, 130);
    EXPECT_EQ(full.grossTargetArea, 131);
    EXPECT_EQ(full.roadDeductionSqFt, 9.5);
    EXPECT_TRUE(full.roadGeometryApplied);
    ASSERT_TRUE(full.preRoadPoints);
    EXPECT_EQ(full.preRoadPoints->at(1), (PlanePoint{12, 0}));
    // An empty cutout keeps its place in the list, unlike the empty pre-road list below, which
    // turns into none.
    ASSERT_EQ(full.roadCutouts.size(), 2u);
    EXPECT_EQ(full.roadCutouts[0][2], (PlanePoint{2, 2}));
    EXPECT_TRUE(full.roadCutouts[1].empty());

    // A stored empty pre-road list reads as none.
    const auto empty =
        ScenePlot::fromRecord(SubPlotRecord::fromJson(Json::parse(R"({"preRoadPoints":[]})")));
    EXPECT_FALSE(empty.preRoadPoints);
}

// --- RoadModel ---

TEST(RoadModel, DefaultsOfAnEmptyRecord) {
    // Absent offsets read as 0, but an absent width stays unset, and so do both centerlines, the
    // network group and the entry edge. Code using the model has to handle a road without a width.
    const RoadModel road = RoadModel::fromRecord(RoadRecord::fromJson(Json::parse(R"({})")));
    EXPECT_TRUE(road.points.empty());
    EXPECT_EQ(road.id, "");
    EXPECT_FALSE(road.centerline);
    EXPECT_FALSE(road.renderedCenterline);
    EXPECT_EQ(road.leftOffset, 0);
    EXPECT_EQ(road.rightOffset, 0);
    EXPECT_FALSE(road.width);
    EXPECT_EQ(road.widthMode, RoadWidthMode::exact);
    EXPECT_EQ(road.roadType, RoadType::public_);
    EXPECT_EQ(road.roadTypeLabel, "");
    EXPECT_EQ(road.location, RoadLocation::inside);
    EXPECT_EQ(road.label, "");
    EXPECT_EQ(road.color, "#e2e8f0");
    EXPECT_EQ(road.textColor, "#334155");
    // All flags are joined in one check, so a failure says that some flag was set but not which
    // one.
    EXPECT_FALSE(road.colorCustomized || road.followsBoundaryCurve || road.boundaryAligned ||
                 road.smooth || road.sourceSmooth || road.autoGenerated ||
                 road.outerBoundarySegment || road.manualBranched || road.manualExtension ||
                 road.gapRoad || road.jointless);
    EXPECT_FALSE(road.networkGroup);
    EXPECT_FALSE(road.entryEdgeIdx);
    EXPECT_EQ(road.guidedFontScale, 1);
}

// Each stored value differs from the default checked above, so a field that is not read cannot
// pass by accident.
TEST(RoadModel, ReadsEveryField) {
    const RoadModel road = RoadModel::fromRecord(RoadRecord::fromJson(Json::parse(R"({
        "isRoad":true,"id":"R","points":[{"x":1,"y":2},{"x":3,"y":4}],
        "centerline":[{"x":0,"y":0,"junction":true},{"x":5,"y":0}],
        "renderedCenterline":[{"x":0,"y":1}],"leftOffset":2,"rightOffset":3,"width":5,
        "widthMode":"symbolic","roadType":"lane","roadTypeLabel":"গলি","roadLocation":"outside",
        "label":"North","color":"#112233","roadTextColor":"#445566","roadColorCustomized":true,
        "followsBoundaryCurve":true,"boundaryAligned":true,"smooth":true,"sourceSmooth":true,
        "roadNetworkGroup":"NET","autoGenerated":true,"outerBoundarySegment":true,
        "entryEdgeIdx":2,"manualBranched":true,"manualExtension":true,"gapRoad":true,
        "jointless":true,"guidedFontScale":1.4})")));
    EXPECT_EQ(road.id, "R");
    EXPECT_EQ(road.points, (std::vector<PlanePoint>{{1, 2}, {3, 4}}));
    // The stored "junction" mark does not reach the model, whose centerline is made of bare
    // coordinates.
    EXPECT_EQ(road.centerline, (std::vector<PlanePoint>{{0, 0}, {5, 0}}));
    EXPECT_EQ(road.renderedCenterline, (std::vector<PlanePoint>{{0, 1}}));
    EXPECT_EQ(road.leftOffset, 2);
    EXPECT_EQ(road.rightOffset, 3);
    EXPECT_EQ(road.width, 5);
    EXPECT_EQ(road.widthMode, RoadWidthMode::symbolic);
    EXPECT_EQ(road.roadType, RoadType::lane);
    EXPECT_EQ(road.roadTypeLabel, "গলি");
    EXPECT_EQ(road.location, RoadLocation::outside);
    EXPECT_EQ(road.label, "North");
    EXPECT_EQ(road.color, "#112233");
    EXPECT_EQ(road.textColor, "#445566");
    EXPECT_TRUE(road.colorCustomized && road.followsBoundaryCurve && road.boundaryAligned &&
                road.smooth && road.sourceSmooth && road.autoGenerated &&
                road.outerBoundarySegment && road.manualBranched && road.manualExtension &&
                road.gapRoad && road.jointless);
    EXPECT_EQ(road.networkGroup, "NET");
    EXPECT_EQ(road.entryEdgeIdx, 2);
    EXPECT_EQ(road.guidedFontScale, 1.4);
}

// Enum texts are matched exactly, case included. "OUTSIDE", "Symbolic" and the unknown "motorway"
// are not errors but fall back to inside, exact and public. An empty group name reads as no group,
// so roads with "" are not tied together.
TEST(RoadModel, EnumTextsAndEmptyGroup) {
    struct Case {
        std::string json;
        RoadType type;
        RoadLocation location;
        RoadWidthMode mode;
        std::optional<std::string> group;
    };
    const std::vector<Case> cases{
        {R"({"roadType":"highway","roadLocation":"inside","widthMode":"exact"})", RoadType::highway,
         RoadLocation::inside, RoadWidthMode::exact, std::nullopt},
        {R"({"roadType":"other","roadLocation":"outside","widthMode":"symbolic"})", RoadType::other,
         RoadLocation::outside, RoadWidthMode::symbolic, std::nullopt},
        {R"({"roadType":"public","roadLocation":"OUTSIDE","widthMode":"Symbolic"})",
         RoadType::public_, RoadLocation::inside, RoadWidthMode::exact, std::nullopt},
        {R"({"roadType":"motorway","roadLocation":"","roadNetworkGroup":""})", RoadType::public_,
         RoadLocation::inside, RoadWidthMode::exact, std::nullopt},
        {R"({"roadNetworkGroup":"G1"})", RoadType::public_, RoadLocation::inside,
         RoadWidthMode::exact, "G1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const RoadModel road = RoadModel::fromRecord(RoadRecord::fromJson(Json::parse(c.json)));
        EXPECT_EQ(road.roadType, c.type);
        EXPECT_EQ(road.location, c.location);
        EXPECT_EQ(road.widthMode, c.mode);
        EXPECT_EQ(road.networkGroup, c.group);
    }
}

// The field can hold any JSON value and is judged as JavaScript would: missing, null, false, zero,
// NaN and the empty string are false, everything else is true. That includes the text "no" and
// empty objects and arrays. The value is set on the record directly, since JSON text has no way to
// write NaN.
TEST(RoadModel, OuterBoundarySegmentIsTheTruthOfAnyStoredValue) {
    const std::vector<std::pair<std::optional<Json>, bool>> cases{
        {std::nullopt, false},  {Json(false), false},        {Json(0), false},
        {Json(0.0), false},     {Json(std::nan("")), false}, {Json(""), false},
        {Json(nullptr), false}, {Json(true), true},          {Json(2), true},
        {Json(-0.5), true},     {Json("no"), true},          {Json::object(), true},
        {Json::array(), true},
    };
    for (const auto& [stored, expected] : cases) {
        RoadRecord record;
        record.outerBoundarySegment = stored;
        EXPECT_EQ(RoadModel::fromRecord(record).outerBoundarySegment, expected)
            << (stored ? stored->dump() : "missing");
    }
}

// Only the exact text "outside" leaves the default, so a missing or differently written location
// puts the road inside.
TEST(RoadModel, ParseRoadLocation) {
    EXPECT_EQ(parseRoadLocation("outside"), RoadLocation::outside);
    EXPECT_EQ(parseRoadLocation("inside"), RoadLocation::inside);
    EXPECT_EQ(parseRoadLocation("Outside"), RoadLocation::inside);
    EXPECT_EQ(parseRoadLocation(std::nullopt), RoadLocation::inside);
}

// A field left out of the argument keeps the road's value, so an empty argument gives an equal
// copy. It follows that leaving out width cannot clear it: the 8 stays.
TEST(RoadModel, CopyWithReplacesOnlyWhatIsGiven) {
    RoadModel road;
    road.id = "R";
    road.width = 8;
    road.centerline = std::vector<PlanePoint>{{0, 0}, {1, 0}};
    road.renderedCenterline = std::vector<PlanePoint>{{0, 0}};
    road.label = "old";
    road.gapRoad = true;

    const RoadModel same = road.copyWith({});
    EXPECT_EQ(same.width, 8);
    EXPECT_EQ(same.centerline, road.centerline);
    EXPECT_EQ(same.renderedCenterline, road.renderedCenterline);

    // Designated initializers have to follow the order in which the members are declared, so a new
    // field must be inserted here at its own place.
    const RoadModel changed = road.copyWith({.points = std::vector<PlanePoint>{{9, 9}},
                                             .leftOffset = 2,
                                             .rightOffset = 3,
                                             .width = 5,
                                             .widthMode = RoadWidthMode::symbolic,
                                             .label = "new",
                                             .color = "#000000",
                                             .textColor = "#ffffff",
                                             .guidedFontScale = 2});
    EXPECT_EQ(changed.points, (std::vector<PlanePoint>{{9, 9}}));
    EXPECT_EQ(changed.leftOffset, 2);
    EXPECT_EQ(changed.rightOffset, 3);
    EXPECT_EQ(changed.width, 5);
    EXPECT_EQ(changed.widthMode, RoadWidthMode::symbolic);
    EXPECT_EQ(changed.label, "new");
    EXPECT_EQ(changed.color, "#000000");
    EXPECT_EQ(changed.textColor, "#ffffff");
    EXPECT_EQ(changed.guidedFontScale, 2);
    // These were not passed and must come over from the source, not from a default-constructed
    // model.
    EXPECT_EQ(changed.id, "R");
    EXPECT_TRUE(changed.gapRoad);
    EXPECT_EQ(changed.centerline, road.centerline);
    // The source is left alone.
    EXPECT_EQ(road.label, "old");
}

// --- applyRoadModel ---

TEST(ApplyRoadModel, StickyFlagsAreOnlySwitchedOn) {
    // For these six flags a false in the model never clears a stored true, and it does not turn a
    // missing value into a stored false either. Only a true in the model changes the record.
    // Switching such a flag off therefore needs a write to the record itself.
    struct Case {
        std::optional<bool> stored;
        bool model;
        std::optional<bool> expected;
    };
    const std::vector<Case> cases{{true, false, true},
                                  {false, false, false},
                                  {std::nullopt, false, std::nullopt},
                                  {false, true, true},
                                  {std::nullopt, true, true}};
    for (const Case& c : cases) {
        RoadRecord record;
        // All six flags get the same value, so one row of the table covers each of them.
        record.gapRoad = record.jointless = record.manualBranched = record.manualExtension =
            record.roadColorCustomized = record.autoGenerated = c.stored;
        RoadModel model;
        model.gapRoad = model.jointless = model.manualBranched = model.manualExtension =
            model.colorCustomized = model.autoGenerated = c.model;
        applyRoadModel(record, model);
        for (const auto& value :
             {record.gapRoad, record.jointless, record.manualBranched, record.manualExtension,
              record.roadColorCustomized, record.autoGenerated}) {
            EXPECT_EQ(value, c.expected);
        }
    }
}

// Applying a model to the record it was read from must leave the stored data as it was, apart from
// the points. Keys the model knows nothing of, such as "surveyorNote" and "legacyWidth", have to
// survive. So does the form of a value: "outerBoundarySegment" is the text "yes", which the model
// holds as a bool, and it must not be written back as true.
TEST(ApplyRoadModel, RoundTripKeepsTheKeysTheModelDoesNotCarry) {
    const Json stored = Json::parse(R"({
        "id":"R1","label":"Main","isRoad":true,
        "points":[{"x":0,"y":0,"id":"RV0","tag":1},{"x":10,"y":0}],
        "color":"#aabbcc","fillOpacity":0.7,"roadType":"highway","roadTypeLabel":"হাইওয়ে",
        "roadLocation":"outside","widthMode":"symbolic","width":6,"leftOffset":3,"rightOffset":3,
        "centerline":[{"x":0,"y":0},{"x":10,"y":0}],"smooth":true,"roadTextColor":"#010101",
        "guidedFontScale":1.2,"roadNetworkGroup":"NET","outerBoundarySegment":"yes",
        "entryEdgeIdx":3,"gapRoad":true,"surveyorNote":{"by":"K"},"legacyWidth":"6 ft"})");
    RoadRecord record = RoadRecord::fromJson(stored);
    applyRoadModel(record, RoadModel::fromRecord(record));
    const Json written = record.toJson();

    for (const char* key : {"id",
                            "label",
                            "isRoad",
                            "color",
                            "fillOpacity",
                            "roadType",
                            "roadTypeLabel",
                            "roadLocation",
                            "widthMode",
                            "width",
                            "leftOffset",
                            "rightOffset",
                            "centerline",
                            "smooth",
                            "roadTextColor",
                            "guidedFontScale",
                            "roadNetworkGroup",
                            "outerBoundarySegment",
                            "entryEdgeIdx",
                            "gapRoad",
                            "surveyorNote",
                            "legacyWidth"}) {
        // Presence is asserted before the values are compared, so a lost key is reported by name.
        ASSERT_TRUE(written.contains(key)) << key;
        EXPECT_EQ(written[key], stored[key]) << key;
    }
    // Points are rewritten from the model: coordinates only.
    ASSERT_EQ(written["points"].size(), 2u);
    // Vertex 0 was stored with an id and a tag, and both are gone. Anything that refers to road
    // vertices by id cannot rely on them after a write.
    EXPECT_EQ(written["points"][0], Json::parse(R"({"x":0,"y":0})"));
}

TEST(ApplyRoadModel, WritesTheModelsValues) {
    // Each stored value here has no counterpart in the model below, which separates two rules: an
    // empty text in the model keeps the stored one, while an unset optional clears it. So the id
    // and the type label stay, and width, network group and rendered centerline are removed.
    RoadRecord record = RoadRecord::fromJson(Json::parse(
        R"({"id":"keep","roadTypeLabel":"old label","width":9,"roadNetworkGroup":"G",
            "renderedCenterline":[{"x":1,"y":1}]})"));
    RoadModel model;
    model.label = "New";
    model.points = {{1, 1}, {2, 2}, {3, 1}};
    model.roadType = RoadType::other;
    model.location = RoadLocation::outside;
    model.widthMode = RoadWidthMode::symbolic;
    model.leftOffset = 1.5;
    model.rightOffset = 2.5;
    model.centerline = std::vector<PlanePoint>{{0, 5}, {10, 5}};
    model.color = "#123456";
    model.textColor = "#654321";
    model.followsBoundaryCurve = true;
    applyRoadModel(record, model);

    EXPECT_EQ(record.id, "keep");  // an empty model id keeps the record's
    EXPECT_EQ(record.label, "New");
    ASSERT_EQ(record.points.size(), 3u);
    EXPECT_EQ(record.points[2].x, 3);
    // Points made from the model carry no vertex ids.
    EXPECT_FALSE(record.points[2].id);
    EXPECT_EQ(record.roadType, "other");
    EXPECT_EQ(record.roadLocation, "outside");
    EXPECT_EQ(record.widthMode, "symbolic");
    EXPECT_EQ(record.roadTypeLabel, "old label");  // an empty model label keeps it
    EXPECT_FALSE(record.width);                    // the model's none is written
    EXPECT_EQ(record.leftOffset, 1.5);
    EXPECT_EQ(record.rightOffset, 2.5);
    ASSERT_TRUE(record.centerline);
    EXPECT_EQ(record.centerline->at(1).x, 10);
    EXPECT_FALSE(record.renderedCenterline);
    EXPECT_FALSE(record.roadNetworkGroup);
    EXPECT_EQ(record.color, "#123456");
    EXPECT_EQ(record.roadTextColor, "#654321");
    // Unlike the sticky flags, these two are written as they are: smooth was never stored and now
    // becomes an explicit false.
    EXPECT_EQ(record.followsBoundaryCurve, true);
    EXPECT_EQ(record.smooth, false);

    // Once the model has texts of its own, they replace the kept ones.
    model.id = "R9";
    model.roadTypeLabel = "লেবেল";
    applyRoadModel(record, model);
    EXPECT_EQ(record.id, "R9");
    EXPECT_EQ(record.roadTypeLabel, "লেবেল");
}

// --- syncRoads ---

TEST(SyncRoads, UpdatesExistingRecordsAndAppendsTheRest) {
    // Models are matched to roads by position, not by id: model 0 goes into r1 and model 1 into
    // r2, whose ids become M0 and M1. Models beyond the existing roads are appended to the end of
    // the document's list.
    struct Case {
        int models;
        std::size_t created;
    };
    // The document has two roads, so 3 models create 1 record, 5 create 3, and 1 or 2 create none.
    for (const Case c : {Case{3, 1}, Case{2, 0}, Case{1, 0}, Case{5, 3}}) {
        SCOPED_TRACE(c.models);
        auto ws = workspaceWith(
            documentWithItems(std::string(kPlotA) + "," + kRoad1 + "," + kPlotB + "," + kRoad2));
        // No spare room: appending moves the list, which the scene must follow.
        ws->document().subPlots.shrink_to_fit();
        // The scene must be built after shrink_to_fit, which may move the list and would leave
        // earlier pointers dangling.
        PartitionScene scene = partitionSceneOf(*ws);
        std::vector<RoadModel> models;
        for (int j = 0; j < c.models; ++j) {
            RoadModel model;
            model.id = "M" + std::to_string(j);
            model.label = "road " + std::to_string(j);
            models.push_back(model);
        }
        const auto created = scene.syncRoads(models);
        ASSERT_EQ(created.size(), c.created);

        auto& list = ws->document().subPlots;
        // Nothing is removed when there are fewer models than roads: with one model, r2 keeps its
        // place and its id.
        ASSERT_EQ(list.size(), 4 + c.created);
        EXPECT_EQ(std::get<RoadRecord>(list[1]).id, "M0");
        EXPECT_EQ(std::get<RoadRecord>(list[3]).id, c.models >= 2 ? "M1" : "r2");
        // Appended record k sits at position 4 + k and holds model 2 + k; with 5 models the last
        // is M4 at position 6. The returned pointers must match the final positions, so they
        // cannot be collected while the list is still growing and moving.
        for (std::size_t k = 0; k < c.created; ++k) {
            auto* appended = std::get_if<RoadRecord>(&list[4 + k]);
            ASSERT_NE(appended, nullptr);
            EXPECT_EQ(created[k], appended);
            EXPECT_EQ(appended->id, "M" + std::to_string(2 + k));
            EXPECT_EQ(appended->label, "road " + std::to_string(2 + k));
        }
        // The scene's own lists are not extended, and still point into the document.
        ASSERT_EQ(scene.roadRecords.size(), 2u);
        // Comparing addresses, not only contents, shows that the pointers were renewed after the
        // list moved. The plots need this as much as the roads, as they share the list.
        EXPECT_EQ(scene.roadRecords[1], std::get_if<RoadRecord>(&list[3]));
        ASSERT_EQ(scene.subPlotRecords.size(), 2u);
        EXPECT_EQ(scene.subPlotRecords[0], std::get_if<SubPlotRecord>(&list[0]));
        EXPECT_EQ(scene.subPlotRecords[1], std::get_if<SubPlotRecord>(&list[2]));
        EXPECT_EQ(scene.subPlotRecords[1]->id, "b");
    }
}

// --- magnet radius ---

TEST(RoadMagnetRadius, ThirtyByTouchTwentyByMouse) {
    // The radius grows in proportion to the level and reaches 30 by touch or 20 by mouse at level
    // 10. Level 5 gives 5 * 30 / 10 = 15 by touch and 5 * 20 / 10 = 10 by mouse.
    struct Case {
        double level;
        bool touch;
        double expected;
    };
    const std::vector<Case> cases{{5, true, 15},   {5, false, 10}, {10, true, 30},
                                  {10, false, 20}, {1, true, 3},   {1, false, 2}};
    auto ws = workspaceWith(std::string("{") + kSquare + "}");
    for (const Case& c : cases) {
        ws->updateSettings([&](WorkspaceSettings& s) { s.magnetLevel = c.level; });
        ws->setLastPressWasTouch(c.touch);
        EXPECT_NEAR(roadMagnetRadius(*ws), c.expected, 1e-12) << c.level << " " << c.touch;
        // The scene copies the radius when it is built, so a new one is taken for each case; an
        // older scene would still hold the previous value.
        EXPECT_NEAR(partitionSceneOf(*ws).network.magnetRadius, c.expected, 1e-12);
    }
}

}  // namespace
}  // namespace quillmark::freeform
