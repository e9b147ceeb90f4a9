/*
 * Turns the service's JSON into video, channel and category records and back, for the network
 * reply and the cache file alike. Each record's fromJson takes its members through tutorialText
 * and tutorialInteger, which accept loosely typed values, and gives none when a member it cannot
 * do without is missing. The list readers drop such entries, and the catalogue's lists are then
 * sorted by their order number. The toJson forms use the same member names, so a stored record
 * passes the same readers again. The lookups by tool at the end work on the records alone.
 */
#include "community/tutorials/tutorial_records.h"

#include <QString>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "shell/common/number_text.h"
#include "shell/seams/service_files.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kDefaultVideoTitle = "ভিডিও গাইড";

// Blanks of every script: a no-break space around a title or an id is no part of it.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// Null means that the object has no such member or is no object at all; a member holding JSON null
// still gives a pointer, so callers deal with that themselves.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The text form of a value, untrimmed: "" for null.
std::string textForm(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return value.get<std::string>();
    // Unsigned values are taken as such, since one above the signed 64-bit range would come out
    // negative through int64_t.
    if (value.is_number_integer()) {
        return value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : std::to_string(value.get<std::int64_t>());
    }
    if (value.is_number_float()) return runtimeDoubleText(value.get<double>());
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    return value.dump();
}

bool isWebAddress(const std::string& url) {
    // Validity alone is not enough: QUrl also accepts a mailto address or a bare path, hence the
    // scheme and host checks.
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid()) return false;
    const QString scheme = parsed.scheme().toLower();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
           !parsed.host().isEmpty();
}

std::optional<std::string> secureAddress(const std::string& text) {
    if (text.rfind("https://", 0) == 0) return text;
    return std::nullopt;
}

// Reads a catalogue list for a record type that has fromJson and order. A missing member or one
// that is no array gives an empty list.
template <class Record>
std::vector<Record> readList(const Json& object, const char* key) {
    std::vector<Record> list;
    const Json* value = member(object, key);
    if (!value || !value->is_array()) return list;
    for (const Json& entry : *value) {
        if (std::optional<Record> record = Record::fromJson(entry)) list.push_back(*record);
    }
    // The sort is stable, so entries with equal order keep the service's sequence. Entries A to D
    // with orders 2, 0, 1, 0 come out as B, D, C, A; an entry without an order counts as 0.
    std::stable_sort(list.begin(), list.end(),
                     [](const Record& a, const Record& b) { return a.order < b.order; });
    return list;
}

template <class Record>
Json writeList(const std::vector<Record>& list) {
    Json out = Json::array();
    for (const Record& record : list) out.push_back(record.toJson());
    return out;
}

}  // namespace

std::string tutorialText(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? trimmed(textForm(*value)) : std::string();
}

int tutorialInteger(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || value->is_null()) return 0;
    if (value->is_number()) {
        const double number = value->get<double>();
        if (!std::isfinite(number)) return 0;
        // Limited while still a double, because converting a double outside the int range is
        // undefined: 3000000000 becomes 2147483647, and -2.7 becomes -2.
        const double limited =
            std::clamp(std::trunc(number), double(std::numeric_limits<int>::min()),
                       double(std::numeric_limits<int>::max()));
        return value->is_number_integer() && !value->is_number_unsigned()
                   ? static_cast<int>(std::clamp<std::int64_t>(value->get<std::int64_t>(),
                                                               std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max()))
                   : static_cast<int>(limited);
    }
    // Text is held to stricter terms than a number: " +12 " gives 12, but "12.5" leaves characters
    // unread and "99999999999" overflows, so both give 0 and nothing is clamped.
    std::string text = trimmed(textForm(*value));
    // from_chars accepts a minus sign but no plus, so one plus is taken off first.
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    int result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    return result;
}

std::optional<ToolVideo> ToolVideo::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    ToolVideo video;
    video.url = tutorialText(value, "url");
    // The address is the one member a video cannot do without; title and language fall back to
    // defaults.
    if (!isWebAddress(video.url)) return std::nullopt;
    video.title = tutorialText(value, "title");
    if (video.title.empty()) video.title = kDefaultVideoTitle;
    video.lang = tutorialText(value, "lang");
    if (video.lang.empty()) video.lang = "bn";
    video.thumbnail = secureAddress(tutorialText(value, "thumbnail"));
    return video;
}

Json ToolVideo::toJson() const {
    Json out = Json::object();
    out["title"] = title;
    out["url"] = url;
    out["lang"] = lang;
    if (thumbnail) out["thumbnail"] = *thumbnail;
    return out;
}

std::optional<TutorialVideo> TutorialVideo::fromJson(const Json& value) {
    const std::optional<ToolVideo> base = ToolVideo::fromJson(value);
    if (!base) return std::nullopt;
    TutorialVideo video;
    static_cast<ToolVideo&>(video) = *base;
    // The catalogue's videos are all in Bengali; their "lang" is not kept.
    video.lang = "bn";
    video.id = tutorialText(value, "id");
    // The address serves as id when none is given, and toJson then writes it out as the id, so the
    // cache keeps it.
    if (video.id.empty()) video.id = video.url;
    video.categoryId = tutorialText(value, "category_id");
    video.channelId = tutorialText(value, "channel_id");
    if (const Json* slugs = member(value, "tool_slugs"); slugs && slugs->is_array()) {
        for (const Json& slug : *slugs) {
            std::string text = trimmed(textForm(slug));
            if (!text.empty()) video.toolSlugs.push_back(std::move(text));
        }
    }
    const std::string badge = tutorialText(value, "badge");
    // The comparison is exact after trimming, so "New" or an unknown badge is stored as no badge.
    video.badge = badge == "new" || badge == "update" ? badge : std::string();
    video.order = tutorialInteger(value, "order");
    return video;
}

