// Drawings that follow a recalibrated map: traced plots with their curves, areas, measurements
// and divisions, which plots belong to the layer, the working outline while tracing or dividing,
// and a move that cannot be made.

#include "freeform/maps/map_reanchor.h"

#include <gtest/gtest.h>

#include "calibration_test_support.h"
#include "freeform/document/project_document.h"

namespace quillmark::freeform::calibtest {
namespace {

// Checks how reanchorDrawings carries plots and the working outline along when the map layer under
// them changes its placement. Each case builds a fresh document whose first layer already has the
// new 200 by 200 placement, adds drawings in the old coordinates, and hands over the old 100 by
// 100 placement for comparison. Both placements start at the origin, so a coordinate or length
// that follows the map doubles and an area grows fourfold. The call changes the document in place,
// so drawings must be added before it and results read back from the document, not from the local
// copies.
std::vector<BoundaryPoint> square(double x, double y, double side) {
    std::vector<BoundaryPoint> points(4);
    // The corners run round the outline, so index 1 shares y with the first corner and index 2
    // lies opposite it. With (10, 10, 100) they are (110, 10) and (110, 110), which the
    // expectations below rely on.
    const double xs[] = {x, x + side, x + side, x};
    const double ys[] = {y, y, y + side, y + side};
    for (int i = 0; i < 4; ++i) {
        points[i].x = xs[i];
        points[i].y = ys[i];
    }
    return points;
}

MapLayer layerAt(const std::string& id, const MapPlacement& placement) {
    MapLayer layer;
    layer.id = id;
    layer.placement = placement;
    return layer;
}

// The area of 10000 is that of the straight 100 by 100 outline and leaves out the curve on side
// "0". The two sagittas differ, so a mix-up between them would show after scaling. No measurements
// are set, so any found later were made by the move.
MouzaPlot tracedSquare(const std::string& id, std::optional<std::string> layerId) {
    MouzaPlot plot;
    plot.id = id;
    plot.mapDocumentId = std::move(layerId);
    plot.points = square(10, 10, 100);
    plot.area = 10000;
    CurveSpec curve;
    curve.sagitta = 3;
    curve.originalSagitta = 4;
    plot.curves.emplace_back("0", curve);
    return plot;
}

// The layer doubles about its top-left corner.
struct Doubling {
    ProjectDocument document;
    // The placement before the change; a test may overwrite it, but only before run().
    MapPlacement old = placementOf(0, 0, 100, 100);

