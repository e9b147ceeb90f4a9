#pragma once
// The formula area of a solved trial shape, in its own unit: the formula-area and shape-solver
// headers each name their own SolvedPoints and cannot be included in one file.

#include <optional>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/measure/measurement_plan.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

struct TrialBreakdown {
    // Square feet with the curved sides applied (may be NaN).
    double adjustedTotal = 0;
    // Every triangle has an area and every quadrilateral a positive one.
    bool sectionsSound = true;
};

// The formula area of `plan` with `solverInputs` laid over its inputs (what the solver derived,
// as the calculation step stores it) and the solved corners.
TrialBreakdown trialBreakdown(const MeasurementPlan& plan, const MeasurementInputs& solverInputs,
                              const std::vector<std::optional<PlanePoint>>& solved);

}  // namespace quillmark::freeform
