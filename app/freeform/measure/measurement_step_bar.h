#pragma once
// What the step bar of the measuring phase offers: the main button with the step's title, the
// back button and the next-measurement button, as plain data. The dock's widget shows it and
// runs the named actions.

#include <optional>
#include <string>

#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

class MeasurementPlan;
struct MeasurementGate;

enum class StepBarIcon { forwardArrow, calculator };

// The action a button runs; `none` hides the button.
enum class MeasurementStepAction {
    none,
    advanceMeasurement,            // main: calculate when complete, else act on the gate
    editShapeBack,                 // back: command "drawing.editShape" with the argument "back"
    promptNextMissingMeasurement,  // next: prompt the next missing measurement
};

struct MeasurementStepBarOffer {
    std::string mainLabel;
    StepBarIcon mainIcon = StepBarIcon::forwardArrow;
    bool mainEnabled = true;
    bool mainBusy = false;
    DockTone tone = DockTone::normal;
    MeasurementStepAction mainAction = MeasurementStepAction::none;
    std::string backLabel;
    bool backEnabled = true;
    MeasurementStepAction backAction = MeasurementStepAction::none;
    std::string nextLabel;
    bool nextEnabled = true;
    MeasurementStepAction nextAction = MeasurementStepAction::none;
};

// False with fewer than three boundary points; otherwise the plan's completeness.
bool measurementsComplete(const MeasurementPlan& plan);

// The offer for the workflow phase: only while inputting (unless the plan awaits manual
// diagonals, whose step has its own controls) or calculating.
std::optional<MeasurementStepBarOffer> measurementStepBar(FreeformWorkflow phase,
                                                          const MeasurementPlan& plan,
                                                          bool complete,
                                                          const MeasurementGate& gate);

}  // namespace quillmark::freeform
