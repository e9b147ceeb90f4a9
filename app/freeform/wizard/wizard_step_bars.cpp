/*
 * Turns the workspace's phase and document into step-bar offers for measuring, drawing and mouza
 * tracing, and carries out the moves behind their buttons. Each offer function answers nothing
 * outside its own phases; otherwise it returns a bar whose actions hold a pointer to the workspace
 * and read its state when pressed. Finishing the outline leads on to the unit sheet, or back to
 * measuring when an existing shape was being edited. In that case a signature of the outline
 * decides whether the old measurements survive.
 */
#include "freeform/wizard/wizard_step_bars.h"

#include <QPointer>
#include <QWidget>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

#include "freeform/document/project_document.h"
#include "freeform/measure/measurement_step_bar.h"
#include "freeform/wizard/drawing_commands.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

using Phase = FreeformWorkflow;

StepIcon iconOf(StepBarIcon icon) {
    // Whatever is not the calculator falls back to the arrow.
    return icon == StepBarIcon::calculator ? StepIcon::calculator : StepIcon::forwardArrow;
}

StepAction measurementAction(MeasurementStepAction action, FreeformWorkspace& workspace,
                             const MeasurementStepHandlers& handlers) {
    // The actions keep this pointer, so they must not run after the workspace is gone. The
    // handlers are copied into them and need not outlive this call.
    FreeformWorkspace* target = &workspace;
    switch (action) {
        case MeasurementStepAction::none:
            return {};
        case MeasurementStepAction::advanceMeasurement:
            // An empty action has a visible effect: it disables the main button and hides a side
            // button.
            if (!handlers.advance) return {};
            return [target, run = handlers.advance](QWidget* context) { run(context, *target); };
        case MeasurementStepAction::editShapeBack:
            return [target](QWidget* context) {
                target->runCommand("drawing.editShape", context, std::string("back"));
            };
        case MeasurementStepAction::promptNextMissingMeasurement:
            // A given handler takes precedence; without one the workspace's command does the work.
            if (handlers.nextMissing) {
                return [target, run = handlers.nextMissing](QWidget* context) {
                    run(context, *target);
                };
            }
            return [target](QWidget* context) {
                target->runCommand("measurement.openNextMissing", context);
            };
    }
    return {};
}

