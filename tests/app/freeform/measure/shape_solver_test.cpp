/*
 * Checks how measured lengths and angles become corner positions, and when a calculation is
 * refused. Tests draw an outline, enter measurements, build a MeasurementPlan from the document
 * and call calculate, then compare the returned corners, failure code and message. Other tests
 * call single solvers or geometric helpers directly, which skips the gate inside calculate.
 * Expected values come from hand-checkable shapes or from seeded random plots whose true corners
 * are known. Measurements must be in the document before the plan used for solving is built, so
 * several tests build one plan to learn which corners or diagonals the pattern wants and another
 * after filling them in.
 */
#include "freeform/measure/shape_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "freeform/measure/measurement_keys.h"
#include "plan_fixtures.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {
namespace {

using testing::drawnDocument;
using testing::setInputs;
using testing::setSides;

// An empty corner is recorded as a test failure but does not stop the helper; it is dropped, so
// later corners move down one index. The size check in expectNear then catches the shorter list.
std::vector<PlanePoint> presentPoints(const SolvedPoints& solved) {
    std::vector<PlanePoint> out;
    for (const auto& p : solved) {
        EXPECT_TRUE(p.has_value());
        if (p) out.push_back(*p);
    }
    return out;
}

// The size assertion comes before any indexing and leaves only this helper when it fails, so the
// calling test carries on. ASSERT_EQ also requires the void return type.
void expectNear(const std::vector<PlanePoint>& actual, const std::vector<PlanePoint>& expected,
                double tolerance, const char* name) {
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << name << " corner " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << name << " corner " << i;
    }
}

double distanceOf(const std::vector<PlanePoint>& p, int a, int b) {
    return std::hypot(p[static_cast<std::size_t>(a)].x - p[static_cast<std::size_t>(b)].x,
                      p[static_cast<std::size_t>(a)].y - p[static_cast<std::size_t>(b)].y);
}

// Stores the key exactly as given, where the fixtures' addCurve can only produce the text of an
// integer. That makes keys such as "x" possible.
void addCurveRaw(ProjectDocument& document, const char* key) {
    CurveSpec curve;
    curve.t = 0.3;
    document.curves.emplace_back(key, curve);
}

// Works on its own copy and returns it, so one drawing can serve several cases. The manual
// diagonals are marked confirmed in pattern mode too.
ProjectDocument measured(ProjectDocument document, const char* method, const char* mode) {
    document.measurementMethod = method;
    document.diagonalEntryMode = mode;
    document.manualDiagonalConfirmed = true;
    return document;
}

// A convex plot of n corners on an ellipse (counter-clockwise, y up), from a fixed seed: the
// ground truth the measurements are taken from.
std::vector<PlanePoint> randomConvexPlot(std::mt19937& random, int n) {
    std::uniform_real_distribution<double> axis(60, 160);
    std::uniform_real_distribution<double> unit(0, 1);
    const double a = axis(random), b = axis(random), turn = unit(random) * 2 * M_PI;
    std::vector<double> angles;
    // Each corner gets its own slot of 1/n turn and stays between 0.15 and 0.85 of it. Neighbours
    // are therefore at least 0.3 of a slot apart, 13.5 degrees for n = 8, and the angles always
    // increase, which keeps the plot convex and counter-clockwise.
    for (int i = 0; i < n; ++i) angles.push_back((i + 0.15 + 0.7 * unit(random)) * 2 * M_PI / n);
    std::vector<PlanePoint> points;
    for (const double t : angles) {
        const double x = a * std::cos(t), y = b * std::sin(t);
        // Turning and shifting change no length, angle or area. With half-axes of at most 160, the
        // shift also keeps all coordinates positive: x is at least 340 and y at least 140.
        points.push_back({x * std::cos(turn) - y * std::sin(turn) + 500,
                          x * std::sin(turn) + y * std::cos(turn) + 300});
    }
    return points;
}

