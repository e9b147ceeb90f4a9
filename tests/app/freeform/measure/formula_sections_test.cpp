/*
 * Checks how a boundary is cut into quadrilaterals and triangles for the two four-side formulas,
 * and what is then worked out from the measured sides. Each test stores sides and choices in a
 * document, builds a plan from it and asks the plan for its layout, required diagonals, formula
 * inputs and area. In pattern mode the plan picks the cut; in manual mode the cut follows the
 * stored diagonal ids. A diagonal between two sections has to be measured, while one inside a
 * quadrilateral is derived once its four sides are known. The free functions that reduce, split
 * and merge regions are also tested directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "plan_fixtures.h"

namespace quillmark::freeform {
namespace {

using testing::keysOf;
using testing::setInputs;
using testing::setSides;

// Takes the document by value, so the caller's copy keeps its own choices. Manual diagonals are
// marked as confirmed, which puts the tests past the drafting step.
MeasurementPlan formulaPlan(ProjectDocument document, const char* method, const char* mode) {
    document.measurementMethod = method;
    document.diagonalEntryMode = mode;
    document.manualDiagonalConfirmed = true;
    return MeasurementPlan::build(document);
}

TEST(FormulaSections, SquareInPatternModeIsOneQuadWithWorkedOutDiagonal) {
    ProjectDocument document = testing::squareDocument();
    setSides(document, {10, 10, 10, 10});
    const auto plan = formulaPlan(document, "brahmagupta", "pattern");
    const auto layout = plan.sectionLayout();
    ASSERT_EQ(layout.quads.size(), 1u);
    EXPECT_TRUE(layout.triangles.empty());
    EXPECT_FALSE(layout.manualSplit.has_value());
    const auto inner =
        diagonalKey(plan.patternLayout().diagonals[0].from, plan.patternLayout().diagonals[0].to);
    // The key is taken from the plan's own pattern, since a square can be cut along either
    // diagonal and the test should not depend on which one is chosen.
    EXPECT_EQ(plan.quadDiagonalKeys(), std::set<std::string>{inner});
    EXPECT_TRUE(plan.requiredDiagonals().empty());
    // For a quadrilateral inscribed in a circle with sides a, b, c, d, the squared diagonal is (ac
    // + bd)(ad + bc) / (ab + cd). With four tens that is 200 * 200 / 200 = 200. The area is
    // sqrt(10 * 10 * 10 * 10) = 100.
    EXPECT_NEAR(plan.formulaInputs().at(inner), std::sqrt(200.0), 1e-12);
    EXPECT_NEAR(plan.fourSideArea(), 100, 1e-12);
    EXPECT_TRUE(plan.formulaQuadsValid());
    // Other methods work nothing out.
    EXPECT_TRUE(plan.copyWith(MeasurementMethod::diagonal).quadDiagonalKeys().empty());
    // For a method without formula sections the formula inputs are just the measured ones, so
    // callers can use them whatever the method.
    EXPECT_EQ(plan.copyWith(MeasurementMethod::angle).formulaInputs(), plan.inputs());
}

TEST(FormulaSections, PentagonInPatternModeIsOneQuadAndOneTriangle) {
    ProjectDocument document = testing::pentagonDocument();
    setSides(document, {10, 10, 10, 10, 10});
    const auto plan = formulaPlan(document, "average", "pattern");
    const auto layout = plan.sectionLayout();
    ASSERT_EQ(layout.quads.size(), 1u);
    ASSERT_EQ(layout.triangles.size(), 1u);
    EXPECT_EQ(layout.quads[0].vertices.size(), 4u);
    // Cutting five corners into triangles takes two diagonals. One is the border between
    // quadrilateral and triangle and must be measured; the other lies inside the quadrilateral and
    // is derived.
    const auto worked = plan.quadDiagonalKeys();
    ASSERT_EQ(worked.size(), 1u);
    const auto required = keysOf(plan.requiredDiagonals());
    ASSERT_EQ(required.size(), 1u);  // the diagonal between quad and triangle is measured
    EXPECT_FALSE(worked.contains(required[0]));
    EXPECT_EQ(keysOf(plan.missingMeasurements()), required);
    // The inner diagonal needs all four sides of its quad, the measured diagonal among them.
    EXPECT_FALSE(plan.formulaInputs().contains(*worked.begin()));
    // With 12 on the border the quadrilateral has sides 10, 10, 10 and 12, and its inner diagonal
    // can be computed. The empty method argument keeps the plan's current method.
    MeasurementInputs inputs = plan.inputs();
    inputs[required[0]] = 12;
    EXPECT_GT(plan.copyWith(std::nullopt, inputs).formulaInputs().at(*worked.begin()), 0);
}

TEST(FormulaSections, HexagonSplitBySeparatorZeroThree) {
    ProjectDocument document = testing::hexagonDocument();
    document.manualDiagonalIds = {"diag_0_3"};
    const auto plan = formulaPlan(document, "brahmagupta", "manual");
    // No side has been measured in this document: the split depends on the corners and the chosen
    // separators alone.
    const auto split = plan.manualSplit();
    ASSERT_TRUE(split.has_value());
    EXPECT_TRUE(split->valid);
    EXPECT_EQ(split->separatorCount, 1);
    ASSERT_EQ(split->quads.size(), 2u);
    EXPECT_TRUE(split->triangles.empty());
    EXPECT_EQ(split->quads[0].vertices, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(split->quads[1].vertices, (std::vector<int>{3, 4, 5, 0}));
    // The edges of the first quadrilateral come first, including its closing edge diag_0_3. The
    // second one shares that edge, and it is not listed again, so an input list built from these
    // keys asks for each value once.
    EXPECT_EQ(splitEdgeKeys(6, &*split),
              (std::vector<std::string>{"side_0", "side_1", "side_2", "diag_0_3", "side_3",
                                        "side_4", "side_5"}));
    EXPECT_EQ(keysOf(plan.requiredDiagonals()), std::vector<std::string>{"diag_0_3"});
    // The plain diagonal method has no split of its own, but the question can be asked for it.
    const auto diagonalPlan = plan.copyWith(MeasurementMethod::diagonal);
    EXPECT_FALSE(diagonalPlan.manualSplit().has_value());
    EXPECT_TRUE(diagonalPlan.manualSplit(MeasurementMethod::average).has_value());
}

TEST(FormulaSections, SkippedSeparatorsMakeTheSplitInvalid) {
    struct Case {
        std::vector<std::string> ids;
        int separators;
        bool valid;
    };
    const Case cases[] = {
        {{"diag_0_1"}, 1, false},              // neighbours
        {{"diag_0_3", "diag_1_4"}, 2, false},  // 1 and 4 lie in no common region after 0-3
        {{"diag_0_9"}, 1, false},              // beyond the boundary
        {{"diag_2_2"}, 1, false},
        {{"line_a_b"}, 1, false},
        {{"diag_0_3", "diag_0_3"}, 1, true},  // repeats count once
        {{"diag_0_3", "diag_0_2"}, 2, true},  // one quad cut into two triangles
    };
    for (const auto& c : cases) {
        ProjectDocument document = testing::hexagonDocument();
        document.manualDiagonalIds = c.ids;
        const auto split = formulaPlan(document, "average", "manual").manualSplit();
        // Even unusable ids yield a split, one marked as not valid. The count tells how many
        // distinct ids were given, not how many could be applied, as diag_0_9 shows with a count
        // of 1.
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(split->separatorCount, c.separators);
        EXPECT_EQ(split->valid, c.valid) << c.ids.back();
    }
    // A whole hexagon without separators is one region of six corners: not valid.
    const auto whole = formulaPlan(testing::hexagonDocument(), "average", "manual").manualSplit();
    ASSERT_TRUE(whole.has_value());
    EXPECT_FALSE(whole->valid);
}

TEST(FormulaSections, CollinearVertexJoinsTwoEdgesIntoOneSide) {
    // Vertex 2 lies on the straight line from 1 to 3.
    const std::vector<PlanePoint> points = {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}};
    // Dropping vertex 2 leaves four corners, but the side from 1 to 3 remembers both boundary
    // edges it consists of, because the measurements are stored per edge.
    const auto region = reduceCollinearVertices(points, {0, 1, 2, 3, 4}, 5);
    EXPECT_EQ(region.vertices, (std::vector<int>{0, 1, 3, 4}));
    ASSERT_EQ(region.sides.size(), 4u);
    EXPECT_EQ(region.sides[1], (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}}));

    ProjectDocument document =
        testing::drawnDocument({{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}});
    // The two edges between corners 1 and 3 measure 4.5 and 5.5, so the joined side is 10 long
    // although nobody measured it as one piece.
    setSides(document, {10, 4.5, 5.5, 10, 10});
    const auto plan = formulaPlan(document, "brahmagupta", "manual");
    const auto split = plan.manualSplit();
    ASSERT_TRUE(split.has_value());
    ASSERT_TRUE(split->valid);
    // Five corners without a separator would be too many for one section. The split is valid
    // because the straight vertex does not count as a corner.
    ASSERT_EQ(split->quads.size(), 1u);
    EXPECT_EQ(plan.quadDiagonalKeys(), std::set<std::string>{"diag_1_3"});
    const auto chords = splitChordInputs(plan.inputs(), 5, &*split);
    EXPECT_EQ(chords.at("diag_1_3"), 10);
    EXPECT_EQ(plan.formulaInputs().at("diag_1_3"), 10);
    // A missing part leaves the chord unknown.
    MeasurementInputs partial = plan.inputs();
    // A sum over the remaining 4.5 alone would look like a real length and distort the area, so
    // the chord is left out altogether.
    partial.erase("side_2");
    EXPECT_FALSE(splitChordInputs(partial, 5, &*split).contains("diag_1_3"));
}

TEST(FormulaSections, QuadrilateralValidityAndArea) {
    struct Case {
        double s0, s1, s2, s3;
        const char* method;
        double area;  // 0 when no quadrilateral
        bool valid;
    };
    // A side as long as the other three together leaves no area: 5 against 3, and also 3 against
    // 3. For 3, 4, 3, 4 the first formula gives sqrt(4 * 3 * 4 * 3) = 12. The average method
    // multiplies the means of opposite sides: (3 + 5) / 2 * (4 + 4) / 2 = 16.
    const Case cases[] = {
        {1, 1, 1, 5, "brahmagupta", 0, false},
        {1, 1, 1, 3, "brahmagupta", 0, false},  // longest equals the sum of the others
        {10, 10, 10, 10, "brahmagupta", 100, true},
        {3, 4, 3, 4, "brahmagupta", 12, true},
        {3, 4, 5, 4, "average", 16, true},
    };
    for (const auto& c : cases) {
        ProjectDocument document = testing::squareDocument();
        setSides(document, {c.s0, c.s1, c.s2, c.s3});
        const auto plan = formulaPlan(document, c.method, "pattern");
        EXPECT_NEAR(plan.fourSideArea(), c.area, 1e-12) << c.s3;
        EXPECT_EQ(plan.formulaQuadsValid(), c.valid) << c.s3;
    }
}

TEST(FormulaSections, AverageDiagonalScalesTheDrawnOneIntoItsRange) {
    struct Case {
        double side;
        double expected;
    };
    // The drawn square has perimeter 40 and diagonal sqrt(200).
    const Case cases[] = {{5, std::sqrt(200.0) * 20 / 40}, {1, std::sqrt(200.0) * 4 / 40}};
    // The estimate is the drawn diagonal times the ratio of measured to drawn perimeter: about
    // 14.14 * 20 / 40 = 7.07, and 14.14 * 4 / 40 = 1.41.
    for (const auto& c : cases) {
        ProjectDocument document = testing::squareDocument();
        setSides(document, {c.side, c.side, c.side, c.side});
        const auto plan = formulaPlan(document, "average", "pattern");
        const auto key = *plan.quadDiagonalKeys().begin();
        const double d = plan.formulaInputs().at(key);
        EXPECT_NEAR(d, c.expected, 1e-12);
        EXPECT_GT(d, 1e-7);
        // The diagonal forms a triangle with two sides, so it must stay below their sum. The
        // margin of 1e-7 keeps that triangle from collapsing into a line.
        EXPECT_LT(d, 2 * c.side - 1e-7);
    }
    // Sides far from the drawing: the estimate (about 7.8) is raised to the shortest diagonal
    // such sides allow.
    ProjectDocument document = testing::squareDocument();
    // The perimeter of 22 gives 14.14 * 22 / 40 = 7.78, but a triangle with sides 10 and 1 needs a
    // third side above 9. The result is the lower limit plus the margin.
    setSides(document, {10, 1, 10, 1});
    const auto plan = formulaPlan(document, "average", "pattern");
    const auto key = *plan.quadDiagonalKeys().begin();
    EXPECT_DOUBLE_EQ(plan.formulaInputs().at(key), 9 + 1e-7);
}

TEST(FormulaSections, MergeTrianglesToQuad) {
    EXPECT_EQ(mergeTrianglesToQuad({0, 1, 2}, {0, 2, 3}), (std::vector<int>{0, 1, 2, 3}));
    // The common edge runs between 1 and 3, and the extra corner 4 goes between them, which keeps
    // the outline in boundary order. Simply appending and sorting would work for these numbers but
    // not describe the rule.
    EXPECT_EQ(mergeTrianglesToQuad({1, 2, 3}, {3, 4, 1}), (std::vector<int>{1, 2, 3, 4}));
    // Triangles without a common edge give their corners in order.
    EXPECT_EQ(mergeTrianglesToQuad({0, 1, 2}, {3, 4, 5}), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace quillmark::freeform
