/*
 * Computes a plot's area from its measured lengths and compares such an area with that of the
 * solved boundary. areaBreakdown takes its sections from the plan, either the triangles and
 * quadrilaterals of the section layout or the active triangles, and sums their areas. Curved sides
 * stay out of that sum and are kept as separate adjustments, worked out by a BoundaryGeometry that
 * planGeometry fills from the plan. checkFormulaArea builds the same kind of geometry but needs a
 * complete solution, while areaBreakdown can work without one.
 */
#include "freeform/geometry/formula_area.h"

#include <algorithm>
#include <cmath>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

namespace {

// The solved corners when there is one finite point per drawn corner.
std::optional<std::vector<PlanePoint>> completeSolution(SolvedPointsView solved, int n) {
    if (static_cast<int>(solved.size()) != n) {
        return std::nullopt;
    }
    std::vector<PlanePoint> points;
    points.reserve(solved.size());
    for (const auto& p : solved) {
        // One missing or non-finite corner discards the whole solution, so callers can index the
        // result by corner number without testing each point.
        if (!p || !p->isFinite()) {
            return std::nullopt;
        }
        points.push_back(*p);
    }
    return points;
}

// The geometry of the plan's boundary for its area questions.
BoundaryGeometry planGeometry(const MeasurementPlan& plan, std::vector<PlanePoint> exactPoints) {
    BoundaryGeometry g;
    g.curves = plan.curves();
    for (const auto& [key, value] : plan.inputs()) {
        g.inputs.insert_or_assign(key, value);
    }
    g.exactPoints = std::move(exactPoints);
    g.drawnPoints = plan.points();
    // Bulge display is off and the zoom is fixed, so the user's current view is not an input to
    // the areas.
    g.visibleBulges = false;
    g.zoom = 1;
    return g;
}

// A three-cornered plot has no quadrilateral section, so even under these two methods it goes
// through its active triangles and Heron's formula, and formulaMethod stays empty.
bool usesQuadFormulas(const MeasurementPlan& plan) {
    return plan.pointCount() >= 4 && (plan.method() == MeasurementMethod::brahmagupta ||
                                      plan.method() == MeasurementMethod::average);
}

}  // namespace

std::optional<double> heronArea(double a, double b, double c) {
    // Written as negated comparisons so that NaN is refused along with zero and negative lengths.
    if (!(a > 0) || !(b > 0) || !(c > 0)) {
        return std::nullopt;
    }
    const double s = (a + b + c) / 2;
    // Sides 3, 4, 5 give s = 6 and a product of 6 * 3 * 2 * 1 = 36, so the area is 6. Sides 1, 2,
    // 3 lie flat: s - c is 0, and the result is none.
    const double product = s * (s - a) * (s - b) * (s - c);
    if (!(product > 0)) {
        return std::nullopt;
    }
    return std::sqrt(product);
}

double averageQuadArea(const std::array<double, 4>& s) {
    // Multiplies the means of opposite sides, so the order around the section matters: 10, 20, 12,
    // 22 gives 11 * 21 = 231.
    return ((s[0] + s[2]) / 2) * ((s[1] + s[3]) / 2);
}

double brahmaguptaArea(const std::array<double, 4>& s) {
    const double p = (s[0] + s[1] + s[2] + s[3]) / 2;
    // When one side is longer than the other three together the product is negative, and the clamp
    // yields 0 instead of the NaN of a negative root. Sides 3, 4, 3, 4 give p = 7 and sqrt(4 * 3 *
    // 4 * 3) = 12.
    return std::sqrt(std::max(0.0, (p - s[0]) * (p - s[1]) * (p - s[2]) * (p - s[3])));
}

