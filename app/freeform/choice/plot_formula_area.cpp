/*
 * Puts the solver's inputs into a copy of the plan, breaks the area down over the solved corners
 * and returns the adjusted total.
 */
#include "freeform/choice/plot_formula_area.h"

#include <cmath>

#include "freeform/geometry/formula_area.h"

namespace quillmark::freeform {

std::optional<double> plotFormulaArea(const MeasurementPlan& plan, const MeasurementInputs& inputs,
                                      const std::vector<std::optional<PlanePoint>>& solved) {
    const AreaBreakdown breakdown = areaBreakdown(plan.copyWith(std::nullopt, inputs), solved);
    const double area = breakdown.adjustedTotal();
    // NaN and either infinity become none, so a caller can show the value without testing it
    // again.
    if (!std::isfinite(area)) return std::nullopt;
    return area;
}

}  // namespace quillmark::freeform