// The index wraps so that the last corner joins the first, and the absolute value drops the
// orientation. For a 3 by 4 rectangle at the origin the sum is 12 + 12 = 24, giving an area of 12.
double shoelace(const std::vector<PlanePoint>& p) {
    double twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const PlanePoint& a = p[i];
        const PlanePoint& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

// The drawing a user makes of a plot: a tenth of its size, slightly off.
ProjectDocument drawnLike(const std::vector<PlanePoint>& truth, std::mt19937& random) {
    std::uniform_real_distribution<double> wobble(-0.3, 0.3);
    ProjectDocument document;
    for (const PlanePoint& p : truth) {
        BoundaryPoint point;
        // At the plot's scale a wobble of 0.3 is 3 feet, far beyond the tolerances used below. A
        // solver that took lengths from the drawing instead of the inputs would fail.
        point.x = p.x / 10 + wobble(random);
        point.y = p.y / 10 + wobble(random);
        document.points.push_back(point);
    }
    return document;
}

// Every side and every diagonal of the plot, measured exactly.
void measureAllLengths(ProjectDocument& document, const std::vector<PlanePoint>& truth) {
    const int n = static_cast<int>(truth.size());
    for (int i = 0; i < n; ++i) {
        // Starting j after i visits each pair of corners once. A pentagon gives 10 lengths, 5
        // sides and 5 diagonals, and segmentKey chooses the matching kind of key.
        for (int j = i + 1; j < n; ++j) {
            document.numericInputs[segmentKey(n, i, j)] = distanceOf(truth, i, j);
        }
    }
}

// ---- Worked examples ----

TEST(ShapeSolver, RectangleThirtyByFortyWithDiagonalFifty) {
    // Drawn at a tenth of the size and turned; the solution is aligned with the drawn first side.
    struct Case {
        const char* name;
        ProjectDocument drawn;
        double turn;  // direction of the drawn first side
    };
    // The turned drawing starts at (1, 1) and its first side points straight up. The expected (30,
    // 0) therefore becomes (0, 30) and (30, 40) becomes (-40, 30), while corner 0 stays at the
    // origin: the result follows the drawing's direction, not its position.
    const Case cases[] = {
        {"upright", drawnDocument({{0, 0}, {3, 0}, {3, 4}, {0, 4}}), 0},
        {"turned", drawnDocument({{1, 1}, {1, 4}, {-3, 4}, {-3, 1}}), M_PI / 2},
    };
    for (const auto& c : cases) {
        ProjectDocument document = measured(c.drawn, "diagonal", "pattern");
        setSides(document, {30, 40, 30, 40});
        setInputs(document, {{"diag_0_2", 50}, {"diag_1_3", 50}});
        const auto outcome = MeasurementPlan::build(document).calculate();
        ASSERT_EQ(outcome.failure, CalculationFailure::none) << c.name;
        ASSERT_TRUE(outcome.result.has_value());
        const auto points = presentPoints(outcome.result->points);
        std::vector<PlanePoint> expected;
        for (const PlanePoint p :
             {PlanePoint{0, 0}, PlanePoint{30, 0}, PlanePoint{30, 40}, PlanePoint{0, 40}}) {
            expected.push_back({p.x * std::cos(c.turn) - p.y * std::sin(c.turn),
                                p.x * std::sin(c.turn) + p.y * std::cos(c.turn)});
        }
        expectNear(points, expected, 1e-9, c.name);
        // The diagonal method reports no closure error at all, as opposed to an error of zero; the
        // angle tests below do expect a value here.
        EXPECT_FALSE(outcome.result->closureError.has_value());
        EXPECT_TRUE(outcome.result->consistent);
    }
}

TEST(ShapeSolver, MissingFirstSideAndDiagonalCountAsTenFeet) {
    ProjectDocument document =
        measured(drawnDocument({{0, 0}, {3, 0}, {3, 4}, {0, 4}}), "diagonal", "pattern");
    document.currentTriangulationIndex = 0;
    // A zero side is treated like one not given, and no diagonal is entered either. Both fall back
    // to ten feet, so the two triangles are equilateral.
    setSides(document, {0, 10, 10, 10});
    const auto plan = MeasurementPlan::build(document);
    // The triangle solver is called directly because calculate would first put the document
    // through the gate.
    const auto solved = plan.solveByTriangles();
    ASSERT_TRUE(solved[1].has_value());
    EXPECT_EQ(*solved[1], (PlanePoint{10, 0}));
    const auto points = presentPoints(solved);
    const auto diagonal = plan.patternLayout().diagonals.at(0);
    EXPECT_NEAR(distanceOf(points, diagonal.from, diagonal.to), 10, 1e-9);
}

TEST(ShapeSolver, FourSidesByFormula) {
    const std::vector<PlanePoint> drawn = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    ProjectDocument document =
        measured(drawnDocument({{0, 0}, {4, 0}, {4, 3}, {0, 3}}), "brahmagupta", "pattern");
    // For a cyclic quadrilateral the squared diagonal 0-2 is (ac + bd)(ad + bc) / (ab + cd). Sides
    // 4, 3, 4, 3 give 25 * 24 / 24 = 25, hence the diagonal of 5 checked below.
    setSides(document, {4, 3, 4, 3});
    auto plan = MeasurementPlan::build(document);
    const auto rectangle = plan.solveFourSides(MeasurementMethod::brahmagupta);
    expectNear(rectangle, drawn, 1e-12, "3-4-3-4");
    EXPECT_NEAR(distanceOf(rectangle, 0, 2), 5, 1e-12);

    // Sides that form no quadrilateral leave the drawing as it is.
    setSides(document, {1, 1, 10, 1});
    plan = MeasurementPlan::build(document);
    EXPECT_EQ(plan.solveFourSides(MeasurementMethod::brahmagupta), drawn);
    // With one side absent the drawn corners come back as well, here through the average method.
    document.numericInputs.erase("side_3");
    EXPECT_EQ(MeasurementPlan::build(document).solveFourSides(MeasurementMethod::average), drawn);
}

TEST(ShapeSolver, SquareOfSideTen) {
    for (const char* method : {"brahmagupta", "average", "diagonal"}) {
        ProjectDocument document = measured(testing::squareDocument(), method, "pattern");
        setSides(document, {10, 10, 10, 10});
        // The diagonals agree with the sides, since sqrt(10 * 10 + 10 * 10) = 14.14, so the same
        // inputs hold for all three methods and must lead to the same square.
        setInputs(document, {{"diag_0_2", std::sqrt(200.0)}, {"diag_1_3", std::sqrt(200.0)}});
        const auto plan = MeasurementPlan::build(document);
        const auto outcome = plan.calculate();
        ASSERT_EQ(outcome.failure, CalculationFailure::none) << method;
        const auto points = presentPoints(outcome.result->points);
        expectNear(points, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1e-9, method);
        // The area is compared with its sign: a result mirrored to clockwise order would give -100
        // and fail.
        EXPECT_NEAR(signedPolygonArea(points), 100, 1e-9) << method;
    }
}

TEST(ShapeSolver, BrahmaguptaQuadrilateral) {
    // The cyclic quadrilateral with sides 25, 39, 52 and 60: diagonal 56 and area 1764.
    ProjectDocument document =
        measured(drawnDocument({{0, 0}, {25, 0}, {30, 35}, {-5, 50}}), "brahmagupta", "pattern");
    setSides(document, {25, 39, 52, 60});
    const auto plan = MeasurementPlan::build(document);
    // Half the perimeter is 88, so the area is sqrt(63 * 49 * 36 * 28) = 1764.
    EXPECT_NEAR(plan.fourSideArea(), 1764, 1e-9);
    // Diagonal 0-2 separates sides 25 and 39 from 52 and 60. The squared diagonal is 3640 * 3528 /
    // 4095 = 3136, which is 56 squared. The triangles 25-39-56 and 52-60-56 have areas 420 and
    // 1344, which add up to the same 1764.
    EXPECT_NEAR(
        plan.quadFormulaDiagonal(plan.inputs(), {0, 1, 2, 3}, MeasurementMethod::brahmagupta), 56,
        1e-12);
    const auto outcome = plan.calculate();
    ASSERT_EQ(outcome.failure, CalculationFailure::none);
    const auto points = presentPoints(outcome.result->points);
    const double sides[] = {25, 39, 52, 60};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(distanceOf(points, k, (k + 1) % 4), sides[k], 1e-9);
    EXPECT_NEAR(distanceOf(points, 0, 2), 56, 1e-9);
    EXPECT_NEAR(std::fabs(signedPolygonArea(points)), 1764, 1e-7);
    // Corner 0 keeps the drawn place; the first side points along the drawn one.
    EXPECT_NEAR(points[0].x, 0, 1e-12);
    EXPECT_NEAR(points[0].y, 0, 1e-12);
    EXPECT_NEAR(points[1].y, 0, 1e-9);
    EXPECT_GT(points[1].x, 0);
}

TEST(ShapeSolver, AverageFourSidesScalesTheDrawnDiagonal) {
    ProjectDocument document = measured(testing::squareDocument(), "average", "pattern");
    // Half the drawn diagonal is 7.07, which makes a right angle with two sides of 5. The result
    // is thus a true 5 by 5 square.
    setSides(document, {5, 5, 5, 5});
    const auto points = MeasurementPlan::build(document).solveFourSides(MeasurementMethod::average);
    // Drawn diagonal sqrt(200) scaled by 20 / 40.
    EXPECT_NEAR(distanceOf(points, 0, 2), std::sqrt(200.0) / 2, 1e-12);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(distanceOf(points, k, (k + 1) % 4), 5, 1e-12);
}

TEST(ShapeSolver, AnglesThatMatchTheDrawingClose) {
    const std::vector<PlanePoint> drawn = {{0, 0}, {12, 0}, {15, 7}, {6, 11}, {-2, 6}};
    ProjectDocument document = drawnDocument({{0, 0}, {12, 0}, {15, 7}, {6, 11}, {-2, 6}});
    document.measurementMethod = "angle";
    for (int j = 0; j < 5; ++j) {
        // Doubling every side keeps the drawn angles valid, so sides and angles describe one shape
        // exactly twice the drawing.
        document.numericInputs[sideKey(j)] = 2 * distanceOf(drawn, j, (j + 1) % 5);
    }
    // This plan exists only to tell which corners the pattern wants measured. It is built before
    // any angle is entered; the plan that is solved is built again afterwards.
    const auto reference = MeasurementPlan::build(document);
    for (const int c : reference.anglePatternCorners()) {
        document.numericInputs[angleInputKey(c)] = *interiorAngleAt(drawn, c);
    }
    const auto outcome = MeasurementPlan::build(document).calculate();
    ASSERT_EQ(outcome.failure, CalculationFailure::none);
    ASSERT_TRUE(outcome.result->closureError.has_value());
    EXPECT_LT(*outcome.result->closureError, 1e-6);
    const auto points = presentPoints(outcome.result->points);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // A plain doubling is enough as the expected value because the drawing starts at the
        // origin with its first side along the x axis: (15, 7) must land on (30, 14).
        EXPECT_NEAR(points[i].x, 2 * drawn[i].x, 1e-6);
        EXPECT_NEAR(points[i].y, 2 * drawn[i].y, 1e-6);
    }
}

