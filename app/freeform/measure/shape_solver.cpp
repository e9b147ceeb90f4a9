/*
 * Turns measured lengths and angles into corner positions and decides whether they describe a real
 * closed shape. calculate() runs the gate, copies the plan with the gate's inputs and calls
 * solve(), which picks a solver by method and split: sections, four sides, angles, or triangle by
 * triangle. Most solvers work in a frame with corner 0 at the origin and the first side on +x, and
 * alignToDrawing then turns the result to the drawn direction. Lengths alone cannot tell a shape
 * from its mirror image, so the drawing settles sides and starting positions. calculate() finally
 * turns what is left over, such as open triangles or closure error, into a failure with a message.
 */
#include "freeform/measure/shape_solver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/plan_internal.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {
namespace {

constexpr double kPi = 3.141592653589793;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Negative values count as present here; callers that need a positive length test for it
// themselves.
bool missingOrZero(double v) {
    return std::isnan(v) || v == 0;
}

// The input under the segment key of corners i and j; 0 when absent or NaN.
double lengthBetween(const MeasurementInputs& inputs, int n, int i, int j) {
    const double v = detail::valueIn(inputs, segmentKey(n, i, j));
    return std::isnan(v) ? 0 : v;
}

PlanePoint rotated(PlanePoint p, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

double direction(PlanePoint from, PlanePoint to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

// Clamping at zero gives lengths that cannot form a triangle the area 0 instead of NaN: for 1, 1,
// 3 the half sum is 2.5 and the product is negative. quadFormulaDiagonal relies on this at the
// ends of its range.
double heron(double x, double y, double z) {
    const double s = (x + y + z) / 2;
    return std::sqrt(std::max(0.0, s * (s - x) * (s - y) * (s - z)));
}

// The diagonal from corner 0 to corner 2 of the quadrilateral with these sides inscribed in a
// circle, the shape for which Brahmagupta's area holds. Sides 6, 4, 6, 4 give 52 * 48 / 48 = 52,
// so the diagonal is about 7.211, that of a 6 by 4 rectangle.
double brahmaguptaDiagonal(double s0, double s1, double s2, double s3) {
    return std::sqrt(
        std::max(0.0, (s0 * s2 + s1 * s3) * (s0 * s3 + s1 * s2) / (s0 * s1 + s2 * s3)));
}

// The start vector of the least-squares solvers: corners 2 ... n-1 of the drawing, in a frame
// with corner 0 at the origin and the first side on +x, scaled so the first side is `first`.
std::vector<double> drawnStartVector(std::span<const PlanePoint> drawn, double first) {
    std::vector<double> x;
    if (drawn.size() < 2) return x;
    double f = pointDistance(drawn[0], drawn[1]);
    // Two first corners drawn on the same spot would otherwise divide by zero in the scale below.
    if (f == 0) f = 1;
    const double phi = direction(drawn[0], drawn[1]);
    for (std::size_t j = 2; j < drawn.size(); ++j) {
        // Shift, turn, then scale: with a drawn first side of 50 and a measured one of 25, every
        // corner's offset from corner 0 is halved. Starting from the drawn shape steers the solver
        // towards the drawn arrangement rather than a mirrored one.
        const PlanePoint p =
            rotated({drawn[j].x - drawn[0].x, drawn[j].y - drawn[0].y}, -phi) * (first / f);
        x.push_back(p.x);
        x.push_back(p.y);
    }
    return x;
}

// Undoes the packing of drawnStartVector. Corners 0 and 1 are fixed, which takes shifting and
// turning out of the problem, so x must hold 2 * (n - 2) numbers; for five corners that is six,
// with corner 4 in x[4] and x[5].
std::vector<PlanePoint> pointsOfVector(const std::vector<double>& x, double first, int n) {
    std::vector<PlanePoint> p;
    if (n >= 1) p.push_back({0, 0});
    if (n >= 2) p.push_back({first, 0});
    for (int j = 2; j < n; ++j) {
        p.push_back({x[static_cast<std::size_t>(2 * (j - 2))],
                     x[static_cast<std::size_t>(2 * (j - 2) + 1)]});
    }
    return p;
}

bool allFinite(const std::vector<PlanePoint>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](const PlanePoint& p) { return p.isFinite(); });
}

// An insertion-ordered set of constraints keyed by their corner pair.
class ConstraintList {
  public:
    // Keeps one constraint per corner pair, whichever way round it is named. A length that is
    // zero, negative or NaN is dropped, so an unmeasured segment simply does not constrain the
    // shape.
    void add(int i, int j, double length, const char* kind, int n) {
        if (i < 0 || j < 0 || i >= n || j >= n || i == j || !(length > 0)) return;
        const int first = std::min(i, j);
        const int second = std::max(i, j);
        const auto key = std::make_pair(first, second);
        const auto it = index_.find(key);
        if (it == index_.end()) {
            index_[key] = items_.size();
            items_.push_back({first, second, length, kind});
            return;
        }
        LengthConstraint& existing = items_[it->second];
        // A measured length is final: neither a later measurement nor a formula diagonal replaces
        // it. A formula length gives way to whatever comes later but keeps its place in the order.
        if (existing.kind == "measured") return;
        existing = {first, second, length, kind};
    }
    const std::vector<LengthConstraint>& items() const { return items_; }

