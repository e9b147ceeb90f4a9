#pragma once
// The commands of the Freeform divider's groups whose features stand apart from the groups
// themselves: the result breakdown and the result bar, the map layers and the mouza view settings,
// the print hub and the drawing's outputs, the division report and the hand-added plots, and the
// annotation commands (dimensions, automatic dimensions, label bars, plan rotation, the CAD Tools
// palette) with the rail buttons that reach them.

#include "freeform/groups/freeform_command_groups.h"

namespace quillmark::freeform {

// The partition engine's operations for the hand-added plots.
void addHandPlotOperations(PartitionOperations& operations);

// Installs every command above into its group of `groups`.
void installFreeformCommands(const CommandGroupList& groups);

}  // namespace quillmark::freeform