TEST(ShapeSolver, TriangleThatCannotCloseIsRefusedWithItsSolution) {
    ProjectDocument document =
        measured(drawnDocument({{0, 0}, {3, 0}, {0, 4}}), "angle", "pattern");
    // Sides 3 and 4 reach at most 7, so a third side of 10 leaves a gap that no angle can close.
    setSides(document, {3, 4, 10});
    const auto outcome = MeasurementPlan::build(document).calculate();
    EXPECT_EQ(outcome.failure, CalculationFailure::angleShapeMismatch);
    EXPECT_EQ(
        outcome.message,
        "দেওয়া বাহু ও কোণ/Tie-line দিয়ে closed shape মিলছে না। মাপ যাচাই করুন বা অন্য pattern নিন।");
    // Unlike a refusal at the gate, this one still carries the best solution found, with all three
    // corners and the error that caused the refusal.
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_GT(*outcome.result->closureError, 0.035);
    EXPECT_EQ(outcome.result->points.size(), 3u);
}

TEST(ShapeSolver, TieLineAnglesReachTheAngleSolver) {
    ProjectDocument document =
        measured(drawnDocument({{0, 0}, {3, 0}, {3, 4}, {0, 4}}), "tieLine", "pattern");
    setSides(document, {30, 40, 30, 40});
    document.unknownKeys["tieLinePatternConfirmed"] = true;
    // The pattern decides which corner needs tie-lines, so the corner is asked for instead of
    // written in. One corner is enough here: four sides and one angle determine the quadrilateral.
    const int c = MeasurementPlan::build(document).anglePatternCorners().at(0);
    // Lengths 3 and 4 along the sides with a tie-line of 5 give a right angle, as 9 + 16 = 25. The
    // temporary key strings live until the end of this statement, so their pointers stay valid
    // during the call; a list kept in a variable would be left with dangling ones.
    setInputs(document,
              {{tiePrevKey(c).c_str(), 3}, {tieNextKey(c).c_str(), 4}, {tieLineKey(c).c_str(), 5}});
    const auto outcome = MeasurementPlan::build(document).calculate();
    ASSERT_EQ(outcome.failure, CalculationFailure::none);
    expectNear(presentPoints(outcome.result->points), {{0, 0}, {30, 0}, {30, 40}, {0, 40}}, 1e-6,
               "tie-line rectangle");
}

