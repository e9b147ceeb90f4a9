#pragma once
// Switching the measurement method of a project. When the plot is already solved, the solved
// shape is carried into the new method's inputs (inner angles for the angle and tie-line
// methods, diagonals for the others), so the user can go on editing in the other method without
// measuring again. The switch with its derived inputs is one undo step.

#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// Shows an error toast and changes nothing for a formula method on fewer than four corners;
// does nothing when the method is already chosen; otherwise switches (one undo step) and shows
// an info toast when inputs were derived from the solved shape.
void chooseMeasurementMethod(FreeformWorkspace& workspace, MeasurementMethod method);

}  // namespace quillmark::freeform
