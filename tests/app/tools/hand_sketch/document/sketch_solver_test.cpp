// The shape solver: written lengths to corners and area on known shapes, the side each corner
// takes from the drawing, its Bengali failure messages, the residual of redundant lengths, the
// scaled fallback, and the fit of the drawn outline onto the solved one.
#include "tools/hand_sketch/document/sketch_solver.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillmark::sketch;
using quillmark::HsAreaSource;

namespace {

// Ids run "c0", "c1" and so on, in drawing order, so dimensionBetween can point at a corner by id.
// A label key is an edge index: edge i runs from corner i to the next one, and the last edge
// closes back to corner 0.
SketchPlot plotWithCornerIds(const std::vector<Vec2>& corners,
                             std::map<int, std::string> labels = {}) {
    std::vector<SketchVertex> vertices;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        vertices.push_back(SketchVertex::make(corners[i].x, corners[i].y, "c" + std::to_string(i)));
    }
    SketchPlot plot = SketchPlot::make("P", vertices);
    plot.labels = std::move(labels);
    return plot;
}

// The ends are stored as plot id plus corner id, so a copy of the plot with the same ids works as
// well as the one inside the document. a and b index plot.points unchecked and must be valid.
SketchDimension dimensionBetween(const SketchPlot& plot, int a, int b, std::string text,
                                 std::string kind = "dimension") {
    SketchPoint p;
    p.ref = SketchVertexRef{"plot", plot.id, plot.points[static_cast<std::size_t>(a)].id};
    SketchPoint q;
    q.ref = SketchVertexRef{"plot", plot.id, plot.points[static_cast<std::size_t>(b)].id};
    return SketchDimension::make(std::move(kind), {p, q}, std::move(text));
}

// An area reference that needs no coordinates: sides 3, 4, 5 give s = 6 and sqrt(6*3*2*1) = 6.
// Sides that cannot form a triangle may give NaN.
double heron(double a, double b, double c) {
    const double s = (a + b + c) / 2;
    return std::sqrt(s * (s - a) * (s - b) * (s - c));
}

// Drawn 10 x 8 while the tests write 30 x 20, so the proportions differ on purpose: results must
// come from the written lengths, with the drawing deciding just direction and side.
const std::vector<Vec2> kRectangle = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};

}  // namespace

TEST(ShapeSolver, RectangleWithDiagonalWorkedExample) {
    // Arguments are the diagonals as {corner, corner, length}, then the side lengths by edge
    // index, then the drawn corners. The diagonal is sqrt(30*30 + 20*20).
    const ShapeSolution s =
        solveShapeFromLengths({{0, 2, std::sqrt(1300.0)}}, {30, 20, 30, 20}, kRectangle);
    ASSERT_TRUE(s.corners) << s.message.value_or("");
    EXPECT_FALSE(s.message);
    const std::vector<Vec2> expected = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR((*s.corners)[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR((*s.corners)[i].y, expected[i].y, 1e-9) << i;
    }
    EXPECT_NEAR(*s.area, 600, 1e-9);
    EXPECT_NEAR(s.maxResidual, 0, 1e-9);
    // The starting edge fixes corners 0 and 1, so two steps remain: corner 2 from the diagonal and
    // side 1, then corner 3 from side 3 (20) and side 2 (30), which needs corner 2 placed first.
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[0].corner, 2);
    EXPECT_EQ(s.steps[0].fromA, 0);
    EXPECT_EQ(s.steps[0].fromB, 1);
    EXPECT_EQ(s.steps[1].corner, 3);
    EXPECT_EQ(s.steps[1].fromA, 0);
    EXPECT_EQ(s.steps[1].fromB, 2);
    EXPECT_EQ(s.steps[1].distanceA, 20);
    EXPECT_EQ(s.steps[1].distanceB, 30);
}

TEST(ShapeSolver, TriangleTakesTheDrawnSide) {
    // A 3-4-5 triangle drawn with its third corner below the first edge, and mirrored.
    for (const double sign : {1.0, -1.0}) {
        const std::vector<Vec2> drawn = {{0, 0}, {4, 0}, {0, 3 * sign}};
        // Corner 2 lies 3 from corner 0 and 5 from corner 1, which fits both (0, 3) and (0, -3);
        // the drawing picks one. The area stays +6 for either winding.
        const ShapeSolution s = solveShapeFromLengths({}, {4, 5, 3}, drawn);
        ASSERT_TRUE(s.corners);
        EXPECT_NEAR((*s.corners)[2].x, 0, 1e-9);
        EXPECT_NEAR((*s.corners)[2].y, 3 * sign, 1e-9);
        EXPECT_NEAR(*s.area, 6, 1e-9);
    }
    // The drawing is out of scale and its first edge is tilted, so the area, which does not depend
    // on placement, is compared.
    const ShapeSolution odd = solveShapeFromLengths({}, {7, 5, 6}, {{0, 0}, {5, 1}, {3, 4}});
    ASSERT_TRUE(odd.area);
    EXPECT_NEAR(*odd.area, heron(7, 5, 6), 1e-9);
}