bool isMeasurementKey(std::string_view key) {
    for (std::string_view prefix : {"side_", "diag_", "curve_", "angle_", "tie_"}) {
        // The underscore is part of the match: "side_2" counts as a measurement, "sides" does not.
        if (key.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace

std::optional<StepBar> measurementStepBar(FreeformWorkspace& workspace,
                                          MeasurementStepHandlers handlers) {
    const Phase phase = workspace.phase();
    if (phase != Phase::inputting && phase != Phase::calculating) return std::nullopt;
    const MeasurementPlan& plan = workspaceMeasurementPlan(workspace);
    const bool complete = workspaceMeasurementsComplete(workspace);
    const MeasurementGate& gate = workspaceMeasurementGate(workspace);
    // Calls the overload with four arguments, which describes the offer in plain values; the rest
    // of this function only turns its action names into callable actions.
    const auto offer = freeform::measurementStepBar(phase, plan, complete, gate);
    if (!offer) return std::nullopt;
    StepBar bar;
    bar.mainLabel = offer->mainLabel;
    bar.mainIcon = iconOf(offer->mainIcon);
    bar.mainAction = measurementAction(offer->mainAction, workspace, handlers);
    bar.mainEnabled = offer->mainEnabled;
    bar.mainBusy = offer->mainBusy;
    bar.tone = offer->tone;
    bar.backLabel = offer->backLabel;
    bar.backAction = measurementAction(offer->backAction, workspace, handlers);
    bar.backEnabled = offer->backEnabled;
    bar.nextLabel = offer->nextLabel;
    bar.nextAction = measurementAction(offer->nextAction, workspace, handlers);
    bar.nextEnabled = offer->nextEnabled;
    return bar;
}

// One entry per point, its id and the type of the curve stored under its index, or "-" for none.
// Points "a" and "b" with a curve of type "arc" under "1" give "a:-|b:arc". Coordinates are not
// included, so moving a point leaves the signature unchanged, while adding, removing or reordering
// points with distinct ids changes it.
std::string outlineSignature(const ProjectDocument& document) {
    std::string signature;
    for (std::size_t i = 0; i < document.points.size(); ++i) {
        if (i > 0) signature += '|';
        signature += document.points[i].id.value_or("");
        signature += ':';
        const std::string edge = std::to_string(i);
        std::string type = "-";
        for (const auto& [key, curve] : document.curves) {
            if (key == edge) type = curve.type;
        }
        signature += type;
    }
    return signature;
}

void clearShapeMeasurements(ProjectDocument& document) {
    // The keys are collected first, because erasing an entry inside the range loop would
    // invalidate its iterator.
    std::vector<std::string> dropped;
    for (const auto& [key, value] : document.numericInputs) {
        if (isMeasurementKey(key)) dropped.push_back(key);
    }
    for (const auto& key : dropped) document.numericInputs.erase(key);
    if (document.otherInputs.is_object()) {
        for (auto it = document.otherInputs.begin(); it != document.otherInputs.end();) {
            // Erasing answers the next position, so the loop must not advance again after a
            // removal.
            it = isMeasurementKey(it.key()) ? document.otherInputs.erase(it) : std::next(it);
        }
    }
    document.exactPoints.clear();
    document.diagonalEntryMode.reset();
    document.manualDiagonalIds.clear();
    document.manualDiagonalConfirmed = false;
}

void returnToMeasuring(DrawingStepState& state, FreeformWorkspace& workspace) {
    // Without a saved signature nothing proves the outline unchanged, so it counts as changed and
    // the measurements are dropped.
    const bool changed =
        !state.savedSignature || *state.savedSignature != outlineSignature(workspace.document());
    if (changed) workspace.applyChange(clearShapeMeasurements);
    // The signature serves one editing round; left in place, it would be compared with a later,
    // unrelated edit.
    state.savedSignature.reset();
    workspace.setEditingShape(false);
    workspace.setPhase(Phase::inputting, true);
    workspace.showToast(changed ? "আকৃতির point/curve বদলেছে—নির্ভুলতার জন্য মাপগুলো নতুন করে দিন।"
                                : "আকৃতি আপডেট হয়েছে; আগের পরিমাপগুলো রাখা হয়েছে।");
}

framework::Future<void> finishOutline(QWidget* context, FreeformWorkspace& workspace) {
    if (workspace.document().points.size() < 3) {
        workspace.showError("Polyline শেষ করতে কমপক্ষে ৩টি point দিন।");
        return framework::readyFuture();
    }
    // An edited shape already belongs to a measuring round, so it skips both the finishing command
    // and the unit sheet.
    if (workspace.editingShape()) {
        returnToMeasuring(drawingStepStateOf(workspace), workspace);
        return framework::readyFuture();
    }
    FreeformWorkspace* target = &workspace;
    const auto openUnitSheet = [target](QWidget* view) -> framework::Future<void> {
        return target->runCommand("measurement.openUnitSheet", view).then([target](bool ran) {
            // The command answers false when it did not run; the user then gets a message instead
            // of a dead button.
            if (!ran) target->showToast("পরিমাপের ধাপ এখনো যুক্ত হয়নি।");
        });
    };
    // An unset flag counts as an open polyline, here and in the check after the command.
    if (workspace.document().polylineCommandActive.value_or(true) &&
        workspace.hasCommand("drawing.finishPolyline")) {
        // The dag number is asked for in a dialog of its own: the view that asked may be gone
        // when it is answered, and the unit sheet must not be opened over a deleted widget.
        const QPointer<QWidget> asking(context);
        // Remembers whether there was a view at all: a null pointer later means a deleted widget
        // only if one was given at the start.
        const bool hadView = context != nullptr;
        return workspace.runCommand("drawing.finishPolyline", context)
            .then([target, asking, hadView, openUnitSheet](bool) -> framework::Future<void> {
                // The sheet stays closed when the workspace is disposed, the asking view is gone,
                // or the polyline is still open because the command did not finish it.
                if (target->isDisposed() || (hadView && asking.isNull()) ||
                    target->document().polylineCommandActive.value_or(true)) {
                    return framework::readyFuture();
                }
                return openUnitSheet(asking.data());
            });
    }
    return openUnitSheet(context);
}

void stepBackFromDrawing(DrawingStepState& state, FreeformWorkspace& workspace) {
    if (workspace.editingShape()) {
        returnToMeasuring(state, workspace);
    } else if (workspace.document().points.empty()) {
        startOver(workspace);
    }
}

std::optional<StepBar> drawingStepBar(DrawingStepState& state, FreeformWorkspace& workspace) {
    if (workspace.phase() != Phase::drawing) return std::nullopt;
    const std::size_t points = workspace.document().points.size();
    const bool editing = workspace.editingShape();
    FreeformWorkspace* target = &workspace;
    DrawingStepState* kept = &state;
    // Main and next share this action. The future it gets back is dropped, so nothing here waits
    // for the unit sheet.
    const StepAction start = [target](QWidget* context) { finishOutline(context, *target); };
    StepBar bar;
    bar.mainLabel = editing ? "পরিমাপে ফিরুন" : "পরিমাপ দিন";
    bar.mainIcon = StepIcon::forwardArrow;
    bar.mainAction = start;
    bar.mainEnabled = points >= 3;
    // The bar keeps a pointer to the state, which therefore has to outlive every offer made from
    // it.
    bar.backAction = [target, kept](QWidget*) { stepBackFromDrawing(*kept, *target); };
    // Mirrors the two cases `stepBackFromDrawing` acts on: with two points and no edit the button
    // is shown but greyed.
    bar.backEnabled = points == 0 || editing;
    bar.nextAction = start;
    bar.nextEnabled = bar.mainEnabled;
    return bar;
}

std::optional<StepBar> mouzaStepBar(FreeformWorkspace& workspace,
                                    std::function<void(QWidget*, FreeformWorkspace&)> openPicker) {
    const ProjectDocument& document = workspace.document();
    if (workspace.phase() != Phase::drawing || document.mouzaTraceMode != true) {
        return std::nullopt;
    }
    FreeformWorkspace* target = &workspace;
    StepAction pick;
    // Without a picker `pick` stays empty: the main button is then disabled despite `mainEnabled`,
    // and no next button appears.
    if (openPicker) {
        pick = [target, run = std::move(openPicker)](QWidget* context) { run(context, *target); };
    }
    StepBar bar;
    bar.mainLabel = "ভাগবণ্টন";
    bar.mainIcon = StepIcon::split;
    bar.mainAction = pick;
    bar.mainEnabled = true;
    bar.backAction = [target](QWidget*) { reopenMapScaleStep(mapUnderlayOf(*target), *target); };
    bar.backEnabled = !document.mapDocuments.empty();
    bar.nextAction = pick;
    // Next needs a traced plot or an outline of at least three points; the main button opens the
    // picker without either.
    bar.nextEnabled = !document.mouzaPlots.empty() || document.points.size() >= 3;
    return bar;
}

void startOver(FreeformWorkspace& workspace) {
    // The undo step has to be taken before the document is replaced, and a document without work
    // adds none.
    if (workspace.document().hasWork()) workspace.pushUndo();
    ProjectDocument blank = newProjectDocument(workspace.ids());
    // The blank project keeps the old project id and area display; both are copied before the old
    // document is overwritten.
    blank.projectId = workspace.document().projectId;
    blank.areaDisplay = workspace.document().areaDisplay;
    workspace.document() = std::move(blank);
    workspace.setEditingShape(false);
    workspace.setActiveSubPlotIdx(-1);
    // Runs after the replacement, so the view follows the blank document and not the old one.
    applyDocumentView(workspace);
    workspace.clearSelection();

    // The phase is set as such, not through the setter: the blank project keeps its own stored
    // workflow state, and the one change below is the only revision step.
    workspace.resetPhase(Phase::start);
    workspace.markChanged();
}

void applyDocumentView(FreeformWorkspace& workspace) {
    workspace.applyDocumentView();
}

}  // namespace quillmark::freeform
