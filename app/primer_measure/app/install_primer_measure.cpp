#include "primer_measure/app/install_primer_measure.h"

#include <memory>

#include "primer_measure/app/measure_dxf_arguments.h"
#include "primer_measure/app/measure_editor_wiring.h"
#include "primer_measure/document/measure_colour_picker.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/handoff/pm_plot_merge.h"
#include "primer_measure/screen/measure_editor_screen.h"
#include "services/client/measure_defaults_service.h"
#include "services/client/service_client.h"
#include "shell/kits/hatch_sheet.h"
#include "shell/registry/tool_registry.h"
#include "shell/registry/tool_scope.h"
#include "shell/tabs/tool_session_manager.h"
#include "storage/handoffs/external_file_router.h"

namespace quillmark::primer {

namespace {

constexpr const char* kMeasurePrimerSlug = "measure-primer";

QWidget* buildMeasureEditorScreen(QWidget* context, const std::any& launch = {}) {
    MeasureEditorScreenOptions options;
    // The canvas, the commands, the start panel's map actions and the menu's commands.
    options.attach = [](MeasureEditorState& state,
                        MeasureEditorScreenParts& parts) -> std::shared_ptr<void> {
        return wireMeasureEditor(state, parts);
    };
    // Two running copies of the editor keep their autosaves apart by their tab's number.
    if (std::shared_ptr<ToolSession> session = hostingToolSession(context)) {
        options.parts.tabNumber = session->number;
    }
    options.newProject = [](QWidget* next) { return buildMeasureEditorScreen(next); };
    readMeasureLaunch(launch, options);
    return new MeasureEditorScreen(std::move(options), context);
}

}  // namespace

void installPrimerMeasure() {
    registerToolScreen(kMeasurePrimerSlug, [](QWidget* c) { return buildMeasureEditorScreen(c); });
    setHandoffScreenFactory(kMeasurePrimerSlug, buildMeasureEditorScreen);
    // Plots handed on together from outside the editor join where they share sides, as the
    // editor's own hand-off to the divider does.
    ExternalFileServices& services = externalFileServices();
    if (!services.mergeSelectedPlots) services.mergeSelectedPlots = mergeSelectedPlots;
    // Every hatch sheet's own colour is chosen in the editors' colour picker.
    kit::setOwnColourPicker(showColorPicker);
    // A drawing started from nothing takes the display defaults of the service's record as last
    // read (the built-in ones until a record has been read).
    setCurrentMeasureDisplayDefaults(
        [] { return measureDefaultsService().serverMeasureDefaults().value(); });
}

}  // namespace quillmark::primer