  private:
    std::vector<LengthConstraint> items_;
    std::map<std::pair<int, int>, std::size_t> index_;
};

}  // namespace

// Finds the point at distance ra from a and rb from b, on the asked side of the line from a to b.
// With a and b 5 apart and radii 3 and 4, the foot t lies (9 - 16 + 25) / 10 = 1.8 along the line
// and the point stands h = 2.4 off it.
PlanePoint circleIntersection(PlanePoint a, PlanePoint b, bool leftSide, double ra, double rb) {
    const double d = pointDistance(a, b);
    // With both centres on one spot there is no direction to measure along, and the divisions by d
    // below would fail.
    if (d == 0) return a;
    // Circles too far apart are both enlarged until they just touch. For d = 10 with radii 3 and 5
    // the factor is about 1.25, giving 3.75 and 6.25 and a point on the line between the centres.
    // The result is a flat triangle, which calculate() refuses through openTriangleMessage.
    if (d > ra + rb) {
        const double scale = (d + 1e-5) / (ra + rb);
        ra *= scale;
        rb *= scale;
    } else if (d < std::fabs(ra - rb)) {
        // One circle lies inside the other, so the larger radius is cut back until they touch. For
        // d = 2 with radii 10 and 3, ra becomes 5.00001 and the point falls on the line beyond b.
        if (ra > rb)
            ra = d + rb + 1e-5;
        else
            rb = d + ra + 1e-5;
    }
    const double t = (ra * ra - rb * rb + d * d) / (2 * d);
    const double radicand = ra * ra - t * t;
    // A slightly negative radicand from rounding counts as zero, but NaN is passed on so that
    // solveByTriangles can notice it in the chosen point.
    const double h = (radicand > 0 || std::isnan(radicand)) ? std::sqrt(radicand) : 0;
    const PlanePoint u{(b.x - a.x) / d, (b.y - a.y) / d};
    const PlanePoint v{-u.y, u.x};
    const PlanePoint p = a + u * t + v * h;
    const PlanePoint q = a + u * t - v * h;
    if (leftSide) return orientation(a, b, p) >= 0 ? p : q;
    return orientation(a, b, p) < 0 ? p : q;
}

// Turns the solved corners about solved corner 0 until the first side points as drawn. Nothing is
// scaled, mirrored or shifted, so corner 0 stays where the solver put it, and corners left without
// a position stay empty.
SolvedPoints alignToDrawing(std::span<const PlanePoint> drawn, SolvedPoints solved) {
    if (solved.size() < 2 || drawn.size() < 2 || !solved[0] || !solved[1]) return solved;
    const double theta = direction(drawn[0], drawn[1]) - direction(*solved[0], *solved[1]);
    const PlanePoint origin = *solved[0];
    for (auto& p : solved) {
        if (p) p = origin + rotated(*p - origin, theta);
    }
    return solved;
}

std::pair<double, double> diagonalRange(double s0, double s1, double s2, double s3) {
    // A side that is not a number gives an empty range, never a range of the other sides.
    if (std::isnan(s0) || std::isnan(s1) || std::isnan(s2) || std::isnan(s3)) return {kNaN, kNaN};
    // The diagonal closes one triangle with s0 and s1 and another with s2 and s3, so it must lie
    // between the larger difference and the smaller sum. Sides 6, 4, 7, 3 allow 4 to 10. The small
    // margin keeps both triangles from going flat. When lo is not below hi the sides cannot close,
    // so callers test !(lo < hi), which catches NaN as well.
    return {std::max(std::fabs(s0 - s1), std::fabs(s2 - s3)) + 1e-7,
            std::min(s0 + s1, s2 + s3) - 1e-7};
}

// Each segment's ends must lie clearly on opposite sides of the other's line. Touching at an end
// or running along the same line does not count as crossing.
bool segmentsCross(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d) {
    const auto opposite = [](double u, double v) {
        return (u > 1e-7 && v < -1e-7) || (u < -1e-7 && v > 1e-7);
    };
    return opposite(orientation(a, b, c), orientation(a, b, d)) &&
           opposite(orientation(c, d, a), orientation(c, d, b));
}

