#pragma once
// The fine adjustment of the manual cut line: a mode in which the whole line moves sideways by
// whole inches of the drawing, from the pad's buttons or by a stepped drag of its handles, with
// the distance moved since the mode began shown in inches.

#include <QPointF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "easy_measure/model/easy_workspace_model.h"
#include "shell/frame/step_drag.h"

class QLabel;

namespace quillmark::easy {

// The stepped drag of one handle press: the step counter and the line as it was when it began.
struct CutStepDrag {
    StepDrag drag;
    EasyPoint start;
    EasyPoint end;
};

// The pad's state, kept by the screen for one manual cut (told apart by the cut's id).
struct FineCutState {
    std::optional<std::uint64_t> madeFor;
    bool fine = false;
    // The line when fine mode was switched on; none while it is off.
    std::optional<std::pair<EasyPoint, EasyPoint>> origin;
    // The stepped drag of the press under way, and the image point of its previous move.
    std::optional<CutStepDrag> stepDrag;
    std::optional<EasyPoint> lastImage;
};

// Feet per pixel is finite and greater than 0.
bool cutScaleValid(const EasyWorkspaceModel& model);
// One inch of the drawing in map pixels (0 without a valid scale).
double inchInMapPixels(const EasyWorkspaceModel& model);

// Makes the state follow the model's cut: for another cut (or none) fine mode goes off and the
// origin and the step drag are dropped.
void syncFineCut(FineCutState& state, const EasyWorkspaceModel& model);
// Inverts fine mode for the current cut (the origin is the line now when it turns on); false
// (nothing changed) without a cut or a valid scale.
bool toggleFineCut(FineCutState& state, const EasyWorkspaceModel& model);
// Moves the whole line by `steps` inches to the right of its direction; tick and notify. Nothing
// without a cut, a valid scale or a line of some length.
void nudgeManualCut(EasyWorkspaceModel& model, int steps);
// The whole inches moved since fine mode began, positive to the right of the line's direction
// (0 while fine mode is off).
int fineCutOffsetInches(const FineCutState& state, const EasyWorkspaceModel& model);

// The canvas's handle drag while fine mode is on: `kind` is "manualStart", "manualEnd" or
// "manualMid"; `image` the pointer's map point. Moves the handle(s) by whole inches along the
// line's normal, one per 14 view pixels of travel; notifies.
void dragManualLineStepped(FineCutState& state, EasyWorkspaceModel& model, const std::string& kind,
                           EasyPoint image);

}  // namespace quillmark::easy