TEST(ShapeSolver, GateFailureCarriesNoResult) {
    ProjectDocument document = measured(testing::squareDocument(), "diagonal", "pattern");
    // Only three of the four sides are entered, so calculate stops before solving and has no
    // corners to return.
    setSides(document, {10, 10, 10});
    const auto outcome = MeasurementPlan::build(document).calculate();
    EXPECT_EQ(outcome.failure, CalculationFailure::gate);
    EXPECT_FALSE(outcome.message.has_value());  // a missing side has no message of its own
    EXPECT_FALSE(outcome.result.has_value());
}

// Corner 0 lies at (radius, 0) and the others follow counter-clockwise. Corners k steps apart are
// 2 * radius * sin(k * pi / n) from each other.
ProjectDocument regularPolygon(int n, double radius) {
    ProjectDocument document;
    for (int i = 0; i < n; ++i) {
        BoundaryPoint p;
        p.x = radius * std::cos(2 * M_PI / n * i);
        p.y = radius * std::sin(2 * M_PI / n * i);
        document.points.push_back(p);
    }
    return document;
}

TEST(ShapeSolver, ManualSectionsCloseOrAreRefused) {
    // A regular pentagon (every quadrilateral of its corners is cyclic) split by the separator
    // 0-2 into the triangle 0-1-2 and the quadrilateral 2-3-4-0.
    const double side = 20 * std::sin(M_PI / 5);
    // With radius 10 the side is about 11.76 and the separator, which spans two sides, about
    // 19.02.
    const double chord = 20 * std::sin(2 * M_PI / 5);
    struct Case {
        const char* name;
        double separator;
        CalculationFailure failure;
    };
    // The sections may miss their lengths by up to 1 percent. A separator of 19.12 instead of
    // 19.02 stays within that, but 29.39 is longer than the two sides beside it, 23.51 together,
    // and cannot close its triangle.
    const Case cases[] = {
        {"exact", chord, CalculationFailure::none},
        {"half a percent long", chord * 1.005, CalculationFailure::none},
        {"no triangle", side * 2.5, CalculationFailure::manualFormulaShapeMismatch},
    };
    for (const auto& c : cases) {
        ProjectDocument document = measured(regularPolygon(5, 10), "brahmagupta", "manual");
        document.manualDiagonalIds = {"diag_0_2"};
        setSides(document, {side, side, side, side, side});
        document.numericInputs["diag_0_2"] = c.separator;
        const auto plan = MeasurementPlan::build(document);
        // The gate is ready even for the separator that cannot close. Whether the lengths fit
        // together is found out only by solving.
        ASSERT_EQ(plan.evaluateGate().status, GateStatus::ready) << c.name;
        const auto outcome = plan.calculate();
        EXPECT_EQ(outcome.failure, c.failure) << c.name;
        ASSERT_TRUE(outcome.result.has_value()) << c.name;
        EXPECT_EQ(outcome.result->consistent, c.failure == CalculationFailure::none) << c.name;
        const auto sections = plan.solveSections(*plan.manualSplit());
        if (c.failure == CalculationFailure::none) {
            EXPECT_LE(sections.largestRelativeError, 0.01) << c.name;
            const auto points = presentPoints(outcome.result->points);
            // The tolerance matches the accepted relative error. With the slightly long separator
            // the solved corners need not meet each length exactly.
            EXPECT_NEAR(distanceOf(points, 0, 2), c.separator, c.separator * 0.01) << c.name;
            EXPECT_NEAR(distanceOf(points, 0, 1), side, side * 0.01) << c.name;
        } else {
            EXPECT_GT(sections.largestRelativeError, 0.01) << c.name;
            EXPECT_EQ(
                outcome.message,
                "দেওয়া বাহু ও separator-এর মাপ দিয়ে সংযুক্ত বাস্তব shape মিলছে না। মাপ যাচাই করুন।");
        }
    }
    ProjectDocument exact = measured(regularPolygon(5, 10), "brahmagupta", "manual");
    exact.manualDiagonalIds = {"diag_0_2"};
    setSides(exact, {side, side, side, side, side});
    exact.numericInputs["diag_0_2"] = chord;
    const auto plan = MeasurementPlan::build(exact);
    // Exact lengths must leave an error ten thousand times below the accepted 0.01, so the solver
    // itself uses up almost none of that allowance.
    EXPECT_LT(plan.solveSections(*plan.manualSplit()).largestRelativeError, 1e-6);
}

