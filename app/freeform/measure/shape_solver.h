#pragma once
// The shape solver: turns the drawn outline and the field measurements into the true corner
// points in feet. One of four solvers runs by method and corner count (triangle by triangle,
// four sides by formula, angles by least squares, manual sections by least squares); the result
// is turned so that its first side points the way the drawn first side points. The numerical
// methods are fixed, since users compare the numbers with their paper; the angle solver goes on
// until the measurements are met, and measurements that cannot be met are refused, never turned
// into a smaller plot.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/measure/measurement_plan.h"
#include "geometry/least_squares.h"

namespace quillmark::freeform {

using geometry::LeastSquaresRun;
using geometry::ResidualFunction;
using geometry::solveLeastSquares;
using geometry::solveLeastSquaresUntil;
using geometry::SolverOptions;

// One entry per drawn corner; an entry stays absent when no measurement reached it.
using SolvedPoints = std::vector<std::optional<PlanePoint>>;

// A required distance of the section solver; first < second.
struct LengthConstraint {
    int first = 0;
    int second = 0;
    double length = 0;
    std::string kind = "measured";  // or "formula"
};

struct SolveResult {
    SolvedPoints points;                 // aligned to the drawing
    MeasurementInputs inputs;            // the inputs the points were solved from
    std::optional<double> closureError;  // angle solver only
    bool consistent = true;              // false only from the section solver
    // Angle solver only: whether every side and angle was met to kAngleClosureFeet within the
    // iteration limit, and the largest miss in feet at the end.
    bool converged = true;
    double closureFeet = 0;
};

// The angle solver goes on until no side and no angle (as the arc it spans on the mean side)
// misses by this many feet, or its iteration limit runs out.
inline constexpr double kAngleClosureFeet = 1e-6;

struct CalculationOutcome {
    CalculationFailure failure = CalculationFailure::none;
    std::optional<std::string> message;
    std::optional<SolveResult> result;  // present for every failure but `gate`
};

struct AngleSolution {
    double closureError = 0;
    std::vector<PlanePoint> points;
    bool converged = true;
    double closureFeet = 0;  // the largest miss of a side or an angle, in feet
};

struct SectionSolution {
    double largestRelativeError = 0;
    MeasurementInputs inputs;
    std::optional<std::vector<PlanePoint>> points;
};

// The first triangle of the placement whose three measured lengths cannot meet, as the message
// that names its longest side or diagonal; none when every triangle closes.
std::optional<std::string> openTriangleMessage(const MeasurementPlan& plan);
// A meeting point of the circles about a (radius ra) and b (radius rb) on the asked side of
// a->b; circles that do not meet are made to touch.
PlanePoint circleIntersection(PlanePoint a, PlanePoint b, bool leftSide, double ra, double rb);
// Turns the solved points about the first so that the first side points like the drawn one.
SolvedPoints alignToDrawing(std::span<const PlanePoint> drawn, SolvedPoints solved);
// The open interval of diagonals (corner 0 to 2) that four sides allow.
std::pair<double, double> diagonalRange(double s0, double s1, double s2, double s3);
bool segmentsCross(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d);
// At least three finite points, no two non-neighbouring edges crossing, area above 0.1.
bool isSimplePolygon(std::span<const PlanePoint> points);

}  // namespace quillmark::freeform
