#include "easy_measure/workspace/install_easy_measure.h"

#include "easy_measure/tools/easy_geo_overlay.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "maps/base_map/app_base_map.h"
#include "maps/base_map/base_map_layers.h"
#include "shell/registry/tool_registry.h"
#include "shell/registry/tool_scope.h"
#include "shell/tabs/tool_session_manager.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/map_folders/map_tool_autosave.h"

namespace quillmark {

namespace {

// Two running copies of the workspace, and its Google-map mode, keep their autosave folders
// apart by the tab they run in.
easy::EasyMeasureOptions optionsFor(QWidget* context, bool googleMapMode) {
    easy::EasyMeasureOptions options;
    options.googleMapMode = googleMapMode;
    const std::shared_ptr<ToolSession> session = hostingToolSession(context);
    options.autosaveSuffix =
        mapfolders::easyAutosaveSuffix(session ? session->number : 0, googleMapMode);
    return options;
}

}  // namespace

void installEasyMeasure() {
    registerToolScreen(kEasyMeasureSlug, [](QWidget* context) -> QWidget* {
        return new easy::EasyMeasureScreen(optionsFor(context, false), context);
    });
    // Opened with work handed in from outside or from another tool (a DXF drawing sorted into
    // plots and lines, a point file, the maps of a measuring document).
    setHandoffScreenFactory(kEasyMeasureSlug, [](QWidget* context, const std::any& arguments) {
        easy::EasyMeasureOptions options = optionsFor(context, false);
        if (const auto* handIn = std::any_cast<EasyMeasureArguments>(&arguments)) {
            options.handIn = *handIn;
        }
        return static_cast<QWidget*>(new easy::EasyMeasureScreen(options, context));
    });
    // The same screen over the satellite map.
    registerToolScreen(kGoogleMapMeasureSlug, [](QWidget* context) -> QWidget* {
        return new easy::EasyMeasureScreen(optionsFor(context, true), context);
    });
    // The satellite map's tiles come from the app's map hub, reached only once a map is shown.
    easy::easyGeoBaseLayers() = [](GoogleTileMapType type) {
        return maps::buildBaseMapLayers(maps::tileLayerCoordinator(), type);
    };
}

}  // namespace quillmark
