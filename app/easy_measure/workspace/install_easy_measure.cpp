#include "easy_measure/workspace/install_easy_measure.h"

#include "easy_measure/tools/easy_geo_overlay.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "maps/base_map/app_base_map.h"
#include "maps/base_map/base_map_layers.h"
#include "shell/registry/tool_registry.h"
#include "storage/handoffs/external_file_router.h"

namespace quillmark {

void installEasyMeasure() {
    registerToolScreen(kEasyMeasureSlug, [](QWidget* context) -> QWidget* {
        return new easy::EasyMeasureScreen(easy::EasyMeasureOptions{}, context);
    });
    // Opened with work handed in from outside or from another tool (a DXF drawing sorted into
    // plots and lines, a point file, the maps of a measuring document).
    setHandoffScreenFactory(kEasyMeasureSlug, [](QWidget* context, const std::any& arguments) {
        easy::EasyMeasureOptions options;
        if (const auto* handIn = std::any_cast<EasyMeasureArguments>(&arguments)) {
            options.handIn = *handIn;
        }
        return static_cast<QWidget*>(new easy::EasyMeasureScreen(options, context));
    });
    // The same screen over the satellite map.
    registerToolScreen(kGoogleMapMeasureSlug, [](QWidget* context) -> QWidget* {
        easy::EasyMeasureOptions options;
        options.googleMapMode = true;
        return new easy::EasyMeasureScreen(options, context);
    });
    // The satellite map's tiles come from the app's map hub, reached only once a map is shown.
    easy::easyGeoBaseLayers() = [](GoogleTileMapType type) {
        return maps::buildBaseMapLayers(maps::tileLayerCoordinator(), type);
    };
}

}  // namespace quillmark
