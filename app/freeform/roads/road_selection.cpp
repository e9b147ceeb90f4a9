/*
 * Moves the workspace between road tools and keeps tool mode, tool state and canvas selection in
 * step. `switchRoadTool` is the common path: `selectRoad` goes through it only when road editing
 * is not yet active, and `startRoadPen` goes through it before it opens a session. Selecting a
 * road and starting the pen do nothing outside the partition phase.
 */
#include "freeform/roads/road_selection.h"

#include <variant>

#include "freeform/partition/partition_scene.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

std::vector<int> roadsOfSameNetwork(const PartitionScene& scene, int roadPosition) {
    const std::vector<RoadModel>& roads = scene.network.roads;
    if (roadPosition < 0 || roadPosition >= static_cast<int>(roads.size())) return {};
    const std::optional<std::string>& group =
        roads[static_cast<std::size_t>(roadPosition)].networkGroup;
    // An empty group name counts as no group. Without this test, ungrouped roads would compare
    // equal to each other below and be returned as one network.
    if (!group || group->empty()) return {roadPosition};
    std::vector<int> members;
    for (std::size_t r = 0; r < roads.size(); ++r) {
        if (roads[r].networkGroup == group) members.push_back(static_cast<int>(r));
    }
    return members;
}

void switchRoadTool(FreeformWorkspace& workspace, const std::string& toolId) {
    RoadToolState& state = roadToolStateOf(workspace);
    const CanvasTool* active = workspace.activeTool();
    // The current tool's id has to be read before `setToolMode` replaces the tool.
    const std::optional<std::string> current =
        active ? std::optional<std::string>(active->id(workspace)) : std::nullopt;
    // Going from a plain tool to the pen and then to road editing still remembers the plain tool.
    // With no tool active, the remembered tool becomes none.
    if (!current || !isRoadToolId(*current)) state.rememberedTool = current;
    // A session survives a switch to its own tool, so switching to the pen while it is already
    // active keeps the drawing.
    if (toolId != kRoadPenTool) state.penSession.reset();
    if (toolId != kRoadNetworkTool) state.networkEdit.reset();
    if (toolId != kRoadExtensionTool) state.extensionPlacement.reset();
    workspace.setToolMode(toolId);
    scheduleViewFit(workspace);
    notifyRoadToolsWithCanvas(workspace);
}

void selectRoad(FreeformWorkspace& workspace, int itemIndex) {
    const auto& items = workspace.document().subPlots;
    if (itemIndex < 0 || itemIndex >= static_cast<int>(items.size())) return;
    if (!std::holds_alternative<RoadRecord>(items[static_cast<std::size_t>(itemIndex)])) return;
    if (workspace.phase() != FreeformWorkflow::partition) return;
    workspace.setActiveSubPlotIdx(itemIndex);
    const CanvasTool* active = workspace.activeTool();
    // When road editing is already active the switch is skipped, so picking another road does not
    // refit the view.
    if (!active || active->id(workspace) != kRoadEditTool) switchRoadTool(workspace, kRoadEditTool);
    CanvasSelection selection;
    selection.kind = "road";
    selection.index = itemIndex;
    workspace.setSelection(selection);
}

void startRoadPen(FreeformWorkspace& workspace) {
    if (workspace.phase() != FreeformWorkflow::partition) return;
    switchRoadTool(workspace, kRoadPenTool);
    // Set after the switch, which would keep an existing pen session; the assignment replaces it
    // with an empty one. The second notification is needed because the one inside the switch ran
    // before this session existed.
    roadToolStateOf(workspace).penSession = RoadPenSession{};
    notifyRoadToolsWithCanvas(workspace);
    workspace.showToast(kStartRoadPenHint);
}

}  // namespace quillmark::freeform
