#pragma once
// Undo snapshots of the Freeform project (format 7) and the two bounded stacks that hold them.
// A snapshot is a full, independent copy of the parts of the document the user edits, with the
// phase and the active sub-plot; never a diff, so any edit can be undone however it was made.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "freeform/document/project_document.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr std::int64_t kUndoSnapshotFormat = 7;

struct UndoSnapshot {
    std::int64_t schemaVersion = kUndoSnapshotFormat;
    std::string state = "DRAWING";
    // Only the fields a snapshot holds are set: points, exactPoints, curves, numericInputs,
    // subPlots, customTexts, mainEdgeLabelStyles, dimensions, cadLines, cadBoundaries,
    // mouzaPlots, mainPlotDagNumber, dismissedGapWarnings, measurementMethod, diagonalEntryMode,
    // manualDiagonalIds, currentTriangulationIndex, currentAnglePatternIndex.
    ProjectDocument fields;
    std::optional<Json> pendingAutoRoadAdjustment;
    int activeSubPlotIdx = -1;
    bool manualDiagonalConfirmed = false;

    // The state of the workspace now, deep-copied.
    static UndoSnapshot take(const FreeformWorkspace& workspace);
    static UndoSnapshot capture(const ProjectDocument& document, FreeformWorkflow phase,
                                int activeSubPlotIdx);
    // Every key, null included, in the snapshot's key order.
    Json toJson() const;
    // Tolerant: each field goes through the document reader, so its types and defaults apply.
    static UndoSnapshot fromJson(const Json& object);
    // The entry written and read once more: its values obey the reader's defaults and
    // tolerances, as those of a loaded file do.
    UndoSnapshot normalised() const;
    // A deep copy of `document` with this entry's fields (normalised) put in; everything the
    // entry does not hold (project id, map layers, view, unknown keys) comes from `document`.
    ProjectDocument applyTo(const ProjectDocument& document) const;
};

// Moves the snapshot's fields into `document` (everything else stays): the workflow state when
// it is a known one, curves normalised, method and diagonal entry mode sanitised. The fields are
// taken as they stand; `UndoSnapshot::applyTo` normalises them first.
void restoreSnapshotFields(ProjectDocument& document, UndoSnapshot snapshot);

class UndoHistory {
  public:
    static constexpr std::size_t kCapacity = 30;

    const std::deque<UndoSnapshot>& undoStack() const { return undo_; }
    const std::deque<UndoSnapshot>& redoStack() const { return redo_; }
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

    // A new edit: onto the undo stack; the redo stack is emptied.
    void pushEdit(UndoSnapshot snapshot);
    void pushUndo(UndoSnapshot snapshot) { push(undo_, std::move(snapshot)); }
    void pushRedo(UndoSnapshot snapshot) { push(redo_, std::move(snapshot)); }
    std::optional<UndoSnapshot> popUndo() { return pop(undo_); }
    std::optional<UndoSnapshot> popRedo() { return pop(redo_); }
    // One step back: the newest undo entry, with `current` kept on the redo stack; none (and
    // `current` dropped, the redo stack untouched) when there is nothing to undo.
    std::optional<UndoSnapshot> stepBack(UndoSnapshot current);
    // The mirror image, from the redo stack onto the undo stack.
    std::optional<UndoSnapshot> stepForward(UndoSnapshot current);
    void clear();

  private:
    static void push(std::deque<UndoSnapshot>& stack, UndoSnapshot snapshot);
    static std::optional<UndoSnapshot> pop(std::deque<UndoSnapshot>& stack);

    std::deque<UndoSnapshot> undo_;
    std::deque<UndoSnapshot> redo_;
};

}  // namespace quillmark::freeform
