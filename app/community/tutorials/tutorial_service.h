#pragma once
// The service's tutorial catalogue: fetched with one plain GET (no sign-in, no client headers;
// "If-None-Match" with the known etag while videos are known), kept in observable values (the
// catalogue, a busy flag while a request runs, and the status the board shows while no videos
// are known) and cached in "/tutorials.json" of the app data folder. Freshness as for the tool
// videos, except that a forced load always asks the service.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/tutorials/tool_video_service.h"
#include "community/tutorials/tutorial_records.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/enums/community_enums.h"

namespace quillmark {

class TutorialService {
  public:
    static constexpr const char* kPath = "/wp-json/quillmark-community/v1/tutorials";
    static constexpr const char* kCacheFile = "/tutorials.json";

    explicit TutorialService(VideoServiceCollaborators collaborators);
    ~TutorialService();
    TutorialService(const TutorialService&) = delete;
    TutorialService& operator=(const TutorialService&) = delete;

    // Joins the load in flight (whatever `force` says) or starts one; completes when it has
    // finished. Never fails.
    framework::Future<void> ensureLoaded(bool force = false);
    // The catalogue's videos tagged with the slug, in catalogue order.
    std::vector<TutorialVideo> videosForTool(const std::string& slug) const;

    framework::ValueNotifier<TutorialCatalog>& catalog() { return catalog_; }
    framework::ValueNotifier<bool>& busy() { return busy_; }
    framework::ValueNotifier<TutorialStatus>& status() { return status_; }
    bool cacheRead() const { return cacheRead_; }
    std::optional<SystemTime> lastFetch() const { return lastFetch_; }

  private:
    framework::Future<void> load(bool force);
    framework::Future<void> readCache();
    framework::Future<void> fetch();
    void failedWithoutAnswer();

    VideoServiceCollaborators c_;
    framework::ValueNotifier<TutorialCatalog> catalog_{TutorialCatalog{}};
    framework::ValueNotifier<bool> busy_{false};
    framework::ValueNotifier<TutorialStatus> status_{TutorialStatus::loading};
    bool cacheRead_ = false;
    std::optional<SystemTime> lastFetch_;
    std::optional<framework::Future<void>> inFlight_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The process-wide service, made on first use from the app-wide service settings.
TutorialService& tutorialService();
// Puts `service` in place of the app-wide one (none: back to it). For tests.
void useTutorialService(TutorialService* service);

}  // namespace quillmark
