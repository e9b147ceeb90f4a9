#pragma once
// The formula area of a calculated plot, kept in its own unit because the formula-area and
// shape-solver headers each declare their own SolvedPoints and cannot be included together.

#include <optional>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/measure/measurement_plan.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

// The area (square feet, curved sides applied) of `plan` with the solver's `inputs` and solved
// corners; none when it is not finite.
std::optional<double> plotFormulaArea(const MeasurementPlan& plan, const MeasurementInputs& inputs,
                                      const std::vector<std::optional<PlanePoint>>& solved);

}  // namespace quillmark::freeform
