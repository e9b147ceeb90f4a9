/*
 * Offers a one-press change between the band and guide views as an overlay on the canvas.
 * `roadDisplaySwitchPanel` only hands over two functions, one deciding whether the switch is shown
 * and one building its widgets. The built button reads the current mode once and passes the
 * opposite one to `setRoadDisplayMode` when pressed.
 */
#include "freeform/roads/road_display_switch.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <variant>

#include "freeform/partition/panel_kit_names.h"
#include "freeform/roads/road_display.h"
#include "freeform/roads/road_edit_sheet_panel.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {

namespace {
// Above the other overlay panels of the partition phase.
constexpr double kSwitchOrder = 40;
}  // namespace

bool roadDisplaySwitchVisible(const FreeformWorkspace& workspace) {
    if (workspace.phase() != FreeformWorkflow::partition) return false;
    bool hasRoad = false;
    for (const PlotRecord& item : workspace.document().subPlots) {
        if (std::holds_alternative<RoadRecord>(item)) {
            hasRoad = true;
            break;
        }
    }
    if (!hasRoad) return false;
    // No active tool leaves the switch visible; only the three road drawing tools hide it.
    if (const CanvasTool* tool = workspace.activeTool()) {
        const std::string id = tool->id(workspace);
        if (id == kRoadPenTool || id == kRoadNetworkTool || id == kRoadExtensionTool) return false;
    }
    return true;
}

QWidget* buildRoadDisplaySwitch(QWidget* parent, FreeformWorkspace& workspace) {
    // Label, icon and target mode all come from this one reading, so the button does what it says.
    // Hidden roads count as not guided, so a press then leads to the guided view.
    const bool guided = roadDisplayModeOf(workspace) == kRoadModeGuided;
    const std::string next = guided ? kRoadModeRoad : kRoadModeGuided;
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("road-display-switch"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 12, 12, 12);
    // The stretch above the row and the one after the button push the button into the bottom left
    // corner.
    column->addStretch(1);
    auto* row = new QHBoxLayout();
    // The button's callback holds this reference by value instead of the workspace itself, and a
    // press does nothing when `get()` returns null.
    const WorkspaceRef ref(workspace);
    auto* button = new OutlineActionButton(
        QString::fromLatin1(kRoadDisplaySwitchKey),
        guided ? QStringLiteral("Road View") : QStringLiteral("Guided Road View"),
        [ref, next] {
            if (FreeformWorkspace* live = ref.get()) setRoadDisplayMode(*live, next);
        },
        menuGlyphIcon(guided ? MenuGlyph::road : MenuGlyph::ruler, panel_colors::kMuted), 34, false,
        panel);
    row->addWidget(button);
    row->addStretch(1);
    column->addLayout(row);
    return panel;
}

WorkspacePanel roadDisplaySwitchPanel() {
    WorkspacePanel panel;
    panel.slot = PanelSlot::overlay;
    panel.order = kSwitchOrder;
    panel.visible = roadDisplaySwitchVisible;
    panel.build = buildRoadDisplaySwitch;
    return panel;
}

}  // namespace quillmark::freeform
