#include "freeform/tools/road_edit_tool.h"

#include <QTimer>
#include <Qt>
#include <variant>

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
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {

namespace {

PlanePoint planOf(const CanvasPointerEvent& pointer) {
    return {pointer.planPoint.x, pointer.planPoint.y};
}

bool isEscapeDown(const CanvasKeyEvent& event) {
    return event.down && event.key == Qt::Key_Escape;
}

inline constexpr const char* kRoadAutoSelectAttachment = "freeform-road-auto-select";

struct RoadAutoSelect {
    framework::ListenerHandle listener;
};

bool choosesPlots(const FreeformWorkspace& workspace) {
    const CanvasTool* tool = workspace.activeTool();
    return !tool || tool->id(workspace) == "partition";
}

// A road that became the active item while plots are being chosen is taken up for editing: the
// road tool with the road selected. The switch waits until the notification that told of the
// active item is over, and is dropped when the item or the tool changed meanwhile.
void followActiveRoad(FreeformWorkspace& workspace) {
    if (workspace.isDisposed() || workspace.phase() != FreeformWorkflow::partition) return;
    if (!choosesPlots(workspace)) return;
    const int index = workspace.activeSubPlotIdx();
    const auto& items = workspace.document().subPlots;
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    if (!std::holds_alternative<RoadRecord>(items[static_cast<std::size_t>(index)])) return;
    if (workspace.selection().kind == "road") return;
    const WorkspaceRef ref(workspace);
    QTimer::singleShot(0, [ref, index] {
        FreeformWorkspace* live = ref.get();
        if (!live || live->isDisposed() || live->activeSubPlotIdx() != index) return;
        if (!choosesPlots(*live)) return;
        selectRoad(*live, index);
    });
}

}  // namespace

void roadEditToolTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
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

    // Escape with any road tool leaves the road tools; a road network in progress is abandoned
    // first. It comes before the division's Escape, which would only switch tools and leave the
    // road tools' work behind.
    group->addKeyHandler([](FreeformWorkspace& workspace, const CanvasKeyEvent& event) {
        if (!isEscapeDown(event)) return false;
        const CanvasTool* tool = workspace.activeTool();
        const std::string id = tool ? tool->id(workspace) : std::string();
        if (id == "road-network") {
            cancelRoadNetwork(workspace);
            return true;
        }
        if (id != "road-pen" && id != kRoadEditTool && id != kRoadExtensionTool) return false;
        resetRoadTools(workspace);
        return true;
    });

    CanvasHitPicks picks;
    picks.roadAt = [](FreeformWorkspace& workspace, CanvasPoint plan) {
        // A tap inside a road's band picks it (no tolerance beside the band).
        return roadRecordAt(workspace.document(), PlanePoint{plan.x, plan.y});
    };
    picks.selectRoad = [](FreeformWorkspace& workspace, int road) { selectRoad(workspace, road); };
    group->addHitHandler(roadPickHandler(picks));

    group->addAttachHook([](FreeformWorkspace& workspace) {
        FreeformWorkspace* target = &workspace;
        workspace.attachment<RoadAutoSelect>(kRoadAutoSelectAttachment).listener =
            workspace.listen([target] { followActiveRoad(*target); });
    });
}

}  // namespace quillmark::freeform
