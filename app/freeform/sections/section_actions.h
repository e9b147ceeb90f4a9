#pragma once
// The actions of the section steps: stepping through the automatic diagonal patterns, choosing
// between a pattern and hand-drawn diagonals, and editing the hand-drawn ones. Each action that
// changes the project is one undoable edit of the workspace's document; its message is the
// workspace's plain toast. Confirming hand-drawn diagonals is `confirmManualDiagonals`
// (freeform/wizard/calculation_step.h).

#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class MeasurementPlan;

// The triangulation the plan's pattern layout shows: its stored index, or 0 when that index lies
// outside the list.
int shownTriangulationIndex(const MeasurementPlan& plan);

// Moves the current diagonal pattern by `step` (+1 or -1, wrapping) and names the new one in a
// toast; a plot without a pattern entry mode gets "pattern". Nothing happens with fewer than two
// patterns.
void stepDiagonalPattern(FreeformWorkspace& workspace, int step);

// Sets the entry mode and clears the confirmation of hand-drawn diagonals; choosing the pattern
// also drops the hand-drawn diagonals, choosing hand-drawn ones keeps those drawn before.
void chooseDiagonalEntryMode(FreeformWorkspace& workspace, DiagonalEntryMode mode);

// Back to drawing the confirmed hand-drawn diagonals, keeping them.
void reopenManualDiagonals(FreeformWorkspace& workspace);

// Drops every hand-drawn diagonal (no toast).
void resetManualDiagonals(FreeformWorkspace& workspace);

// Drops the last hand-drawn diagonal; with none, only says so (no edit, no undo entry).
void undoLastManualDiagonal(FreeformWorkspace& workspace);

// A four-sided formula plot measured by its sides alone: the pattern entry mode without
// hand-drawn diagonals.
void acceptFourSidesOnly(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