TEST(ShapeSolver, AverageFormulaDiagonalMatchesTheAverageArea) {
    // Sides 6, 4, 6, 4: the rule's area is 24, which a 6 x 4 rectangle has (diagonal sqrt(52)).
    ProjectDocument document =
        measured(drawnDocument({{0, 0}, {6, 0}, {6, 4}, {0, 4}}), "average", "manual");
    setSides(document, {6, 4, 6, 4});
    const auto plan = MeasurementPlan::build(document);
    const double d =
        plan.quadFormulaDiagonal(plan.inputs(), {0, 1, 2, 3}, MeasurementMethod::average);
    // Within the scan's spacing of the rule's diagonal, and never worse than the scan's best.
    EXPECT_NEAR(d, std::sqrt(52.0), 8.0 / 240);
    // The diagonal splits the shape into two equal triangles 6-4-x, so Heron's formula is applied
    // once and doubled. The max keeps rounding from passing a negative number to sqrt. The area
    // peaks at 24 where the corner is square, so a small error in d hardly changes it.
    const auto twoTriangles = [](double x) {
        const double s = (6 + 4 + x) / 2;
        return 2 * std::sqrt(std::max(0.0, s * (s - 6) * (s - 4) * (s - x)));
    };
    EXPECT_NEAR(twoTriangles(d), 24, 1e-3);
    // Fewer than four corners, or a side not given, give no diagonal.
    EXPECT_EQ(plan.quadFormulaDiagonal(plan.inputs(), {0, 1, 2}, MeasurementMethod::average), 0);
    // The side is removed from a copy of the inputs, and the function uses the inputs passed to
    // it. Zero is its answer for no diagonal, so callers must not read it as a length.
    MeasurementInputs partial = plan.inputs();
    partial.erase("side_1");
    EXPECT_EQ(plan.quadFormulaDiagonal(partial, {0, 1, 2, 3}, MeasurementMethod::brahmagupta), 0);
}

// ---- Numerical building blocks ----

// ---- Triangles that cannot close ----

// A pentagon measured for the diagonal method, and the same with one measurement mistyped: a
// triangle whose longest length exceeds the other two together is refused and named, never
// forced flat into a smaller total.
TEST(ShapeSolver, DiagonalMethodRefusesTrianglesThatCannotClose) {
    const std::vector<PlanePoint> truth = {{0, 0}, {100, 0}, {130, 70}, {50, 120}, {-30, 70}};
    struct Case {
        const char* name;
        const char* key;      // the measurement typed wrong, or none
        double value;         // what was typed
        const char* message;  // the refusal, or none
    };
    // The true bd is 130. At 300 it exceeds both bc + cd = 170.50 and ab + ad = 230; at 10 it is
    // too short for both, as 10 + 76.16 is below 94.34 and 10 + 100 is below 130. With both
    // neighbours open, the message blames the shared diagonal. The wrong de opens only triangle
    // ade, where ea + ad = 76.16 + 130 = 206.16.
    const Case cases[] = {
        {"as measured", nullptr, 0, nullptr},
        // The first triangulation: bcd, abd and ade, with the diagonals bd and ad. bd typed
        // wrong breaks both triangles beside it.
        {"diagonal too long", "diag_1_3", 300,
         "কর্ণ bd-এর মাপ (৩০০.০০ ft) দিয়ে ত্রিভুজ bcd ও abd কোনোটিই বন্ধ হয় না। মাপটি যাচাই করুন।"},
        {"diagonal too short", "diag_1_3", 10,
         "কর্ণ bd-এর মাপ (১০.০০ ft) দিয়ে ত্রিভুজ bcd ও abd কোনোটিই বন্ধ হয় না। মাপটি যাচাই করুন।"},
        // A side belongs to one triangle: its longest length is named with the other two.
        {"side too long", "side_3", 250,
         "বাহু de-এর মাপ (২৫০.০০ ft) বাহু ea ও কর্ণ ad-এর যোগফলের (২০৬.১৬ ft) চেয়ে বেশি—ত্রিভুজ "
         "ade বন্ধ হয় না। মাপটি যাচাই করুন।"},
    };
    for (const Case& c : cases) {
        ProjectDocument document = measured(
            drawnDocument({{0, 0}, {10, 0}, {13, 7}, {5, 12}, {-3, 7}}), "diagonal", "pattern");
        // The expected messages name particular triangles, so the triangulation is chosen here and
        // checked below before any length is changed. Corner 0 is a, so {1, 2, 3} is bcd.
        document.currentTriangulationIndex = 0;
        measureAllLengths(document, truth);
        const auto diagonals = MeasurementPlan::build(document).patternLayout().diagonals;
        ASSERT_EQ(diagonals.size(), 2u);
        EXPECT_EQ(MeasurementPlan::build(document).activeTriangles(),
                  (std::vector<VertexTriangle>{{1, 2, 3}, {0, 1, 3}, {0, 3, 4}}));
        // Overwrites the exact length stored above. A null key leaves the document as measured and
        // serves as the control case.
        if (c.key) document.numericInputs[c.key] = c.value;
        const auto outcome = MeasurementPlan::build(document).calculate();
        if (!c.message) {
            ASSERT_EQ(outcome.failure, CalculationFailure::none) << c.name;
            EXPECT_NEAR(shoelace(presentPoints(outcome.result->points)), shoelace(truth), 1e-6);
            continue;
        }
        EXPECT_EQ(outcome.failure, CalculationFailure::triangleMismatch) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        EXPECT_TRUE(outcome.result.has_value()) << c.name;
    }
}

