#pragma once
// The measuring values of a workspace's current revision: its measurement plan, status and gate,
// kept in one cache attached to the workspace. The candidate triangulations and angle patterns
// survive revisions until the drawn points change; the rest is rebuilt once per revision.

#include <optional>
#include <vector>

#include "freeform/measure/measurement_plan.h"
#include "freeform/measure/shape_solver.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The name of the attachment that holds the cache.
inline constexpr const char* kMeasurementAttachment = "freeform-measurement";

const MeasurementPlan& workspaceMeasurementPlan(FreeformWorkspace& workspace);
const MeasurementStatus& workspaceMeasurementStatus(FreeformWorkspace& workspace);
const MeasurementGate& workspaceMeasurementGate(FreeformWorkspace& workspace);
// False with fewer than three drawn points, otherwise the status's completeness.
bool workspaceMeasurementsComplete(FreeformWorkspace& workspace);
// The plan's missing measurements.
std::vector<MissingMeasurement> workspaceMissingMeasurements(FreeformWorkspace& workspace);
// The solver's outcome at the current revision when every measurement is given, else none.
std::optional<CalculationOutcome> workspaceCalculationOutcome(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
