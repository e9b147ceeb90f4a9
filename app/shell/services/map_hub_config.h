#pragma once
// The map hub's configuration as far as the app frame uses it, and the tile provider policy that
// a lease gives. The map subsystem reads the full configuration and the leases.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    // The tile cache's sizes in MiB: minimum 40..16,384, maximum minimum..32,768, default
    // minimum..maximum.
    std::int64_t cacheDefaultMb = 300;
    std::int64_t cacheMinMb = 100;
    std::int64_t cacheMaxMb = 1024;
    // Most of the free disk space the cache may take (0.01..0.5).
    double cacheFreeShare = 0.1;
    // Raised by the service to have every installation clear its tile cache; 0 never clears.
    std::int64_t cacheClearEpoch = 0;
    // Hours after a clearing by the user before the next one (0..1,440).
    int userClearCooldownHours = 24;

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
    // The user's tile cache allowance in MiB, when the lease names one.
    std::optional<std::int64_t> cacheMb;
    // Raised by the service to clear this user's tile cache.
    std::int64_t clearEpoch = 0;

    bool operator==(const TileProviderPolicy&) const = default;
};

// Reads a configuration reply: a JSON object in strict UTF-8, else none. "poll_seconds" (kept
// within 120..7,200), the "cache" object ("default_mb", "min_mb", "max_mb", "free_share",
// "clear_epoch") and "user_clear_cooldown_hours" are read with their limits; what the reply leaves
// out, or gives in the wrong kind, keeps its default; every other field is taken from `base`.
std::optional<MapHubConfig> parseMapHubConfig(std::string_view body, const MapHubConfig& base);

}  // namespace quillmark
