/*
 * Turns two kinds of JSON reply into plain structures: the tile provider policy, which expires,
 * and the map configuration. Both are read through the same small helpers, which take a default
 * for a field they can't read and clamp numbers to their range, so one bad field doesn't spoil the
 * rest. A body that isn't a JSON object gives no result at all, and a policy also needs a known
 * provider and a positive lifetime. The configuration is laid over a base that the caller
 * supplies, from which the tile templates and the app address are taken when the reply has no
 * usable ones.
 */
#include "maps/base_map/map_hub_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "shell/common/json_limits.h"
#include "shell/common/text_forms.h"
#include "shell/seams/service_files.h"

namespace quillmark {

// The path begins with a slash, so the origin must come without one at its end. The templates name
// the row before the column, {z}/{y}/{x}.
MapHubConfig MapHubConfig::defaults(const std::string& tileServiceOrigin,
                                    const std::string& mobileAppUrl) {
    static const char* kBase = "/arcgis/rest/services/static-basemap-tiles-service/v1/arcgis/";
    MapHubConfig config;
    config.arcgis.imageryTemplate = tileServiceOrigin + kBase + "imagery/static/tile/{z}/{y}/{x}";
    config.arcgis.labelsTemplate =
        tileServiceOrigin + kBase + "imagery/labels/static/tile/{z}/{y}/{x}";
    config.arcgis.streetsTemplate = tileServiceOrigin + kBase + "streets/static/tile/{z}/{y}/{x}";
    config.mobileAppUrl = mobileAppUrl;
    return config;
}

namespace {

using Json = nlohmann::ordered_json;

// The upper bound of readHubInt where the caller gives none, as for allowances, clear epochs and
// notice revisions.
constexpr std::int64_t kHubIntMost = 1099511627776;

// Null means that the key is absent or the parent is no object; a key holding a JSON null still
// gives a pointer. The pointer leads into the document and is valid only as long as that lives.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A trimmed text; anything else gives the empty text.
std::string readHubText(const Json* value) {
    return value && value->is_string() ? trimmedBlanks(value->get<std::string>()) : std::string();
}

// A boolean as it is; 1 and "1" are true, 0 and "0" false; anything else (the texts "true" and
// "false" too) gives the default.
bool readHubBool(const Json* value, bool fallback) {
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    // Integers and fractions are compared alike, so 1.0 is true as well, while 2 gives the
    // default.
    if (value->is_number()) {
        const double number = value->get<double>();
        if (number == 1) return true;
        if (number == 0) return false;
    } else if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        if (text == "1") return true;
        if (text == "0") return false;
    }
    return fallback;
}

// A number without its fraction, or a text holding a whole integer, clamped to min..max; anything
// unreadable gives the default as it is.
std::int64_t readHubInt(const Json* value, std::int64_t fallback, std::int64_t min = 0,
                        std::int64_t max = kHubIntMost) {
    if (!value) return fallback;
    std::optional<std::int64_t> read;
    if (value->is_number_integer()) {
        // An unsigned value above the signed range is cut before the cast. Without that,
        // 18446744073709551615 would become -1 and end at the minimum instead of the maximum.
        read = value->is_number_unsigned()
                   ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                         value->get<std::uint64_t>(),
                         static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
                   : value->get<std::int64_t>();
    } else if (value->is_number_float()) {
        const double number = value->get<double>();
        if (std::isfinite(number)) {
            // Converting a double outside the 64-bit range is undefined, hence the clamp before
            // the cast. 19.9 gives 19 and -0.9 gives 0.
            read = static_cast<std::int64_t>(std::clamp(std::trunc(number), -9.0e18, 9.0e18));
        }
    } else {
        // The text must be an integer to its last character: " 42 " gives 42, but "4.5", "42px"
        // and "+5" are unreadable. Booleans, nulls and containers come here in their JSON form,
        // which is never a bare integer, and so give the default.
        const std::string text =
            trimmedBlanks(value->is_string() ? value->get<std::string>() : value->dump());
        std::int64_t parsed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (!text.empty() && error == std::errc() && end == text.data() + text.size()) {
            read = parsed;
        }
    }
    // The default is returned without clamping, so a caller may use one outside min..max to tell a
    // missing value apart.
    if (!read) return fallback;
    return std::clamp(*read, min, max);
}

std::optional<SystemTime> readHubInstant(const Json* value) {
    const std::string text = readHubText(value);
    if (text.empty()) return std::nullopt;
    return parseIsoDateTime(text);
}

// The mode decides whether there is a notice: without one of the three known names the result is
// none, whatever else is set. The other fields fall back one by one.
std::optional<DesktopMapNotice> readDesktopNotice(const Json* value) {
    if (!value || !value->is_object()) return std::nullopt;
    const std::string mode = readHubText(member(*value, "mode"));
    DesktopMapNotice notice;
    if (mode == "off") {
        notice.mode = DesktopMapNotice::Mode::off;
    } else if (mode == "notice") {
        notice.mode = DesktopMapNotice::Mode::notice;
    } else if (mode == "force") {
        notice.mode = DesktopMapNotice::Mode::force;
    } else {
        return std::nullopt;
    }
    notice.onLimit = readHubBool(member(*value, "on_limit"), false);
    notice.textBn = readHubText(member(*value, "text_bn"));
    notice.textEn = readHubText(member(*value, "text_en"));
    notice.link = readHubText(member(*value, "link"));
    // A link of another scheme is dropped, but the notice itself stays.
    if (!notice.link.starts_with("https://")) notice.link.clear();
    notice.qr = readHubBool(member(*value, "qr"), true);
    notice.until = readHubInstant(member(*value, "until"));
    notice.revision = readHubInt(member(*value, "rev"), 0);
    return notice;
}

// The template when it is a secure web address with the three tile numbers and no access key of
// its own (the fetcher adds the lease's token), else the fallback.
std::string readTileTemplate(const Json* value, const std::string& fallback) {
    const std::string text = readHubText(value);
    if (!text.starts_with("https://")) return fallback;
    for (const char* part : {"{z}", "{x}", "{y}"}) {
        if (text.find(part) == std::string::npos) return fallback;
    }
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    for (const char* name : {"token=", "key=", "apikey="}) {
        // A name counts only right after "?" or "&", so the "key=" inside "?monkey=1" is passed
        // over; "apikey=" needs its own entry for the same reason. The search goes on after such a
        // miss, because a real parameter may follow. Working on the lower-case copy finds "&KEY="
        // too, while the returned template keeps its case.
        for (std::size_t at = lower.find(name); at != std::string::npos;
             at = lower.find(name, at + 1)) {
            if (at > 0 && (lower[at - 1] == '?' || lower[at - 1] == '&')) return fallback;
        }
    }
    return text;
}

// Between 1 and 400 characters from letters, digits, ".", "_" and "-", so a key can stand in a URL
// without escaping.
bool isValidAccessKey(const std::string& key) {
    if (key.empty() || key.size() > 400) return false;
    return std::all_of(key.begin(), key.end(), [](unsigned char ch) {
        return std::isalnum(ch) || ch == '.' || ch == '_' || ch == '-';
    });
}

std::optional<MapProvider> providerNamed(const std::string& name) {
    if (name == "google") return MapProvider::google;
    if (name == "arcgis") return MapProvider::arcgis;
    if (name == "none") return MapProvider::none;
    return std::nullopt;
}

}  // namespace