TEST(ShapeSolver, StraightCornersAndRoundedLengthsStillClose) {
    // Corner b on the straight line from a to c: ab + bc = ac exactly, and again with the
    // lengths rounded to the hundredth of a foot.
    for (const double ac : {70.0, 70.01}) {
        ProjectDocument document =
            measured(drawnDocument({{0, 0}, {3, 0}, {7, 0.2}, {3, 5}}), "diagonal", "pattern");
        setSides(document, {30, 40, 50, 40});
        // The diagonal of 45 closes with both of its side pairs, 40 + 50 and 30 + 40, so it cannot
        // cause a refusal. The only doubtful triangle is the flat one at corner b.
        setInputs(document, {{"diag_0_2", ac}, {"diag_1_3", 45}});
        const auto outcome = MeasurementPlan::build(document).calculate();
        EXPECT_EQ(outcome.failure, CalculationFailure::none) << ac;
        EXPECT_FALSE(openTriangleMessage(MeasurementPlan::build(document)).has_value()) << ac;
    }
}

// Random plots of 3 to 8 corners, measured exactly: each solves to its true area; with one
// diagonal or side of the chosen triangulation made longer than the other two of its triangle,
// the calculation is refused instead of reporting a smaller plot.
TEST(ShapeSolver, RandomPlotsByDiagonalsCloseOrAreRefused) {
    // The seed repeats the same plots on every run with the same standard library. The plot and
    // its drawing draw from one generator, so adding or removing a draw changes every later round.
    std::mt19937 random(8108);
    for (int round = 0; round < 36; ++round) {
        // Cycles through 3 to 8 corners, six rounds for each count.
        const int n = 3 + round % 6;
        const std::vector<PlanePoint> truth = randomConvexPlot(random, n);
        ProjectDocument document = measured(drawnLike(truth, random), "diagonal", "pattern");
        document.currentTriangulationIndex = 0;
        measureAllLengths(document, truth);
        const auto exact = MeasurementPlan::build(document).calculate();
        ASSERT_EQ(exact.failure, CalculationFailure::none) << "round " << round;
        const auto solved = presentPoints(exact.result->points);
        EXPECT_NEAR(shoelace(solved), shoelace(truth), 1e-6 * shoelace(truth)) << round;
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                // Compares all pairs, including diagonals the chosen triangulation does not use,
                // so a triangle folded to the wrong side of its neighbour would show up.
                EXPECT_NEAR(distanceOf(solved, i, j), distanceOf(truth, i, j), 1e-6) << round;
            }
        }
        // Mistype one length of one of the triangles used: longer than its two partners.
        const auto plan = MeasurementPlan::build(document);
        const auto triangles = plan.activeTriangles();
        ASSERT_FALSE(triangles.empty());
        const auto& t = triangles[static_cast<std::size_t>(round) % triangles.size()];
        // Picks the edge a-b to lengthen, with c as the corner opposite. For triangle {1, 2, 3}
        // and e = 2 this gives a = 3 and b = 1, so segmentKey must return the same key in either
        // order.
        const int e = round % 3;
        const int a = t[static_cast<std::size_t>(e)], b = t[static_cast<std::size_t>((e + 1) % 3)];
        const int c = t[static_cast<std::size_t>((e + 2) % 3)];
        // The new length is 1.2 times the sum of the other two: partners of 50 and 70 give 144.
        // That is well beyond any allowance for rounding.
        document.numericInputs[segmentKey(n, a, b)] =
            (distanceOf(truth, b, c) + distanceOf(truth, c, a)) * 1.2;
        const auto wrong = MeasurementPlan::build(document).calculate();
        EXPECT_EQ(wrong.failure, CalculationFailure::triangleMismatch) << "round " << round;
        ASSERT_TRUE(wrong.message.has_value());
        // A refusal alone is not enough; the message must contain the label of the length that was
        // changed.
        EXPECT_NE(wrong.message->find(measurementKeyLabel(segmentKey(n, a, b), n, {})),
                  std::string::npos)
            << *wrong.message;
    }
}

// ---- Angles solved to closure ----

