#pragma once
// The draw tool ("draw"): each tap adds a corner to the open polyline of the main boundary; a tap
// that snaps onto the first point of a polyline of three or more points closes the shape and
// finishes it. While the outline can be edited, the pointer's hover shows where the next point
// would snap.

#include <string_view>

#include "freeform/workspace/workspace_types.h"

namespace quillmark::freeform {

inline constexpr std::string_view kOutlineClosedBySnap = "প্রথম point-এ snap হয়ে আকৃতি বন্ধ হয়েছে।";
inline constexpr std::string_view kPointAlreadyThere = "এই point আগেই আছে—একটু দূরে নতুন point দিন।";

// Whether the outline takes new points: the polyline command is on, or it has fewer than three.
bool canEditOutline(const FreeformWorkspace& workspace);

// One undoable edit: a new point (id "VTX_…") at `point`, the polyline command on and, when the
// document did not say how its outline came about, the drawing source "manual".
void appendBoundaryPoint(FreeformWorkspace& workspace, CanvasPoint point);

// Whether the document's last point lies closer than 0.000001 to `point`.
bool isLastBoundaryPoint(const FreeformWorkspace& workspace, CanvasPoint point);

void drawToolTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
// The snap preview follows the pointer while the outline can be edited, and is hidden otherwise.
void drawToolHover(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

}  // namespace quillmark::freeform
