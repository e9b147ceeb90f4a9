#pragma once
// Wires the outline tools into the Freeform workspace's groups before the workspace is built:
// the pointer handling of "draw", "move" and "curve", their preview layers, and the command
// "drawing.finishPolyline" of the drawing group.

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

void installDrawingTools(const CommandGroupList& groups);

}  // namespace quillmark::freeform
