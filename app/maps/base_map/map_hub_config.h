#pragma once
// The map hub's configuration as far as the app frame uses it, and the tile provider policy that
// a lease gives. The map subsystem reads the full configuration and the leases.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/enums/map_enums.h"
#include "shell/seams/clock.h"

namespace quillmark {

inline constexpr const char* kDefaultArcgisAttribution =
    "Powered by Esri · Esri, Maxar, Earthstar Geographics";

// A notice of the map hub for desktop users. "force" takes the base map away while it is in
// force; the map screens show its texts, link and QR code.
struct DesktopMapNotice {
    enum class Mode { off, notice, force };
    Mode mode = Mode::off;
    // Shown only once the allowance is used up.
    bool onLimit = false;
    std::string textBn;
    std::string textEn;
    // Empty unless it is a secure web address.
    std::string link;
    bool qr = true;
    std::optional<SystemTime> until;
    std::int64_t revision = 0;

    bool operator==(const DesktopMapNotice&) const = default;
};

// None unless the value is an object whose trimmed "mode" is exactly "off", "notice" or "force".
std::optional<DesktopMapNotice> parseDesktopMapNotice(const nlohmann::ordered_json& value);
inline bool isForceNotice(const std::optional<DesktopMapNotice>& notice) {
    return notice && notice->mode == DesktopMapNotice::Mode::force;
}

// The settings of the ArcGIS static basemap tile layers ("providers" -> "arcgis"); two are
// equal when all eight fields are.
struct ArcgisProviderConfig {
    // The tile templates ({z}/{y}/{x}).
    std::string imageryTemplate;
    std::string labelsTemplate;
    std::string streetsTemplate;
    std::string attribution = kDefaultArcgisAttribution;
    // 256 or 512.
    int tilePx = 512;
    // 10..22.
    int maxNativeZoom = 19;
    bool retina = false;
    bool labels = true;

    bool operator==(const ArcgisProviderConfig&) const = default;
};

struct MapHubConfig {
    // Seconds between two maintenance ticks of the map hub service.
    int pollSeconds = 300;
    // Most preferred first; never `none`, no repeats.
    std::vector<MapProvider> providerOrder{MapProvider::google, MapProvider::arcgis};
    bool googleEnabled = true;
    bool arcgisEnabled = true;
    ArcgisProviderConfig arcgis;
    // The tile cache's sizes in MiB: minimum 20..8,192, maximum minimum..16,384, default
    // minimum..maximum when the reply names one.
    std::int64_t cacheDefaultMb = 300;
    std::int64_t cacheMinMb = 100;
    std::int64_t cacheMaxMb = 1024;
    // Most of the free disk space the cache may take (0.01..0.5).
    double cacheFreeShare = 0.1;
    // Raised by the service to have every installation clear its tile cache; 0 never clears.
    std::int64_t cacheClearEpoch = 0;
    // Hours after a clearing by the user before the next one (0..720).
    int userClearCooldownHours = 24;
    // The mobile app's download page (a secure web address).
    std::string mobileAppUrl;
    std::optional<DesktopMapNotice> desktopNotice;

    bool operator==(const MapHubConfig&) const = default;

    // The configuration used before the first successful fetch, with the templates on the
    // public basemap tile service at `tileServiceOrigin` (scheme and host) and the download page
    // of the mobile app.
    static MapHubConfig defaults(const std::string& tileServiceOrigin,
                                 const std::string& mobileAppUrl = {});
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
    // Lets Google back in at once, whatever blocked it before.
    bool googleProbe = false;
    // The user's tile cache allowance in MiB, when the lease names one.
    std::optional<std::int64_t> cacheMb;
    // Raised by the service to clear this user's tile cache.
    std::int64_t clearEpoch = 0;
    // What the map screens show about the lease.
    std::string reason;
    std::optional<SystemTime> reopenAt;
    bool warn = false;
    // Empty unless it is a secure web address.
    std::string mobileAppUrl;
    bool userScope = false;
    std::optional<DesktopMapNotice> notice;

    bool operator==(const TileProviderPolicy&) const = default;
};

// The ArcGIS settings of the "arcgis" value: each template is kept only when it is a secure web
// address with {z}, {x} and {y} and no token, key or apikey parameter (else `defaults`'
// template), "tile_px" is 256 or 512, "max_native_zoom" 10..22, an empty attribution takes the
// default one. A value that is not an object gives `defaults`.
ArcgisProviderConfig parseArcgisProvider(const nlohmann::ordered_json& value,
                                         const ArcgisProviderConfig& defaults);
// Reads a decoded configuration value; never fails. A value that is not an object gives `base`
// (the default configuration) whole. Every value is read tolerantly (a number or a text holding a
// whole number for integers; a missing or unreadable value takes its default, a readable one is
// kept within its limits): "poll_seconds" 60..3,600, "order" (the known providers in their first
// places; google then arcgis when it is not a list), "providers" -> "google"/"arcgis" ->
// "enabled", the "cache" object ("min_mb" 20..8,192, "max_mb" min..16,384, "default_mb"
// min..max, "free_share" 0.01..0.5, "clear_epoch" at least 0), "user_clear_cooldown_hours"
// 0..720, "mobile_app_url" (kept when secure, else `base`'s) and "desktop_notice". The ArcGIS
// settings come from "providers" -> "arcgis" through parseArcgisProvider over `base`'s.
MapHubConfig parseMapHubConfig(const nlohmann::ordered_json& value, const MapHubConfig& base);
// A configuration reply as the service sends it: its configuration when the body is a JSON object
// in strict UTF-8, else none (such a reply changes nothing).
std::optional<MapHubConfig> readMapHubConfigReply(std::string_view body, const MapHubConfig& base);

// Reads a lease answer (a JSON object in strict UTF-8) taken at `now`: none when it is not one,
// names no known provider or gives no positive time to live (at most six hours). Keys that are
// not 1..400 of letters, digits, ".", "_" and "-" become empty.
std::optional<TileProviderPolicy> parseTileProviderPolicy(std::string_view body, SystemTime now);

}  // namespace quillmark
