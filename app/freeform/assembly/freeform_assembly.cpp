#include "freeform/assembly/freeform_assembly.h"

#include "freeform/canvas/canvas_keys.h"
#include "freeform/canvas/canvas_loupe.h"
#include "freeform/frame/freeform_page.h"
#include "freeform/layers/merged_source_plots.h"
#include "freeform/layers/outline_layers_install.h"
#include "freeform/layers/subplot_layers_install.h"
#include "freeform/layers/survey_point_layer.h"
#include "freeform/partition/palette_install.h"
#include "freeform/survey/survey_commands.h"
#include "freeform/tools/draw_tools_install.h"
#include "freeform/tools/measure_input_tool.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/tools/snap_candidates.h"

namespace quillmark::freeform {

CommandGroupList assembledFreeformGroups() {
    FreeformGroupServices services;
    services.partition.mergedSourcePlots = [](FreeformWorkspace& workspace) {
        return readMergedSourcePlots(workspace.document());
    };
    CommandGroupList groups = freeformCommandGroups(std::move(services));
    installOutlineLayers(groups);
    installPartitionLayers(groups);
    installSurveyPointLayer(groups);
    installDrawingTools(groups);
    installMeasureInputTool(groups);
    installPartitionTools(groups);
    installPartitionPalette(groups);
    installCanvasKeyCommands(groups);
    survey::installSurveyCommands(groups);
    return groups;
}

void installFreeformDivider() {
    setSnapKindLabeler([](const std::string& kind) { return snapKindLabel(kind); });
    FreeformOpeningServices services;
    services.buildGroups = [] { return assembledFreeformGroups(); };
    installFreeformPage(std::move(services));
}

}  // namespace quillmark::freeform
