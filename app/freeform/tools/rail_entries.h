#pragma once
// The tool rail entries of the drawing, curve and partition groups, and the small operations
// behind them: the magnet snap panel, the locks, the point view cycle, the point edit mode, the
// diagonal view of the sub-plots, clearing the project and the source-plot preview of a merged
// plot. Each entry is read from the workspace when the rail is built, so selection and colour
// follow the state without further work.
//
// Control keys: "rail-" + entry id; the snap panel "magnet-snap-panel" with "snap-status",
// "snap-toggle", "snap-level", "snap-slider", "snap-close"; the line thickness dialog
// "line-thickness-dialog" with "line-dialog-minus", "line-dialog-value", "line-dialog-plus"; the
// font size dialog "font-size-dialog" with "font-dialog-slider", "font-dialog-value",
// "font-dialog-auto", "font-dialog-ok"; the source plots sheet "source-plots-sheet" with
// "source-plots-toggle".

#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "freeform/opening/partition_command_group.h"
#include "freeform/workspace/command_group.h"

class QWidget;

namespace quillmark::freeform {

struct ProjectDocument;

// --- snap ---
// "ম্যাগনেট স্ন্যাপ · চালু আছে · ৫০%" and the like.
std::string magnetSnapSummary(const FreeformWorkspace& workspace);
// The snap panel in a compact workspace dialog at most 340 wide; completes when it closes.
framework::Future<void> openMagnetSnapPanel(QWidget* context, FreeformWorkspace& workspace);

// --- drawing ---
// Empties the project at once (an undo step first when it holds anything): a blank document
// with the same project id and area display, the view reset, the start phase.
void clearProject(FreeformWorkspace& workspace);
// Goes on drawing the polyline: turns the command back on for a finished shape of at least 3
// points; asks for a drawing source first on an empty start.
void resumePolyline(FreeformWorkspace& workspace);
// "manual", "map" or none, from what the document holds.
std::optional<std::string> drawingSourceModeOf(const ProjectDocument& document);

// --- the measuring phase's dialogs ---
framework::Future<void> openLineThicknessDialog(QWidget* context, FreeformWorkspace& workspace);
framework::Future<void> openFontSizeDialog(QWidget* context, FreeformWorkspace& workspace);

// --- partition view ---
// "pointViewMode" all → selected → hidden → all, with its toast.
void cyclePointView(FreeformWorkspace& workspace);

// One sub-plot of the source-plot preview: how much of each source plot it took (square feet).
struct SourcePlotShare {
    std::string name;
    std::vector<double> perSource;
    double total = 0;
};
std::vector<SourcePlotShare> sourcePlotShares(FreeformWorkspace& workspace,
                                              const std::vector<MergedSourcePlot>& sources);
// The body of the preview sheet ("source-plots-sheet"); follows the workspace.
QWidget* buildSourcePlotsSheet(FreeformWorkspace& workspace,
                               const std::vector<MergedSourcePlot>& sources, QWidget* parent);

// --- the entries ---
std::vector<RailItem> drawingRailItems(FreeformWorkspace& workspace);
std::vector<RailItem> curveRailItems(FreeformWorkspace& workspace);
std::vector<RailItem> partitionRailItems(FreeformWorkspace& workspace);

// Gives the drawing, curves and partition groups of `groups` their rail entries, and the
// drawing group the dialogs of the measuring phase.
void installRailEntries(const CommandGroupList& groups);

}  // namespace quillmark::freeform
