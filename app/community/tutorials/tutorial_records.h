#pragma once
// The how-to videos the service publishes, read without signing in: the guide videos of each
// tool and the tutorial catalogue (channels, categories and videos tagged with the tools they
// concern). Readers are lenient: a bad entry is left out, the rest of its list stays. The cache
// forms written to the app data folder read back through the same readers.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/seams/clock.h"

namespace quillmark {

// The text form of a member (a number becomes its decimal text), trimmed; "" when missing.
std::string tutorialText(const nlohmann::ordered_json& object, const char* key);
// A number truncated; any other value read as decimal integer text; 0 when it does not read.
int tutorialInteger(const nlohmann::ordered_json& object, const char* key);

struct ToolVideo {
    std::string title;
    std::string url;
    std::string lang = "bn";
    std::optional<std::string> thumbnail;

    // None unless `value` is an object whose "url" is an http(s) address with a host.
    static std::optional<ToolVideo> fromJson(const nlohmann::ordered_json& value);
    // {"title", "url", "lang"} and "thumbnail" only when there is one.
    nlohmann::ordered_json toJson() const;
    bool operator==(const ToolVideo&) const = default;
};

struct TutorialVideo : ToolVideo {
    std::string id;
    std::string categoryId;
    std::string channelId;
    std::vector<std::string> toolSlugs;
    // "new", "update" or "".
    std::string badge;
    int order = 0;

    static std::optional<TutorialVideo> fromJson(const nlohmann::ordered_json& value);
    nlohmann::ordered_json toJson() const;
    bool operator==(const TutorialVideo&) const = default;
};

struct VideoChannel {
    std::string id;
    std::string name;
    std::string tagline;
    std::optional<std::string> imageUrl;
    // "official" or "community".
    std::string section = "official";
    int order = 0;
    int count = 0;

    static std::optional<VideoChannel> fromJson(const nlohmann::ordered_json& value);
    nlohmann::ordered_json toJson() const;
    bool operator==(const VideoChannel&) const = default;
};

struct VideoCategory {
    std::string id;
    std::string name;
    std::string channelId;
    int order = 0;
    int count = 0;

    static std::optional<VideoCategory> fromJson(const nlohmann::ordered_json& value);
    nlohmann::ordered_json toJson() const;
    bool operator==(const VideoCategory&) const = default;
};

struct TutorialCatalog {
    std::vector<VideoChannel> channels;
    std::vector<VideoCategory> categories;
    std::vector<TutorialVideo> videos;
    std::optional<SystemTime> updatedAt;
    std::optional<std::string> etag;
    // Set only on the catalogue built from the tools' guide videos.
    bool fromToolVideos = false;

    bool hasVideos() const { return !videos.empty(); }

    // The empty catalogue when `value` is no object. A given `etag` (even "") wins over the
    // body's "etag".
    static TutorialCatalog fromJson(const nlohmann::ordered_json& value,
                                    std::optional<std::string> etag = std::nullopt);
    // {"channels", "categories", "videos"}, then "updated_at" and "etag" when known.
    nlohmann::ordered_json toJson() const;
    bool operator==(const TutorialCatalog&) const = default;
};

// Tool slug to its guide videos (never an empty list), in the order the service lists them.
using ToolVideoMap = std::vector<std::pair<std::string, std::vector<ToolVideo>>>;

// The map of an object whose "videos" member is an object; the empty map otherwise.
ToolVideoMap readToolVideoMap(const nlohmann::ordered_json& value);
// The "videos" object of the cache form.
nlohmann::ordered_json toolVideoMapToJson(const ToolVideoMap& map);
// The slug's list, or an empty one.
std::vector<ToolVideo> toolVideosFor(const ToolVideoMap& map, const std::string& slug);
// The catalogue's videos tagged with exactly `slug`, in catalogue order.
std::vector<TutorialVideo> tutorialsForTool(const TutorialCatalog& catalog,
                                            const std::string& slug);

}  // namespace quillmark