// Random plots of 3 to 8 corners measured exactly by sides and the pattern's angles: the solver
// goes on until every side and angle is met to a millionth of a foot, so the corners and the
// area are the plot's own.
TEST(ShapeSolver, RandomPlotsByAnglesSolveToClosure) {
    std::mt19937 random(8107);
    for (int round = 0; round < 120; ++round) {
        const int n = 3 + round % 6;
        const std::vector<PlanePoint> truth = randomConvexPlot(random, n);
        ProjectDocument document = drawnLike(truth, random);
        document.measurementMethod = "angle";
        for (int j = 0; j < n; ++j) {
            document.numericInputs[sideKey(j)] = distanceOf(truth, j, (j + 1) % n);
        }
        // The pattern chooses its corners from the wobbled drawing, but the angles entered there
        // are those of the true plot.
        for (const int c : MeasurementPlan::build(document).anglePatternCorners()) {
            document.numericInputs[angleInputKey(c)] = *interiorAngleAt(truth, c);
        }
        const auto outcome = MeasurementPlan::build(document).calculate();
        ASSERT_EQ(outcome.failure, CalculationFailure::none)
            << "round " << round << " misses by " << outcome.result->closureFeet << " ft";
        EXPECT_TRUE(outcome.result->converged) << round;
        // Checks the figure behind the flag as well, so converged cannot be set while the
        // remaining miss is still above the limit.
        EXPECT_LT(outcome.result->closureFeet, kAngleClosureFeet) << round;
        const auto solved = presentPoints(outcome.result->points);
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(distanceOf(solved, j, (j + 1) % n), distanceOf(truth, j, (j + 1) % n), 2e-6)
                << round;
        }
        // A ten-thousandth of a shatak on plots of 25 to 170 shatak.
        EXPECT_NEAR(shoelace(solved) / 435.6, shoelace(truth) / 435.6, 1e-4) << round;
    }
}

TEST(ShapeSolver, AnglesThatCannotBeMetAreReported) {
    // Sides 3, 4 and 7.02: no triangle; the best fit misses by under the old 0.035 limit, which
    // let it through as a flat triangle. 3, 4 and 10 stays the Part's closure refusal.
    struct Case {
        double third;
        CalculationFailure failure;
    };
    // The third side is compared with 3 + 4 = 7. An excess of 0.02 stays under the relative
    // closure limit and is caught only by the convergence check, an excess of 3 breaks the closure
    // limit itself, and 5 closes as a right triangle.
    for (const Case c :
         {Case{7.02, CalculationFailure::angleNotConverged},
          Case{10, CalculationFailure::angleShapeMismatch}, Case{5, CalculationFailure::none}}) {
        ProjectDocument document =
            measured(drawnDocument({{0, 0}, {3, 0}, {0, 4}}), "angle", "pattern");
        setSides(document, {3, 4, c.third});
        const auto outcome = MeasurementPlan::build(document).calculate();
        EXPECT_EQ(outcome.failure, c.failure) << c.third;
        ASSERT_TRUE(outcome.result.has_value());
        if (c.failure == CalculationFailure::angleNotConverged) {
            EXPECT_FALSE(outcome.result->converged);
            EXPECT_LE(*outcome.result->closureError, 0.035);
            ASSERT_TRUE(outcome.message.has_value());
            // Only the opening words are compared; the text after them is left open by this test.
            EXPECT_TRUE(outcome.message->starts_with(
                "দেওয়া বাহু ও কোণ/Tie-line দিয়ে shape-এর হিসাব মেলেনি—শেষে "))
                << *outcome.message;
        }
    }
}

TEST(ShapeSolver, CircleIntersection) {
    const PlanePoint a{0, 0}, b{4, 0};
    // Radius 5 belongs to centre a and sqrt(17) to b. The crossing has x = (25 - 17 + 16) / 8 = 3
    // and y = 4 or -4. The flag selects the side, with true meaning left when looking from a to b.
    const auto left = circleIntersection(a, b, true, 5, std::sqrt(17.0));
    EXPECT_NEAR(left.x, 3, 1e-12);
    EXPECT_NEAR(left.y, 4, 1e-12);
    const auto right = circleIntersection(a, b, false, 5, std::sqrt(17.0));
    EXPECT_NEAR(right.y, -4, 1e-12);
    // Circles too far apart are made to touch on the line between the centres.
    const auto apart = circleIntersection(a, b, true, 1, 1);
    EXPECT_NEAR(apart.x, 2, 1e-5);
    EXPECT_NEAR(apart.y, 0, 1e-2);
    // One circle inside the other: the larger radius shrinks until the circles touch.
    const auto inside = circleIntersection(a, b, true, 10, 1);
    EXPECT_NEAR(std::hypot(inside.x, inside.y), 5, 1e-4);
    EXPECT_NEAR(std::hypot(inside.x - b.x, inside.y - b.y), 1, 1e-2);
    // Coinciding centres give no direction to work from, and the answer is the centre itself.
    EXPECT_EQ(circleIntersection(a, a, true, 1, 1), a);
}