Json TutorialVideo::toJson() const {
    Json out = ToolVideo::toJson();
    out["id"] = id;
    out["category_id"] = categoryId;
    out["channel_id"] = channelId;
    out["tool_slugs"] = toolSlugs;
    out["badge"] = badge;
    out["order"] = order;
    return out;
}

std::optional<VideoChannel> VideoChannel::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    VideoChannel channel;
    channel.id = tutorialText(value, "id");
    if (channel.id.empty()) return std::nullopt;
    channel.name = tutorialText(value, "name");
    if (channel.name.empty()) channel.name = kDefaultVideoTitle;
    channel.tagline = tutorialText(value, "tagline");
    channel.imageUrl = secureAddress(tutorialText(value, "image_url"));
    // Compared untrimmed, unlike the other texts: only the exact word "community" selects that
    // section, and a missing or different value means official.
    const Json* section = member(value, "section");
    channel.section =
        section && textForm(*section) == "community" ? "community" : std::string("official");
    channel.order = tutorialInteger(value, "order");
    channel.count = tutorialInteger(value, "count");
    return channel;
}

Json VideoChannel::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["tagline"] = tagline;
    // Written as empty text when there is no image; secureAddress turns that back into none on
    // reading.
    out["image_url"] = imageUrl.value_or(std::string());
    out["section"] = section;
    out["order"] = order;
    out["count"] = count;
    return out;
}

std::optional<VideoCategory> VideoCategory::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    VideoCategory category;
    category.id = tutorialText(value, "id");
    category.name = tutorialText(value, "name");
    // Unlike a channel, a category without a name is dropped, not given a default.
    if (category.id.empty() || category.name.empty()) return std::nullopt;
    category.channelId = tutorialText(value, "channel_id");
    category.order = tutorialInteger(value, "order");
    category.count = tutorialInteger(value, "count");
    return category;
}

Json VideoCategory::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["channel_id"] = channelId;
    out["order"] = order;
    out["count"] = count;
    return out;
}

TutorialCatalog TutorialCatalog::fromJson(const Json& value, std::optional<std::string> etag) {
    TutorialCatalog catalog;
    if (!value.is_object()) return catalog;
    catalog.channels = readList<VideoChannel>(value, "channels");
    catalog.categories = readList<VideoCategory>(value, "categories");
    catalog.videos = readList<TutorialVideo>(value, "videos");
    if (const Json* at = member(value, "updated_at"); at && at->is_string()) {
        catalog.updatedAt = parseIsoDateTime(at->get<std::string>());
    }
    // The service passes the reply header's tag here. The cache reader passes none, so the tag
    // stored by toJson is taken from the body.
    if (etag) {
        catalog.etag = std::move(etag);
    } else {
        const std::string own = tutorialText(value, "etag");
        if (!own.empty()) catalog.etag = own;
    }
    return catalog;
}

// fromToolVideos is not written, so a catalogue read back has it false.
Json TutorialCatalog::toJson() const {
    Json out = Json::object();
    out["channels"] = writeList(channels);
    out["categories"] = writeList(categories);
    out["videos"] = writeList(videos);
    if (updatedAt) out["updated_at"] = utcIsoText(*updatedAt);
    if (etag) out["etag"] = *etag;
    return out;
}

ToolVideoMap readToolVideoMap(const Json& value) {
    ToolVideoMap map;
    const Json* videos = member(value, "videos");
    if (!videos || !videos->is_object()) return map;
    for (auto it = videos->begin(); it != videos->end(); ++it) {
        if (!it.value().is_array()) continue;
        std::vector<ToolVideo> list;
        for (const Json& entry : it.value()) {
            if (std::optional<ToolVideo> video = ToolVideo::fromJson(entry)) {
                list.push_back(*video);
            }
        }
        // A tool whose entries were all rejected gets no key, which keeps the map free of empty
        // lists.
        if (!list.empty()) map.emplace_back(it.key(), std::move(list));
    }
    return map;
}

Json toolVideoMapToJson(const ToolVideoMap& map) {
    Json out = Json::object();
    for (const auto& [slug, list] : map) out[slug] = writeList(list);
    return out;
}

std::vector<ToolVideo> toolVideosFor(const ToolVideoMap& map, const std::string& slug) {
    for (const auto& [key, list] : map) {
        if (key == slug) return list;
    }
    return {};
}

std::vector<TutorialVideo> tutorialsForTool(const TutorialCatalog& catalog,
                                            const std::string& slug) {
    std::vector<TutorialVideo> found;
    for (const TutorialVideo& video : catalog.videos) {
        // Asking whether the slug occurs, not how often, adds a video once even if its tags
        // repeat.
        if (std::find(video.toolSlugs.begin(), video.toolSlugs.end(), slug) !=
            video.toolSlugs.end()) {
            found.push_back(video);
        }
    }
    return found;
}

}  // namespace quillmark
