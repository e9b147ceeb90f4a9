#include "freeform/tools/road_edit_tool.h"

#include <Qt>

#include "freeform/canvas/canvas_gesture_handlers.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/roads/road_commands.h"
#include "freeform/roads/road_display_switch.h"
#include "freeform/roads/road_freed_notice.h"
#include "freeform/roads/road_selection.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/tools/road_extension_tool.h"
#include "freeform/tools/road_hit_test.h"
#include "freeform/tools/road_resize_dialogs.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

PlanePoint planOf(const CanvasPointer& pointer) {
    return {pointer.planPoint.x, pointer.planPoint.y};
}

bool isEscapeDown(const CanvasKeyEvent& event) {
    return event.down && event.key == Qt::Key_Escape;
}

}  // namespace

void roadEditToolTap(FreeformWorkspace& workspace, const CanvasPointer& pointer) {
    const int index = roadRecordAt(workspace.document(), planOf(pointer),
                                   roadTapTolerance(pointer.isTouch, pointer.zoom));
    if (index >= 0) {
        workspace.setActiveSubPlotIdx(index);
        CanvasSelection selection;
        selection.kind = "road";
        selection.index = index;
        workspace.setSelection(selection);
        return;
    }
    CanvasTool* before = workspace.activeTool();
    workspace.setActiveSubPlotIdx(-1);
    workspace.clearSelection();
    resetRoadTools(workspace);
    CanvasTool* after = workspace.activeTool();
    // The tap goes on to the tool road editing returned to, in the same gesture.
    if (after && after != before) after->onTap(workspace, pointer);
}

void installRoadCommands(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> group = featureGroupNamed(groups, "roads");
    if (!group) return;
    for (auto& [id, handler] : roadCommands()) group->addCommand(id, handler);
    for (auto& [id, handler] : roadResizeCommands()) group->addCommand(id, handler);
    group->addPanel(roadDisplaySwitchPanel());
    group->addPanel(freedRoadSpacePanel());

    if (const std::shared_ptr<FeatureTool> edit = featureToolOf(groups, kRoadEditTool))
        edit->spec().onTap = roadEditToolTap;
    if (const std::shared_ptr<FeatureTool> extension = featureToolOf(groups, kRoadExtensionTool))
        extension->spec().onTap = roadExtensionTap;
    for (const char* id : {kRoadEditTool, kRoadExtensionTool}) {
        const std::shared_ptr<FeatureTool> tool = featureToolOf(groups, id);
        if (!tool || tool->spec().onKey) continue;
        // Escape leaves the road tools for the tool they were entered from.
        tool->spec().onKey = [](FreeformWorkspace& workspace, const CanvasKeyEvent& event) {
            if (!isEscapeDown(event)) return false;
            exitRoadTools(workspace);
            return true;
        };
    }

    CanvasHitPicks picks;
    picks.roadAt = [](FreeformWorkspace& workspace, CanvasPoint plan) {
        // A tap inside a road's band picks it (no tolerance beside the band).
        return roadRecordAt(workspace.document(), PlanePoint{plan.x, plan.y});
    };
    picks.selectRoad = [](FreeformWorkspace& workspace, int road) { selectRoad(workspace, road); };
    group->addHitHandler(roadPickHandler(picks));
}

}  // namespace quillmark::freeform