    explicit Doubling(int layers = 1) {
        document.mapDocuments.push_back(layerAt("map-a", placementOf(0, 0, 200, 200)));
        // Any count above one gives exactly two layers. The second is never the one being moved;
        // it only makes the owner of an unassigned plot ambiguous.
        if (layers > 1) document.mapDocuments.push_back(layerAt("map-b", old));
    }
    void run(bool partitionPhase = false) {
        // The layer passed is an element of the same document that is being changed, and it
        // already holds the new placement.
        reanchorDrawings(document, document.mapDocuments[0], old, partitionPhase);
    }
};

TEST(ReanchorDrawings, ATracedSquareDoublesWithTheMap) {
    Doubling d;
    MouzaPlot plot = tracedSquare("p1", "map-a");
    MouzaPartitionData division;
    SubPlotRecord part;
    part.points = square(10, 10, 50);
    // Deliberately wrong for a 50 by 50 outline: scaling it would give 4, so the 10000 expected
    // below can only come from measuring the moved outline.
    part.area = 1;
    SubPlotRecord sliver;
    sliver.points = {square(10, 10, 50)[0], square(10, 10, 50)[1]};
    sliver.area = 7;
    division.subPlots = {part, sliver};
    CustomText label;
    label.x = 30;
    label.y = 40;
    division.customTexts.push_back(label);
    DimensionItem dimension;
    dimension.p1.x = 5;
    dimension.p1.y = 5;
    dimension.p2.x = 15;
    dimension.p2.y = 5;
    dimension.offset = 6;
    division.dimensions.push_back(dimension);
    plot.partitionData = division;
    d.document.mouzaPlots.push_back(plot);
    d.run();

    const MouzaPlot& moved = d.document.mouzaPlots[0];
    EXPECT_EQ(moved.points[0].x, 20);
    EXPECT_EQ(moved.points[0].y, 20);
    EXPECT_EQ(moved.points[2].x, 220);
    EXPECT_EQ(moved.points[2].y, 220);
    EXPECT_DOUBLE_EQ(*moved.area, 40000);
    ASSERT_TRUE(moved.measurements.has_value());
    ASSERT_EQ(moved.measurements->sides.size(), 4u);
    for (const auto& side : moved.measurements->sides) EXPECT_NEAR(side.length, 200, 1e-9);
    EXPECT_DOUBLE_EQ(moved.curves[0].second.sagitta, 6);
    EXPECT_DOUBLE_EQ(*moved.curves[0].second.originalSagitta, 8);

    const MouzaPartitionData& moves = *moved.partitionData;
    const auto& outline = std::get<SubPlotRecord>(moves.subPlots[0]);
    // The corner at 10 + 50 = 60 doubles to 120.
    EXPECT_EQ(outline.points[1].x, 120);
    EXPECT_DOUBLE_EQ(*outline.area, 10000);  // its moved outline of 100 x 100
    // A sub-plot of two points has no outline to measure and keeps its area.
    EXPECT_DOUBLE_EQ(*std::get<SubPlotRecord>(moves.subPlots[1]).area, 7);
    EXPECT_EQ(moves.customTexts[0].x, 60);
    EXPECT_EQ(moves.customTexts[0].y, 80);
    EXPECT_EQ(moves.dimensions[0].p2.x, 30);
    // The offset is a length, so it scales by 2 like the coordinates, from 6 to 12.
    EXPECT_DOUBLE_EQ(*moves.dimensions[0].offset, 12);
}

TEST(ReanchorDrawings, APlotWithoutLayerIsClaimedOnlyWhenThereIsOneMap) {
    struct Case {
        const char* name;
        int layers;
        std::optional<std::string> layerId;
        bool moves;
    };
    const Case cases[] = {
        {"no layer named, one map", 1, std::nullopt, true},
        {"no layer named, two maps", 2, std::nullopt, false},
        {"another layer named", 2, std::string("map-b"), false},
        {"this layer named, two maps", 2, std::string("map-a"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doubling d(c.layers);
        d.document.mouzaPlots.push_back(tracedSquare("p1", c.layerId));
        d.run();
        const MouzaPlot& plot = d.document.mouzaPlots[0];
        EXPECT_EQ(plot.points[0].x, c.moves ? 20 : 10);
        // A claimed plot also has the layer's id written into it, so it stays bound to that map if
        // a second one is added later. An unclaimed plot keeps its missing or other id.
        EXPECT_EQ(plot.mapDocumentId, c.moves ? std::optional<std::string>("map-a") : c.layerId);
    }
}

TEST(ReanchorDrawings, AMissingAreaIsMeasuredFromTheMovedOutline) {
    Doubling d;
    MouzaPlot plot = tracedSquare("p1", "map-a");
    // With no old area to scale, the result must come from the moved 200 by 200 outline.
    plot.area.reset();
    d.document.mouzaPlots.push_back(plot);
    d.run();
    EXPECT_DOUBLE_EQ(*d.document.mouzaPlots[0].area, 40000);
}

TEST(ReanchorDrawings, AMoveThatCannotBeMadeMovesNothing) {
    // A zero old width leaves no usable ratio to the new width of 200, even where the height is
    // still valid.
    const MapPlacement unusable[] = {placementOf(0, 0, 0, 100), placementOf(0, 0, 0, 0)};
    for (const MapPlacement& old : unusable) {
        Doubling d;
        d.old = old;
        d.document.mouzaPlots.push_back(tracedSquare("p1", "map-a"));
        const Json before = d.document.mouzaPlots[0].toJson();
        d.run();
        // Comparing the whole record also catches a partial move, such as a rescaled area or curve
        // beside unmoved points.
        EXPECT_EQ(d.document.mouzaPlots[0].toJson(), before);
    }
    // Nor without an old placement.
    Doubling d;
    d.document.mouzaPlots.push_back(tracedSquare("p1", "map-a"));
    reanchorDrawings(d.document, d.document.mapDocuments[0], std::nullopt, false);
    EXPECT_EQ(d.document.mouzaPlots[0].points[0].x, 10);
}

TEST(ReanchorDrawings, TheWorkingOutlineFollowsWhileTracingOrDividingATracedPlot) {
    // The outline is expected to move when tracing, or when dividing while the active plot belongs
    // to the layer. The division's inputs and texts need the second condition; tracing alone
    // leaves them.
    struct Case {
        const char* name;
        bool tracing;
        bool partition;
        bool activeIsTraced;
        bool outlineMoves;
        bool divisionMoves;
    };
    const Case cases[] = {
        {"tracing", true, false, false, true, false},
        {"dividing a traced plot", false, true, true, true, true},
        // Both at once: the outline moves once, not twice.
        {"tracing while dividing", true, true, true, true, true},
        {"dividing another plot", false, true, false, false, false},
        {"drawing by hand", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doubling d;
        d.document.mouzaPlots.push_back(tracedSquare("p1", "map-a"));
        d.document.mouzaTraceMode = c.tracing;
        // "elsewhere" matches no plot in the document, so the active plot cannot be tied to the
        // layer.
        d.document.activeMouzaPlotId = c.activeIsTraced ? "p1" : "elsewhere";
        d.document.points = square(10, 10, 100);
        // The empty first slot must stay empty, while the second follows its corner from 110 to
        // 220.
        d.document.exactPoints = {std::nullopt, square(10, 10, 100)[1]};
        CurveSpec curve;
        curve.sagitta = 5;
        d.document.curves.emplace_back("1", curve);
        d.document.numericInputs["side-0"] = 100;
        CustomText text;
        text.x = 50;
        d.document.customTexts.push_back(text);
        d.run(c.partition);

        // A second pass over the same outline would give 440 instead of 220 when tracing and
        // dividing coincide.
        EXPECT_EQ(d.document.points[1].x, c.outlineMoves ? 220 : 110);
        EXPECT_FALSE(d.document.exactPoints[0].has_value());
        EXPECT_EQ(d.document.exactPoints[1]->x, c.outlineMoves ? 220 : 110);
        EXPECT_DOUBLE_EQ(d.document.curves[0].second.sagitta, c.outlineMoves ? 10 : 5);
        // The typed side length is tied to the division, not the outline: while only tracing, it
        // stays 100 although the outline has doubled.
        EXPECT_DOUBLE_EQ(d.document.numericInputs["side-0"], c.divisionMoves ? 200 : 100);
        EXPECT_EQ(d.document.customTexts[0].x, c.divisionMoves ? 100 : 50);
    }
}

}  // namespace
}  // namespace quillmark::freeform::calibtest