bool isSimplePolygon(std::span<const PlanePoint> points) {
    const std::size_t n = points.size();
    if (n < 3) return false;
    for (const auto& p : points) {
        if (!p.isFinite()) return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a corner, and the last edge also shares one with the first,
            // hence the test for 0 and n - 1.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbouring edges
            if (segmentsCross(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n])) {
                return false;
            }
        }
    }
    // Uncrossed edges are not enough: corners squeezed onto a line enclose almost nothing. For a
    // triangle, which has no pair of edges to compare, this is the only test after finiteness.
    return std::fabs(signedPolygonArea(points)) > 0.1;
}

// ---- The plan's solvers ----

SolvedPoints MeasurementPlan::solveByTriangles() const {
    const int n = pointCount();
    const auto& drawn = fields_.points;
    const auto& in = fields_.inputs;
    SolvedPoints p(static_cast<std::size_t>(n));
    if (n < 2) return p;
    // An unmeasured length stands in as 10 here and below, so the method gives a shape even for a
    // plan that has not passed the gate.
    double first = input(sideKey(0));
    if (missingOrZero(first)) first = 10;
    p[0] = PlanePoint{0, 0};
    p[1] = PlanePoint{first, 0};
    int placed = 2;
    const auto triangles = activeTriangles();
    // A triangle can place its third corner only once two are known, and the list may not be in
    // that order. With (2,3,4), (0,2,4), (0,1,2) the first pass places corner 2, the second corner
    // 4 and the third corner 3. The pass limit ends the loop when some corner is in no reachable
    // triangle; such a corner stays empty.
    for (int pass = 0; pass < 2 * n && placed < n; ++pass) {
        for (const auto& triangle : triangles) {
            std::vector<int> done, open;
            bool inRange = true;
            for (int v : triangle) {
                if (v < 0 || v >= n)
                    inRange = false;
                else
                    (p[static_cast<std::size_t>(v)] ? done : open).push_back(v);
            }
            // Exactly two placed corners are required, which also skips finished triangles, so a
            // corner is never placed twice.
            if (!inRange || done.size() != 2 || open.size() != 1) continue;
            const int g = done[0], l = done[1], m = open[0];
            double rg = lengthBetween(in, n, g, m);
            double rl = lengthBetween(in, n, l, m);
            if (rg == 0) rg = 10;
            if (rl == 0) rl = 10;
            const PlanePoint pg = *p[static_cast<std::size_t>(g)];
            const PlanePoint pl = *p[static_cast<std::size_t>(l)];
            const PlanePoint left = circleIntersection(pg, pl, true, rg, rl);
            const PlanePoint right = circleIntersection(pg, pl, false, rg, rl);
            const auto sign = [](double v) { return v >= 0 ? 1 : -1; };
            // Both intersections fit the lengths. The one kept turns the same way round from g and
            // l as the drawn corner m does.
            const int s = sign(orientation(drawn[static_cast<std::size_t>(g)],
                                           drawn[static_cast<std::size_t>(l)],
                                           drawn[static_cast<std::size_t>(m)]));
            PlanePoint chosen = sign(orientation(pg, pl, left)) == s ? left : right;
            // Falling back to the drawn corner keeps NaN from spreading into every triangle placed
            // from this one.
            if (std::isnan(chosen.x)) chosen = drawn[static_cast<std::size_t>(m)];
            p[static_cast<std::size_t>(m)] = chosen;
            ++placed;
        }
    }
    return p;
}

// Fixes a four-cornered shape by choosing its diagonal from corner 0 to 2 and standing a triangle
// on either side of it. The drawing comes back unchanged when there are not four corners or the
// sides cannot close.
std::vector<PlanePoint> MeasurementPlan::solveFourSides(MeasurementMethod method) const {
    const auto& drawn = fields_.points;
    if (drawn.size() != 4) return drawn;
    const double s0 = input(sideKey(0)), s1 = input(sideKey(1));
    const double s2 = input(sideKey(2)), s3 = input(sideKey(3));
    const auto [lo, hi] = diagonalRange(s0, s1, s2, s3);
    if (!(lo < hi)) return drawn;
    double d = 0;
    if (method == MeasurementMethod::average) {
        const double perimeter =
            pointDistance(drawn[0], drawn[1]) + pointDistance(drawn[1], drawn[2]) +
            pointDistance(drawn[2], drawn[3]) + pointDistance(drawn[3], drawn[0]);
        // The drawn diagonal is scaled by measured over drawn perimeter: 50 on a drawing of
        // perimeter 140 becomes 25 for sides adding up to 70.
        d = pointDistance(drawn[0], drawn[2]) * (s0 + s1 + s2 + s3) / std::max(perimeter, 1e-9);
    } else {
        d = brahmaguptaDiagonal(s0, s1, s2, s3);
    }
    // Inside the range both triangles exist, so the square roots below have real heights to work
    // on.
    d = std::clamp(d, lo, hi);
    const double sigma1 = orientation(drawn[0], drawn[2], drawn[1]) >= 0 ? 1 : -1;
    double sigma3 = orientation(drawn[0], drawn[2], drawn[3]) >= 0 ? 1 : -1;
    // Corners 1 and 3 must stand on opposite sides of the diagonal; when the drawing has both on
    // one side, corner 3 is flipped and corner 1 keeps its side.
    if (sigma3 == sigma1) sigma3 = -sigma1;
    // u and w are the feet of corners 1 and 3 along the diagonal. With s0 = 6, s1 = 4 and d =
    // 7.211, u is about 4.992 and corner 1 stands about 3.328 off the diagonal.
    const double u = (s0 * s0 - s1 * s1 + d * d) / (2 * d);
    const double w = (s3 * s3 - s2 * s2 + d * d) / (2 * d);
    const std::vector<PlanePoint> local = {
        {0, 0},
        {u, sigma1 * std::sqrt(std::max(0.0, s0 * s0 - u * u))},
        {d, 0},
        {w, sigma3 * std::sqrt(std::max(0.0, s3 * s3 - w * w))},
    };
    const double phi = direction(drawn[0], drawn[2]);
    std::vector<PlanePoint> out;
    for (const auto& p : local) out.push_back(drawn[0] + rotated(p, phi));
    return out;
}

