/*
 * Runs the formula area over a plan completed with the solver's derived inputs and reports the
 * total together with whether the sections came out usable.
 */
#include "freeform/curvetool/trial_area.h"

#include "freeform/geometry/formula_area.h"

namespace quillmark::freeform {

TrialBreakdown trialBreakdown(const MeasurementPlan& plan, const MeasurementInputs& solverInputs,
                              const std::vector<std::optional<PlanePoint>>& solved) {
    MeasurementInputs inputs = plan.inputs();
    for (const auto& [key, value] : solverInputs) inputs[key] = value;
    const AreaBreakdown breakdown =
        areaBreakdown(plan.copyWith(std::nullopt, std::move(inputs)), solved);
    TrialBreakdown out;
    out.adjustedTotal = breakdown.adjustedTotal();
    for (const auto& t : breakdown.triangles) {
        if (!t.area) out.sectionsSound = false;
    }
    for (const auto& quad : breakdown.quadrilaterals) {
        // Written as a negated comparison so that a NaN area counts as unsound along with zero and
        // negative ones.
        if (!(quad.area > 0)) out.sectionsSound = false;
    }
    return out;
}

}  // namespace quillmark::freeform
