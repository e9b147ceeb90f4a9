#pragma once
// The area of a measured plot the way it is computed in the field: Heron's formula over the
// triangles of the chosen triangulation (or the solved corners for the angle and tie-line
// methods), the Brahmagupta or the average formula over quadrilateral sections, and the segment
// of every curved side added or taken away; and the check of that area against the solved
// boundary.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "freeform/geometry/area_adjustments.h"
#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

class MeasurementPlan;

struct TriangleArea {
    int index = 0;
    std::array<int, 3> corners{};
    std::optional<double> area;  // none when the three lengths make no triangle
};

struct QuadrilateralArea {
    int index = 0;
    double area = 0;
    MeasurementMethod method = MeasurementMethod::average;  // brahmagupta or average
};

struct AreaBreakdown {
    std::vector<TriangleArea> triangles;
    std::vector<QuadrilateralArea> quadrilaterals;
    // Square feet, without the curved sides.
    double total = 0;
    AreaAdjustments adjustments;
    // The method when the quadrilateral formulas were used, else none.
    std::optional<MeasurementMethod> formulaMethod;

    // The total with the curved sides added or taken away (never below 0; NaN stays NaN).
    double adjustedTotal() const { return adjustments.apply(total); }
};

struct AreaCheck {
    double difference = 0;  // square feet, never negative
    bool withinTolerance = false;
};

// A corner of a solved shape; none where the solution has no point.
using SolvedPointsView = std::span<const std::optional<PlanePoint>>;

// The formula area of the plan's shape; `solved` is used for the triangles of the angle and
// tie-line methods when it holds one finite point per drawn corner.
AreaBreakdown areaBreakdown(const MeasurementPlan& plan, SolvedPointsView solved);

// Compares a formula area with the area of the solved boundary with its measured curved sides;
// only for the Brahmagupta and average methods and a complete solution, and only when both areas
// are above 0; none otherwise. Within tolerance when they differ by at most 2 % of the formula
// area or 1 square foot, whichever is more.
std::optional<AreaCheck> checkFormulaArea(const MeasurementPlan& plan, SolvedPointsView solved,
                                          double formulaArea);

// Heron's formula on three lengths; none unless all are above 0 and they make a triangle.
std::optional<double> heronArea(double a, double b, double c);
// ((s0 + s2) / 2) * ((s1 + s3) / 2).
double averageQuadArea(const std::array<double, 4>& sides);
// sqrt(max(0, (p - s0)(p - s1)(p - s2)(p - s3))), p the half perimeter.
double brahmaguptaArea(const std::array<double, 4>& sides);

}  // namespace quillmark::freeform
