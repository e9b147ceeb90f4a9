#pragma once
// The map hub's configuration as far as the app frame uses it, and the tile provider policy that
// a lease gives. The map subsystem reads the full configuration and the leases.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/enums/map_enums.h"
#include "shell/services/clock.h"

namespace quillmark {

struct MapHubConfig {
    // Seconds between two maintenance ticks of the map hub service.
    int pollSeconds = 300;
    // Most preferred first; never `none`, no repeats.
    std::vector<MapProvider> providerOrder{MapProvider::google, MapProvider::arcgis};
    bool googleEnabled = true;
    bool arcgisEnabled = true;
    // The ArcGIS static basemap tile templates ({z}/{y}/{x}).
    std::string arcgisImageryTemplate;
    std::string arcgisLabelsTemplate;

    bool operator==(const MapHubConfig&) const = default;

    // The configuration used before the first successful fetch, with the templates on the
    // public basemap tile service at `tileServiceOrigin` (scheme and host).
    static MapHubConfig defaults(const std::string& tileServiceOrigin);
};

// A lease of the map hub: which provider may be used, with which keys and how many network tiles.
struct TileProviderPolicy {
    MapProvider provider = MapProvider::none;
    SystemTime expires;
    std::string googleKey;
    std::string arcgisKey;
    std::int64_t googleAllowance = 0;
    std::int64_t arcgisAllowance = 0;
    std::optional<SystemTime> googleBlockedUntil;

    bool operator==(const TileProviderPolicy&) const = default;
};

}  // namespace quillmark
