#include "shell/services/map_hub_config.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace quillmark {

MapHubConfig MapHubConfig::defaults(const std::string& tileServiceOrigin) {
    static const char* kBase = "/arcgis/rest/services/static-basemap-tiles-service/v1/arcgis/";
    MapHubConfig config;
    config.arcgisImageryTemplate = tileServiceOrigin + kBase + "imagery/static/tile/{z}/{y}/{x}";
    config.arcgisLabelsTemplate =
        tileServiceOrigin + kBase + "imagery/labels/static/tile/{z}/{y}/{x}";
    return config;
}

namespace {

using Json = nlohmann::ordered_json;

// An integer, or a finite number taken without its fraction; none for anything else.
std::optional<std::int64_t> wholeNumber(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    if (found->is_number_integer()) return found->get<std::int64_t>();
    if (found->is_number_float()) {
        const double value = found->get<double>();
        if (std::isfinite(value) && std::fabs(value) < 9.0e18) {
            return static_cast<std::int64_t>(std::trunc(value));
        }
    }
    return std::nullopt;
}

std::optional<double> realNumber(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    const double value = found->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<MapHubConfig> parseMapHubConfig(std::string_view body, const MapHubConfig& base) {
    // The parser refuses text that is not well-formed UTF-8.
    const Json json = Json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    MapHubConfig config = base;
    const MapHubConfig defaults;
    config.pollSeconds = static_cast<int>(std::clamp<std::int64_t>(
        wholeNumber(json, "poll_seconds").value_or(defaults.pollSeconds), 120, 7200));
    const auto cacheEntry = json.find("cache");
    const Json cache = cacheEntry != json.end() ? *cacheEntry : Json();
    config.cacheMinMb = std::clamp<std::int64_t>(
        wholeNumber(cache, "min_mb").value_or(defaults.cacheMinMb), 40, 16384);
    config.cacheMaxMb = std::clamp<std::int64_t>(
        wholeNumber(cache, "max_mb").value_or(defaults.cacheMaxMb), config.cacheMinMb, 32768);
    config.cacheDefaultMb =
        std::clamp<std::int64_t>(wholeNumber(cache, "default_mb").value_or(defaults.cacheDefaultMb),
                                 config.cacheMinMb, config.cacheMaxMb);
    config.cacheFreeShare =
        std::clamp(realNumber(cache, "free_share").value_or(defaults.cacheFreeShare), 0.01, 0.5);
    config.cacheClearEpoch = 0;
    if (cache.is_object()) {
        const auto epoch = cache.find("clear_epoch");
        if (epoch != cache.end() && epoch->is_number_integer()) {
            config.cacheClearEpoch = epoch->get<std::int64_t>();
        }
    }
    config.userClearCooldownHours = static_cast<int>(std::clamp<std::int64_t>(
        wholeNumber(json, "user_clear_cooldown_hours").value_or(defaults.userClearCooldownHours), 0,
        1440));
    return config;
}

}  // namespace quillmark
