#pragma once
// The plot sheet of the easy workspace: the small card that a hold on a plot opens next to the
// finger (the card both measuring modes show). Its switches (side lengths, area, number, hide
// all, road) act at once and the card stays open, redrawn from the plot as it now is; its actions
// (new number, hatch, divide, edit, label size, delete) close the card and are carried out here
// on the plot, found again by value.

#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>

#include "easy_measure/tools/easy_plot_toggles.h"
#include "framework/future.h"
#include "measuring/plot_sheet.h"
#include "shell/enums/primer_measure_enums.h"

class QVBoxLayout;

namespace quillmark::easy {

class EasyWorkspace;

// The card, its opening and the label size dialog, as both measuring modes show them.
using measuring::LabelSizeChoice;
using measuring::plotSheetActionId;
using measuring::PlotSheetCard;
using measuring::PlotSheetStateBuilder;
using measuring::PlotSheetToggle;
using measuring::showLabelSizeDialog;
using measuring::showPlotActionSheet;

// The sheet of plot `index` at `globalAnchor`, and what its chosen action does. Nothing for an
// index outside the plots. Completes when the sheet and what it started are done.
framework::Future<void> openPlotSheet(EasyWorkspace& workspace, int index, QPointF globalAnchor);

// A hold on plot `index`: in the select tool the plot becomes the selection, then its sheet
// opens.
framework::Future<void> openHeldPlotSheet(EasyWorkspace& workspace, int index,
                                          QPointF globalAnchor);

// After a map was removed from its header: when no map is left, the workspace's work folder is
// deleted with everything in it (after a save under way), then the autosave is scheduled.
framework::Future<void> afterMapRemoved(EasyWorkspace& workspace);

}  // namespace quillmark::easy
