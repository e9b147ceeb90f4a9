#pragma once
// The "cad-line" canvas tool of the LINE command: each tap after the first adds one straight CAD
// line from the previous point, all lines of a chain sharing the command's path id. Taps and the
// hovering pointer snap to the corners of the main boundary and of the sub-plots; a snapped end
// keeps its reference to that corner, so the line follows the corner when it moves. Enter, Space
// and Escape belong to the command.

#include <optional>
#include <string>

#include "freeform/partition/anchored_endpoints.h"
#include "freeform/workspace/command_group.h"
#include "freeform/workspace/workspace_types.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

// What the tool keeps about the running chain besides the command's own state: the chain's end
// with its anchor and end point id, where the next segment would end, and where the last tap or
// hover snapped to a corner. Held as the interface state's pending pick; the command clears it
// when a chain is finished or the command ends.
struct CadLinePick {
    std::string pathId;
    std::optional<AnchoredPoint> lastPoint;
    std::string lastPointId;
    std::optional<CanvasPoint> hoverPoint;
    std::optional<CanvasPoint> snapMarker;
};

// The pick of the running chain; none without a LINE command or for a pick of another chain.
const CadLinePick* cadLinePickOf(const FreeformWorkspace& workspace);

void cadLineTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void cadLineHover(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

// The dashed segment from the chain's end to the hover point with its length, the start marker
// and the snap marker.
void paintCadLinePreview(QPainter& painter, const CanvasPaintContext& context);

}  // namespace quillmark::freeform
