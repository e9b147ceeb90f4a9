/*
 * Runs the shape solver for a workspace and derives two areas from its outcome, storing all three
 * together under one cache key. The public functions are thin readers of that record, so the
 * outcome and the areas they return belong to the same calculation.
 */
#include "freeform/choice/workspace_calculation.h"

#include <memory>

#include "freeform/choice/plot_formula_area.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

struct RevisionCalculation {
    std::optional<CalculationOutcome> outcome;
    std::optional<double> solvedArea;
    std::optional<double> measuredArea;
};

// Fills the record in stages and returns early, so later fields stay empty when an earlier stage
// gave nothing.
RevisionCalculation calculateRevision(FreeformWorkspace& workspace) {
    RevisionCalculation out;
    // The workspace's one measurement cache: the candidate triangulations survive revisions that
    // keep the drawn points.
    out.outcome = workspaceCalculationOutcome(workspace);
    if (!out.outcome) return out;
    const MeasurementPlan& plan = workspaceMeasurementPlan(workspace);
    // An outcome can exist without a result, for instance when solving failed; both areas then
    // stay none.
    if (!out.outcome->result) return out;
    const SolveResult& result = *out.outcome->result;
    out.measuredArea = plotFormulaArea(plan, result.inputs, result.points);
    // With a failure recorded next to a result, measuredArea is set while solvedArea stays none.
    if (out.outcome->failure == CalculationFailure::none) out.solvedArea = out.measuredArea;
    return out;
}

// The reference points into the object held by the workspace's cached pointer, so do not keep it
// across a revision.
const RevisionCalculation& revisionCalculation(FreeformWorkspace& workspace) {
    using Shared = std::shared_ptr<const RevisionCalculation>;
    return *workspace.derivedValue<Shared>("choice-calculation", [&workspace] {
        return std::make_shared<const RevisionCalculation>(calculateRevision(workspace));
    });
}

}  // namespace

const std::optional<CalculationOutcome>& calculationOutcome(FreeformWorkspace& workspace) {
    return revisionCalculation(workspace).outcome;
}

std::vector<PlanePoint> solvedCorners(FreeformWorkspace& workspace) {
    const auto& outcome = calculationOutcome(workspace);
    if (!outcome || !outcome->result) return {};
    std::vector<PlanePoint> corners;
    corners.reserve(outcome->result->points.size());
    for (const auto& point : outcome->result->points) {
        // One unusable corner empties the whole list; skipping it would shift the later corners to
        // wrong indices.
        if (!point || !point->isFinite()) return {};
        corners.push_back(*point);
    }
    return corners;
}

std::optional<double> solvedArea(FreeformWorkspace& workspace) {
    return revisionCalculation(workspace).solvedArea;
}

std::optional<double> measuredArea(FreeformWorkspace& workspace) {
    return revisionCalculation(workspace).measuredArea;
}

}  // namespace quillmark::freeform
