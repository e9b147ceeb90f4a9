#pragma once
// The way through the workflow at the bottom of the workspace: the dock's offers (the drawing
// group leads into measuring, the maps group into dividing traced mouza plots, the measurement
// group through the inputs to the calculation, the result group into division) and the
// measurement card above the dock.

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

void installStepBars(const CommandGroupList& groups);

// The measuring panel in its bottom card while a drawn plot is measured.
void installMeasurementCard(const CommandGroupList& groups);

// The live area card over the canvas while a fully measured plot is still being measured (the
// result phase's bar is the result group's own, with its commands).
void installAreaCards(const CommandGroupList& groups);

// The change preview and the wanted-area panel of the plot adjustment, in the dialog of a
// measurement reopened once the plot is fully measured.
void installPlotAdjustment();

// What every measuring panel draws and does beyond its own steps: the section steps and the
// method chips' choice.
void installMeasuringPanelSteps();

}  // namespace quillmark::freeform
