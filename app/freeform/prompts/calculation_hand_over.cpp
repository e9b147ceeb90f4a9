/*
 * Forwards two calls to the calculation step, dropping the flag calculate answers so that callers
 * learn only of completion.
 */
#include "freeform/prompts/calculation_hand_over.h"

#include "freeform/wizard/calculation_step.h"

namespace quillmark::freeform {

framework::Future<void> runCalculationStep(FreeformWorkspace& workspace) {
    return calculate(workspace).then([](bool) {});
}

void confirmDrawnDiagonals(FreeformWorkspace& workspace) {
    confirmManualDiagonals(workspace);
}

}  // namespace quillmark::freeform
