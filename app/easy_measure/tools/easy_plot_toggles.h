#pragma once
// What the easy workspace hands to a plot's action sheet, and what the sheet's immediate
// switches do to the plot: side labels, area and number shown or hidden (an override is kept
// only while it differs from the plot's default), every label hidden, and the road marking
// (which drops the overrides so that the new role's defaults apply). Also the three plot
// callbacks the sheet and the layers panel share: select after a hold, delete, and edit.
//
// The sheet is modal, but a plot's index can still change under it (an undo from a shortcut, a
// delete by the sheet itself), so an open sheet follows its plot by value: `PlotSheetTarget`
// remembers the plot as the sheet last left it and finds it again in the list.

#include <QString>
#include <optional>
#include <string>

#include "easy_measure/model/easy_workspace_model.h"
#include "geometry/hatch_geometry.h"
#include "measuring/plot_sheet.h"
#include "shell/enums/primer_measure_enums.h"

namespace quillmark::easy {

// What the sheet shows for one plot (the sheet both measuring modes open).
using measuring::PlotSheetState;

// The caption of the label-size action: the label of "plotSheet.smart" without a size, else the
// size × 100 rounded, in Bengali digits, followed by "%".
QString plotLabelSizeText(const EasyPlot& plot);
PlotSheetState plotSheetStateOf(const EasyPlot& plot);

// The title of a plot's sheet: its name and dag number (those not empty) joined by " · ", or the
// label of "plotSheet.title" when both are empty.
QString plotSheetTitle(const EasyPlot& plot);

// The plot an open sheet acts on, found again by value.
class PlotSheetTarget {
  public:
    PlotSheetTarget(const EasyWorkspaceModel& model, int index);
    // The plot's index now, or none when it has left the list.
    std::optional<int> locate(const EasyWorkspaceModel& model) const;
    // Takes the plot's present form as the one to look for (after the sheet changed it).
    void remember(const EasyWorkspaceModel& model, int index);

  private:
    int index_ = -1;
    std::string snapshot_;
};

// One immediate switch (`sides`, `area`, `number`, `hideAll`, `road`) on the plot at `index`,
// committed as one history entry; the road switch also shows its hint. False (nothing changed)
// for an index outside the plots or an action that is no switch.
bool applyPlotSheetToggle(EasyWorkspaceModel& model, int index, PlotSheetAction action);

// The selection part of a hold on plot `index`: in the select tool, unless its "plot:" or
// "circle:" key is already selected, the selection becomes that plot's key; notifies.
void selectHeldPlot(EasyWorkspaceModel& model, int index);

// Removes plot `index`, keeps the dimensions tied to plot indexes in line, notifies; no history
// entry. False for an index outside the plots.
bool deletePlotAt(EasyWorkspaceModel& model, int index);

// Takes polygon plot `index` back into drawing (its dag number remembered for the finishing
// dialog). False for an index outside the plots or a circle.
bool editPlotAt(EasyWorkspaceModel& model, int index);

// After the plot was renamed from its sheet: a plot with a dag number whose number is hidden
// gets it shown again (the override kept only when it differs from the default), committed as
// "plotSheet.changed". False when nothing had to change.
bool showNumberAfterRenumber(EasyWorkspaceModel& model, int index);

// Sets or clears (none: automatic) the plot's label size and commits "লেখার আকার".
bool setPlotLabelSize(EasyWorkspaceModel& model, int index, std::optional<double> size);

}  // namespace quillmark::easy
