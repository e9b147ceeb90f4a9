#pragma once
// The workspace operations that take a Freeform project from measuring to the solved plot and on
// to division: confirming hand-entered diagonals, the calculation step that solves the exact
// corners after a short pause, the formula area of the solved boundary with its check, the way
// into the partition phase and back to the inputs, and the result phase's step bar.

#include <optional>
#include <string>

#include "framework/future.h"
#include "freeform/geometry/formula_area.h"
#include "freeform/wizard/step_bar.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// From the inputting phase only: shows the calculating phase for the workspace's pause, solves
// the current plan and, when the shape closes, stores the exact points and the solver's inputs
// (no undo step) and enters the result phase with the view fitted. Otherwise the failure's
// message (when there is one) as an error toast and back to inputting, the document unchanged.
// Completes with whether a shape was stored; false when the workspace went away meanwhile.
framework::Future<bool> calculate(FreeformWorkspace& workspace);

// Confirms the hand-entered diagonals (one undo step); with a formula method, also makes it the
// project's method. False, with the reason as an error toast, while the sections are unfinished.
bool confirmManualDiagonals(FreeformWorkspace& workspace,
                            std::optional<MeasurementMethod> method = std::nullopt);

// The formula area of the solved boundary, cached per revision; none without a solved boundary.
std::optional<AreaBreakdown> effectiveInputs(FreeformWorkspace& workspace);

// The formula area against the solved boundary (Brahmagupta and average only); none otherwise.
std::optional<AreaCheck> checkFormulaArea(FreeformWorkspace& workspace);

// The toast for an area check that failed: the difference in shatak with three decimals.
std::string areaDifferenceMessage(const AreaCheck& check);

// Into the partition phase once the shape is solved and its area agrees with the formula.
bool enterPartition(FreeformWorkspace& workspace);

// Back from the result to the inputs, the view fitted.
void returnToInputs(FreeformWorkspace& workspace);

// The result phase's offer: division as main and next action, back to the inputs.
std::optional<StepBar> resultStepBar(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
