#pragma once
// The wizard steps the measuring step bar's main action hands over to, behind a header of their
// own: the calculation step's header and the measurement plan's solver header each declare a
// type of the same name, so no file includes both.

#include "framework/future.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// Runs the calculation step and completes when it has finished.
framework::Future<void> runCalculationStep(FreeformWorkspace& workspace);

// Confirms the hand-drawn diagonals without a formula (the reason as an error toast when the
// sections are unfinished).
void confirmDrawnDiagonals(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
