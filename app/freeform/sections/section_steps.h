#pragma once
// The measuring panel's steps for choosing and showing the plot's sections: the section choice
// (an automatic pattern or hand-drawn diagonals), the four-sides question of a four-sided formula
// plot, the drawing of hand-drawn diagonals, and the measurement step of the diagonal, angle and
// formula methods (with the confirmed sections). Like the panel they keep no state: each is built
// from the measurement plan of the workspace's current revision, and every button runs one action
// on the workspace.
//
// Control keys: "section-choice" (title "section-title", sides badge "section-sides-badge", line
// "section-line", cards "section-pattern" and "section-manual"); "quad-formula-choice" (title
// "quad-choice-title", line "quad-choice-line", buttons "quad-no-lines" and "quad-own-lines");
// "section-draft" (title "draft-title", line "draft-line", buttons "manual-undo", "manual-reset",
// "manual-brahmagupta", "manual-average" and "manual-confirm"); "section-measurement" (title
// "measurement-title", line "measurement-line", note "measurement-note", buttons
// "sections-change", "formula-add-lines" and "diagonal-own-lines", and the pattern stepper's keys).

#include <QWidget>

#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class MeasurementPlan;
struct MeasuringPanelSteps;

// The step of `phase` for `plan`: the section choice (quadMethod, sections), the four-sides
// question (quadFormulaChoice), the drawing of hand-drawn diagonals (sectionDraft) or the
// measurement step (measurement, every method but tie-line). Null for the phases the panel draws
// itself.
QWidget* buildSectionStep(FreeformWorkspace& workspace, const MeasurementPlan& plan,
                          MeasurementPhase phase, QWidget* parent);

// Fills the panel's step hook with `buildSectionStep`, leaving its other actions alone.
void installSectionSteps(MeasuringPanelSteps& steps);

// The corner label of the section steps and the canvas badges: "A" for corner 0, "B" for 1, ...
QString sectionCornerLabel(int corner);

}  // namespace quillmark::freeform
