#pragma once
// Mouza plots taken to division. Closed CAD boundaries become mouza plots; a picked plot is
// loaded into the project document with its true side lengths and diagonals (so it counts as
// solved) and the workspace enters the partition phase; the division of the plot that was open
// is kept with that plot while another one is open.

#include <string>
#include <vector>

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct ProjectDocument;
struct MouzaPlot;
class IdGenerator;

// Makes or updates the plot "ROOT_" + id of every CAD boundary with at least three points. Edits
// the document in place: no undo step and no revision change.
void syncCadBoundariesToMouzaPlots(ProjectDocument& document, IdGenerator& ids);
void syncCadBoundariesToMouzaPlots(FreeformWorkspace& workspace);

// The stored selection that still names plots of the document, in the stored order.
std::vector<std::string> initialMouzaSelection(const ProjectDocument& document);

// Keeps the document's division (sub-plots, texts, dimensions, CAD lines) with the active plot.
void storeActivePlotPartition(ProjectDocument& document);

// Makes `plot` the document's boundary, with its sides and diagonals as inputs; stores the
// division of the previous plot first when the workflow is in the partition phase (by default,
// as the document's stored phase says).
void loadMouzaPlotIntoDocument(ProjectDocument& document, const MouzaPlot& plot);
void loadMouzaPlotIntoDocument(ProjectDocument& document, const MouzaPlot& plot,
                               bool inPartitionPhase);

// Loads the plot (one undo step), unlocks the points and enters the partition phase with the
// view fitted; with `announce`, a success toast. Nothing happens for an unknown id.
void openMouzaPlotForPartition(FreeformWorkspace& workspace, const std::string& plotId,
                               bool announce = false);

// Remembers the picked plots and opens the first; false (with an error toast) without ids.
bool startMouzaPartition(FreeformWorkspace& workspace, const std::vector<std::string>& ids);

}  // namespace quillmark::freeform