// Fits the free corners by least squares to the sides after the first and to the pattern's angles.
// The first side is built into the frame and so has no residual of its own.
AngleSolution MeasurementPlan::solveByAngles() const {
    const int n = pointCount();
    const auto& drawn = fields_.points;
    double first = input(sideKey(0));
    if (std::isnan(first)) first = 0;
    if (first == 0) first = 10;
    first = std::max(first, 0.001);
    const std::vector<double> start = drawnStartVector(drawn, first);
    const std::vector<int> corners = anglePatternCorners();

    double meanSide = 0;
    for (int j = 0; j < n; ++j) {
        const double s = input(sideKey(j));
        // A missing side counts as long as the first: 20, 30, missing, 30 gives a mean of 25. This
        // mean sets the scale between lengths and angles below.
        meanSide += missingOrZero(s) ? first : s;
    }
    if (n > 0) meanSide /= n;

    std::vector<double> targets;
    for (const int c : corners) {
        double target = input(angleInputKey(c));
        if (missingOrZero(target)) {
            // An unmeasured angle is held at its drawn size, or at 90 degrees when the drawing
            // gives none.
            target = interiorAngleAt(drawn, c).value_or(90);
            if (missingOrZero(target)) target = 90;
        }
        targets.push_back(target);
    }
    const ResidualFunction residuals = [&](const std::vector<double>& x) {
        const auto p = pointsOfVector(x, first, n);
        std::vector<double> r;
        for (int j = 1; j < n; ++j) {
            const double current = pointDistance(p[static_cast<std::size_t>(j)],
                                                 p[static_cast<std::size_t>((j + 1) % n)]);
            const double side = input(sideKey(j));
            // A missing side takes its own current length as target, so its residual is zero and
            // it is free to take any length.
            const double target = missingOrZero(side) ? current : side;
            // Dividing by the mean side makes lengths comparable with radians: at a mean of 25 ft,
            // a miss of 0.25 ft weighs 0.01, the same as an angle off by 0.01 radian.
            r.push_back((current - target) / meanSide);
        }
        for (std::size_t k = 0; k < corners.size(); ++k) {
            double current = interiorAngleAt(p, corners[k]).value_or(0);
            if (missingOrZero(current)) current = targets[k];
            double residual = (current - targets[k]) * kPi / 180;
            int guard = 0;
            // Brings the difference into half a turn either way, so 359 degrees against a target
            // of 1 counts as -2, not 358. The guard ends the loops for infinite values, which
            // subtraction would never bring down.
            while (residual > kPi && guard < 64) {
                residual -= 2 * kPi;
                ++guard;
            }
            while (residual < -kPi && guard < 128) {
                residual += 2 * kPi;
                ++guard;
            }
            r.push_back(residual);
        }
        return r;
    };
    // A residual times the mean side is the miss in feet: a side's own error, or the arc an
    // angle's error spans. The fixed cost tests stopped some exact measurement sets hundredths
    // of a foot short, so the solver goes on until every miss is below kAngleClosureFeet.
    const auto largestMissFeet = [meanSide](const std::vector<double>& r) {
        double largest = 0;
        for (double v : r) {
            // std::max would silently pass over NaN here; returning infinity keeps a broken vector
            // from meeting the stopping test.
            if (std::isnan(v)) return std::numeric_limits<double>::infinity();
            largest = std::max(largest, std::fabs(v) * meanSide);
        }
        return largest;
    };
    // The damping is the preset's for a plot measured in mean sides: the residuals are per
    // mean side and the unknowns feet, so the preset's damping as it stands outweighs the normal
    // matrix of any plot larger than a few feet, and the steps shrink to a crawl that the
    // iteration limit cuts off.
    SolverOptions options = SolverOptions::forAngles(meanSide);
    // For a mean side of 100 the damping is divided by 10,000. The floor of 1 keeps mean sides
    // under 1 from raising it instead.
    options.damping /= std::max(meanSide * meanSide, 1.0);
    const LeastSquaresRun run = solveLeastSquaresUntil(
        start, residuals, options,
        [&](const std::vector<double>& r) { return largestMissFeet(r) < kAngleClosureFeet; });
    const std::vector<double>& solution = run.x;
    const auto r = residuals(solution);
    double sum = 0;
    for (double v : r) sum += v * v;
    const double k = r.size() <= 1 ? 1.0 : static_cast<double>(r.size());
    AngleSolution out;
    out.closureError = std::sqrt(sum / k);
    out.closureFeet = largestMissFeet(r);
    out.converged = run.converged;
    const auto points = pointsOfVector(solution, first, n);
    // If any coordinate is not finite the drawing is returned in place of the solution, while the
    // closure figures still describe the failed fit.
    out.points = allFinite(points) ? points : drawn;
    return out;
}

