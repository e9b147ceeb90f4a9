/*
 * Gathers the division tools' current picks into one value for painting. A registered lookup gives
 * the whole answer; without one, the marks are assembled from the workspace's partition group and
 * phase states. The lookup sits in one process-wide slot, so a registration applies to whichever
 * workspace is asked about.
 */
#include "freeform/layers/subplot_tool_marks.h"

#include <utility>

#include "freeform/partition/partition_phase_state.h"

namespace quillmark::freeform {
namespace {

SubPlotToolMarksLookup& lookupSlot() {
    static SubPlotToolMarksLookup lookup;
    return lookup;
}

}  // namespace

std::optional<DiagonalPickMarks> diagonalPickMarksOf(FreeformWorkspace& workspace) {
    const std::optional<DiagonalEditState>& edit = partitionPhaseStateOf(workspace).diagonalEdit;
    if (!edit) return std::nullopt;
    DiagonalPickMarks marks;
    marks.plotFlags = edit->selected;
    marks.mode = edit->mode;
    if (edit->manualEdit) {
        DiagonalPickMarks::ManualPick pick;
        pick.plotIndex = edit->manualEdit->subPlotIndex;
        pick.pendingFirst = edit->manualEdit->firstVertex;
        pick.pairs = edit->manualEdit->diagonals;
        marks.manualPick = std::move(pick);
    }
    return marks;
}

void registerSubPlotToolMarksLookup(SubPlotToolMarksLookup lookup) {
    lookupSlot() = std::move(lookup);
}

bool hasSubPlotToolMarksLookup() {
    return static_cast<bool>(lookupSlot());
}

std::optional<SubPlotToolMarks> subPlotToolMarksOf(FreeformWorkspace& workspace) {
    // The lookup's answer is returned as it is, even when empty, without falling back to the
    // stored states.
    if (const auto& lookup = lookupSlot()) return lookup(workspace);
    const PartitionGroupState& group = partitionGroupStateOf(workspace);
    SubPlotToolMarks marks;
    marks.selectedVertex = group.selectedVertex;
    if (group.areaFix) {
        // Just the plot index is carried over, so the side flags stay empty and every side is
        // drawn as not picked.
        AreaFixMarks areaFix;
        areaFix.plotIndex = group.areaFix->plotIndex;
        marks.areaFix = areaFix;
    }
    marks.labelEditPlot = partitionPhaseStateOf(workspace).labelRotatePlot;
    marks.diagonalPick = diagonalPickMarksOf(workspace);
    marks.labelMovePlot = group.labelMovePlot;
    return marks;
}

}  // namespace quillmark::freeform