// Gives none where the reply can't be used as a policy: broken JSON, an unknown provider or no
// positive lifetime. Every other field is optional.
std::optional<TileProviderPolicy> parseTileProviderPolicy(std::string_view body, SystemTime now) {
    const Json json = parseJsonLimited<Json>(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const Json* provider = member(json, "provider");
    // The exact name: no trimming, no other case.
    const std::optional<MapProvider> named = provider && provider->is_string()
                                                 ? providerNamed(provider->get<std::string>())
                                                 : std::nullopt;
    if (!named) return std::nullopt;
    // A missing, unreadable or negative lifetime becomes 0 and is refused below; 86400 is cut to
    // 21600, which is six hours.
    const std::int64_t ttl = readHubInt(member(json, "ttl_seconds"), 0, 0, 21600);
    if (ttl <= 0) return std::nullopt;

    // Stands in for sections that are missing or no objects. The references below lead into it or
    // into json, so both must outlive the reading of the fields.
    const Json empty = Json::object();
    const auto objectAt = [&](const char* key) -> const Json& {
        const Json* found = member(json, key);
        return found && found->is_object() ? *found : empty;
    };
    const Json& keys = objectAt("keys");
    const Json& allowance = objectAt("allowance");
    const Json& user = objectAt("user");
    // A key with unfit characters is treated like a missing one and gives the empty text.
    const auto accessKey = [&](const char* name) {
        std::string key = readHubText(member(keys, name));
        return isValidAccessKey(key) ? key : std::string();
    };

    TileProviderPolicy policy;
    policy.provider = *named;
    policy.expires = now + std::chrono::seconds(ttl);
    policy.reason = readHubText(member(json, "reason"));
    policy.googleKey = accessKey("google");
    policy.arcgisKey = accessKey("arcgis");
    policy.googleAllowance = readHubInt(member(allowance, "google"), 0);
    policy.arcgisAllowance = readHubInt(member(allowance, "arcgis"), 0);
    policy.googleBlockedUntil = readHubInstant(member(json, "google_blocked_until"));
    policy.googleProbe = readHubBool(member(json, "google_probe"), false);
    const Json* cacheMb = member(user, "cache_mb");
    // An absent or null size leaves the field unset, which differs from any number. A size that is
    // present but unreadable gives 300, and 5 is raised to 20.
    if (cacheMb && !cacheMb->is_null()) policy.cacheMb = readHubInt(cacheMb, 300, 20, 16384);
    policy.clearEpoch = readHubInt(member(user, "clear_epoch"), 0);
    policy.reopenAt = readHubInstant(member(json, "reopen_at"));
    policy.warn = readHubBool(member(json, "warn"), false);
    const std::string mobile = readHubText(member(json, "mobile_app_url"));
    if (mobile.starts_with("https://")) policy.mobileAppUrl = mobile;
    policy.userScope = readHubText(member(json, "scope")) == "user";
    policy.notice = readDesktopNotice(member(json, "notice"));
    return policy;
}

// The defaults replace the whole result when the value is no object. For an object they supply
// only the three templates; tile size, zoom, labels and attribution then fall back to the
// constants here, not to the defaults' own values.
ArcgisProviderConfig parseArcgisProvider(const Json& value, const ArcgisProviderConfig& defaults) {
    if (!value.is_object()) return defaults;
    ArcgisProviderConfig config;
    config.imageryTemplate = readTileTemplate(member(value, "imagery_url"), defaults.imageryTemplate);
    config.labelsTemplate = readTileTemplate(member(value, "labels_url"), defaults.labelsTemplate);
    config.streetsTemplate =
        readTileTemplate(member(value, "streets_url"), defaults.streetsTemplate);
    // Only 256 and 512 can result: 256 is taken as given, and any other number, such as 300,
    // becomes 512.
    config.tilePx = readHubInt(member(value, "tile_px"), 512) == 256 ? 256 : 512;
    config.maxNativeZoom = static_cast<int>(readHubInt(member(value, "max_native_zoom"), 19, 10, 22));
    config.retina = readHubBool(member(value, "retina"), false);
    config.labels = readHubBool(member(value, "labels"), true);
    config.attribution = readHubText(member(value, "attribution"));
    if (config.attribution.empty()) config.attribution = kDefaultArcgisAttribution;
    return config;
}

std::optional<DesktopMapNotice> parseDesktopMapNotice(const Json& value) {
    return readDesktopNotice(&value);
}

// An empty object is a valid reply and gives a configuration of fallbacks; none is returned only
// when the body can't be parsed or isn't an object.
std::optional<MapHubConfig> readMapHubConfigReply(std::string_view body, const MapHubConfig& base) {
    // The parser refuses text that is not well-formed UTF-8.
    const Json json = parseJsonLimited<Json>(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return parseMapHubConfig(json, base);
}

// Two sources of fallbacks are at work: missing numbers take the structure's own initial values,
// while the templates and the app address come from base. Fields that nothing below assigns keep
// what base has.
MapHubConfig parseMapHubConfig(const Json& json, const MapHubConfig& base) {
    if (!json.is_object()) return base;
    const Json empty = Json::object();
    const auto objectAt = [&](const Json& parent, const char* key) -> const Json& {
        const Json* found = member(parent, key);
        return found && found->is_object() ? *found : empty;
    };
    const Json& providers = objectAt(json, "providers");
    const Json& cache = objectAt(json, "cache");
    const MapHubConfig defaults;
    MapHubConfig config = base;

    // The copy from base already has an order, which must go before the new one is added. Unknown
    // names, "none" and repeats are skipped, so ["arcgis", "google", "arcgis"] gives arcgis,
    // google. A reply without an array gets the fallback order, but an empty array leaves the
    // order empty.
    config.providerOrder.clear();
    const Json* order = member(json, "order");
    const Json fallbackOrder = Json::array({"google", "arcgis"});
    for (const Json& entry : order && order->is_array() ? *order : fallbackOrder) {
        if (!entry.is_string()) continue;
        const std::optional<MapProvider> named = providerNamed(entry.get<std::string>());
        if (!named || *named == MapProvider::none) continue;
        if (std::find(config.providerOrder.begin(), config.providerOrder.end(), *named) ==
            config.providerOrder.end()) {
            config.providerOrder.push_back(*named);
        }
    }

    // The minimum is read first because it is the lower bound of the maximum, and both then bound
    // the default size. With min_mb 500, a max_mb of 300 becomes 500. As the minimum ends at 8192,
    // the bounds can't cross, which std::clamp requires.
    config.cacheMinMb = readHubInt(member(cache, "min_mb"), defaults.cacheMinMb, 20, 8192);
    config.cacheMaxMb =
        readHubInt(member(cache, "max_mb"), defaults.cacheMaxMb, config.cacheMinMb, 16384);
    const Json* share = member(cache, "free_share");
    double freeShare = defaults.cacheFreeShare;
    if (share && share->is_number() && std::isfinite(share->get<double>())) {
        freeShare = share->get<double>();
    }
    // A share of 0.8 becomes 0.5, and 0 or a negative one becomes 0.01.
    config.cacheFreeShare = std::clamp(freeShare, 0.01, 0.5);
    config.pollSeconds =
        static_cast<int>(readHubInt(member(json, "poll_seconds"), defaults.pollSeconds, 60, 3600));

    config.googleEnabled = readHubBool(member(objectAt(providers, "google"), "enabled"), true);
    config.arcgisEnabled = readHubBool(member(objectAt(providers, "arcgis"), "enabled"), true);
    const Json* arcgis = member(providers, "arcgis");
    // A missing section is passed as a JSON null, which is no object, so base's ArcGIS settings
    // are taken over whole.
    config.arcgis = parseArcgisProvider(arcgis ? *arcgis : Json(), base.arcgis);

    // A missing default stays as it is, even below the minimum just read.
    config.cacheDefaultMb = readHubInt(member(cache, "default_mb"), defaults.cacheDefaultMb,
                                       config.cacheMinMb, config.cacheMaxMb);
    config.cacheClearEpoch = readHubInt(member(cache, "clear_epoch"), 0);
    config.userClearCooldownHours = static_cast<int>(readHubInt(
        member(json, "user_clear_cooldown_hours"), defaults.userClearCooldownHours, 0, 720));
    const std::string mobile = readHubText(member(json, "mobile_app_url"));
    config.mobileAppUrl = mobile.starts_with("https://") ? mobile : base.mobileAppUrl;
    // Not inherited from base: a reply without a usable notice clears the one base had.
    config.desktopNotice = readDesktopNotice(member(json, "desktop_notice"));
    return config;
}

}  // namespace quillmark
