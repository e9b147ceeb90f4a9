#pragma once
// The commands of the easy workspace that sit between a control and the model: the confirm step
// of the selection action bar, the undoable clearing of the whole drawing, the road pick of the
// tool rail, the dimension and point mode choices, and the taps of the marker, text, circle,
// paste, dimension and plot-pick tools that the canvas hands to the screen.

#include <optional>
#include <string>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"

namespace quillmark::easy {

class EasyWorkspace;

// "সম্পন্ন" of the action bar: runs the chosen edit action (delete, copy, move, edit) on the
// selection. Completes when its dialogs are done.
framework::Future<void> confirmEditAction(EasyWorkspace& workspace);
// Asks, then empties the drawing as one undoable step (the survey points and their frame stay).
framework::Future<void> clearDrawingUndoable(EasyWorkspace& workspace);

// The plot indexes of the selection's "plot:" and "circle:" keys, in selection order.
std::vector<int> selectedPlotIndexes(const EasyWorkspaceModel& model);
// The road and hatch picks of the rail (purpose "road" or "hatch"): the same button again
// cancels it; with plots selected it applies to them at once; else the next tap on a plot
// applies it.
void startPlotPick(EasyWorkspace& workspace, const std::string& purpose);
// Marks the plots as roads, or (when every one already is) back as plots; their own display
// overrides are cleared. One history entry.
void applyRoadPick(EasyWorkspaceModel& model, const std::vector<int>& plots);
void applyPlotPick(EasyWorkspace& workspace, const std::string& purpose,
                   const std::vector<int>& plots);

// The rail's "ডাইমেনশন" and "Point" buttons: option sheets that choose the tool.
framework::Future<void> chooseDimensionMode(EasyWorkspace& workspace);
framework::Future<void> choosePointMode(EasyWorkspace& workspace);
// What the dimension choice does with its answer ("normal", "total", "auto", "delete").
framework::Future<void> applyDimensionChoice(EasyWorkspace& workspace, const std::string& choice);
void applyPointChoice(EasyWorkspace& workspace, const std::string& choice);

// The canvas's tool taps handled here ("paste", "circleDialog", "textDialog", "marker",
// "dimension", "plotPick:road", "plotPick:hatch"); false for any other action.
bool handleToolTap(EasyWorkspace& workspace, const std::string& action, EasyPoint point, int index);

}  // namespace quillmark::easy
