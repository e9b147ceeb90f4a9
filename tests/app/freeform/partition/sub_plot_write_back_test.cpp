// Writing runtime sub-plot models back into the document: one undoable edit (or none), records
// dropped when no model carries their id, new ids, stored keys kept, curves, straight edges and
// diagonals keyed by vertex ids, caption styles of gone vertices removed, the noRoad rule.

#include <gtest/gtest.h>

#include "division_panel_support.h"
#include "freeform/document/id_generator.h"
#include "freeform/geometry/sub_plot.h"
#include "freeform/partition/auto_division_run.h"

namespace quillmark::testing {
namespace {

using freeform::SubPlot;
using freeform::SubPlotRecord;
using quillmark::Json;

// The tests here start from a stored record, turn it into a runtime model with this helper, change
// the model, pass it to applySubPlots and read the stored record back. A model built this way
// carries the record's id, which is how the write-back finds the record again.
SubPlot modelOf(const freeform::PlotRecord& record) {
    return freeform::buildSubPlot(record);
}

class WriteBackTest : public DivisionFixture {
  protected:
    // Both at() and std::get throw, so a wrong index or a road in that place ends the test instead
    // of reading a wrong record. The reference points into the document, so call this again after
    // a write or an undo.
    const SubPlotRecord& piece(std::size_t i) {
        return std::get<SubPlotRecord>(ws().document().subPlots.at(i));
    }
};

TEST_F(WriteBackTest, ReplacesTheListAsOneUndoableEdit) {
    SubPlotRecord a = pieceRecord("A", "প্লট ১", {{0, 0}, {50, 0}, {50, 50}, {0, 50}});
    // The custom key and the rotation are set on the record and never touched on the model below,
    // so finding them later shows that the old record was updated, not rebuilt from the model.
    a.unknownKeys["custom"] = "kept";
    a.labelRotation = 30.0;
    const SubPlotRecord b = pieceRecord("B", "প্লট ২", {{50, 0}, {100, 0}, {100, 50}, {50, 50}});
    load(solvedRectangle(100, 50, {a, b}));
    const std::string before = subPlotsText();
    const auto depth = undoDepth();

    SubPlot kept = modelOf(ws().document().subPlots[0]);
    kept.label = "নতুন";
    // With no id, this model matches no stored record and must come out as a new one.
    SubPlot fresh;
    fresh.points = {{0, 50}, {10, 50}, {10, 60}};
    // One case per corner: a given id is kept, while a missing id and an empty one both get a new
    // VTX_ id.
    fresh.pointIds = {std::string("keepMe"), std::nullopt, std::string()};
    fresh.color = "#ffffff";
    freeform::applySubPlots(ws(), {kept, fresh});

    // A rename, a removal and an addition together add a single undo step.
    EXPECT_EQ(undoDepth(), depth + 1);
    ASSERT_EQ(ws().document().subPlots.size(), 2u);  // "B" is gone
    EXPECT_EQ(piece(0).id, std::optional<std::string>("A"));
    EXPECT_EQ(piece(0).label, std::optional<std::string>("নতুন"));
    EXPECT_EQ(piece(0).unknownKeys["custom"], "kept");
    EXPECT_EQ(piece(0).labelRotation, std::optional<double>(30.0));
    EXPECT_EQ(piece(0).points[2].id, std::optional<std::string>("A_v2"));
    const std::string newId = piece(1).id.value_or("");
    EXPECT_TRUE(newId.starts_with("PLOT_")) << newId;
    EXPECT_EQ(piece(1).points[0].id, std::optional<std::string>("keepMe"));
    for (std::size_t i : {1u, 2u}) {
        const std::string vertexId = piece(1).points[i].id.value_or("");
        EXPECT_TRUE(vertexId.starts_with("VTX_")) << vertexId;
    }

    ws().undo();
    EXPECT_EQ(subPlotsText(), before);

    // Without an undo step.
    freeform::applySubPlots(ws(), {}, false);
    EXPECT_TRUE(ws().document().subPlots.empty());
    // The undo above had already brought the depth back to its start, so an equal depth here means
    // that passing false added no step.
    EXPECT_EQ(undoDepth(), depth);
}

TEST_F(WriteBackTest, TopologyIsKeyedByVertexIds) {
    SubPlotRecord a = pieceRecord("A", "প্লট ১", {{0, 0}, {50, 0}, {50, 50}, {0, 50}});
    // Of these three keys, the first names a corner that exists, the second names one that
    // doesn't, and the third lacks the edge_ prefix. Just the second is dropped.
    a.edgeLabelStyles.push_back({"edge_A_v1", {}});
    a.edgeLabelStyles.push_back({"edge_GONE", {}});
    a.edgeLabelStyles.push_back({"other", {}});
    a.noRoad = true;
    load(solvedRectangle(100, 50, {a}));

    SubPlot model = modelOf(ws().document().subPlots[0]);
    EXPECT_TRUE(model.noRoad);
    // Edge 3 of a four-cornered plot runs from the last corner back to the first, so the stored
    // curve must start at A_v3 and end at A_v0.
    model.internalCurves[3] = {"curve-1", 2.5, CurveType::arc};
    // Index 9 lies past the four corners and is dropped. The other two come back as ids in corner
    // order, A_v0 before A_v2, not in the order given here.
    model.straightCurveEdgeIndexes = {2, 0, 9};
    model.manualDiagonalPairs = {{0, 2}};
    model.manualPointIndexes = {1};
    model.roadDeductionSqFt = 0;
    model.directSplit = true;
    freeform::applySubPlots(ws(), {model});

    const SubPlotRecord& r = piece(0);
    ASSERT_TRUE(r.internalCurves.has_value());
    ASSERT_EQ(r.internalCurves->size(), 1u);
    EXPECT_EQ((*r.internalCurves)[0].startId, std::optional<std::string>("A_v3"));
    EXPECT_EQ((*r.internalCurves)[0].endId, std::optional<std::string>("A_v0"));
    EXPECT_EQ((*r.internalCurves)[0].type, std::optional<std::string>("arc"));
    EXPECT_EQ((*r.internalCurves)[0].height, std::optional<double>(2.5));
    EXPECT_EQ(r.straightCurveEdges, (std::optional<std::vector<std::string>>({"A_v0", "A_v2"})));
    // Diagonals are stored as pairs of corner indexes, unlike the curves and straight edges above,
    // which are stored by vertex id.
    EXPECT_EQ(r.manualDiagonalSegments, std::optional<Json>(Json::array({Json::array({0, 2})})));
    EXPECT_EQ(r.points[1].manualPoint, std::optional<bool>(true));
    EXPECT_FALSE(r.points[0].manualPoint.has_value());
    std::vector<std::string> styleKeys;
    for (const auto& [key, style] : r.edgeLabelStyles) styleKeys.push_back(key);
    EXPECT_EQ(styleKeys, (std::vector<std::string>{"edge_A_v1", "other"}));
    // A set noRoad comes back false; flags off are left out; a zero deduction is left out.
    EXPECT_EQ(r.noRoad, std::optional<bool>(false));
    EXPECT_EQ(r.directSplit, std::optional<bool>(true));
    EXPECT_FALSE(r.roadGeometryApplied.has_value());
    EXPECT_FALSE(r.roadDeductionSqFt.has_value());
    // The test never sets areaLocked, yet it is written out as false, where roadGeometryApplied is
    // left out.
    EXPECT_EQ(r.areaLocked, std::optional<bool>(false));

    // A record without noRoad still has none after a write-back.
    SubPlot plain = modelOf(ws().document().subPlots[0]);
    // This record already holds noRoad as false from the write above, and false stays false. The
    // record that has no such key is C, below.
    freeform::applySubPlots(ws(), {plain});
    EXPECT_EQ(piece(0).noRoad, std::optional<bool>(false));
    SubPlotRecord without = pieceRecord("C", "প্লট ৩", {{0, 0}, {5, 0}, {5, 5}});
    ws().applyChange([&](freeform::ProjectDocument& d) { d.subPlots = {without}; });
    freeform::applySubPlots(ws(), {modelOf(ws().document().subPlots[0])});
    EXPECT_FALSE(piece(0).noRoad.has_value());
}

TEST_F(WriteBackTest, RoadsKeepTheirStoredKeys) {
    freeform::RoadRecord road;
    road.id = "R1";
    road.points = {vertex(0, 0, "r0"), vertex(4, 0, "r1"), vertex(4, 50, "r2"),
                   vertex(0, 50, "r3")};
    road.width = 4.0;
    road.fillOpacity = 0.8;
    road.roadType = "lane";
    road.smooth = true;
    road.unknownKeys["laneCount"] = 2;
    load(solvedRectangle(100, 50, {road}));

    SubPlot model = modelOf(ws().document().subPlots[0]);
    ASSERT_TRUE(model.isRoad);
    model.leftHalfWidth = 3;
    model.rightHalfWidth = 1;
    model.centerline = std::vector<freeform::PlanePoint>{{2, 0}, {2, 50}};
    SubPlot newRoad = model;
    // Clearing the id makes the copy a second road: the first model updates R1 and this one gets a
    // new record.
    newRoad.id.clear();
    freeform::applySubPlots(ws(), {model, newRoad});

    const auto& r = std::get<freeform::RoadRecord>(ws().document().subPlots[0]);
    EXPECT_EQ(r.roadType, std::optional<std::string>("lane"));
    EXPECT_EQ(r.smooth, std::optional<bool>(true));
    EXPECT_EQ(r.fillOpacity, std::optional<double>(0.8));
    EXPECT_EQ(r.unknownKeys["laneCount"], 2);
    // The half widths 3 and 1 on the model become the stored left and right offsets.
    EXPECT_EQ(r.leftOffset, std::optional<double>(3));
    EXPECT_EQ(r.rightOffset, std::optional<double>(1));
    ASSERT_TRUE(r.centerline.has_value());
    EXPECT_EQ((*r.centerline)[1].y, 50);
    const auto& fresh = std::get<freeform::RoadRecord>(ws().document().subPlots[1]);
    EXPECT_TRUE(fresh.id.value_or("").starts_with("ROAD_"));
    // The copy does not bring over R1's opacity or road type, since those stay with the stored
    // record that has the matching id.
    EXPECT_FALSE(fresh.fillOpacity.has_value());
    EXPECT_FALSE(fresh.roadType.has_value());
}

}  // namespace
}  // namespace quillmark::testing
