/*
 * Carries a project from its inputs through a timed calculation to the result phase and on to
 * division. The calculation parks a promise and a timer in a workspace attachment; when the timer
 * fires, the plan is solved and the exact points and inputs are written to the document. The area
 * functions read those back, and the step into partition uses them to compare the formula with the
 * solved boundary. The workspace phase guards the order of these steps.
 */
#include "freeform/wizard/calculation_step.h"

#include <memory>
#include <vector>

#include "framework/timer.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/measure/shape_solver.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {

namespace {

using Phase = FreeformWorkflow;

constexpr double kSquareFeetPerShatak = 435.6;
constexpr const char* kCalculationAttachment = "freeform-calculation";

// The pause of a running calculation. It belongs to the workspace, so the timer dies with it;
// a calculation still waiting then completes with false.
struct PendingCalculation {
    std::unique_ptr<framework::Timer> timer;
    std::shared_ptr<framework::Promise<bool>> result;

    PendingCalculation() = default;
    PendingCalculation(const PendingCalculation&) = delete;
    PendingCalculation& operator=(const PendingCalculation&) = delete;
    // The result stays set after the timer has fired, so this can reach a promise that already has
    // its value; the code relies on that second completion having no effect.
    ~PendingCalculation() {
        if (result) result->complete(false);
    }
};

MeasurementInputs documentInputs(const ProjectDocument& document) {
    MeasurementInputs inputs;
    for (const auto& [key, value] : document.numericInputs) inputs[key] = value;
    return inputs;
}

// The area functions take optional points, as the solver returns them, where a corner may be
// unset. Here each entry is set.
std::vector<std::optional<PlanePoint>> asSolved(const std::vector<PlanePoint>& points) {
    return {points.begin(), points.end()};
}

bool finishCalculation(FreeformWorkspace& workspace) {
    if (workspace.isDisposed()) return false;
    // Something else took the workspace out of the calculating phase during the pause (a start
    // over, a loaded project): the solution would no longer belong to the document.
    if (workspace.phase() != Phase::calculating) return false;

    const MeasurementPlan plan = workspaceMeasurementPlan(workspace);
    const CalculationOutcome outcome = plan.calculate();
    if (outcome.failure == CalculationFailure::none && outcome.result) {
        ProjectDocument& document = workspace.document();
        document.exactPoints.clear();
        for (const auto& solved : outcome.result->points) {
            if (!solved) {
                // An unsolved corner still takes a slot, so an index in exactPoints matches the
                // same index in the solver's points. With corner 1 unsolved, corner 2 stays at
                // index 2.
                document.exactPoints.emplace_back(std::nullopt);
                continue;
            }
            BoundaryPoint point;
            point.x = solved->x;
            point.y = solved->y;
            document.exactPoints.emplace_back(std::move(point));
        }
        // The stored inputs are replaced as a whole, not merged, so keys the solver did not return
        // disappear.
        document.numericInputs.clear();
        for (const auto& [key, value] : outcome.result->inputs) {
            document.numericInputs[key] = value;
        }
        document.otherInputs = Json::object();
        // The document was written directly instead of through applyChange, so the change has to
        // be announced here, before the result phase is entered.
        workspace.markChanged();
        workspace.setPhase(Phase::result, true);
        return true;
    }
    if (outcome.message) workspace.showError(*outcome.message);
    workspace.setPhase(Phase::inputting);
    return false;
}

}  // namespace

framework::Future<bool> calculate(FreeformWorkspace& workspace) {
    // The phase check also stops a double start: the first call moves on to calculating, so a
    // second one gets false at once.
    if (workspace.isDisposed() || workspace.phase() != Phase::inputting) {
        return framework::readyFuture(false);
    }
    workspace.setPhase(Phase::calculating);
    auto result = std::make_shared<framework::Promise<bool>>();
    auto& pending = workspace.attachment<PendingCalculation>(kCalculationAttachment);
    // An earlier calculation can still be pending if the workspace went back to inputting during
    // its pause. Its waiter gets false, and replacing the timer below keeps the old one from
    // finishing the new run early.
    if (pending.result) pending.result->complete(false);
    pending.result = result;
    // A raw pointer is enough because the timer is held by the workspace's own attachment and
    // cannot outlive it.
    FreeformWorkspace* target = &workspace;
    pending.timer = framework::Timer::once(workspace.calculationPause(), [target, result] {
        bool stored = false;
        try {
            stored = finishCalculation(*target);
        } catch (...) {
            // An exception goes to whoever waits on the future instead of escaping from the timer
            // callback.
            result->completeError(std::current_exception());
            return;
        }
        result->complete(stored);
    });
    return result->future();
}