double MeasurementPlan::quadFormulaDiagonal(const MeasurementInputs& lengths,
                                            const std::vector<int>& corners,
                                            MeasurementMethod method) const {
    if (corners.size() != 4) return 0;
    const int n = pointCount();
    double s[4];
    for (std::size_t k = 0; k < 4; ++k) {
        s[k] = lengthBetween(lengths, n, corners[k], corners[(k + 1) % 4]);
        if (!(s[k] > 0)) return 0;
    }
    const auto [lo, hi] = diagonalRange(s[0], s[1], s[2], s[3]);
    if (!(lo < hi)) return 0;
    // Every method but average takes the inscribed quadrilateral's diagonal, so that the section
    // has the area the formula gives it.
    if (method != MeasurementMethod::average) {
        return std::clamp(brahmaguptaDiagonal(s[0], s[1], s[2], s[3]), lo, hi);
    }
    const auto drawnAt = [this](int v) {
        return (v >= 0 && v < pointCount()) ? fields_.points[static_cast<std::size_t>(v)]
                                            : PlanePoint{kNaN, kNaN};
    };
    // The average method's area is the product of the mean opposite sides, 24 for sides 6, 4, 6,
    // 4. No closed form is used for the matching diagonal; it is searched for below.
    const double target = ((s[0] + s[2]) / 2) * ((s[1] + s[3]) / 2);
    double perimeter = 0;
    for (std::size_t k = 0; k < 4; ++k)
        perimeter += pointDistance(drawnAt(corners[k]), drawnAt(corners[(k + 1) % 4]));
    double prior = pointDistance(drawnAt(corners[0]), drawnAt(corners[2])) *
                   (s[0] + s[1] + s[2] + s[3]) / std::max(perimeter, 1e-9);
    prior = std::clamp(prior, lo, hi);
    const double width = std::max(hi - lo, 1e-9);
    // The first term is how far the two triangles' area misses the target. The second is at most
    // 1e-7 within the range, so it only decides between diagonals of nearly equal area, in favour
    // of the one closest to the drawing's proportions.
    const auto objective = [&](double d) {
        return std::fabs(heron(s[0], s[1], d) + heron(s[2], s[3], d) - target) +
               std::fabs(d - prior) / width * 1e-7;
    };
    double best = prior;
    double bestValue = std::numeric_limits<double>::infinity();
    // Samples both ends and 239 points between; for a range of 2 to 10 they lie about 0.033 apart.
    // Scanning the whole range first matters because the area rises and then falls with the
    // diagonal, so two separate diagonals can fit equally well.
    for (int k = 0; k <= 240; ++k) {
        const double d = lo + k * (hi - lo) / 240;
        const double value = objective(d);
        if (value < bestValue) {
            bestValue = value;
            best = d;
        }
    }
    // The refinement below widens its window by a tenth each round rather than narrowing it, so
    // it can end farther from the minimum than the scan's best sample (on sides 6, 4, 6, 4 by a
    // tenth of a foot). It runs unchanged; its result is kept only when it is no worse.
    const double scanBest = best;
    const double scanValue = bestValue;
    // Two scan steps either side of the best sample.
    double halfWidth = (hi - lo) / 120;
    for (int round = 0; round < 24; ++round) {
        const double a = std::max(lo, best - halfWidth);
        const double b = std::min(hi, best + halfWidth);
        const double t = (b - a) / 3;
        const double d1 = a + t;
        const double d2 = b - t;
        const double o1 = objective(d1);
        const double o2 = objective(d2);
        best = (o1 > o2 || std::isnan(o1) || std::isnan(o2)) ? d2 : d1;
        halfWidth = std::max(0.55 * (b - a), 1e-8);
    }
    best = std::clamp(best, lo, hi);
    if (objective(best) > scanValue) best = std::clamp(scanBest, lo, hi);
    return best;
}

