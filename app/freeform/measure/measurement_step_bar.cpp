/*
 * Turns the state of the measuring phase into button labels, icons and action names, without
 * running anything itself. While calculating, the offer is a disabled busy button whose actions
 * stay none; while inputting, completeness decides the main label first and the plan's phase only
 * after that. Any other workflow phase, or a plan awaiting manual diagonals, gives no offer. The
 * caller passes completeness and gate in, so both must come from the same plan as the one given,
 * or label and action will disagree.
 */
#include "freeform/measure/measurement_step_bar.h"

#include "freeform/measure/measurement_plan.h"

namespace quillmark::freeform {

bool measurementsComplete(const MeasurementPlan& plan) {
    return plan.pointCount() >= 3 && plan.evaluateStatus().complete;
}

std::optional<MeasurementStepBarOffer> measurementStepBar(FreeformWorkflow phase,
                                                          const MeasurementPlan& plan,
                                                          bool complete,
                                                          const MeasurementGate& gate) {
    MeasurementStepBarOffer offer;
    if (phase == FreeformWorkflow::calculating) {
        offer.mainLabel = "হিসাব হচ্ছে...";
        offer.mainIcon = StepBarIcon::forwardArrow;
        offer.mainEnabled = false;
        offer.mainBusy = true;
        offer.tone = DockTone::normal;
        offer.backLabel = "আগের ধাপ";
        offer.nextLabel = "পরের ধাপ";
        return offer;
    }
    if (phase != FreeformWorkflow::inputting || plan.awaitsManualDiagonals()) return std::nullopt;

    const MeasurementPhase step = plan.phase();
    // Completeness overrides the phase: a finished plan offers the area whatever step it reports.
    if (complete) {
        offer.mainLabel = "বিস্তারিত ক্ষেত্রফল";
    } else {
        switch (step) {
            case MeasurementPhase::boundary:
            case MeasurementPhase::measurement:
                offer.mainLabel = "পরিমাপ দিন...";
                break;
            case MeasurementPhase::quadFormulaChoice:
                offer.mainLabel = "সিদ্ধান্ত প্রয়োজন";
                break;
            case MeasurementPhase::quadMethod:
                offer.mainLabel = "হিসাব পদ্ধতি বাছুন";
                break;
            case MeasurementPhase::sections:
                offer.mainLabel = "অংশ তৈরি করুন";
                break;
            case MeasurementPhase::sectionDraft:
                // The one place the gate is read: a ready split moves the title on to choosing the
                // formula.
                offer.mainLabel = gate.splitReady ? "সূত্র বেছে ইনপুট" : "পরিমাপ ইনপুট";
                break;
        }
    }
    offer.mainIcon = complete ? StepBarIcon::calculator : StepBarIcon::forwardArrow;
    offer.tone = complete ? DockTone::primary : DockTone::normal;
    offer.mainEnabled = true;
    offer.mainBusy = false;
    offer.mainAction = MeasurementStepAction::advanceMeasurement;
    offer.backLabel = "আগের ধাপ";
    offer.backEnabled = true;
    offer.backAction = MeasurementStepAction::editShapeBack;
    offer.nextLabel = "পরের মাপ";
    offer.nextEnabled = true;
    const bool decisionStep = step == MeasurementPhase::quadFormulaChoice ||
                              step == MeasurementPhase::quadMethod ||
                              step == MeasurementPhase::sections;
    // Left at none, the action hides the next button even though its label and enabled flag are
    // set. That happens when complete, at a step that waits for a decision, with nothing missing,
    // and throughout the tie-line method.
    if (!complete && !decisionStep && !plan.missingMeasurements().empty() &&
        plan.method() != MeasurementMethod::tieLine) {
        offer.nextAction = MeasurementStepAction::promptNextMissingMeasurement;
    }
    return offer;
}

}  // namespace quillmark::freeform
