/*
 * Fits a set of unknowns by repeated damped Gauss-Newton steps. Each round evaluates the residuals
 * at the current estimate, gaussNewtonStep turns them into normal equations, solveLinearSystem
 * solves those, and the possibly shortened step is added to the estimate. The two drivers share
 * that step and differ in when they stop: one watches the sum of squares, the other asks a
 * caller's predicate. A singular system ends either loop with the estimate reached so far. No
 * state survives a call, and the residual function must return the same number of values every
 * time.
 */
#include "geometry/least_squares.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "geometry/measure_geometry.h"

namespace quillmark::geometry {

// The values follow the field order of SolverOptions. A mean side of 100 gives a difference step
// of 1e-3 and a longest step of 35; the floor of 1e-6 keeps the divisor of the Jacobian above zero
// for tiny drawings.
SolverOptions SolverOptions::forAngles(double meanSide) {
    return {70, std::max(meanSide * 1e-5, 1e-6), 1e-5, 0.35 * meanSide, 1e-14, 1e-15};
}

// Both lengths have floors here: a mean of 100 gives a longest step of 25, while a mean of 2 gives
// 1 instead of 0.5.
SolverOptions SolverOptions::forSections(double meanConstraintLength) {
    return {120,   std::max(meanConstraintLength * 1e-6, 1e-7),
            1e-7,  std::max(0.25 * meanConstraintLength, 1.0),
            1e-16, 1e-16};
}

// Both arguments are copies because elimination overwrites them. The matrix needs n rows of
// exactly n columns, so that the appended right side lands in column n.
std::optional<std::vector<double>> solveLinearSystem(std::vector<std::vector<double>> a,
                                                     std::vector<double> b) {
    const std::size_t n = b.size();
    // Rows of [A | b].
    for (std::size_t r = 0; r < n; ++r) a[r].push_back(b[r]);
    for (std::size_t j = 0; j < n; ++j) {
        std::size_t pivotRow = j;
        double largest = std::fabs(a[j][j]);
        for (std::size_t r = j + 1; r < n; ++r) {
            if (std::fabs(a[r][j]) > largest) {
                largest = std::fabs(a[r][j]);
                pivotRow = r;
            }
        }
        if (largest < 1e-12) return std::nullopt;
        std::swap(a[j], a[pivotRow]);
        const double pivot = a[j][j];
        for (std::size_t c = j; c <= n; ++c) a[j][c] /= pivot;
        // Clearing the rows above the pivot as well as those below leaves the identity, so column
        // n is the answer without back substitution.
        for (std::size_t r = 0; r < n; ++r) {
            if (r == j) continue;
            const double factor = a[r][j];
            for (std::size_t c = j; c <= n; ++c) a[r][c] -= factor * a[j][c];
        }
    }
    std::vector<double> x(n);
    for (std::size_t r = 0; r < n; ++r) x[r] = a[r][n];
    return x;
}

namespace {

// One damped Gauss-Newton step from x with its residuals r: the forward-difference Jacobian, the
// damped normal equations and the step cut to the longest allowed. None when they are singular.
std::optional<std::vector<double>> gaussNewtonStep(const std::vector<double>& x,
                                                   const std::vector<double>& r,
                                                   const ResidualFunction& residuals,
                                                   const SolverOptions& options) {
    const std::size_t unknowns = x.size();
    // Forward-difference Jacobian, column by column.
    std::vector<std::vector<double>> jacobian(unknowns);
    for (std::size_t l = 0; l < unknowns; ++l) {
        std::vector<double> shifted = x;
        shifted[l] += options.differenceStep;
        const std::vector<double> rs = residuals(shifted);
        jacobian[l].resize(r.size());
        for (std::size_t i = 0; i < r.size(); ++i) {
            jacobian[l][i] = (rs[i] - r[i]) / options.differenceStep;
        }
    }
    std::vector<std::vector<double>> a(unknowns, std::vector<double>(unknowns, 0));
    std::vector<double> b(unknowns, 0);
    for (std::size_t p = 0; p < unknowns; ++p) {
        for (std::size_t q = 0; q < unknowns; ++q) {
            double sum = 0;
            for (std::size_t i = 0; i < r.size(); ++i) sum += jacobian[p][i] * jacobian[q][i];
            a[p][q] = sum;
        }
        // Positive damping keeps the diagonal above zero even for an unknown that moves no
        // residual.
        a[p][p] += options.damping;
        double sum = 0;
        for (std::size_t i = 0; i < r.size(); ++i) sum += jacobian[p][i] * r[i];
        b[p] = -sum;
    }
    auto delta = solveLinearSystem(std::move(a), std::move(b));
    if (!delta) return std::nullopt;
    const double norm = scaledNorm(*delta);
    // All components shrink by one factor, which keeps the direction: (3, 4) with a limit of 1
    // becomes (0.6, 0.8).
    if (norm > options.maxStepLength) {
        const double scale = options.maxStepLength / norm;
        for (double& d : *delta) d *= scale;
    }
    return delta;
}

}  // namespace

std::vector<double> solveLeastSquares(std::vector<double> x, const ResidualFunction& residuals,
                                      const SolverOptions& options) {
    // Infinity keeps the improvement test from firing in the first round.
    double previousCost = std::numeric_limits<double>::infinity();
    for (int k = 0; k < options.maxIterations; ++k) {
        const std::vector<double> r = residuals(x);
        double cost = 0;
        for (double v : r) cost += v * v;
        if (cost < options.costTolerance) break;
        if (std::fabs(previousCost - cost) < options.improvementTolerance) break;
        const auto delta = gaussNewtonStep(x, r, residuals, options);
        if (!delta) break;
        for (std::size_t l = 0; l < x.size(); ++l) x[l] += (*delta)[l];
        previousCost = cost;
    }
    return x;
}

// The cost and improvement tolerances in the options are not consulted here.
LeastSquaresRun solveLeastSquaresUntil(
    std::vector<double> x, const ResidualFunction& residuals, const SolverOptions& options,
    const std::function<bool(const std::vector<double>&)>& done) {
    for (int k = 0; k < options.maxIterations; ++k) {
        const std::vector<double> r = residuals(x);
        if (done(r)) return {std::move(x), true};
        const auto delta = gaussNewtonStep(x, r, residuals, options);
        if (!delta) return {std::move(x), false};
        for (std::size_t l = 0; l < x.size(); ++l) x[l] += (*delta)[l];
    }
    // The last step of the loop has not been tested yet, so it is judged here, before x is moved
    // away.
    const bool settled = done(residuals(x));
    return {std::move(x), settled};
}

}  // namespace quillmark::geometry
