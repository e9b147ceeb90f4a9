#pragma once
// The trace tool ("mouza-trace") over a calibrated mouza map. While a trace runs, each tap adds a
// point of the plot's outline (snapped to nearby points when the magnet is on), a tap on the first
// point finishes the plot and asks for its dag number, and the pointer's hover shows where the
// next point would go. With no trace running, a tap selects a vertex of a traced plot and a drag
// moves it. Enter or Space begins the next trace, or finishes the running one.

#include <optional>

#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/workspace_types.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct MouzaPlot;
struct ProjectDocument;

inline constexpr const char* kTraceNotStartedText =
    "Map scale/calibration শেষ করে “Plot trace” চাপুন।";
inline constexpr const char* kTracePolylineStartedText = "Polyline সক্রিয়—প্রথম point দিন।";
inline constexpr const char* kTracedPointLockedText =
    "Point সরাতে আগে Point Lock বাটন দিয়ে unlock করুন।";

struct TracedVertexHit {
    std::size_t index = 0;
    const MouzaPlot* plot = nullptr;
};

// The traced plot vertex nearest to `p` within `radius` (plan units); on equal distance the later
// one wins.
std::optional<TracedVertexHit> tracedVertexAt(const ProjectDocument& document, CanvasPoint p,
                                              double radius);

// Adds a trace point (one undo step) while the polyline command is on; otherwise says how a trace
// is started.
void addTracePoint(FreeformWorkspace& workspace, CanvasPoint p);

// Empties the outline for a new trace (no undo step), switches the polyline command on and the
// trace tool in.
void beginTracePolyline(FreeformWorkspace& workspace);

void mouzaTraceTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void mouzaTraceHover(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
bool mouzaTraceKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event);
DragClaim mouzaTraceDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void mouzaTraceDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void mouzaTraceDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

// Gives the "mouza-trace" tool of the groups its pointer and key handling.
void installMouzaTraceTool(const CommandGroupList& groups);

}  // namespace quillmark::freeform
