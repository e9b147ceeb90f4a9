#pragma once
// The drags of the road tools on the canvas: the road edit tool moves the selected road by its
// move handle or pulls one of its open ends, the road network tool drags a junction of the network
// being edited onto the plots, and the road pen moves its points and width handles. One undo entry
// is taken when an edit drag starts (once per network edit for junctions), none per move; the end
// of a drag re-cuts the plots through the road results. The installation also puts the road
// network editor bar and the road extension bar over the canvas.

#include <optional>

#include "freeform/roads/road_drags.h"
#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

// Screen pixels (mouse / touch) within which the road edit tool's handles are grabbed.
inline constexpr double kRoadMoveHandlePixelsMouse = 20;
inline constexpr double kRoadMoveHandlePixelsTouch = 30;
inline constexpr double kRoadEndHandlePixelsMouse = 28;
inline constexpr double kRoadEndHandlePixelsTouch = 36;
// A junction is grabbed strictly within this many pixels (times 1.4 for touch).
inline constexpr double kJunctionGrabPixels = 22;
// The length an end may be pulled to is at least this (feet).
inline constexpr double kRoadEndPullLimit = 100000;

// The road edit tool's drag in progress, kept with the workspace while it lasts.
std::optional<RoadDrag>& roadEditDragOf(FreeformWorkspace& workspace);

// Leaves road editing: no active item, no selection, the road tools reset. Answers the tool that
// is active afterwards (none when no tool is).
CanvasTool* leaveRoadEditing(FreeformWorkspace& workspace);

DragClaim roadEditDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void roadEditDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void roadEditDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

DragClaim roadNetworkDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void roadNetworkDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void roadNetworkDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

// Fills the drag slots of "road-edit", "road-network" (and of "road-pen" when the pen has not
// filled them) and adds the network editor and extension bars to the "roads" group.
void installRoadDrags(const CommandGroupList& groups);

}  // namespace quillmark::freeform
