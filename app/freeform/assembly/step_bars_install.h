#pragma once
// The bottom dock's offers of the workflow: the drawing group leads into measuring, the maps
// group into dividing traced mouza plots, the measurement group through the inputs to the
// calculation, the result group into division.

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

void installStepBars(const CommandGroupList& groups);

}  // namespace quillmark::freeform
