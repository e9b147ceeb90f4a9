/*
 * Tests areas computed by formula: the bare Heron, average and Brahmagupta functions first, then
 * areaBreakdown over whole plans, then the verdict of checkFormulaArea. Plans are built from JSON
 * text by way of a project document, and solved corners are passed beside them as optional points,
 * so a test can set typed lengths against a solution that disagrees with them. With an empty
 * solution the breakdown works from the typed inputs. The expected values can be worked by hand
 * from 3-4-5 triangles and simple rectangles.
 */
#include "freeform/geometry/formula_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "freeform/document/project_document.h"
#include "freeform/measure/measurement_plan.h"

namespace quillmark::freeform {
namespace {

constexpr double kPi = std::numbers::pi;

MeasurementPlan planFrom(const char* text) {
    return MeasurementPlan::build(readProjectDocument(Json::parse(text)));
}

// Wraps each point in a filled optional, so the result is a complete solution. Tests that need an
// absent corner build the vector themselves with std::nullopt.
std::vector<std::optional<PlanePoint>> solvedOf(std::vector<PlanePoint> points) {
    return {points.begin(), points.end()};
}

TEST(FormulaShapes, HeronAverageAndBrahmagupta) {
    // Half the perimeter is 6, so the area is sqrt(6 * 3 * 2 * 1) = 6.
    EXPECT_DOUBLE_EQ(*heronArea(3, 4, 5), 6);
    // Half the perimeter is 2.5, which makes the last factor 2.5 - 3 negative: the sides cannot
    // close, and the result is empty rather than NaN.
    EXPECT_FALSE(heronArea(1, 1, 3));
    EXPECT_FALSE(heronArea(1, 1, 2));  // flat
    EXPECT_FALSE(heronArea(0, 4, 5));
    EXPECT_FALSE(heronArea(std::nan(""), 4, 5));
    // Product of the mean opposite sides: (10 + 10) / 2 * (20 + 20) / 2 = 200.
    EXPECT_DOUBLE_EQ(averageQuadArea({10, 20, 10, 20}), 200);
    // Half the perimeter is 30, so sqrt(20 * 10 * 20 * 10) = 200. Both formulas agree on a
    // rectangle.
    EXPECT_DOUBLE_EQ(brahmaguptaArea({10, 20, 10, 20}), 200);
    // A cyclic quadrilateral: sides 5, 5, 5, 5 (a square) and a kite 3, 4, 4, 3... the 3-4-5
    // rectangle split along its diagonal is cyclic with area 12.
    EXPECT_DOUBLE_EQ(brahmaguptaArea({3, 4, 3, 4}), 12);
    // Half the perimeter is 6.5 and the last factor is 6.5 - 10 = -3.5. Unlike heronArea, this
    // function returns a plain number, so impossible sides show up as 0 and not as an empty
    // result.
    EXPECT_DOUBLE_EQ(brahmaguptaArea({1, 1, 1, 10}), 0);  // no quadrilateral: clamped to 0
}

TEST(AreaBreakdown, HeronOverTheActiveTriangles) {
    const auto plan = planFrom(R"({"points": [{"x":0,"y":0},{"x":3,"y":0},{"x":3,"y":4}],
        "inputs": {"side_0": 3, "side_1": 4, "side_2": 5}, "measurementMethod": "diagonal"})");
    const auto breakdown = areaBreakdown(plan, {});
    ASSERT_EQ(breakdown.triangles.size(), 1u);
    // The area is optional; comparing it with 6 also fails if it is empty.
    EXPECT_EQ(breakdown.triangles[0].area, 6);
    EXPECT_DOUBLE_EQ(breakdown.total, 6);
    EXPECT_TRUE(breakdown.quadrilaterals.empty());
    // Set only when one quadrilateral formula covers the plot, which the diagonal method does not
    // use.
    EXPECT_FALSE(breakdown.formulaMethod);
    EXPECT_DOUBLE_EQ(breakdown.adjustedTotal(), 6);

