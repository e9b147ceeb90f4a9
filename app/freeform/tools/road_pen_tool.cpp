#include "freeform/tools/road_pen_tool.h"

#include <utility>

#include "freeform/groups/feature_tools.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/roads/road_pen.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/roads/road_wizard_panel.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

// Over the canvas, above the partition bars.
constexpr double kWizardPanelOrder = 40;

FreeformWorkspace& mutableOf(const FreeformWorkspace& workspace) {
    // The tool state is a side record made on first use; reading it changes nothing one sees.
    return const_cast<FreeformWorkspace&>(workspace);
}

bool wizardPanelVisible(const FreeformWorkspace& workspace) {
    if (roadToolStateOf(mutableOf(workspace)).penSession) return true;
    // The pen is switched on before its session is opened: the panel is there to follow it.
    const CanvasTool* tool = workspace.activeTool();
    return tool && tool->id(workspace) == kRoadPenTool;
}

}  // namespace

PressMode roadPenSessionPressMode(const FreeformWorkspace& workspace) {
    const auto& session = roadToolStateOf(mutableOf(workspace)).penSession;
    return session && session->step == "path" && session->pathStage == "drawing"
               ? PressMode::precision
               : PressMode::normal;
}

void installRoadPen(const CommandGroupList& groups) {
    if (const auto pen = featureToolOf(groups, kRoadPenTool)) {
        FeatureToolSpec& spec = pen->spec();
        spec.onTap = roadPenTap;
        spec.onDragStart = roadPenDragStart;
        spec.onDragUpdate = dragRoadPenPoint;
        spec.onDragEnd = roadPenDragEnd;
        spec.press = roadPenSessionPressMode;
        // Leaving the pen drops the road being drawn (after what leaving a road tool clears).
        spec.onDeactivate = [previous = std::move(spec.onDeactivate)](FreeformWorkspace& ws) {
            if (previous) previous(ws);
            RoadToolState& state = roadToolStateOf(ws);
            if (!state.penSession) return;
            state.penSession.reset();
            notifyRoadToolsWithCanvas(ws);
        };
    }
    if (const auto roads = featureGroupNamed(groups, "roads")) {
        // Kept across rebuilds of the frame: a width being typed keeps its text and focus, and the
        // room the card takes from the fitted view stays taken.
        roads->addPanel(
            WorkspacePanel{PanelSlot::overlay, kWizardPanelOrder, wizardPanelVisible,
                           [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
                               return new RoadWizardBar(workspace, parent);
                           },
                           "road-wizard-panel"});
        roads->addPhaseHook(
            [](FreeformWorkspace& workspace, FreeformWorkflow, FreeformWorkflow newPhase) {
                if (newPhase != FreeformWorkflow::partition) clearRoadToolsForPhase(workspace);
            });
        // A road being drawn, a network edit or a notice belonged to the project before.
        roads->addLoadHook(clearRoadToolsForPhase);
    }
}

}  // namespace quillmark::freeform
