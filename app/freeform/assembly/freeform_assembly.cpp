#include "freeform/assembly/freeform_assembly.h"

#include "freeform/assembly/command_install.h"
#include "freeform/assembly/step_bars_install.h"
#include "freeform/canvas/canvas_keys.h"
#include "freeform/canvas/canvas_loupe.h"
#include "freeform/frame/freeform_page.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/merged_source_plots.h"
#include "freeform/layers/outline_layers_install.h"
#include "freeform/layers/road_layers_install.h"
#include "freeform/layers/subplot_layers_install.h"
#include "freeform/layers/survey_point_layer.h"
#include "freeform/maps/calibration_flow.h"
#include "freeform/maps/map_setup_card.h"
#include "freeform/maps/map_upload.h"
#include "freeform/opening/plot_handoff_import.h"
#include "freeform/partition/area_fix_install.h"
#include "freeform/partition/hatch_sheet_install.h"
#include "freeform/partition/mouza_plot_selector_install.h"
#include "freeform/partition/palette_install.h"
#include "freeform/print/print_hub.h"
#include "freeform/sheets/object_sheets_install.h"
#include "freeform/survey/survey_commands.h"
#include "freeform/survey/survey_hub_sheet.h"
#include "freeform/survey/survey_point_names.h"
#include "freeform/tools/annotation_edit_tool.h"
#include "freeform/tools/annotation_layers.h"
#include "freeform/tools/cad_line_tool_install.h"
#include "freeform/tools/canvas_bars.h"
#include "freeform/tools/dimension_tool.h"
#include "freeform/tools/draw_canvas_context.h"
#include "freeform/tools/draw_tools_install.h"
#include "freeform/tools/map_trace_layers.h"
#include "freeform/tools/measure_input_tool.h"
#include "freeform/tools/partition_tool_layer.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/tools/rail_entries.h"
#include "freeform/tools/road_drag_tools.h"
#include "freeform/tools/road_edit_tool.h"
#include "freeform/tools/road_pen_tool.h"
#include "freeform/tools/snap_candidates.h"
#include "freeform/tools/subplot_diagonal_tool.h"
#include "freeform/tools/subplot_point_tool.h"
#include "freeform/tools/vertex_tap_intent.h"
#include "maps/sources/map_source.h"
#include "maps/sources/raster_dpi.h"
#include "storage/handoffs/external_file_router.h"
#include "survey_points/survey_point_file.h"

namespace quillmark::freeform {

namespace {

// The workspace alone fits its view to the corners; with the geometry it fits the boundary with
// its curved sides, so a bulging side is not cut off at the view's edge.
class GeometryOutlineGroup : public CommandGroup {
  public:
    void attached(FreeformWorkspace& workspace) override {
        installGeometryOutline<CanvasPoint>(workspace);
    }
};

}  // namespace

CommandGroupList assembledFreeformGroups() {
    FreeformGroupServices services;
    services.partition.mergedSourcePlots = [](FreeformWorkspace& workspace) {
        return readMergedSourcePlots(workspace.document());
    };
    services.partition.mergedSourcePlotsContent =
        [](FreeformWorkspace& workspace, const std::vector<MergedSourcePlot>& sources,
           QWidget* parent) { return buildSourcePlotsSheet(workspace, sources, parent); };
    addHandPlotOperations(services.partition);
    CommandGroupList groups = freeformCommandGroups(std::move(services));
    groups.push_back(std::make_shared<GeometryOutlineGroup>());
    installStepBars(groups);
    installMeasurementCard(groups);
    installAreaCards(groups);
    installOutlineLayers(groups);
    // The selected corner's mark goes first in its group: it is painted before the picks of
    // the automatic division, which share its order.
    installPartitionToolLayer(groups);
    installPartitionLayers(groups);
    installSurveyPointLayer(groups);
    installAnnotationLayers(groups);
    installMapTraceLayers(groups);
    installDrawingTools(groups);
    installMeasureInputTool(groups);
    installPartitionTools(groups, objectSheetPartitionToolHooks());
    installCornerTapIntent(groups);
    installDiagonalTool(groups);
    installPointTool(groups);
    installPartitionPalette(groups);
    installAreaFix(groups);
    installHatchSheet(groups);
    installRoadLayers(groups);
    installRoadCommands(groups);
    installRoadPen(groups);
    installRoadDrags(groups);
    // A tapped generated dimension that still reads "Tap" asks for its value.
    AnnotationEditHooks annotationHooks;
    annotationHooks.openDimensionValue = [](FreeformWorkspace& workspace, const std::string& id) {
        if (QWidget* context = canvasBuildContext(workspace)) {
            (void)editDimensionValue(context, workspace, id);
        }
    };
    installAnnotationEditTool(groups, std::move(annotationHooks));
    installCadTools(groups);
    installRailEntries(groups);
    installCanvasBars(groups);
    installMouzaPlotSelector(groups);
    installObjectSheets(groups, assembledObjectSheetHooks());
    installCanvasKeyCommands(groups);
    survey::installSurveyCommands(groups);
    // The survey hub: the imported points' visibility, swaps and export in one sheet.
    ::quillmark::survey::installSurveyHubCommands(groups);
    installMapSetup(groups);
    // The two-point calibration card, its taps, and the trace start after a calibration.
    installMapCalibration(groups);
    // The commands that stand apart from the groups: outputs, dialogs and annotation tools.
    installFreeformCommands(groups);
    return groups;
}

void installFreeformDivider() {
    // Plots handed in by other tools open as new Freeform projects.
    installPlotHandoffReader();
    installMeasuringPanelSteps();
    installPlotAdjustment();
    // Point files handed in from outside are read here; the chooser then offers the tools that
    // take them. A file that is not a point file throws, and the router says so.
    externalFileServices().readSurveyPointBytes = [](const std::vector<std::uint8_t>& bytes) {
        survey::ParsedPointFile parsed = survey::readSurveyPointBytes(bytes);
        SurveyImport handed;
        handed.summary = QString::fromStdString(survey::describeParsedPointFile(parsed));
        handed.parsedFile = std::move(parsed);
        return handed;
    };
    // Map files under the drawing open as native map sources; their declared resolution is read
    // from the file's own bytes.
    mapSourceServices().open = [](const std::string& name, const std::vector<std::uint8_t>& bytes,
                                  int page, std::function<void()> changed) {
        return mapsources::openMapFolderSource(name, bytes, page, std::move(changed));
    };
    mapSourceServices().sniffDpi = [](const std::vector<std::uint8_t>& bytes,
                                      const std::string& mediaType) {
        return mapsources::sniffRasterDpi(bytes, mediaType);
    };
    setSnapKindLabeler([](const std::string& kind) { return snapKindLabel(kind); });
    FreeformOpeningServices services;
    services.buildGroups = [] { return assembledFreeformGroups(); };
    installFreeformPage(std::move(services));
}

}  // namespace quillmark::freeform