    // No triangle from 1, 1, 3: no area, and the total ignores it.
    const auto flat = planFrom(R"({"points": [{"x":0,"y":0},{"x":3,"y":0},{"x":3,"y":4}],
        "inputs": {"side_0": 1, "side_1": 1, "side_2": 3}, "measurementMethod": "diagonal"})");
    const auto none = areaBreakdown(flat, {});
    // The impossible triangle stays in the list with an empty area, so callers must test the area
    // before reading it.
    ASSERT_EQ(none.triangles.size(), 1u);
    EXPECT_FALSE(none.triangles[0].area);
    EXPECT_DOUBLE_EQ(none.total, 0);
}

TEST(AreaBreakdown, SolvedCornersForTheAngleMethod) {
    const char* doc = R"({"points": [{"x":0,"y":0},{"x":3,"y":0},{"x":3,"y":4}],
        "inputs": {"side_0": 3, "side_1": 4, "side_2": 5}, "measurementMethod": "angle"})";
    const auto plan = planFrom(doc);
    // The solution (a 6 x 8 right triangle) decides, not the typed lengths.
    const auto solved = solvedOf({{0, 0}, {6, 0}, {6, 8}});
    // 6 * 8 / 2 = 24, whereas Heron on the typed 3, 4, 5 would give 6.
    EXPECT_DOUBLE_EQ(areaBreakdown(plan, solved).total, 24);
    // A solution with an absent corner falls back to Heron on the inputs.
    std::vector<std::optional<PlanePoint>> partial{PlanePoint{0, 0}, std::nullopt,
                                                   PlanePoint{6, 8}};
    EXPECT_DOUBLE_EQ(areaBreakdown(plan, partial).total, 6);
}

TEST(AreaBreakdown, QuadrilateralFormulas) {
    // A 10 x 20 rectangle gives 200 by either formula, so one set of expectations serves both
    // methods.
    for (const auto method : {MeasurementMethod::average, MeasurementMethod::brahmagupta}) {
        SCOPED_TRACE(enumName(method));
        // The method name is spliced into the JSON, so this also relies on the document reader
        // accepting the spelling that enumName produces.
        const std::string doc =
            R"({"points": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":20},{"x":0,"y":20}],
                "inputs": {"side_0": 10, "side_1": 20, "side_2": 10, "side_3": 20},
                "measurementMethod": ")" +
            std::string(enumName(method)) + R"("})";
        const auto plan = MeasurementPlan::build(readProjectDocument(Json::parse(doc)));
        const auto breakdown = areaBreakdown(plan, {});
        ASSERT_EQ(breakdown.quadrilaterals.size(), 1u);
        EXPECT_DOUBLE_EQ(breakdown.quadrilaterals[0].area, 200);
        EXPECT_EQ(breakdown.quadrilaterals[0].method, method);
        EXPECT_TRUE(breakdown.triangles.empty());
        EXPECT_DOUBLE_EQ(breakdown.total, 200);
        EXPECT_EQ(breakdown.formulaMethod, method);
    }
}

TEST(AreaBreakdown, CurvedSidesAdjustTheTotal) {
    // Side 0 of a 30 x 40 rectangle drawn counter-clockwise (y up) bulges outwards (negative
    // sagitta: right of the side) with a measured height of 3: 60 square feet more.
    const char* outward =
        R"({"points": [{"x":0,"y":0},{"x":30,"y":0},{"x":30,"y":40},{"x":0,"y":40}],
        "curves": {"0": {"type": "parabolic", "sagitta": -2}},
        "inputs": {"side_0": 30, "side_1": 40, "side_2": 30, "side_3": 40, "curve_0": 3},
        "measurementMethod": "average"})";
    const auto plan = planFrom(outward);
    const auto breakdown = areaBreakdown(plan, {});
    ASSERT_EQ(breakdown.adjustments.items.size(), 1u);
    // A parabola covers two thirds of its box: 2 / 3 * 30 * 3 = 60. The size comes from the
    // measured curve_0; the drawn sagitta of -2 gives the direction, and its height would yield
    // only 40.
    EXPECT_EQ(breakdown.adjustments.items[0],
              (AreaAdjustment{0, CurveType::parabolic, 60, CurveOperation::add}));
    EXPECT_DOUBLE_EQ(breakdown.adjustedTotal(), 1200 + 60);

    // A height of 10 on a chord of 20 is a half circle of radius 10, with area 50 * pi. The
    // positive sagitta lies left of the side, which is inside this counter-clockwise plot, so the
    // area is taken away from 20 * 40 = 800.
    const char* arc = R"({"points": [{"x":0,"y":0},{"x":20,"y":0},{"x":20,"y":40},{"x":0,"y":40}],
        "curves": {"0": {"type": "arc", "sagitta": 2}},
        "inputs": {"side_0": 20, "side_1": 40, "side_2": 20, "side_3": 40, "curve_0": 10},
        "measurementMethod": "average"})";
    const auto inward = areaBreakdown(planFrom(arc), {});
    ASSERT_EQ(inward.adjustments.items.size(), 1u);
    EXPECT_NEAR(inward.adjustments.items[0].area, 50 * kPi, 1e-9);
    EXPECT_EQ(inward.adjustments.items[0].operation, CurveOperation::subtract);
    EXPECT_NEAR(inward.adjustedTotal(), 800 - 50 * kPi, 1e-9);
}

