#pragma once
// The hit handlers the canvas asks before the active tool: a tap or drag on a free text or a
// dimension switches to annotation editing by itself (priority 60), and a tap on a road in the
// partition phase selects that road (priority 52). The hit tests and the road selection belong
// to the annotation and road features; they are handed in.

#include <functional>

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

struct CanvasHitPicks {
    // Whether a plan point lies on a free text / a dimension of the workspace.
    std::function<bool(FreeformWorkspace&, CanvasPoint plan)> textAt;
    std::function<bool(FreeformWorkspace&, CanvasPoint plan)> dimensionAt;
    // The index of the road record under a plan point (-1 for none), and its selection.
    std::function<int(FreeformWorkspace&, CanvasPoint plan)> roadAt;
    std::function<void(FreeformWorkspace&, int road)> selectRoad;
};

inline constexpr const char* kAnnotationAnchorHandlerId = "annotation-anchor";
inline constexpr const char* kRoadPickHandlerId = "road-pick";

// Active in the result and partition phases while no tool, "partition" or "road-edit" is active.
// A tap on a text or dimension (a drag only from a text) switches to "annot-edit", remembering
// the tool to return to, and hands the event to it.
CanvasHitHandler annotationAnchorHandler(CanvasHitPicks picks);
// Active in the partition phase with the "partition" tool: a tap on a road selects it.
CanvasHitHandler roadPickHandler(CanvasHitPicks picks);

// Adds the handlers to the "annotations" and "roads" groups; a handler whose picks are not given
// is left out.
void installCanvasHitHandlers(const CommandGroupList& groups, const CanvasHitPicks& picks);

}  // namespace quillmark::freeform
