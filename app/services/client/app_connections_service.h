#pragma once
// The app-wide holder of the app connections record: its cache file, its fetch from the service
// (shared between overlapping callers, spaced 30 minutes apart unless forced) and its hourly
// refresh timer.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "framework/listenable.h"
#include "services/client/app_connections.h"
#include "services/client/future_steps.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/auth_session.h"
#include "shell/seams/clock.h"

namespace quillmark {

class HttpClient;
class ServiceTimer;
class TimerFactory;

class AppConnectionsService {
  public:
    static constexpr std::chrono::seconds kFreshness{1800};
    static constexpr std::chrono::seconds kRefreshPeriod{3600};
    static constexpr std::chrono::seconds kRequestLimit{15};
    static constexpr const char* kCacheFile = "/app_connections.json";

    struct Collaborators {
        std::string endpoint;
        std::shared_ptr<HttpClient> http;
        FolderResolver appDataFolder;
        SessionLoader loadSession;
        Clock clock;
        TimerFactory* timers = nullptr;
    };

    explicit AppConnectionsService(Collaborators collaborators);
    virtual ~AppConnectionsService();
    AppConnectionsService(const AppConnectionsService&) = delete;
    AppConnectionsService& operator=(const AppConnectionsService&) = delete;

    // Loads the record: a caller that comes while a load runs gets that load. The cache is read
    // on the first load of the run; the service is asked when forced, when no fetch is known, or
    // when the last one is at least 30 minutes old. Never fails; failures leave the record as is.
    virtual framework::Future<void> load(bool force = false);
    // Cancels the refresh timer, then starts a periodic one: every hour a forced load.
    virtual void restartRefreshTimer();
    // Cancels the refresh timer when one is set and forgets it.
    virtual void stopRefreshTimer();

    const std::string& endpoint() const { return c_.endpoint; }
    framework::ValueNotifier<AppConnections>& value() { return value_; }
    bool loadedFromCache() const { return loadedFromCache_; }
    std::optional<SystemTime> lastFetch() const { return lastFetch_; }
    bool fetchInProgress() const { return run_.running(); }
    bool refreshTimerActive() const;

  private:
    framework::Future<void> fetch(bool force);
    framework::Future<void> loadCache();
    framework::Future<void> request(const std::optional<AuthSession>& session);
    framework::Future<void> writeCache();

    Collaborators c_;
    framework::ValueNotifier<AppConnections> value_;
    bool loadedFromCache_ = false;
    std::optional<SystemTime> lastFetch_;
    SharedRun run_;
    std::unique_ptr<ServiceTimer> refreshTimer_;
};

}  // namespace quillmark
