#include "maps/georef/install_georef.h"

#include "maps/base_map/app_base_map.h"
#include "maps/base_map/base_map_layers.h"
#include "maps/georef/georef_tool_screen.h"
#include "shell/registry/tool_registry.h"

namespace quillmark::georef {

void installGeoref() {
    registerToolScreen(kGeorefToolSlug, [](QWidget* context) -> QWidget* {
        // The satellite base map under every map view of the tool; its sources start with the
        // first map view.
        maps::BaseMapLayersBuilder baseMap = [](GoogleTileMapType type) {
            static const maps::BaseMapLayersBuilder built =
                maps::baseMapLayersBuilder(maps::tileLayerCoordinator());
            return built(type);
        };
        return new GeorefToolScreen(context, {}, std::move(baseMap));
    });
}

}  // namespace quillmark::georef