SectionSolution MeasurementPlan::solveSections(const ManualSplit& split) const {
    const int n = pointCount();
    SectionSolution out;
    if (!split.valid || n < 3) {
        // NaN fails the tolerance comparison in solve(), so an unusable split is reported as
        // inconsistent.
        out.largestRelativeError = kNaN;
        out.inputs = fields_.inputs;
        return out;
    }
    const MeasurementInputs lengths = splitChordInputs(fields_.inputs, n, &split);
    const auto length = [&](int i, int j) { return lengthBetween(lengths, n, i, j); };
    // The order of adding matters little among measured lengths, but the formula diagonals come
    // last so that a pair already measured keeps its measured length.
    ConstraintList constraints;
    for (int j = 0; j < n; ++j)
        constraints.add(j, (j + 1) % n, length(j, (j + 1) % n), "measured", n);
    for (const auto& id : fields_.manualDiagonalIds) {
        // An id such as "diag_0_2" yields corners 0 and 2 from its second and third parts; ids
        // without two whole numbers are skipped.
        const auto parts = detail::splitAtUnderscore(id);
        const auto a = detail::idPartAsInteger(parts, 1);
        const auto b = detail::idPartAsInteger(parts, 2);
        if (!a || !b) continue;
        if (*a < 0 || *b < 0 || *a >= n || *b >= n) continue;
        constraints.add(*a, *b, length(*a, *b), "measured", n);
    }
    for (const auto* group : {&split.quads, &split.triangles}) {
        for (const auto& region : *group) {
            const std::size_t len = region.vertices.size();
            for (std::size_t k = 0; k < len; ++k) {
                const int a = region.vertices[k];
                const int b = region.vertices[(k + 1) % len];
                if (a < 0 || b < 0 || a >= n || b >= n) continue;
                constraints.add(a, b, length(a, b), "measured", n);
            }
        }
    }
    for (const auto& region : split.quads) {
        if (region.vertices.size() != 4) continue;
        // Four side lengths leave a quadrilateral free to flex, and this diagonal makes it rigid.
        // A hexagon split into two quadrilaterals has six sides, one separator and two such
        // diagonals: nine lengths, just the 2 * 6 - 3 needed to fix its shape.
        constraints.add(region.vertices[0], region.vertices[2],
                        quadFormulaDiagonal(lengths, region.vertices, fields_.method), "formula",
                        n);
    }

    double first = detail::valueIn(lengths, sideKey(0));
    if (std::isnan(first)) first = 0;
    // The first side is fixed by the frame, not fitted, so it must be above zero for the starting
    // shape to have any extent.
    first = std::max(first, 0.001);
    const std::vector<double> start = drawnStartVector(fields_.points, first);

    const auto& items = constraints.items();
    double total = 0;
    for (const auto& c : items) total += c.length;
    const double mean = total / (items.size() < 2 ? 1.0 : static_cast<double>(items.size()));
    const double scale = std::max(mean, 1e-6);
    const ResidualFunction residuals = [&](const std::vector<double>& x) {
        const auto p = pointsOfVector(x, first, n);
        std::vector<double> r;
        r.reserve(items.size());
        for (const auto& c : items) {
            r.push_back((pointDistance(p[static_cast<std::size_t>(c.first)],
                                       p[static_cast<std::size_t>(c.second)]) -
                         c.length) /
                        scale);
        }
        return r;
    };
    const auto solution = solveLeastSquares(start, residuals, SolverOptions::forSections(mean));
    const auto p = pointsOfVector(solution, first, n);
    double largest = 0;
    for (const auto& c : items) {
        // Here the miss is relative to the constraint's own length, not to the mean as in the fit,
        // so a short side is judged as strictly as a long one. Half a foot on a 20 ft side is
        // 0.025, beyond the 0.01 that solve() accepts.
        const double error = std::fabs(pointDistance(p[static_cast<std::size_t>(c.first)],
                                                     p[static_cast<std::size_t>(c.second)]) -
                                       c.length) /
                             std::max(c.length, 1e-6);
        // Stops at once, because std::max would drop the NaN on the next round.
        if (std::isnan(error)) {
            largest = kNaN;
            break;
        }
        largest = std::max(largest, error);
    }
    out.largestRelativeError = largest;
    out.inputs = lengths;
    // Points are set only for a usable outline; without them solve() shows the drawing and marks
    // the result inconsistent.
    if (allFinite(p) && isSimplePolygon(p)) out.points = p;
    return out;
}

