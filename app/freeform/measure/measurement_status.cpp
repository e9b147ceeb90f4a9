// Whether the measurements given so far suffice to compute the plot by the chosen method, with
// the inputs (worked-out diagonals, tie-line angles) the solver is to use.
#include <cmath>

#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/measure/plan_internal.h"

namespace quillmark::freeform {

// Works through the requirements in order and returns at the first one unmet, so the later steps
// may rely on the earlier ones: the split used for edge keys is known to be valid, and
// formulaInputs() runs only once sides and curves are in. The inputs come back in either case,
// with worked-out values added as far as the checks got.
MeasurementStatus MeasurementPlan::evaluateStatus() const {
    using detail::givenIn;
    MeasurementInputs current = fields_.inputs;
    // Captures current by reference, so a return after formulaInputs() has replaced it carries
    // those values rather than the plan's original inputs.
    const auto notComplete = [&current]() { return MeasurementStatus{false, current}; };
    const int n = pointCount();
    const auto method = fields_.method;
    const bool formula =
        method == MeasurementMethod::brahmagupta || method == MeasurementMethod::average;
    const bool manual = fields_.entryMode == DiagonalEntryMode::manual;

    if (n < 3) return notComplete();
    if (awaitsManualDiagonals()) return notComplete();
    const bool manualFormula = formula && manual;
    std::optional<ManualSplit> split;
    if (manualFormula) {
        split = manualSplit();
        if (!split || !split->valid) return notComplete();
    }

    if (manualFormula) {
        // A region side may span several boundary edges. Each edge is asked for by itself, since
        // the chord is only their sum.
        for (const auto& key : splitEdgeKeys(n, &*split)) {
            if (!givenIn(current, key)) return notComplete();
        }
    } else {
        for (int i = 0; i < n; ++i) {
            if (!givenIn(current, sideKey(i))) return notComplete();
        }
    }
    // Only curves on sides of the boundary count: an entry under an index beyond it is never
    // asked for, so requiring it would leave the calculation waiting for nothing.
    for (const auto& [edge, curve] : fields_.curves) {
        if (edge < 0 || edge >= n) continue;
        if (!givenIn(current, curveInputKey(edge))) return notComplete();
        if (curveNeedsStation(edge) && !givenIn(current, curveStationKey(edge)))
            return notComplete();
    }

    if (method == MeasurementMethod::diagonal || formula) {
        // A three-corner boundary has no diagonal, so the diagonal method needs no entry mode
        // there; the formula methods need one at any corner count.
        if (method == MeasurementMethod::diagonal && n > 3) {
            if (!fields_.entryMode) return notComplete();
            if (manual && !manualDiagonalsComplete()) return notComplete();
        }
        if (formula) {
            if (!fields_.entryMode) return notComplete();
            if (manual && (!split || !split->valid)) return notComplete();
        }
        current = formulaInputs();
        if (!manualFormula) {
            // The required diagonals are asked of a copy holding the formula inputs, so the list
            // and the values checked against it rest on the same numbers.
            const MeasurementPlan view = copyWith(std::nullopt, current);
            for (const auto& entry : view.requiredDiagonals()) {
                if (!givenIn(current, entry.key)) return notComplete();
            }
        }
    } else if (method == MeasurementMethod::angle) {
        for (const int c : anglePatternCorners()) {
            if (!givenIn(current, angleInputKey(c))) return notComplete();
        }
    } else if (method == MeasurementMethod::tieLine) {
        if (!fields_.tieLinePatternConfirmed) return notComplete();
        MeasurementInputs filled = current;
        for (const int c : anglePatternCorners()) {
            const auto angle = tieLineAngle(c);
            // The negated comparison also turns away NaN. The angles worked out before the failing
            // corner are returned with the incomplete status.
            if (!angle || !(*angle > 0)) return MeasurementStatus{false, filled};
            filled[angleInputKey(c)] = *angle;
        }
        current = std::move(filled);
    }
    return MeasurementStatus{true, current};
}

}  // namespace quillmark::freeform
