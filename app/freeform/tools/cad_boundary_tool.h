#pragma once
// The "cad-boundary" canvas tool of the BO command: a tap inside an area that the drawing closes
// (CAD lines, CAD boundaries, traced mouza plots, sub-plots, the main outline) finds the smallest
// closed region around the tap and records it as the command's pick, shown as a green preview.
// Enter or Space then stores it and Escape ends the command; those keys belong to the command.

#include <vector>

#include "freeform/tools/closed_region.h"
#include "freeform/workspace/command_group.h"
#include "freeform/workspace/workspace_types.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

// Every segment of the drawing, in this order: CAD lines (ends where their anchors put them now),
// CAD boundaries, traced mouza plots and sub-plot records as closed outlines, then the main
// outline (solved points when there are any, curved sides sampled). Segments of 1e-7 ft or less
// are left out.
std::vector<Segment> collectDrawingSegments(FreeformWorkspace& workspace);

// A tap of the tool: with an active BO command, the region around the tap replaces the pick
// (none when the tap is in no closed region, with an error toast).
void cadBoundaryTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

}  // namespace quillmark::freeform
