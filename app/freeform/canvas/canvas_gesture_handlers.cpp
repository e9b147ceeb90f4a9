/*
 * Builds the two hit handlers that get a tap or drag ahead of the active tool, and registers them
 * with their feature groups. The annotation handler changes the tool and passes the same event on
 * to it, so one gesture both enters editing and acts; the road handler keeps the tool and only
 * reports an index. Each lambda holds its own copy of the picks.
 */
#include "freeform/canvas/canvas_gesture_handlers.h"

#include <string>

#include "freeform/groups/freeform_command_groups.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

using Phase = FreeformWorkflow;

constexpr const char* kAnnotationEditTool = "annot-edit";

// No active tool gives an empty id, which the annotation handler accepts as a state of its own.
std::string activeToolId(const FreeformWorkspace& workspace) {
    const CanvasTool* tool = workspace.activeTool();
    return tool ? tool->id(workspace) : std::string();
}

// Switches to annotation editing (the tool in use becomes the one to return to) and answers the
// editing tool, or none when the workspace has none.
CanvasTool* enterAnnotationEdit(FreeformWorkspace& workspace) {
    // Checked before the switch, so that a workspace without the editing tool keeps its current
    // one.
    if (!workspace.toolFor(std::string(kAnnotationEditTool))) return nullptr;
    workspace.startCadTool(kAnnotationEditTool);
    return workspace.toolFor(std::string(kAnnotationEditTool));
}

}  // namespace

CanvasHitHandler annotationAnchorHandler(CanvasHitPicks picks) {
    CanvasHitHandler handler;
    handler.id = kAnnotationAnchorHandlerId;
    handler.priority = 60;
    // Names the tool that receives the updates and the end of a drag this handler has claimed.
    handler.dragTool = std::string(kAnnotationEditTool);
    handler.isActive = [](const FreeformWorkspace& workspace) {
        if (workspace.phase() != Phase::result && workspace.phase() != Phase::partition)
            return false;
        const std::string tool = activeToolId(workspace);
        // The editing tool is not in this list, so the handler steps aside once editing runs.
        return tool.empty() || tool == "partition" || tool == "road-edit";
    };
    handler.onTap = [picks](FreeformWorkspace& workspace, const CanvasPointerEvent& event) {
        // A text wins over a dimension at the same point.
        const bool onText = picks.textAt && picks.textAt(workspace, event.planPoint);
        const bool onDimension =
            !onText && picks.dimensionAt && picks.dimensionAt(workspace, event.planPoint);
        if (!onText && !onDimension) return false;
        CanvasTool* edit = enterAnnotationEdit(workspace);
        if (!edit) return false;
        edit->onTap(workspace, event);
        return true;
    };
    // The press point is tested, not the current one, because the pointer has already moved past
    // the drag threshold when claims are asked for.
    handler.claimDrag = [picks](FreeformWorkspace& workspace, const CanvasPointerEvent& event) {
        // Dimensions are dragged by their own handles once editing runs; only texts are picked
        // up straight away.
        if (!picks.textAt || !picks.textAt(workspace, event.pressPlanPoint)) return DragClaim::none;
        CanvasTool* edit = enterAnnotationEdit(workspace);
        if (!edit) return DragClaim::none;
        return edit->onDragStart(workspace, event);
    };
    return handler;
}

CanvasHitHandler roadPickHandler(CanvasHitPicks picks) {
    CanvasHitHandler handler;
    handler.id = kRoadPickHandlerId;
    handler.priority = 52;
    // This handler claims no drags; one that starts on a road goes on to the active tool.
    handler.dragTool.reset();
    handler.isActive = [](const FreeformWorkspace& workspace) {
        return workspace.phase() == Phase::partition && activeToolId(workspace) == "partition";
    };
    handler.onTap = [picks](FreeformWorkspace& workspace, const CanvasPointerEvent& event) {
        if (!picks.roadAt || !picks.selectRoad) return false;
        const int road = picks.roadAt(workspace, event.planPoint);
        // Index 0 is a valid road; only negative values mean none.
        if (road < 0) return false;
        picks.selectRoad(workspace, road);
        return true;
    };
    return handler;
}

void installCanvasHitHandlers(const CommandGroupList& groups, const CanvasHitPicks& picks) {
    if (picks.textAt || picks.dimensionAt) {
        if (auto group = featureGroupNamed(groups, "annotations"))
            group->addHitHandler(annotationAnchorHandler(picks));
    }
    if (picks.roadAt && picks.selectRoad) {
        if (auto group = featureGroupNamed(groups, "roads"))
            group->addHitHandler(roadPickHandler(picks));
    }
}

}  // namespace quillmark::freeform