TEST(ShapeSolver, ReEntrantCornerStaysInside) {
    // An arrow head: corner 3 is drawn inside the triangle of the others.
    const std::vector<Vec2> drawn = {{0, 0}, {10, 5}, {0, 10}, {3, 5}};
    const double side = std::hypot(10, 5);
    const double inner = std::hypot(3, 5);
    const ShapeSolution s =
        solveShapeFromLengths({{1, 3, 7}, {0, 2, 10}}, {side, side, inner, inner}, drawn);
    ASSERT_TRUE(s.corners) << s.message.value_or("");
    // x = 3 also pins the orientation: edge 0 is drawn towards (10, 5), and a result laid along
    // the x axis would miss it.
    EXPECT_NEAR((*s.corners)[3].x, 3, 1e-9);
    // The outer triangle has area 50 and the notch 10 * 3 / 2 = 15, leaving 35. With corner 3 on
    // the wrong side the area would be 65.
    EXPECT_NEAR(*s.area, 35, 1e-9);
}

TEST(ShapeSolver, FailureMessages) {
    EXPECT_EQ(solveShapeFromLengths({}, {3, 4}, {{0, 0}, {1, 0}}).message,
              "কমপক্ষে ৩টি কোণা দরকার।");
    // Zero, negative and absent lengths all count as unwritten, so no edge is left to start from.
    EXPECT_EQ(solveShapeFromLengths({}, {0, -2, std::nullopt}, {{0, 0}, {1, 0}, {0, 1}}).message,
              "বাহুর মাপ লিখুন — \"বাহুর মাপ\" দিয়ে নকশায় লেখা মাপগুলো বসান।");
    // Four sides alone leave a quadrilateral free to flex. After edge 0, corners 2 and 3 each have
    // one known distance to a placed corner. The message counts corners from 1, hence ৩ and ৪.
    const ShapeSolution open = solveShapeFromLengths({}, {30, 20, 30, 20}, kRectangle);
    EXPECT_EQ(open.message,
              "আরও মাপ দরকার — ৩, ৪ নম্বর কোণা বসাতে দুটি জানা মাপ (বাহু বা কর্ণ) লাগবে। ৪ কোণার "
              "জমিতে কমপক্ষে ১টি কর্ণ দিন।");
    EXPECT_TRUE(open.steps.empty());
    EXPECT_FALSE(open.corners);

    // Triangle inequality broken by more than 0.05 %: the first step fails.
    EXPECT_EQ(solveShapeFromLengths({}, {10, 3, 3}, {{0, 0}, {10, 0}, {5, 1}}).message,
              "১ নম্বর অংশের মাপ মিলছে না — নকশার সাথে আরেকবার মিলিয়ে দেখুন।");
    // Within 0.05 % the corner lands on the reference line.
    const ShapeSolution flat = solveShapeFromLengths({}, {10, 4.999, 5}, {{0, 0}, {10, 0}, {5, 1}});
    EXPECT_EQ(flat.steps.size(), 1u);
    EXPECT_EQ(flat.message,
              "মাপ অনুযায়ী আকৃতির বাহু একে অন্যকে কাটছে — বাহু ও কর্ণের মাপ এবং কোন কোণা থেকে কোন "
              "কোণা তা মিলিয়ে দেখুন।");
    // The second step fails: the fourth corner cannot reach both of its partners.
    const ShapeSolution second =
        solveShapeFromLengths({{0, 2, std::sqrt(1300.0)}}, {30, 20, 100, 20}, kRectangle);
    EXPECT_EQ(second.message, "২ নম্বর অংশের মাপ মিলছে না — নকশার সাথে আরেকবার মিলিয়ে দেখুন।");
    EXPECT_EQ(second.steps.size(), 1u);
}

TEST(ShapeSolver, StartingEdgeAndResidual) {
    const ShapeSolution s =
        solveShapeFromLengths({}, {std::nullopt, std::nullopt, 8, std::nullopt}, kRectangle);
    ASSERT_TRUE(s.message);
    EXPECT_TRUE(s.message->starts_with("আরও মাপ দরকার — ১, ২ নম্বর"));

    // A second diagonal that no step used and that is 0.4 ft too long.
    const double d = std::sqrt(1300.0);
    // A redundant length that disagrees does not fail the solve. The solved rectangle has equal
    // diagonals, so corners 1 and 3 end up d apart and the residual is 0.4.
    const ShapeSolution r =
        solveShapeFromLengths({{0, 2, d}, {1, 3, d + 0.4}}, {30, 20, 30, 20}, kRectangle);
    ASSERT_TRUE(r.corners);
    EXPECT_NEAR(r.maxResidual, 0.4, 1e-9);
    // Two diagonals of one pair: the later counts.
    const ShapeSolution later =
        solveShapeFromLengths({{0, 2, 99}, {2, 0, d}}, {30, 20, 30, 20}, kRectangle);
    ASSERT_TRUE(later.area);
    EXPECT_NEAR(*later.area, 600, 1e-9);
}