TEST(CheckFormulaArea, ToleranceIsTwoPercentOrOneSquareFoot) {
    // A 1,015 square feet solved rectangle (35 x 29).
    const char* doc = R"({"points": [{"x":0,"y":0},{"x":35,"y":0},{"x":35,"y":29},{"x":0,"y":29}],
        "measurementMethod": "brahmagupta"})";
    // The plan carries no typed lengths, so the areas compared below come from the solved corners.
    const auto plan = planFrom(doc);
    const auto solved = solvedOf({{0, 0}, {35, 0}, {35, 29}, {0, 29}});
    // 35 * 29 = 1015 is 15 away from 1000, inside the 2% allowance of about 20.
    const auto within = checkFormulaArea(plan, solved, 1000);
    ASSERT_TRUE(within);
    EXPECT_DOUBLE_EQ(within->difference, 15);
    EXPECT_TRUE(within->withinTolerance);

    const auto wider =
        solvedOf({{0, 0}, {35, 0}, {35, 29.4285714285714285}, {0, 29.4285714285714285}});
    // 35 * 29.42857... = 1030, and a difference of 30 exceeds that allowance.
    const auto outside = checkFormulaArea(plan, wider, 1000);
    ASSERT_TRUE(outside);
    EXPECT_NEAR(outside->difference, 30, 1e-9);
    EXPECT_FALSE(outside->withinTolerance);

    // Small plots: the tolerance is 1 square foot.
    const auto small = solvedOf({{0, 0}, {5, 0}, {5, 6.3}, {0, 6.3}});  // 31.5
    // 2% of 30 is only 0.6, so the 1 square foot floor applies: 1.5 is still too much, while the
    // 0.9 below passes because of the floor.
    EXPECT_TRUE(checkFormulaArea(plan, small, 30)->withinTolerance == false);
    const auto close = solvedOf({{0, 0}, {5, 0}, {5, 6.18}, {0, 6.18}});  // 30.9
    EXPECT_TRUE(checkFormulaArea(plan, close, 30)->withinTolerance);

    // No verdict: an absent corner, another method, or an unknown area.
    std::vector<std::optional<PlanePoint>> gap{PlanePoint{0, 0}, std::nullopt, PlanePoint{35, 29},
                                               PlanePoint{0, 29}};
    // An empty result means that no comparison was possible, which is distinct from a result whose
    // withinTolerance is false.
    EXPECT_FALSE(checkFormulaArea(plan, gap, 1000));
    // Three solved corners do not match the four of the plan.
    EXPECT_FALSE(checkFormulaArea(plan, solvedOf({{0, 0}, {35, 0}, {35, 29}}), 1000));
    EXPECT_FALSE(checkFormulaArea(plan, solved, 0));
    const auto diagonal = planFrom(R"({"points": [{"x":0,"y":0},{"x":35,"y":0},{"x":35,"y":29},
        {"x":0,"y":29}], "measurementMethod": "diagonal"})");
    EXPECT_FALSE(checkFormulaArea(diagonal, solved, 1000));
}

}  // namespace
}  // namespace quillmark::freeform
