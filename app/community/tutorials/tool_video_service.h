#pragma once
// The service's guide videos of each tool: fetched with one plain GET (no sign-in, no client
// headers), kept in an observable map and cached in "/tool-videos.json" of the app data folder.
// The cache is read once per run; the service is asked again only 6 hours after the last answer
// (an error status counts as an answer), or at once after a failure without an answer.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/tutorials/tutorial_records.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/clock.h"

namespace quillmark {

class HttpClient;

// What both video services need: where the service is, the network client, the app data folder
// and the clock.
struct VideoServiceCollaborators {
    // Scheme and host, no trailing slash.
    std::string webHost;
    std::shared_ptr<HttpClient> http;
    FolderResolver appDataFolder;
    Clock clock;
};

inline constexpr std::chrono::hours kVideoListFreshness{6};
inline constexpr std::chrono::seconds kVideoListRequestLimit{15};

class ToolVideoService {
  public:
    static constexpr const char* kPath = "/wp-json/quillmark-community/v1/tool-videos";
    static constexpr const char* kCacheFile = "/tool-videos.json";

    explicit ToolVideoService(VideoServiceCollaborators collaborators);
    ~ToolVideoService();
    ToolVideoService(const ToolVideoService&) = delete;
    ToolVideoService& operator=(const ToolVideoService&) = delete;

    // Joins the load in flight or starts one; completes when it has finished. Never fails.
    framework::Future<void> ensureLoaded();
    // The slug's guide videos, or an empty list.
    std::vector<ToolVideo> videosFor(const std::string& slug) const;

    framework::ValueNotifier<ToolVideoMap>& videosByTool() { return videosByTool_; }
    bool cacheRead() const { return cacheRead_; }
    std::optional<SystemTime> lastFetch() const { return lastFetch_; }
    bool loading() const { return inFlight_.has_value(); }

  private:
    framework::Future<void> load();
    framework::Future<void> readCache();
    framework::Future<void> fetch();

    VideoServiceCollaborators c_;
    framework::ValueNotifier<ToolVideoMap> videosByTool_{ToolVideoMap{}};
    bool cacheRead_ = false;
    std::optional<SystemTime> lastFetch_;
    std::optional<framework::Future<void>> inFlight_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The process-wide service, made on first use from the app-wide service settings.
ToolVideoService& toolVideoService();
// Puts `service` in place of the app-wide one (none: back to it). For tests.
void useToolVideoService(ToolVideoService* service);

// The time of the "fetched_at" member of a cache object, or none.
std::optional<SystemTime> cacheFetchedAt(const nlohmann::ordered_json& cache);
// Whether a list fetched at `lastFetch` is still fresh at `now`.
bool videoListFresh(const std::optional<SystemTime>& lastFetch, SystemTime now);
// The cache object in the file of the app data folder; none when there is no folder or file, or
// the file holds no JSON object.
framework::Future<std::optional<nlohmann::ordered_json>> readVideoCache(
    const FolderResolver& folder, const std::string& name);
// Writes `text` whole to the file of the app data folder; failures are ignored.
framework::Future<void> writeVideoCache(const FolderResolver& folder, const std::string& name,
                                        std::string text);
// The collaborators from the app-wide service settings.
VideoServiceCollaborators appVideoServiceCollaborators();

}  // namespace quillmark
