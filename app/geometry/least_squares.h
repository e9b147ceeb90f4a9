#pragma once
// Damped Gauss-Newton least squares with a forward-difference Jacobian, and the linear solve its
// steps take: the numerical method the measuring tools place their corners with. The method is
// fixed, since users compare the numbers with their paper.

#include <functional>
#include <optional>
#include <vector>

namespace quillmark::geometry {

struct SolverOptions {
    int maxIterations = 70;
    double differenceStep = 1e-6;
    double damping = 1e-5;
    double maxStepLength = 1;
    double costTolerance = 1e-14;
    double improvementTolerance = 1e-15;

    static SolverOptions forAngles(double meanSide);
    static SolverOptions forSections(double meanConstraintLength);
};

struct LeastSquaresRun {
    std::vector<double> x;
    bool converged = false;  // `done` held before the iteration limit ran out
};

using ResidualFunction = std::function<std::vector<double>(const std::vector<double>&)>;

// Damped Gauss-Newton with a forward-difference Jacobian.
std::vector<double> solveLeastSquares(std::vector<double> start, const ResidualFunction& residuals,
                                      const SolverOptions& options);
// The same steps as solveLeastSquares, stopping only when `done` holds for the residuals of the
// current estimate, when the normal equations are singular or when the iterations run out.
LeastSquaresRun solveLeastSquaresUntil(std::vector<double> start, const ResidualFunction& residuals,
                                       const SolverOptions& options,
                                       const std::function<bool(const std::vector<double>&)>& done);
// Gauss-Jordan elimination with partial pivoting; none when a pivot falls below 1e-12.
std::optional<std::vector<double>> solveLinearSystem(std::vector<std::vector<double>> matrix,
                                                     std::vector<double> rhs);

}  // namespace quillmark::geometry