TEST(ShapeSolver, PlaceByTwoDistances) {
    // The foot of the height is (25 - 9 + 16) / 8 = 4 along the base and the height is sqrt(25 -
    // 16) = 3. Side 1 is left of the direction from the first point to the second, -1 is right.
    const auto up = placeByTwoDistances({0, 0}, {4, 0}, 5, 3, 1);
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->x, 4, 1e-12);
    EXPECT_NEAR(up->y, 3, 1e-12);
    const auto down = placeByTwoDistances({0, 0}, {4, 0}, 5, 3, -1);
    EXPECT_NEAR(down->y, -3, 1e-12);
    // Coincident reference points give no base direction; in the next case 1 + 1 cannot span 10.
    EXPECT_FALSE(placeByTwoDistances({1, 1}, {1, 1}, 1, 1, 1));
    EXPECT_FALSE(placeByTwoDistances({0, 0}, {10, 0}, 1, 1, 1));
    // Here one circle lies just inside the other: 1 + 3.9996 is 0.0004 short of 5. The slightly
    // negative squared height is taken as zero, so y is exactly 0.
    const auto inside = placeByTwoDistances({0, 0}, {1, 0}, 5, 3.9996, 1);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->y, 0);
    EXPECT_EQ(cornerPairKey(7, 2), cornerPairKey(2, 7));
    // The value matches smaller index * 100000 + larger index, which makes the key independent of
    // order.
    EXPECT_EQ(cornerPairKey(2, 7), 200007);
}

TEST(ShapeSolver, SimplePolygonTest) {
    EXPECT_TRUE(isSimpleSketchPolygon(kRectangle));
    EXPECT_FALSE(isSimpleSketchPolygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}));  // bow tie
    EXPECT_FALSE(isSimpleSketchPolygon({{0, 0}, {0, 0}, {10, 0}, {0, 10}}));
    EXPECT_FALSE(isSimpleSketchPolygon({{0, 0}, {5, 0}, {10, 0}}));  // no area
    EXPECT_FALSE(isSimpleSketchPolygon({{0, 0}, {1, 0}}));
    // A corner touching a non-adjacent edge.
    EXPECT_FALSE(isSimpleSketchPolygon({{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}));
    // Meeting at a single point counts as touching, even when it is the end of one segment.
    EXPECT_TRUE(sketchSegmentsTouch({0, 0}, {10, 0}, {5, 0}, {5, 5}));
    EXPECT_FALSE(sketchSegmentsTouch({0, 0}, {10, 0}, {5, 1}, {5, 5}));
}

TEST(SolvePlot, MeasurementsFromLabelsAndDimensions) {
    SketchDocument doc;
    // The blank label on edge 1 counts as unwritten, which lets a dimension fill that edge; "20
    // ft" reads as 20.
    SketchPlot plot = plotWithCornerIds(kRectangle, {{0, "30"}, {1, "  "}, {3, "20 ft"}});
    doc.plots.push_back(plot);
    doc.dims.push_back(dimensionBetween(plot, 1, 2, "২০"));       // fills edge 1
    doc.dims.push_back(dimensionBetween(plot, 3, 2, "99"));       // edge 2, first wins
    doc.dims.push_back(dimensionBetween(plot, 2, 3, "30"));       // edge 2 already set
    doc.dims.push_back(dimensionBetween(plot, 0, 1, "77"));       // label wins
    doc.dims.push_back(dimensionBetween(plot, 0, 2, "36.0555"));  // diagonal
    doc.dims.push_back(dimensionBetween(plot, 1, 3, "x"));        // unreadable: ignored
    // Corners 1 and 3 are not neighbours, so this would become a second diagonal if its kind were
    // not checked.
    doc.dims.push_back(dimensionBetween(plot, 1, 3, "5", "angular"));
    const PlotMeasurements m = collectPlotMeasurements(doc, 0);
    ASSERT_EQ(m.sideLengths.size(), 4u);
    EXPECT_EQ(m.sideLengths[0], 30);
    EXPECT_EQ(m.sideLengths[1], 20);
    EXPECT_EQ(m.sideLengths[2], 99);
    EXPECT_EQ(m.sideLengths[3], 20);
    // The text is kept as written, Bengali digits included, while the parsed number is stored
    // beside it.
    EXPECT_EQ(m.sideTexts[1], "২০");
    EXPECT_EQ(m.sideTexts[3], "20 ft");
    ASSERT_EQ(m.diagonals.size(), 1u);
    EXPECT_EQ(m.diagonals[0].a, 0);
    EXPECT_EQ(m.diagonals[0].b, 2);
    EXPECT_EQ(m.sideLengthCount(), 4);
}