bool confirmManualDiagonals(FreeformWorkspace& workspace, std::optional<MeasurementMethod> method) {
    const MeasurementPlan plan = workspaceMeasurementPlan(workspace);
    std::function<void(ProjectDocument&)> edit;
    if (!method) {
        // Without a method, only the completeness of the diagonals decides. The average split
        // below merely selects which of the two messages explains the refusal.
        if (!plan.manualDiagonalsComplete()) {
            const auto split = plan.manualSplit(MeasurementMethod::average);
            workspace.showError(split && split->valid
                                    ? "দুইটি চতুর্ভুজ প্রস্তুত—গড় অথবা ব্রহ্মগুপ্ত বেছে পরিমাপ ধাপে যান।"
                                    : "আগে প্রয়োজনীয় কর্ণ/Point দিয়ে অংশগুলো সম্পূর্ণ করুন।");
            return false;
        }
        edit = [](ProjectDocument& document) { document.manualDiagonalConfirmed = true; };
    } else {
        // The split is tested on a copy of the plan using the requested method, so a refusal
        // leaves the document's method as it was.
        const MeasurementPlan withMethod = plan.copyWith(*method);
        const auto split = withMethod.manualSplit(*method);
        if (!split || !split->valid) {
            workspace.showError("লাইন/কর্ণ দিয়ে অংশগুলো সম্পূর্ণ করুন, তারপর পরিমাপ ধাপে যান।");
            return false;
        }
        const std::string name(enumName(*method));
        edit = [name](ProjectDocument& document) {
            document.measurementMethod = name;
            document.manualDiagonalConfirmed = true;
        };
    }
    workspace.applyChange(edit);
    workspace.showSuccess("কর্ণ নিশ্চিত হয়েছে—এখন শুধু Tap লেখায় চাপ দিয়ে পরিমাপ দিন।");
    return true;
}

// Despite the name, this returns the area breakdown, not the inputs.
std::optional<AreaBreakdown> effectiveInputs(FreeformWorkspace& workspace) {
    const std::vector<PlanePoint> solved = exactBoundaryPoints(workspace.document());
    if (solved.empty()) return std::nullopt;
    return workspace.derivedValue<AreaBreakdown>("wizard.effectiveInputs", [&] {
        const MeasurementStatus& status = workspaceMeasurementStatus(workspace);
        // Example of the merge: a complete status with a=10 and b=20 and a document with a=12 give
        // a=12 and b=20. With an incomplete status the document's values are the only source.
        MeasurementInputs inputs =
            status.complete ? status.inputs : documentInputs(workspace.document());
        // What the document holds wins over what the status worked out.
        for (const auto& [key, value] : workspace.document().numericInputs) inputs[key] = value;
        const MeasurementPlan plan =
            workspaceMeasurementPlan(workspace).copyWith(std::nullopt, std::move(inputs));
        const auto points = asSolved(solved);
        return areaBreakdown(plan, points);
    });
}

std::optional<AreaCheck> checkFormulaArea(FreeformWorkspace& workspace) {
    const std::vector<PlanePoint> solved = exactBoundaryPoints(workspace.document());
    if (solved.empty()) return std::nullopt;
    const std::optional<AreaBreakdown> breakdown = effectiveInputs(workspace);
    if (!breakdown) return std::nullopt;
    // This plan carries the document's inputs alone, while the total it is checked against comes
    // from the merged inputs of the breakdown.
    const MeasurementPlan plan = workspaceMeasurementPlan(workspace).copyWith(
        std::nullopt, documentInputs(workspace.document()));
    const auto points = asSolved(solved);
    return freeform::checkFormulaArea(plan, points, breakdown->adjustedTotal());
}

std::string areaDifferenceMessage(const AreaCheck& check) {
    // A difference of 871.2 divided by 435.6 is shown as 2.000, in Bengali digits.
    return "সূত্রের ক্ষেত্রফল ও তৈরি boundary-তে " +
           formatBengaliDigits(toStringAsFixed(check.difference / kSquareFeetPerShatak, 3)) +
           " শতক পার্থক্য আছে। নির্ভুল ভাগবণ্টনের জন্য কর্ণ বা কোণ দিয়ে shape নিশ্চিত করুন।";
}

bool enterPartition(FreeformWorkspace& workspace) {
    const ProjectDocument& document = workspace.document();
    if (document.points.size() < 3 || exactBoundaryPoints(document).empty()) {
        workspace.showError("আগে সকল প্রয়োজনীয় পরিমাপ সম্পন্ন করুন।");
        return false;
    }
    // Only a check that exists and exceeds the tolerance blocks the way; when no check is
    // available, division goes ahead.
    if (const auto check = checkFormulaArea(workspace); check && !check->withinTolerance) {
        workspace.showError(areaDifferenceMessage(*check));
        return false;
    }
    // The points are unlocked only after both checks have passed, so a refused attempt leaves the
    // settings alone.
    workspace.updateSettings([](WorkspaceSettings& settings) { settings.pointsLocked = false; });
    workspace.showSuccess("ভাগবন্টন মোড চালু হয়েছে!");
    workspace.setPhase(Phase::partition, true);
    return true;
}

void returnToInputs(FreeformWorkspace& workspace) {
    workspace.setEditingShape(false);
    workspace.setPhase(Phase::inputting, true);
}

std::optional<StepBar> resultStepBar(FreeformWorkspace& workspace) {
    if (workspace.phase() != Phase::result) return std::nullopt;
    FreeformWorkspace* target = &workspace;
    // The returned bool can be dropped because a refusal has already shown its own error. The
    // captured pointer requires that the bar's actions are not run after the workspace is gone.
    const StepAction divide = [target](QWidget*) { enterPartition(*target); };
    StepBar bar;
    bar.mainLabel = "ভাগবণ্টন";
    bar.mainIcon = StepIcon::dashboard;
    bar.mainAction = divide;
    bar.tone = DockTone::normal;
    bar.backAction = [target](QWidget*) { returnToInputs(*target); };
    bar.nextAction = divide;
    return bar;
}

}  // namespace quillmark::freeform
