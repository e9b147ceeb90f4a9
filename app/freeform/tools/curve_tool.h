#pragma once
// The curve tool ("curve"): a drag across a straight side of the main boundary bends it into a
// parabola (stored when the bend reaches three screen pixels); a tap on a curve's middle handle
// opens that side's curve settings. Hovering shows the nearest straight side's foot point. The
// curved-side lookups here are shared with the other tools that tap on curves.

#include <optional>

#include "freeform/curvetool/curve_side_tool.h"
#include "freeform/geometry/curved_edge.h"
#include "freeform/workspace/workspace_types.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

inline constexpr const char* kCurveDragAttachment = "freeform-curve-drag";
// Screen pixels within which a tap picks a curve's middle handle.
inline constexpr double kCurveHandleHitPixels = 24;

// The side being bent and its bend so far ({-1, 0} while no bend is under way).
CurveDragState& curveDragStateOf(FreeformWorkspace& workspace);

// The curved shape of side i (from boundary point i to point (i + 1) mod n, as the workspace
// shows the boundary, with measured lengths when the exact shape is in use); none for a side
// without a stored curve or an index outside the boundary.
std::optional<CurvedEdge> curvedEdgeAt(const FreeformWorkspace& workspace, int side);

// The side whose curve has its middle handle (the curve's point at half way) nearest to `point`
// within 24 pixels at `zoom` (the earlier side on a tie), or -1.
int curveHandleAt(const FreeformWorkspace& workspace, CanvasPoint point, double zoom);

void curveToolTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void curveToolHover(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
DragClaim curveToolDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void curveToolDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void curveToolDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

}  // namespace quillmark::freeform
