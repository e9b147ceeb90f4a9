#pragma once
// The LINE and BO drafting commands of the Freeform canvas. LINE draws a chain of straight CAD
// lines segment by segment; BO turns the closed area the user tapped into a CAD boundary (or a
// mouza plot while tracing a map) with its area and, when the setting asks for it, dimensions
// along its sides. Enter or Space repeats or finishes a command, Escape ends it and the tool in
// use before the command returns.

#include <string>
#include <vector>

#include "freeform/cad/cad_command_state.h"
#include "freeform/document/boundary_records.h"

namespace quillmark::freeform {

inline constexpr const char* kCadLineTool = "cad-line";
inline constexpr const char* kCadBoundaryTool = "cad-boundary";

// Drops the LINE and BO commands and the pending pick and first point, as every drafting command
// does before it starts.
void clearAnnotationDrafts(FreeformWorkspace& workspace);

// --- LINE ---
// A fresh chain from the LINE command's own keys and bar (repeat after a finished chain).
void startLineCommand(FreeformWorkspace& workspace);
// The LINE command as the palette, the rail and the command id start it: a fresh chain, and the
// hint of what to do next.
void startCadLine(FreeformWorkspace& workspace);
void finishLineChain(FreeformWorkspace& workspace);
void endLineCommand(FreeformWorkspace& workspace);
// Places a point of the running chain: the first point of a chain is only remembered, each
// further point adds one CAD line from the previous point (one undo step). False (and nothing
// changes) when no LINE command is active.
bool placeLinePoint(FreeformWorkspace& workspace, CanvasPoint point,
                    std::optional<std::string> vertexId = std::nullopt);
// Adds a segment of a typed length (feet) in a typed direction (degrees, counter-clockwise
// from the x axis) from the chain's last point. Errors are shown as toasts and answer false: no
// active command or no start point yet, or a length that is not a positive finite number.
bool placeTypedLineSegment(FreeformWorkspace& workspace, double length, double angleDegrees);

// --- BO ---
// The next pick of the BO command, from its bar or keys.
void startBoundaryRepeat(FreeformWorkspace& workspace);
// The BO command as the palette, the rail, the typed "bo" and the command id start it, adding
// dimensions when `withDimensions` is set or the setting asks for them; with the hint of what to
// do next, which says so when dimensions will be added.
void startCadBoundary(FreeformWorkspace& workspace, bool withDimensions);
// Records the closed area the boundary tool found under a tap; false (nothing recorded) without
// an active BO command, or for an outline of fewer than 3 points or with a non-finite coordinate
// or area.
bool setBoundaryPick(FreeformWorkspace& workspace, PickedArea area);
void createBoundaryFromPick(FreeformWorkspace& workspace);
void endBoundaryCommand(FreeformWorkspace& workspace);

// Replaces the generated dimensions of `ownerId` by one aligned dimension per side of `points`
// (sides shorter than 0.000001 skipped), set 20 screen pixels off the outline at the reference
// zoom, all on the same side. Answers the number added. Edits the document in place: the caller
// owns the undo step and the change count.
int generateBoundaryDimensions(FreeformWorkspace& workspace,
                               const std::vector<BoundaryPoint>& points,
                               const std::string& ownerId);

// --- keys ---
// Enter, numpad Enter or Space.
bool isRepeatKey(const CanvasKeyEvent& event);
bool handleLineToolKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event);
bool handleBoundaryToolKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event);

}  // namespace quillmark::freeform