TEST(ShapeSolver, AlignToDrawing) {
    const std::vector<PlanePoint> drawn = {{5, 5}, {5, 6}, {4, 6}};
    const SolvedPoints solved = {PlanePoint{0, 0}, PlanePoint{10, 0}, std::nullopt};
    // The drawn first side points up, so the solved one is turned by 90 degrees and (10, 0)
    // becomes (0, 10). Corner 0 keeps its solved position instead of moving to (5, 5), and the
    // empty corner stays empty.
    const auto aligned = alignToDrawing(drawn, solved);
    EXPECT_NEAR(aligned[1]->x, 0, 1e-12);
    EXPECT_NEAR(aligned[1]->y, 10, 1e-12);
    EXPECT_EQ(aligned[0], (PlanePoint{0, 0}));
    EXPECT_FALSE(aligned[2].has_value());
    // Without corner 1 there is no first side to compare with the drawn one, so the points come
    // back unchanged.
    const SolvedPoints partial = {PlanePoint{0, 0}, std::nullopt, PlanePoint{1, 1}};
    EXPECT_EQ(alignToDrawing(drawn, partial), partial);
}

TEST(ShapeSolver, SimplePolygons) {
    struct Case {
        const char* name;
        std::vector<PlanePoint> points;
        bool simple;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Crossing edges are not the only reason for a refusal. The tiny triangle has an area of only
    // 0.05, the collinear points have none, and two points or an infinite coordinate do not count
    // as a polygon either.
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"bow-tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"tiny triangle", {{0, 0}, {1, 0}, {0, 0.1}}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"infinite", {{0, 0}, {inf, 0}, {0, 1}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSimplePolygon(c.points), c.simple) << c.name;
    EXPECT_TRUE(segmentsCross({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    EXPECT_FALSE(segmentsCross({0, 0}, {2, 2}, {2, 2}, {3, 0}));  // touching ends do not cross
    // Both triangles on the diagonal have sides 3 and 4, so it must lie between 4 - 3 = 1 and 3 +
    // 4 = 7. The margin of 1e-7 at each end keeps the triangles from being completely flat.
    const auto range = diagonalRange(3, 4, 3, 4);
    EXPECT_DOUBLE_EQ(range.first, 1 + 1e-7);
    EXPECT_DOUBLE_EQ(range.second, 7 - 1e-7);
}

TEST(ShapeSolver, DamagedDocumentsNeverBreakThePlanOrTheSolver) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    for (const char* method : {"diagonal", "angle", "tieLine", "brahmagupta", "average"}) {
        for (const char* mode : {"pattern", "manual"}) {
            // Repeated corners, a zero-length side, stray ids and values of every kind.
            ProjectDocument document =
                drawnDocument({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}});
            document.measurementMethod = method;
            document.diagonalEntryMode = mode;
            document.manualDiagonalConfirmed = true;
            // Neither index can name a pattern of a six-corner drawing. Building and solving must
            // cope with a negative index as well as one far too large.
            document.currentTriangulationIndex = -4;
            document.currentAnglePatternIndex = 100000;
            // Mixes a negative corner, a repeated diagonal, a corner number beyond the six drawn
            // and text that is no diagonal key.
            document.manualDiagonalIds = {"diag_-1_3", "diag_0_3", "diag_0_3", "diag_9_2", "x", ""};
            document.unknownKeys["tieLinePatternConfirmed"] = true;
            addCurveRaw(document, "-2");
            addCurveRaw(document, "1");
            addCurveRaw(document, "x");
            // Covers NaN, negative, infinite and zero lengths, an angle beyond a full turn, and
            // 1e308, whose square overflows to infinity.
            setInputs(document, {{"side_0", nan},
                                 {"side_1", -3},
                                 {"side_2", inf},
                                 {"side_3", 0},
                                 {"side_4", 7},
                                 {"side_5", 1e308},
                                 {"diag_0_3", 4},
                                 {"angle_2", 720},
                                 {"tie_line_3", -1},
                                 {"curve_1", nan}});
            const auto plan = MeasurementPlan::build(document);
            // The results are dropped on purpose: these calls only have to return normally for the
            // damaged document.
            plan.missingMeasurements();
            plan.sectionLayout();
            plan.formulaInputs();
            const auto gate = plan.evaluateGate();
            // The first missing key must be set exactly when the list of missing keys is not
            // empty.
            EXPECT_EQ(gate.firstMissingKey.has_value(), !gate.missingKeys.empty());
            plan.evaluateStatus();
            // Solving directly skips the gate, so the solver really meets the damaged values. It
            // must still return one slot per drawn corner, whether or not that slot is filled.
            const auto result = plan.solve();
            EXPECT_EQ(result.points.size(), 6u) << method << " " << mode;
            const auto outcome = plan.calculate();
            // This is the rule callers rely on: a result is absent exactly when the gate refused.
            // Every other outcome, failed or not, can be read for its corners.
            EXPECT_EQ(outcome.result.has_value(), outcome.failure != CalculationFailure::gate);
        }
    }
}

TEST(ShapeSolver, TinyDrawings) {
    // No corners and a single corner are both too few for a side. The result keeps one empty slot
    // per corner and still counts as consistent.
    for (int n : {0, 1}) {
        ProjectDocument document;
        document.points.resize(static_cast<std::size_t>(n));
        const auto result = MeasurementPlan::build(document).solve();
        EXPECT_EQ(result.points.size(), static_cast<std::size_t>(n));
        for (const auto& p : result.points) EXPECT_FALSE(p.has_value());
        EXPECT_TRUE(result.consistent);
    }
}

}  // namespace
}  // namespace quillmark::freeform
