/*
 * Answers measuring questions by handing the workspace's document and revision to one attached
 * cache, so that callers never pair a document with the wrong revision. The missing list and the
 * calculation build on those same cached values.
 */
#include "freeform/wizard/workspace_measurement.h"

#include "freeform/measure/measurement_cache.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

MeasurementCache& cacheOf(FreeformWorkspace& workspace) {
    return workspace.attachment<MeasurementCache>(kMeasurementAttachment);
}

}  // namespace

// The reference points into the cache, which is rebuilt for a new revision, so fetch it again
// after an edit rather than keeping it.
const MeasurementPlan& workspaceMeasurementPlan(FreeformWorkspace& workspace) {
    return cacheOf(workspace).plan(workspace.document(), workspace.revision());
}

const MeasurementStatus& workspaceMeasurementStatus(FreeformWorkspace& workspace) {
    return cacheOf(workspace).status(workspace.document(), workspace.revision());
}

const MeasurementGate& workspaceMeasurementGate(FreeformWorkspace& workspace) {
    return cacheOf(workspace).gate(workspace.document(), workspace.revision());
}

bool workspaceMeasurementsComplete(FreeformWorkspace& workspace) {
    return cacheOf(workspace).measurementsComplete(workspace.document(), workspace.revision());
}

std::vector<MissingMeasurement> workspaceMissingMeasurements(FreeformWorkspace& workspace) {
    return workspaceMeasurementPlan(workspace).missingMeasurements();
}

std::optional<CalculationOutcome> workspaceCalculationOutcome(FreeformWorkspace& workspace) {
    // Incomplete input leaves here, before the solver is reached; a complete one is calculated
    // through the workspace's derived values.
    if (!workspaceMeasurementsComplete(workspace)) return std::nullopt;
    return workspace.derivedValue<CalculationOutcome>(
        "measurement.calculationOutcome",
        [&workspace] { return workspaceMeasurementPlan(workspace).calculate(); });
}

}  // namespace quillmark::freeform
