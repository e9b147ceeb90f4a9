#include "freeform/assembly/step_bars_install.h"

#include "freeform/groups/freeform_command_groups.h"
#include "freeform/choice/method_choice.h"
#include "freeform/panel/measuring_panel.h"
#include "freeform/partition/measuring_overlays.h"
#include "freeform/partition/mouza_partition_picker.h"
#include "freeform/prompts/measurement_prompt.h"
#include "freeform/sections/section_steps.h"
#include "freeform/wizard/calculation_step.h"
#include "freeform/wizard/drawing_commands.h"
#include "freeform/wizard/wizard_step_bars.h"

namespace quillmark::freeform {

void installStepBars(const CommandGroupList& groups) {
    if (auto drawing = featureGroupNamed(groups, "drawing")) {
        drawing->setStepBar(kDrawingStepBarPriority, [](FreeformWorkspace& workspace) {
            return drawingStepBar(drawingStepStateOf(workspace), workspace);
        });
    }
    if (auto maps = featureGroupNamed(groups, "maps")) {
        maps->setStepBar(kMouzaStepBarPriority, [](FreeformWorkspace& workspace) {
            return mouzaStepBar(workspace, [](QWidget* context, FreeformWorkspace& target) {
                openMouzaPartitionPicker(context, target);
            });
        });
    }
    if (auto measurement = featureGroupNamed(groups, "measurement")) {
        measurement->setStepBar(kMeasurementStepBarPriority, [](FreeformWorkspace& workspace) {
            MeasurementStepHandlers handlers;
            handlers.advance = [](QWidget* context, FreeformWorkspace& target) {
                advanceMeasurement(context, target);
            };
            handlers.nextMissing = [](QWidget* context, FreeformWorkspace& target) {
                promptNextMissingMeasurement(context, target);
            };
            return measurementStepBar(workspace, std::move(handlers));
        });
    }
    if (auto result = featureGroupNamed(groups, "result")) {
        result->setStepBar(kResultStepBarPriority,
                           [](FreeformWorkspace& workspace) { return resultStepBar(workspace); });
    }
}

void installMeasurementCard(const CommandGroupList& groups) {
    auto measurement = featureGroupNamed(groups, "measurement");
    if (!measurement) return;
    WorkspacePanel card;
    card.slot = PanelSlot::bottom;
    card.visible = [](const FreeformWorkspace& workspace) {
        return measurementCardShown(workspace);
    };
    card.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        return new MeasurementCard(workspace, parent);
    };
    measurement->addPanel(std::move(card));
}

void installMeasuringPanelSteps() {
    MeasuringPanelSteps steps = measuringPanelSteps();
    installSectionSteps(steps);
    steps.chooseMethod = [](FreeformWorkspace& workspace, MeasurementMethod method, QWidget*) {
        chooseMeasurementMethod(workspace, method);
    };
    setMeasuringPanelSteps(std::move(steps));
}

}  // namespace quillmark::freeform
