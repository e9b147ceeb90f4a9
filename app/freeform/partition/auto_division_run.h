#pragma once
// Putting an automatic division on the canvas: running the generator for the division in
// progress, showing one of its candidates as the document's sub-plots, and the write-back that
// turns runtime sub-plot models into the document's stored records.
//
// The write-back keeps what a stored record carries beyond the model (label placement, map
// document, unknown keys) and rebuilds the record's topology from the model: vertex ids, curves
// keyed by vertex ids, straight edges, manual diagonals and per-edge caption styles.

#include <vector>

#include "freeform/document/plot_records.h"
#include "freeform/geometry/sub_plot.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class IdGenerator;
struct PartitionPhaseState;

// The record of one model: a piece or a road, starting from `stored` (the record with the same
// id, or null) when that is of the model's kind. New record ids take the prefix "PLOT" (a piece)
// or "ROAD" (a road), new vertex ids "VTX".
PlotRecord subPlotToRecord(const SubPlot& model, const PlotRecord* stored, IdGenerator& ids);

// The document's new sub-plot list: one record per model, in model order; a stored record whose
// id no model carries is dropped (a later stored record with the same id wins the match).
std::vector<PlotRecord> writeSubPlotRecords(const std::vector<SubPlot>& models,
                                            const std::vector<PlotRecord>& current,
                                            IdGenerator& ids);

// One edit of the workspace (undoable unless `recordUndo` is false) that replaces the document's
// sub-plot list by writeSubPlotRecords of the models with the workspace's id source.
void applySubPlots(FreeformWorkspace& workspace, const std::vector<SubPlot>& models,
                   bool recordUndo = true);

// Generates the patterns of the division in progress and shows the best one. The first
// successful run of a division pushes one undo step and keeps the sub-plot records it started
// from; later runs of the same division start from those and push nothing. A failure is shown as
// an error toast and changes nothing. Answers whether patterns were made.
bool runAutoDivision(FreeformWorkspace& workspace, PartitionPhaseState& phaseState);

// Shows candidate `index` (held within the list) as the document's sub-plots, without an undo
// step, and clears the active sub-plot. Nothing without a division in progress or patterns.
void showPatternAt(FreeformWorkspace& workspace, PartitionPhaseState& phaseState, int index);

}  // namespace quillmark::freeform