SolveResult MeasurementPlan::solve() const {
    const int n = pointCount();
    SolveResult result;
    result.inputs = fields_.inputs;
    if (n < 2) {
        result.points.assign(static_cast<std::size_t>(std::max(n, 0)), std::nullopt);
        return result;
    }
    const auto method = fields_.method;
    const bool formula =
        method == MeasurementMethod::brahmagupta || method == MeasurementMethod::average;
    const auto toSolved = [](const std::vector<PlanePoint>& points) {
        return SolvedPoints(points.begin(), points.end());
    };
    SolvedPoints solved;
    std::optional<ManualSplit> split;
    if (formula) split = manualSplit();
    // Tests that a split exists, not that it is valid: an invalid one still goes to solveSections,
    // which reports it through the NaN error.
    if (split) {
        SectionSolution sections = solveSections(*split);
        result.consistent = sections.points.has_value() && sections.largestRelativeError <= 0.01;
        solved = toSolved(sections.points ? *sections.points : fields_.points);
        result.inputs = std::move(sections.inputs);
    } else if (formula && n == 4) {
        solved = toSolved(solveFourSides(method));
    } else if (method == MeasurementMethod::angle || method == MeasurementMethod::tieLine) {
        AngleSolution angles = solveByAngles();
        result.closureError = angles.closureError;
        result.converged = angles.converged;
        result.closureFeet = angles.closureFeet;
        solved = toSolved(angles.points);
    } else {
        // Also serves the formula methods when there is neither a split nor exactly four corners.
        solved = solveByTriangles();
    }
    result.points = alignToDrawing(fields_.points, std::move(solved));
    return result;
}

// The checks run from the most specific cause to the most general, and the first that fails gives
// the message. A closed gate returns no result; later failures hand back the solved shape with the
// message.
CalculationOutcome MeasurementPlan::calculate() const {
    MeasurementGate gate = evaluateGate();
    if (gate.status != GateStatus::ready) {
        return {CalculationFailure::gate, gate.message, std::nullopt};
    }
    MeasurementPlan withGateInputs = copyWith(std::nullopt, std::move(gate.inputs));
    // The triangles and diagonals of the pattern depend on the corners and the chosen
    // triangulation, not on the lengths: the gate has just worked them out for this plan.
    if (derived_->layout) withGateInputs.derived_->layout = derived_->layout;
    if (derived_->manualEntries) withGateInputs.derived_->manualEntries = derived_->manualEntries;
    SolveResult result = withGateInputs.solve();
    const auto method = fields_.method;
    const bool formula =
        method == MeasurementMethod::brahmagupta || method == MeasurementMethod::average;
    // Placed triangle by triangle: a triangle whose lengths cannot meet would be forced flat and
    // its area lost from the total, so it is refused and named instead.
    const bool byTriangles =
        !(formula && withGateInputs.manualSplit()) && !(formula && pointCount() == 4) &&
        method != MeasurementMethod::angle && method != MeasurementMethod::tieLine;
    if (byTriangles) {
        if (auto message = openTriangleMessage(withGateInputs)) {
            return {CalculationFailure::triangleMismatch, std::move(message), std::move(result)};
        }
    }
    if (formula && fields_.entryMode == DiagonalEntryMode::manual && !result.consistent) {
        return {CalculationFailure::manualFormulaShapeMismatch,
                "দেওয়া বাহু ও separator-এর মাপ দিয়ে সংযুক্ত বাস্তব shape মিলছে না। মাপ যাচাই করুন।",
                std::move(result)};
    }
    // The closure error is a root mean square over mean sides and radians, so 0.035 is about 2
    // degrees, or about 1.05 ft at a mean side of 30 ft. Testing it before convergence leaves the
    // message below for fits that came close but did not settle.
    if ((method == MeasurementMethod::angle || method == MeasurementMethod::tieLine) &&
        result.closureError && *result.closureError > 0.035) {
        return {CalculationFailure::angleShapeMismatch,
                "দেওয়া বাহু ও কোণ/Tie-line দিয়ে closed shape মিলছে না। মাপ যাচাই করুন বা অন্য pattern "
                "নিন।",
                std::move(result)};
    }
    if ((method == MeasurementMethod::angle || method == MeasurementMethod::tieLine) &&
        !result.converged) {
        std::string message = "দেওয়া বাহু ও কোণ/Tie-line দিয়ে shape-এর হিসাব মেলেনি—শেষে " +
                              formatBengaliDigits(toStringAsFixed(result.closureFeet, 4)) +
                              " ft closure ভুল থেকে গেছে। মাপ যাচাই করুন বা অন্য pattern নিন।";
        return {CalculationFailure::angleNotConverged, std::move(message), std::move(result)};
    }
    return {CalculationFailure::none, std::nullopt, std::move(result)};
}

