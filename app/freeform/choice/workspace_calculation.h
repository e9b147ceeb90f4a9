#pragma once
// The calculation of the current revision as the measuring screens read it from a workspace: the
// outcome of the shape solver (only once every measurement is given), the solved corners when
// they are all usable, and the two areas the area cards show. Each is rebuilt once per revision.

#include <optional>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/measure/shape_solver.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The solver's outcome for the current revision when all measurements are complete, else none.
const std::optional<CalculationOutcome>& calculationOutcome(FreeformWorkspace& workspace);

// The solved corners of the outcome when there is one and every corner is present and finite;
// otherwise an empty list.
std::vector<PlanePoint> solvedCorners(FreeformWorkspace& workspace);

// Square feet of the validated outcome (solved without a failure); none when there is no such
// outcome or the area is not finite.
std::optional<double> solvedArea(FreeformWorkspace& workspace);
// Square feet of the current calculation from the inputs it used, also when a closure check
// failed; none when nothing was calculated or the area is not finite.
std::optional<double> measuredArea(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
