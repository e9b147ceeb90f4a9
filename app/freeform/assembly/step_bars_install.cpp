/*
 * Hooks the workflow's bars, cards and dialog pieces into feature groups and into the services
 * that prompts and measuring panels use. Step bars and panels go onto groups looked up by name in
 * the given list, so a list without a group goes without its pieces and the rest still installs.
 * The callbacks capture nothing from the installation: each works on the workspace handed to it
 * when it runs. The plot adjustment and the measuring panel steps need no group list, because they
 * are set through their own install functions.
 */
#include "freeform/assembly/step_bars_install.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "freeform/choice/method_choice.h"
#include "freeform/curvetool/plot_adjustment_panels.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/panel/measuring_panel.h"
#include "freeform/partition/measuring_overlays.h"
#include "freeform/partition/mouza_partition_picker.h"
#include "freeform/prompts/measurement_prompt.h"
#include "freeform/sections/section_steps.h"
#include "freeform/wizard/calculation_step.h"
#include "freeform/wizard/drawing_commands.h"
#include "freeform/wizard/wizard_step_bars.h"

namespace quillmark::freeform {

// Each lookup stands alone, so a missing "maps" group, for example, costs only the mouza bar. The
// lambdas run later, once per bar request, and therefore read the workspace as it is at that
// moment.
void installStepBars(const CommandGroupList& groups) {
    if (auto drawing = featureGroupNamed(groups, "drawing")) {
        drawing->setStepBar(kDrawingStepBarPriority, [](FreeformWorkspace& workspace) {
            return drawingStepBar(drawingStepStateOf(workspace), workspace);
        });
    }
    if (auto maps = featureGroupNamed(groups, "maps")) {
        maps->setStepBar(kMouzaStepBarPriority, [](FreeformWorkspace& workspace) {
            // The bar receives the picker as a callback, which opens on the context and workspace
            // given at that call rather than on ones remembered from building the bar.
            return mouzaStepBar(workspace, [](QWidget* context, FreeformWorkspace& target) {
                openMouzaPartitionPicker(context, target);
            });
        });
    }
    if (auto measurement = featureGroupNamed(groups, "measurement")) {
        measurement->setStepBar(kMeasurementStepBarPriority, [](FreeformWorkspace& workspace) {
            // A new handler set is made for each bar and moved into it, so no bar shares its
            // callbacks with another.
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
    // Without the group there is nothing to own the card, and the list is left as it was.
    if (!measurement) return;
    WorkspacePanel card;
    card.slot = PanelSlot::bottom;
    card.visible = [](const FreeformWorkspace& workspace) {
        return measurementCardShown(workspace);
    };
    card.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        // The widget is created with the frame's parent, so Qt's parent ownership deletes it;
        // nothing here keeps the pointer.
        return new MeasurementCard(workspace, parent);
    };
    // The card follows the workspace itself; kept across the frame's rebuilds, what is typed
    // into its steps survives a toast.
    card.keepKey = "measurement-card";
    measurement->addPanel(std::move(card));
}

void installAreaCards(const CommandGroupList& groups) {
    if (auto measurement = featureGroupNamed(groups, "measurement")) {
        WorkspacePanel live;
        live.slot = PanelSlot::overlay;
        live.visible = [](const FreeformWorkspace& workspace) {
            // The phase is only the outer condition: during inputting the host exists even for a
            // half-measured plot, and the chip decides by itself whether it shows.
            return workspace.phase() == FreeformWorkflow::inputting;
        };
        live.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
            // Spans the canvas; the frame lets only the chip take input, and the chip hides
            // itself until the plot is fully measured.
            auto* host = new QWidget(parent);
            host->setObjectName(QStringLiteral("live-area-host"));
            auto* column = new QVBoxLayout(host);
            // Left, top, right and bottom margins: the chip starts 66 pixels below the top of the
            // host and keeps 8 pixels from either side.
            column->setContentsMargins(8, 66, 8, 0);
            auto* row = new QHBoxLayout();
            // Equal stretches on both sides centre the chip; the stretch closing the column takes
            // the spare height, so the chip stays at the top.
            row->addStretch(1);
            row->addWidget(new LiveAreaOverlay(workspace, host));
            row->addStretch(1);
            column->addLayout(row);
            column->addStretch(1);
            return host;
        };
        live.keepKey = "live-area";
        measurement->addPanel(std::move(live));
    }
}

void installPlotAdjustment() {
    MeasurementPromptServices services;
    services.changePreview = [](FreeformWorkspace& workspace, const std::string& key,
                                std::function<double()> typedValue) -> QWidget* {
        // The typed value travels as a function, not a number, so the preview can ask for the
        // current entry again after it has been built.
        return new MeasurementChangePreview(workspace, key, std::move(typedValue));
    };
    services.areaTargetPanel =
        [](FreeformWorkspace& workspace, const std::string& key,
           std::function<void(double)> onValue,
           std::function<void(const std::string&, const std::string&)> openOther) -> QWidget* {
        return new AreaTargetPanel(workspace, key, std::move(onValue), std::move(openOther));
    };
    // Both factories must be set before this call, since the filled struct is moved away here.
    installMeasurementPromptServices(std::move(services));
}

void installMeasuringPanelSteps() {
    // Starts from a copy of the steps already in place and writes it back at the end, so steps
    // that neither assignment touches are kept.
    MeasuringPanelSteps steps = measuringPanelSteps();
    installSectionSteps(steps);
    // Set after the section steps, so this choice is the one that stands. The widget argument goes
    // unused because choosing a method needs only the workspace.
    steps.chooseMethod = [](FreeformWorkspace& workspace, MeasurementMethod method, QWidget*) {
        chooseMeasurementMethod(workspace, method);
    };
    setMeasuringPanelSteps(std::move(steps));
}

}  // namespace quillmark::freeform