AreaBreakdown areaBreakdown(const MeasurementPlan& plan, SolvedPointsView solved) {
    const int n = plan.pointCount();
    const auto solution = completeSolution(solved, n);
    // Without a complete solution these two methods also fall back to Heron's formula on the
    // entered lengths.
    const bool trianglesFromSolution = solution && (plan.method() == MeasurementMethod::angle ||
                                                    plan.method() == MeasurementMethod::tieLine);
    const auto length = [&](int i, int j) { return numberOrZero(plan.input(segmentKey(n, i, j))); };

    std::vector<std::vector<int>> triangles;
    std::vector<std::vector<int>> quads;
    const bool quadFormulas = usesQuadFormulas(plan);
    if (quadFormulas) {
        const SectionLayout layout = plan.sectionLayout();
        for (const auto& section : layout.triangles) triangles.push_back(section.vertices);
        for (const auto& section : layout.quads) quads.push_back(section.vertices);
    } else {
        for (const auto& t : plan.activeTriangles()) {
            triangles.push_back({t[0], t[1], t[2]});
        }
    }

    AreaBreakdown out;
    const auto inRange = [n](int v) { return v >= 0 && v < n; };
    for (std::size_t k = 0; k < triangles.size(); ++k) {
        const auto& v = triangles[k];
        TriangleArea entry;
        entry.index = static_cast<int>(k);
        // A section with a wrong corner count or index keeps its entry, without an area, so entry
        // indexes still match the plan's sections.
        if (v.size() == 3 && std::ranges::all_of(v, inRange)) {
            entry.corners = {v[0], v[1], v[2]};
            if (trianglesFromSolution) {
                const std::array<PlanePoint, 3> corners{
                    (*solution)[static_cast<std::size_t>(v[0])],
                    (*solution)[static_cast<std::size_t>(v[1])],
                    (*solution)[static_cast<std::size_t>(v[2])]};
                // The sign depends on the winding of the corners, which must not reduce the total.
                entry.area = std::abs(signedPolygonArea(corners));
            } else {
                entry.area = heronArea(length(v[0], v[1]), length(v[1], v[2]), length(v[2], v[0]));
            }
        }
        out.total += entry.area.value_or(0.0);
        out.triangles.push_back(entry);
    }
    for (std::size_t k = 0; k < quads.size(); ++k) {
        const auto& q = quads[k];
        QuadrilateralArea entry;
        entry.index = static_cast<int>(k);
        entry.method = plan.method();
        if (q.size() == 4 && std::ranges::all_of(q, inRange)) {
            const std::array<double, 4> sides{length(q[0], q[1]), length(q[1], q[2]),
                                              length(q[2], q[3]), length(q[3], q[0])};
            entry.area = plan.method() == MeasurementMethod::average ? averageQuadArea(sides)
                                                                     : brahmaguptaArea(sides);
        } else {
            // This area is not optional, so NaN marks a section that could not be computed; the
            // total below counts it as 0.
            entry.area = std::nan("");
        }
        out.total += std::isnan(entry.area) ? 0.0 : entry.area;
        out.quadrilaterals.push_back(entry);
    }
    out.adjustments =
        planGeometry(plan, solution.value_or(std::vector<PlanePoint>{})).curveAdjustments(n);
    if (quadFormulas) {
        out.formulaMethod = plan.method();
    }
    return out;
}

std::optional<AreaCheck> checkFormulaArea(const MeasurementPlan& plan, SolvedPointsView solved,
                                          double formulaArea) {
    if (plan.method() != MeasurementMethod::brahmagupta &&
        plan.method() != MeasurementMethod::average) {
        return std::nullopt;
    }
    const auto solution = completeSolution(solved, plan.pointCount());
    if (!solution) {
        return std::nullopt;
    }
    const double boundaryArea = planGeometry(plan, *solution).areaWithCurves(*solution, true);
    // Also refuses NaN on either side, so no verdict is given on an area that could not be
    // computed.
    if (!(formulaArea > 0) || !(boundaryArea > 0)) {
        return std::nullopt;
    }
    const double difference = std::abs(formulaArea - boundaryArea);
    // The two limits meet at 50 square feet: an area of 1000 allows a difference of 20, while an
    // area of 30 would allow 0.6 and is given 1.
    const double tolerance = std::max(0.02 * formulaArea, 1.0);
    return AreaCheck{difference, difference <= tolerance};
}

}  // namespace quillmark::freeform
