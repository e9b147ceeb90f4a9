#pragma once
// The road edit tool ("road-edit") and the installation of the road commands into the roads
// group: the seven "roads." commands, the taps of the edit and extension tools, the canvas's road
// pick, the quick display switch and the Escape key of those two tools.

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

// A tap with the road edit tool: a road under the tap (3 px for a mouse, 8 px for touch) becomes
// the active item and the selection; a tap beside every road ends road editing (active item
// none, selection cleared, road tools reset) and hands the same tap to the tool that is active
// afterwards.
void roadEditToolTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

// Fills the roads group of `groups` (nothing when it has none) before the workspace is built.
void installRoadCommands(const CommandGroupList& groups);

}  // namespace quillmark::freeform
