/*
 * Runs the least-squares solver and its linear solver on small problems whose answers can be
 * worked out by hand. The residual functions map a parameter vector to a list of errors, and
 * SolverOptions sets the iteration limit, damping and step sizes. One solver entry point returns
 * only the solution; the other also takes a stopping rule and reports whether that rule was met.
 */
#include "geometry/least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quillmark::geometry {
namespace {

TEST(LeastSquares, LeastSquaresUntilStopsOnItsRuleOrTheLimit) {
    const ResidualFunction residuals = [](const std::vector<double>& x) {
        return std::vector<double>{std::hypot(x[0], x[1]) - 5, x[1] - 2 * x[0]};
    };
    // The rule is tighter than the 1e-11 asked of x below, so a run that meets it has room to
    // pass.
    const auto met = [](const std::vector<double>& r) {
        return std::abs(r[0]) < 1e-12 && std::abs(r[1]) < 1e-12;
    };
    const auto run = solveLeastSquaresUntil({1, 1}, residuals, SolverOptions::forAngles(5), met);
    EXPECT_TRUE(run.converged);
    EXPECT_NEAR(run.x[0], std::sqrt(5.0), 1e-11);
    // A rule that never holds runs to the limit and says so.
    SolverOptions three = SolverOptions::forAngles(5);
    three.maxIterations = 3;
    const auto never = solveLeastSquaresUntil({1, 1}, residuals, three,
                                              [](const std::vector<double>&) { return false; });
    EXPECT_FALSE(never.converged);
}

TEST(LeastSquares, LinearSystem) {
    // The first row starts with 0, so elimination has to swap rows before it can divide by a
    // pivot. The answer (1, 2, 1) checks as 4 + 1 = 5, 1 + 2 + 1 = 4 and 2 + 2 = 4.
    const auto x = solveLinearSystem({{0, 2, 1}, {1, 1, 1}, {2, 1, 0}}, {5, 4, 4});
    ASSERT_TRUE(x.has_value());
    EXPECT_NEAR((*x)[0], 1, 1e-12);
    EXPECT_NEAR((*x)[1], 2, 1e-12);
    EXPECT_NEAR((*x)[2], 1, 1e-12);
    EXPECT_FALSE(solveLinearSystem({{0, 0}, {0, 0}}, {1, 1}).has_value());
    // The second equation is twice the first, so solutions exist but none is unique; that also
    // counts as no answer.
    EXPECT_FALSE(solveLinearSystem({{1, 2}, {2, 4}}, {1, 2}).has_value());
}

TEST(LeastSquares, LeastSquares) {
    // A circle fit: the point at distance 5 from the origin on the line y = 2x... from (1, 1).
    const ResidualFunction residuals = [](const std::vector<double>& x) {
        return std::vector<double>{std::hypot(x[0], x[1]) - 5, x[1] - 2 * x[0]};
    };
    const auto solution = solveLeastSquares({1, 1}, residuals, SolverOptions::forAngles(5));
    EXPECT_NEAR(solution[0], std::sqrt(5.0), 1e-6);
    EXPECT_NEAR(solution[1], 2 * std::sqrt(5.0), 1e-6);
    // With no damping a flat residual gives a zero normal matrix: the start comes back.
    SolverOptions undamped = SolverOptions::forAngles(1);
    undamped.damping = 0;
    const ResidualFunction flat = [](const std::vector<double>&) {
        return std::vector<double>{1.0};
    };
    EXPECT_EQ(solveLeastSquares({3, 4}, flat, undamped), (std::vector<double>{3, 4}));
}

TEST(LeastSquares, SolverOptionPresets) {
    const auto angles = SolverOptions::forAngles(20);
    EXPECT_EQ(angles.maxIterations, 70);
    EXPECT_DOUBLE_EQ(angles.differenceStep, 20 * 1e-5);
    EXPECT_DOUBLE_EQ(angles.maxStepLength, 7);
    // Scaling alone would give 0.01 × 1e-5 = 1e-7; a floor of 1e-6 takes over.
    EXPECT_EQ(SolverOptions::forAngles(0.01).differenceStep, 1e-6);
    EXPECT_DOUBLE_EQ(SolverOptions::forSections(20).maxStepLength, 5);
    const auto sections = SolverOptions::forSections(0.01);
    EXPECT_EQ(sections.maxIterations, 120);
    EXPECT_EQ(sections.differenceStep, 1e-7);
    EXPECT_EQ(sections.maxStepLength, 1);
    EXPECT_EQ(sections.costTolerance, 1e-16);
}

}  // namespace
}  // namespace quillmark::geometry
