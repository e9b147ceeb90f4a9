#pragma once
// The move tool ("move"): a tap selects a corner of the main boundary (or opens the settings of a
// curved side when its handle is under the tap); a drag moves a corner, snapping to the points
// around it, with one undo step for the whole drag. The corner being dragged is one value for
// the whole program, which the magnifier and the vertex handles read.

#include <string_view>

#include "freeform/workspace/workspace_types.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

inline constexpr std::string_view kPointsLockedToast =
    "Point সরাতে আগে Point Lock বাটন দিয়ে unlock করুন।";

// Screen pixels within which a press picks a corner: a mouse and a touch.
inline constexpr double kVertexHitPixels = 25;
inline constexpr double kVertexTouchHitPixels = 34;

// The index of the boundary point (the solved points when the exact shape is in use, else the
// drawn points) nearest to `point` within `radius` (plan units; the earlier one on a tie), or -1.
int boundaryVertexAt(const FreeformWorkspace& workspace, CanvasPoint point, double radius);

// The corner being dragged by the move tool, -1 when no corner drag is under way.
int draggedBoundaryVertex();

void moveToolTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
DragClaim moveToolDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void moveToolDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void moveToolDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
// The magnifier follows a corner drag.
bool moveToolShowsDragLoupe();

}  // namespace quillmark::freeform