TEST(SolvePlot, AreaKinds) {
    SketchDocument doc;
    doc.plots.push_back(
        plotWithCornerIds(kRectangle, {{0, "30"}, {1, "20"}, {2, "30"}, {3, "20"}}));
    doc.dims.push_back(dimensionBetween(doc.plots[0], 0, 2, "36.05551275463989"));
    const SketchSolveResult measured = solvePlot(doc, 0);
    EXPECT_EQ(measured.areaKind, HsAreaSource::measured);
    EXPECT_NEAR(*measured.area, 600, 1e-6);
    ASSERT_TRUE(measured.fit);
    // Least squares of the centred 10 x 8 outline onto 30 x 20: (4*(75+40)) / (4*(25+16)).
    EXPECT_NEAR(measured.fit->feetPerUnit, 115.0 / 41, 1e-9);
    ASSERT_EQ(measured.fit->sides.size(), 4u);
    EXPECT_EQ(measured.fit->sides[0].writtenFeet, 30);

    SketchDocument scaled;
    scaled.feetPerUnit = 0.5;
    scaled.plots.push_back(plotWithCornerIds({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    const SketchSolveResult s = solvePlot(scaled, 0);
    EXPECT_EQ(s.solution.message, "বাহুর মাপ লিখুন");
    EXPECT_EQ(s.areaKind, HsAreaSource::scaled);
    // The scale applies to both directions: 100 square units * 0.5 * 0.5 = 25.
    EXPECT_NEAR(*s.area, 25, 1e-12);
    // One hidden edge is enough to turn off the scaled area, even with a scale set.
    scaled.plots[0].hiddenEdges = {1};
    EXPECT_EQ(solvePlot(scaled, 0).areaKind, HsAreaSource::none);
    scaled.plots[0].hiddenEdges.clear();
    scaled.feetPerUnit.reset();
    scaled.unit = "meter";  // the unit alone does not scale an unmeasured plot
    EXPECT_EQ(solvePlot(scaled, 0).areaKind, HsAreaSource::none);
    EXPECT_FALSE(solvePlot(scaled, 0).area);
    EXPECT_EQ(feetPerDrawingUnit(scaled), 3.28084);
    // One decimal is 435.6 square feet, so 871.2 gives 2.
    EXPECT_NEAR(areaInUnit(sketchDecimalUnit(), 871.2), 2, 1e-12);
}

TEST(CompareSolvedWithDrawn, RecoversScaleRotationAndOverlay) {
    const std::vector<Vec2> drawn = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    // The solved shape: drawn turned by 90 degrees and scaled by 3.
    std::vector<Vec2> solved;
    // Corner (10, 5) becomes (-8, 28). The shift by (7, -2) checks that the fit also removes
    // translation.
    for (const Vec2 p : drawn) solved.push_back({-3 * p.y + 7, 3 * p.x - 2});
    // The written list may be shorter than the outline: sides beyond its end have no written
    // length, as sides[2] shows.
    const auto fit = compareSolvedShape(drawn, solved, {30, std::nullopt});
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->feetPerUnit, 3, 1e-12);
    EXPECT_NEAR(fit->rotation, std::acos(0.0), 1e-12);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // The overlay is the solved shape brought back into drawing coordinates. This pair is an
        // exact similarity, so it covers the drawing and each corner shift is zero.
        EXPECT_NEAR(fit->overlay[i].x, drawn[i].x, 1e-9);
        EXPECT_NEAR(fit->overlay[i].y, drawn[i].y, 1e-9);
        EXPECT_NEAR(fit->cornerShifts[i], 0, 1e-9);
    }
    EXPECT_NEAR(fit->sides[0].drawnFeet, 30, 1e-12);
    EXPECT_EQ(fit->sides[0].writtenFeet, 30);
    EXPECT_FALSE(fit->sides[2].writtenFeet);
    EXPECT_FALSE(compareSolvedShape({{0, 0}}, {{0, 0}}, {}));
    // Drawn corners that all coincide have no spread to derive a scale from; the neighbouring
    // cases fail on a single corner and on unequal corner counts.
    EXPECT_FALSE(compareSolvedShape({{1, 1}, {1, 1}}, {{0, 0}, {2, 2}}, {}));
    EXPECT_FALSE(compareSolvedShape(drawn, {{0, 0}}, {}));
}
