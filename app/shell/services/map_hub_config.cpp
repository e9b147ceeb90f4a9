#include "shell/services/map_hub_config.h"

namespace quillmark {

MapHubConfig MapHubConfig::defaults(const std::string& tileServiceOrigin) {
    static const char* kBase = "/arcgis/rest/services/static-basemap-tiles-service/v1/arcgis/";
    MapHubConfig config;
    config.arcgisImageryTemplate = tileServiceOrigin + kBase + "imagery/static/tile/{z}/{y}/{x}";
    config.arcgisLabelsTemplate =
        tileServiceOrigin + kBase + "imagery/labels/static/tile/{z}/{y}/{x}";
    return config;
}

}  // namespace quillmark
