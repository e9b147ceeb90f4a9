// The true shape of the plot from its measurements, and the diagonals the two formula methods
// imply without anyone measuring them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/least_squares.h"
#include "geometry/measure_geometry.h"
#include "tools/land_measurement/lm_document.h"

namespace quillmark::landmeasure {

namespace {

// A NaN coordinate marks a corner whose lengths cannot meet. That differs from an empty entry in
// an ExactShape, which marks a corner that was not placed at all.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// These two strategies work from side lengths, so the diagonals have to be derived and the shape
// gets branches of its own below.
bool isFormula(LandStrategy strategy) {
    return strategy == LandStrategy::brahmagupta || strategy == LandStrategy::average;
}

double distance(LandPoint a, LandPoint b) {
    return geometry::hypot(b.x - a.x, b.y - a.y);
}

// Turns about the origin, from the x axis towards the y axis, so callers first move the pivot to
// the origin.
LandPoint rotate(LandPoint p, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Twice the signed area of the triangle o, a, b. With o at (0,0), a at (1,0) and b at (0,1) it is
// 1, and swapping a and b gives -1. The code below uses only the sign, to tell which side of o-a
// the point b lies on.
double cross(LandPoint o, LandPoint a, LandPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

ExactShape allPresent(const std::vector<LandPoint>& points) {
    return ExactShape(points.begin(), points.end());
}

}  // namespace

// Finds the point at distance ra from a and rb from b, on the requested side of the line a-b. Both
// coordinates are NaN when the circles do not meet or the centres coincide. The conditions are
// negated comparisons, so a NaN length or centre also ends up there.
LandPoint circleIntersection(LandPoint a, LandPoint b, bool left, double ra, double rb) {
    const LandPoint none{kNaN, kNaN};
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double d = geometry::hypot(dx, dy);
    if (!(d <= ra + rb) || !(d >= std::fabs(ra - rb)) || d == 0) return none;
    // x is how far along a-b the foot of the perpendicular lies, and h is the height above it.
    // With a at (0,0), b at (5,0), ra 3 and rb 4, x is (9 - 16 + 25) / 10 = 1.8 and h is 2.4, so
    // the two points are (1.8, 2.4) and (1.8, -2.4).
    const double x = (ra * ra - rb * rb + d * d) / (2 * d);
    const double h2 = ra * ra - x * x;
    // When the circles just touch, rounding can leave h2 slightly below zero, and the square root
    // would then be NaN.
    const double h = std::sqrt(h2 < 0 ? 0.0 : h2);
    const LandPoint base{a.x + x * dx / d, a.y + x * dy / d};
    const LandPoint first{base.x + h * -dy / d, base.y + h * dx / d};
    const LandPoint second{base.x - h * -dy / d, base.y - h * dx / d};
    const double c = dx * (first.y - a.y) - dy * (first.x - a.x);
    if (left) return c > 0 ? first : second;
    return c < 0 ? first : second;
}

// Builds the plot outwards from side 0: a triangle with two placed corners fixes its third from
// the two measured lengths. The result is in measured units with corner 0 at the origin, turned so
// that side 0 points as it does in the drawing. Corners that no triangle reaches stay empty.
ExactShape shapeFromTriangles(const std::vector<LandPoint>& points, const MeasurementInputs& inputs,
                              const std::vector<Triangle>& triangles) {
    const int n = static_cast<int>(points.size());
    ExactShape placed(points.size());
    if (n < 2) return placed;
    const double length = inputValue(inputs, sideKey(0));
    placed[0] = LandPoint{0, 0};
    placed[1] = LandPoint{length, 0};
    const auto lengthBetween = [&](int i, int j) {
        return inputValue(inputs, lengthKeyBetween(n, i, j));
    };
    const auto allPlaced = [&placed] {
        return std::ranges::all_of(placed, [](const auto& p) { return p.has_value(); });
    };
    // The triangles may come in any order, so one that has too few placed corners now is tried
    // again in a later pass. The limit of 2n passes ends the loop when some corner can never be
    // reached.
    for (int pass = 0; pass < 2 * n && !allPlaced(); ++pass) {
        for (const Triangle& t : triangles) {
            std::vector<int> known;
            std::vector<int> unknown;
            for (int c : t) {
                if (c < 0 || c >= n) continue;
                (placed[static_cast<std::size_t>(c)] ? known : unknown).push_back(c);
            }
            // Skips triangles that are already complete, those with only one placed corner, and
            // those that lost a corner to the range check above.
            if (known.size() != 2 || unknown.size() != 1) continue;
            const int a = known[0], b = known[1], c = unknown[0];
            const LandPoint pa = *placed[static_cast<std::size_t>(a)];
            const LandPoint pb = *placed[static_cast<std::size_t>(b)];
            const double ra = lengthBetween(a, c);
            const double rb = lengthBetween(b, c);
            const LandPoint leftPoint = circleIntersection(pa, pb, true, ra, rb);
            const LandPoint rightPoint = circleIntersection(pa, pb, false, ra, rb);
            const auto& drawn = points;
            // The lengths fit two mirror-image positions. The one that turns the same way as the
            // drawn triangle is taken, so the plot does not fold over or flip.
            const int drawnTurn =
                cross(drawn[static_cast<std::size_t>(a)], drawn[static_cast<std::size_t>(b)],
                      drawn[static_cast<std::size_t>(c)]) >= 0
                    ? 1
                    : -1;
            const int leftTurn = cross(pa, pb, leftPoint) >= 0 ? 1 : -1;
            LandPoint chosen = leftTurn == drawnTurn ? leftPoint : rightPoint;
            // When the lengths do not close, both candidates are NaN and so is the corner. It
            // still counts as placed, and the triangles built on it become NaN as well.
            if (std::isnan(leftPoint.x) || std::isnan(leftPoint.y)) chosen = rightPoint;
            if (std::isnan(rightPoint.x) || std::isnan(rightPoint.y)) chosen = leftPoint;
            placed[static_cast<std::size_t>(c)] = chosen;
        }
    }
    const double drawnAngle = std::atan2(points[1].y - points[0].y, points[1].x - points[0].x);
    const double placedAngle = std::atan2(placed[1]->y - placed[0]->y, placed[1]->x - placed[0]->x);
    const double turn = drawnAngle - placedAngle;
    // Corner 0 is the origin and therefore the pivot, so the loop can start at 1.
    for (std::size_t i = 1; i < placed.size(); ++i) {
        if (placed[i]) placed[i] = rotate(*placed[i], turn);
    }
    return placed;
}

// Splits the four-sided plot along the diagonal from corner 0 to corner 2, settles that diagonal's
// length, and builds one triangle on each side of it. The result has measured lengths but keeps
// corner 0 at its drawn position. Any other corner count returns the drawing unchanged.
ExactShape quadrilateralFromSides(const std::vector<LandPoint>& points,
                                  const MeasurementInputs& inputs, bool cyclic) {
    if (points.size() != 4) return allPresent(points);
    const double a = inputValue(inputs, sideKey(0));
    const double b = inputValue(inputs, sideKey(1));
    const double c = inputValue(inputs, sideKey(2));
    const double d = inputValue(inputs, sideKey(3));
    // The diagonal must close a triangle with a and b and another with c and d, so it lies between
    // the larger difference and the smaller sum. Sides 3, 4, 3, 4 allow 1 to 7. The small offsets
    // keep both triangles from going flat, and an empty range falls back to the drawing.
    const double lo = std::max(std::fabs(a - b), std::fabs(c - d)) + 1e-7;
    const double hi = std::min(a + b, c + d) - 1e-7;
    if (!(lo < hi)) return allPresent(points);
    const LandPoint& A = points[0];
    const LandPoint& B = points[1];
    const LandPoint& C = points[2];
    const LandPoint& D = points[3];
    double e = 0;
    if (cyclic) {
        // Diagonal of the quadrilateral whose corners lie on one circle. Sides 3, 4, 3, 4 give 25
        // * 24 / 24 = 25, so the diagonal is 5.
        const double radicand = (a * c + b * d) * (a * d + b * c) / (a * b + c * d);
        e = std::sqrt(radicand < 0 ? 0.0 : radicand);
    } else {
        const double perimeter = distance(A, B) + distance(B, C) + distance(C, D) + distance(D, A);
        // Without the circle condition four sides do not fix the shape, so the drawn diagonal is
        // scaled by measured over drawn perimeter: 50 drawn, with perimeters 14 and 140, becomes
        // 5.
        e = distance(A, C) * (a + b + c + d) / std::max(perimeter, 1e-9);
    }
    const double ac = std::min(hi, std::max(lo, e));
    const double sB = cross(A, C, B) >= 0 ? 1 : -1;
    double sD = cross(A, C, D) >= 0 ? 1 : -1;
    // B and D must end up on opposite sides of the diagonal, even when the drawing has them on the
    // same side.
    if (sD == sB) sD = -sB;
    // Feet of the perpendiculars from B and D, measured from A along the diagonal. For sides 3, 4,
    // 3, 4 and diagonal 5 they are 1.8 and 3.2, both with height 2.4.
    const double xB = (a * a - b * b + ac * ac) / (2 * ac);
    const double xD = (d * d - c * c + ac * ac) / (2 * ac);
    const std::vector<LandPoint> local{{0, 0},
                                       {xB, sB * std::sqrt(std::max(a * a - xB * xB, 0.0))},
                                       {ac, 0},
                                       {xD, sD * std::sqrt(std::max(d * d - xD * xD, 0.0))}};
    const double angle = std::atan2(C.y - A.y, C.x - A.x);
    ExactShape shape;
    for (const LandPoint& p : local) {
        const LandPoint r = rotate(p, angle);
        shape.push_back(LandPoint{r.x + A.x, r.y + A.y});
    }
    return shape;
}

// Keeps the drawn angles and enlarges the whole outline by one factor, the mean of measured over
// drawn length. Sides drawn 100 and 50 but measured 10 and 6 give (0.1 + 0.12) / 2 = 0.11, so
// single sides match only on average. Corner 0 moves to the origin.
ExactShape scaledDrawing(const std::vector<LandPoint>& points, const MeasurementInputs& inputs) {
    const int n = static_cast<int>(points.size());
    double sum = 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const double drawn = distance(points[static_cast<std::size_t>(i)],
                                      points[static_cast<std::size_t>((i + 1) % n)]);
        const double value = inputValue(inputs, sideKey(i));
        // Sides with no positive measurement, or drawn with almost no length, are left out of the
        // mean. If none remain, the scale is 1.
        if (drawn > 1e-7 && value > 0) {
            sum += value / drawn;
            ++count;
        }
    }
    const double scale = count > 0 ? sum / count : 1.0;
    ExactShape shape;
    for (const LandPoint& p : points)
        shape.push_back(LandPoint{(p.x - points[0].x) * scale, (p.y - points[0].y) * scale});
    return shape;
}

// Fits the corners to the measured sides and angles by least squares. Side 0 is pinned to the x
// axis at its measured length, which removes shift and rotation from the problem, and the
// coordinates of corners 2 to n-1 are the unknowns. The result is turned and moved back to the
// drawing's side 0.
ExactShape solveShapeFromAngles(const LandMeasureDocument& document) {
    const auto& drawn = document.points;
    const int n = static_cast<int>(drawn.size());
    if (n < 3) return allPresent(drawn);
    const std::vector<int> pattern = document.currentAnglePattern();
    std::vector<double> wanted;
    for (int c : pattern) {
        double measure = 0;
        if (document.strategy == LandStrategy::unknown) {
            measure = document.tieLineAngle(c).value_or(0.0);
        } else {
            // The fit compares angles outside the corner, so an entered 90 becomes 270. Tie line
            // angles are used as they come.
            measure = 360 - inputValue(document.inputs, angleKey(c));
        }
        wanted.push_back(std::isnan(measure) ? 0.0 : measure);
    }
    double s0 = inputValue(document.inputs, sideKey(0));
    // Without a length for side 0 the plot still needs some size, so 10 is used. The floor below
    // keeps the pinned side from collapsing.
    if (std::isnan(s0) || s0 == 0) s0 = 10;
    s0 = std::max(s0, 0.001);
    double drawnLength = distance(drawn[0], drawn[1]);
    if (std::isnan(drawnLength) || drawnLength == 0) drawnLength = 1;
    const double phi = std::atan2(drawn[1].y - drawn[0].y, drawn[1].x - drawn[0].x);

    // The drawing itself is the starting guess, moved, turned and scaled into the solver's frame.
    // With side 0 drawn 200 long and measured 20, a corner 100 away starts 10 away. The values are
    // stored as x, y pairs, the layout shapeOf reads back.
    std::vector<double> start;
    for (int i = 2; i < n; ++i) {
        const LandPoint moved{drawn[static_cast<std::size_t>(i)].x - drawn[0].x,
                              drawn[static_cast<std::size_t>(i)].y - drawn[0].y};
        const LandPoint turned = rotate(moved, -phi);
        start.push_back(turned.x * s0 / drawnLength);
        start.push_back(turned.y * s0 / drawnLength);
    }
    std::vector<double> sides;
    double meanSide = 0;
    for (int i = 0; i < n; ++i) {
        double value = inputValue(document.inputs, sideKey(i));
        sides.push_back(value);
        // A NaN or zero side counts as s0 here, so that it cannot spoil the mean that scales the
        // residuals and the solver's steps.
        if (std::isnan(value) || value == 0) value = s0;
        meanSide += value;
    }
    meanSide /= n;
    const auto shapeOf = [n, s0](const std::vector<double>& x) {
        std::vector<LandPoint> shape{{0, 0}, {s0, 0}};
        for (int i = 2; i < n; ++i) {
            shape.push_back({x[static_cast<std::size_t>(2 * (i - 2))],
                             x[static_cast<std::size_t>(2 * (i - 2) + 1)]});
        }
        return shape;
    };
    // Length errors are divided by the mean side and angle errors are in radians, so both kinds
    // have comparable weight. Side 0 has no residual because it is exact by construction.
    const auto residuals = [&](const std::vector<double>& x) {
        const auto shape = shapeOf(x);
        std::vector<double> r;
        for (int i = 1; i < n; ++i) {
            const double trial = distance(shape[static_cast<std::size_t>(i)],
                                          shape[static_cast<std::size_t>((i + 1) % n)]);
            r.push_back((trial - sides[static_cast<std::size_t>(i)]) / meanSide);
        }
        for (std::size_t k = 0; k < pattern.size(); ++k) {
            const double trial = cornerOutsideAngle(shape, pattern[k]).value_or(kNaN);
            // Brings the difference into the half turn either way. A trial of 1 degree against a
            // wanted 359 gives -358, which becomes 2 and not nearly a full turn.
            double diff = (trial - wanted[k]) * std::numbers::pi / 180;
            while (diff > std::numbers::pi) diff -= 2 * std::numbers::pi;
            while (diff < -std::numbers::pi) diff += 2 * std::numbers::pi;
            r.push_back(diff);
        }
        return r;
    };
    // The step sizes follow the mean side so that small and large plots are solved alike: a mean
    // of 20 gives a difference step of 0.0002 and a step limit of 7.
    geometry::SolverOptions options;
    options.maxIterations = 80;
    options.differenceStep = std::max(meanSide * 1e-5, 1e-6);
    options.damping = 1e-5;
    options.maxStepLength = 0.35 * meanSide;
    options.costTolerance = 1e-14;
    options.improvementTolerance = 1e-15;
    const auto solution = geometry::solveLeastSquares(start, residuals, options);
    ExactShape shape;
    for (const LandPoint& p : shapeOf(solution)) {
        const LandPoint r = rotate(p, phi);
        shape.push_back(LandPoint{r.x + drawn[0].x, r.y + drawn[0].y});
    }
    return shape;
}

// The order of the cases matters: a division by chosen diagonals takes precedence over the
// four-corner construction. A formula plot with neither falls through to the triangles, which read
// their lengths from inputs.
void LandMeasureDocument::updateExactShape() {
    if (isFormula(strategy) && chosenDiagonalTriangulation()) {
        exactPoints = scaledDrawing(points, inputs);
    } else if (isFormula(strategy) && cornerCount() == 4) {
        exactPoints = quadrilateralFromSides(points, inputs, strategy == LandStrategy::brahmagupta);
    } else if (strategy == LandStrategy::angle || strategy == LandStrategy::unknown) {
        exactPoints = solveShapeFromAngles(*this);
    } else {
        exactPoints = shapeFromTriangles(points, inputs, triangles);
    }
}

// Writes the derived diagonals into inputs, so later lookups find them like measured lengths.
// Other strategies leave inputs untouched.
void LandMeasureDocument::deriveFormulaDiagonals() {
    if (!isFormula(strategy)) return;
    const int n = cornerCount();
    if (const auto division = chosenDiagonalTriangulation()) {
        if (!division->fromChosenDiagonals || !division->complete) return;
        for (const auto* parts : {&division->quadrilaterals, &division->triangles}) {
            for (const LandPart& part : *parts) {
                if (!part.sides) continue;
                const std::size_t k = part.corners.size();
                for (std::size_t j = 0; j < part.sides->size() && j < k; ++j) {
                    const SideRun& run = (*part.sides)[j];
                    // A run of one edge is already a side of its own. A longer run is a part's
                    // side made of several plot edges, so its length is their sum: edges 0-1 and
                    // 1-2 of 4 and 6 give diagonal 0-2 the length 10. One missing edge drops the
                    // whole sum.
                    if (run.size() < 2) continue;
                    double sum = 0;
                    bool every = true;
                    for (const auto& [from, to] : run) {
                        const double length = measuredLengthBetween(inputs, n, from, to);
                        if (!(length > 0)) every = false;
                        sum += length;
                    }
                    if (!every || !(sum > 0)) continue;
                    inputs.set(diagonalKey(part.corners[j], part.corners[(j + 1) % k]), sum);
                }
            }
        }
        return;
    }
    for (const LandPart& quad : currentTriangulation().quadrilaterals) {
        if (!quad.sourceTriangles || quad.corners.size() != 4) continue;
        const auto [first, second] = *quad.sourceTriangles;
        if (first < 0 || second < 0 || first >= static_cast<int>(triangles.size()) ||
            second >= static_cast<int>(triangles.size()))
            continue;
        const Triangle& ta = triangles[static_cast<std::size_t>(first)];
        const Triangle& tb = triangles[static_cast<std::size_t>(second)];
        // The two corners that both triangles have in common are the ends of the diagonal the
        // quadrilateral was merged across.
        std::vector<int> shared;
        for (int c : ta) {
            if (std::ranges::find(tb, c) != tb.end()) shared.push_back(c);
        }
        if (shared.size() != 2) continue;
        const auto& corners = quad.corners;
        const auto startAt = [&corners](int corner) {
            const auto it = std::ranges::find(corners, corner);
            return it == corners.end() ? std::size_t{0}
                                       : static_cast<std::size_t>(it - corners.begin());
        };
        // Turns the corner ring so that k0 and k2 are the ends of the shared diagonal. For corners
        // 4, 5, 7, 2 with 5 and 2 shared, s is 1 and k0 to k3 are 5, 7, 2, 4.
        std::size_t s = startAt(shared[0]);
        if (corners[(s + 2) % 4] != shared[1]) s = startAt(shared[1]);
        const int k0 = corners[s], k1 = corners[(s + 1) % 4], k2 = corners[(s + 2) % 4],
                  k3 = corners[(s + 3) % 4];
        const auto sideBetween = [&](int i, int j) {
            return inputValue(inputs, lengthKeyBetween(n, i, j));
        };
        const double a = sideBetween(k0, k1), b = sideBetween(k1, k2), c = sideBetween(k2, k3),
                     d = sideBetween(k3, k0);
        // Both formulas need all four sides. The negated test also rejects NaN, and the diagonal
        // is then left as it was.
        if (!(a > 0) || !(b > 0) || !(c > 0) || !(d > 0)) continue;
        double e = 0;
        if (strategy == LandStrategy::brahmagupta) {
            const double radicand = (a * c + b * d) * (a * d + b * c) / (a * b + c * d);
            e = std::sqrt(radicand < 0 ? 0.0 : radicand);
        } else {
            const auto at = [this](int corner) { return points[static_cast<std::size_t>(corner)]; };
            const double perimeter = distance(at(k0), at(k1)) + distance(at(k1), at(k2)) +
                                     distance(at(k2), at(k3)) + distance(at(k3), at(k0));
            e = distance(at(k0), at(k2)) * (a + b + c + d) / std::max(perimeter, 1e-9);
            // The scaled drawn diagonal may be too long or too short for the measured sides, so it
            // is held to the range in which both triangles close.
            e = std::min(std::min(a + b, c + d) - 1e-7,
                         std::max(std::max(std::fabs(a - b), std::fabs(c - d)) + 1e-7, e));
        }
        if (e > 0) inputs.set(diagonalKey(k0, k2), e);
    }
}

}  // namespace quillmark::landmeasure