// Collects the triangles whose longest side exceeds the other two together, then names one suspect
// length: the side they all share if there is exactly one, else the longest side of the first.
// Returns nothing when every fully measured triangle closes.
std::optional<std::string> openTriangleMessage(const MeasurementPlan& plan) {
    const int n = plan.pointCount();
    const MeasurementInputs& in = plan.inputs();
    const auto feetText = [](double feet) {
        return formatBengaliDigits(toStringAsFixed(feet, 2)) + " ft";
    };
    const auto label = [n](const std::string& key) {
        return measurementKeyLabel(key, n, RecordMap<CurveSpec>{});
    };
    struct Length {
        std::string key;
        double feet = 0;
    };
    struct OpenTriangle {
        std::string corners;
        std::array<Length, 3> lengths;
        std::size_t longest = 0;
    };
    std::vector<OpenTriangle> open;
    for (VertexTriangle triangle : plan.activeTriangles()) {
        if (std::any_of(triangle.begin(), triangle.end(), [n](int v) { return v < 0 || v >= n; }))
            continue;
        // Named by its corners in order, as the panel names them.
        std::sort(triangle.begin(), triangle.end());
        OpenTriangle t;
        bool measured = true;
        for (std::size_t e = 0; e < 3; ++e) {
            const int a = triangle[e];
            const int b = triangle[(e + 1) % 3];
            t.lengths[e] = {segmentKey(n, a, b), lengthBetween(in, n, a, b)};
            if (!(t.lengths[e].feet > 0) || !std::isfinite(t.lengths[e].feet)) measured = false;
        }
        // Missing lengths are the gate's concern.
        if (!measured) continue;
        // Only the longest side needs testing; if it is no longer than the other two together, the
        // remaining two inequalities hold by themselves.
        for (std::size_t e = 1; e < 3; ++e) {
            if (t.lengths[e].feet > t.lengths[t.longest].feet) t.longest = e;
        }
        const double others =
            t.lengths[(t.longest + 1) % 3].feet + t.lengths[(t.longest + 2) % 3].feet;
        // A corner on the straight line between two others gives an exact sum; the slack lets
        // lengths rounded to the hundredth of a foot through.
        const double slack = std::max(0.02, 5e-4 * t.lengths[t.longest].feet);
        // The slack is 0.02 ft up to a longest side of 40 ft and grows with it beyond, to 0.05 at
        // 100 ft. A side of 30 against 12 + 17.99 = 29.99 therefore passes.
        if (t.lengths[t.longest].feet <= others + slack) continue;
        for (const int v : triangle) t.corners += letterForIndex(v);
        open.push_back(std::move(t));
    }
    if (open.empty()) return std::nullopt;
    // A mistyped diagonal breaks both triangles on either side of it: the one length that every
    // open triangle shares is named.
    if (open.size() >= 2) {
        std::optional<Length> shared;
        int count = 0;
        for (const Length& candidate : open.front().lengths) {
            const bool inAll =
                std::all_of(open.begin() + 1, open.end(), [&](const OpenTriangle& t) {
                    return std::any_of(t.lengths.begin(), t.lengths.end(),
                                       [&](const Length& l) { return l.key == candidate.key; });
                });
            if (inAll) {
                shared = candidate;
                ++count;
            }
        }
        // When ABC and ACD are both open, AC is the only shared side and is named. With no shared
        // side, or several because a triangle is listed twice, no single culprit stands out and
        // the first triangle is reported by itself.
        if (count == 1) {
            std::string names;
            for (std::size_t i = 0; i < open.size(); ++i) {
                if (i > 0) names += i + 1 == open.size() ? " ও " : ", ";
                names += open[i].corners;
            }
            return label(shared->key) + "-এর মাপ (" + feetText(shared->feet) + ") দিয়ে ত্রিভুজ " +
                   names + " কোনোটিই বন্ধ হয় না। মাপটি যাচাই করুন।";
        }
    }
    const OpenTriangle& t = open.front();
    const Length& longest = t.lengths[t.longest];
    const Length& other1 = t.lengths[(t.longest + 1) % 3];
    const Length& other2 = t.lengths[(t.longest + 2) % 3];
    return label(longest.key) + "-এর মাপ (" + feetText(longest.feet) + ") " + label(other1.key) +
           " ও " + label(other2.key) + "-এর যোগফলের (" + feetText(other1.feet + other2.feet) +
           ") চেয়ে বেশি—ত্রিভুজ " + t.corners + " বন্ধ হয় না। মাপটি যাচাই করুন।";
}

}  // namespace quillmark::freeform
