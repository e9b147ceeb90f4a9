#pragma once
// The app-wide map hub service, as far as the app frame drives it: the configuration refresh
// (shared between overlapping callers), the maintenance timer at the configured poll interval,
// the usage upload, the choice of the active provider, and the pause and reset that the
// application lifecycle and sign-out ask for.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "maps/base_map/map_hub_config.h"
#include "maps/base_map/map_hub_remote.h"
#include "shell/enums/account_enums.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/auth_session.h"
#include "shell/seams/clock.h"

namespace quillmark {

class ServiceTimer;
class TileCache;
class TimerFactory;
struct MapHubState;

class MapHubService {
  public:
    struct Collaborators {
        std::string endpoint;
        std::string platform = "windows";
        Clock clock;
        SessionLoader loadSession;
        FolderResolver noBackupFolder;
        std::function<std::optional<std::int64_t>(const std::string&)> freeDiskBytes;
        TileCache* tileCache = nullptr;
        std::shared_ptr<MapHubRemote> remote;
        TimerFactory* timers = nullptr;
        // The configuration before the first successful fetch.
        MapHubConfig initialConfig;
    };

    explicit MapHubService(Collaborators collaborators);
    virtual ~MapHubService();
    MapHubService(const MapHubService&) = delete;
    MapHubService& operator=(const MapHubService&) = delete;

    // Refreshes the configuration from the service; callers that come while a load runs share
    // it. A fetched configuration makes the hub available, a missing endpoint unavailable. After
    // a fetched configuration the cache epochs are checked and the cache budget applied before
    // the provider is chosen.
    virtual framework::Future<void> refreshConfig();
    // Stores a lease's policy, then checks the cache epochs and applies the cache budget.
    framework::Future<void> storeLease(TileProviderPolicy policy);

    // Reads "map_hub_state.json" of the no-backup folder once per run (an empty state when it is
    // missing or unreadable); later calls share the first read.
    framework::Future<void> loadMapHubState();
    // Writes the state back whole; failures are ignored.
    framework::Future<void> saveMapHubState();
    // The state in memory (empty before the first read).
    const MapHubState& mapHubState() const { return *state_; }
    // Clears the tile cache (offline regions kept) when the configuration's or the user's clear
    // epoch moved since the last check, except on the first check of an installation, which only
    // records the epochs; a clearing queues the usage event "cache_cleared_admin".
    framework::Future<void> checkCacheEpochs();
    // Sets the tile cache's limit from the configuration, the lease and the free disk space.
    framework::Future<void> applyTileCacheBudget();
    // The end of the cooldown after the user's last clearing, or none when it has passed.
    framework::Future<std::optional<SystemTime>> userClearCooldownEnd();
    // The user's clearing of the saved map tiles (offline regions kept), unless the cooldown
    // runs; records the time, queues "cache_cleared_user" and starts a usage upload.
    framework::Future<MapStorageClear> clearSavedMaps();
    // Cancels the maintenance timer, starts one tile cache sweep, and starts a periodic timer at
    // the configuration's poll interval whose ticks refresh the configuration and upload usage.
    virtual void restartMaintenanceTimer();
    // Uploads the pending usage counts and events; a failed upload keeps them for the next one.
    virtual framework::Future<void> uploadUsage();
    // Sets the active provider from the configuration and the tile provider policy; a desktop
    // notice in force with the mode "force" leaves no provider.
    virtual void selectProvider();
    // The desktop notice in force: the configuration's while there is no current lease, else the
    // lease's; none without the hub or once its "until" has passed.
    std::optional<DesktopMapNotice> activeNotice() const;
    // Cancels the maintenance timer, starts the usage upload, and sweeps the tile cache, then
    // saves its index. Nothing is awaited.
    virtual void pause();
    // Sign-out: cancels the maintenance timer, drops the usage counts and events, forgets the
    // policy and chooses the provider again.
    virtual void reset();

    // A minute quota answer of the Google tiles: recorded as a usage event.
    void recordGoogleMinuteQuota();
    // Google's quota for the day is used up: Google stays out of the choice until `until`; the
    // event "google_429_day" is recorded and uploaded.
    void recordGoogleDayQuota(SystemTime until);
    // The ArcGIS service refused the lease's token: ArcGIS stays out of the choice until the
    // next lease.
    void recordArcgisRefused();
    // One tile delivered by a tile source. A network tile counts against the lease's allowance;
    // when the lease is used up the next one is asked for.
    void recordTileLoad(MapProvider provider, bool fromNetwork);

    // A lease that can still be used: more than 60 s before its expiry, and its provider's network
    // tiles below the allowance (a lease of `none` has no allowance to use up).
    bool isPolicyUsable(const std::optional<TileProviderPolicy>& policy) const;
    // The usable policy at once, else the lease request in flight, else a new one for `tool`.
    framework::Future<std::optional<TileProviderPolicy>> ensureLease(const std::string& tool = {});
    // Asks the service for a lease for `tool` (usage uploaded first). Gives the new policy, or the
    // present one (possibly none) when no new one could be had; none without the hub or a session.
    framework::Future<std::optional<TileProviderPolicy>> requestLease(const std::string& tool);

    const std::string& endpoint() const { return c_.endpoint; }
    const std::string& platform() const { return c_.platform; }
    TileCache* tileCache() const { return c_.tileCache; }
    framework::ValueNotifier<MapHubConfig>& config() { return config_; }
    framework::ValueNotifier<std::optional<TileProviderPolicy>>& policy() { return policy_; }
    framework::ValueNotifier<MapProvider>& activeProvider() { return activeProvider_; }
    // Per provider: {network, cache}.
    const std::map<MapProvider, std::vector<std::int64_t>>& usageCounts() const { return counts_; }
    const std::vector<MapUsageEvent>& usageEvents() const { return events_; }
    bool hubAvailable() const { return hubAvailable_; }
    bool arcgisRefused() const { return arcgisRefused_; }
    std::int64_t googleNetworkTiles() const { return googleNetworkTiles_; }
    std::int64_t arcgisNetworkTiles() const { return arcgisNetworkTiles_; }
    const std::optional<SystemTime>& googleBlockedUntil() const { return googleBlockedUntil_; }
    bool leaseRequestInProgress() const;
    bool maintenanceTimerActive() const;
    bool configLoadInProgress() const;

  private:
    void stopMaintenanceTimer();
    bool providerPasses(MapProvider provider, const TileProviderPolicy& policy,
                        SystemTime now) const;
    framework::Future<std::optional<TileProviderPolicy>> askForLease(const std::string& tool);
    framework::Future<std::optional<TileProviderPolicy>> applyLease(TileProviderPolicy policy);

    Collaborators c_;
    framework::ValueNotifier<MapHubConfig> config_;
    framework::ValueNotifier<std::optional<TileProviderPolicy>> policy_;
    framework::ValueNotifier<MapProvider> activeProvider_{MapProvider::google};
    std::map<MapProvider, std::vector<std::int64_t>> counts_;
    std::vector<MapUsageEvent> events_;
    bool hubAvailable_ = false;
    // False once the service is gone: an upload answering later must not touch it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool arcgisRefused_ = false;
    std::int64_t googleNetworkTiles_ = 0;
    std::int64_t arcgisNetworkTiles_ = 0;
    std::optional<SystemTime> googleBlockedUntil_;
    std::unique_ptr<ServiceTimer> maintenanceTimer_;
    std::optional<framework::Future<std::optional<TileProviderPolicy>>> leaseRequest_;
    std::uint64_t leaseRequestCount_ = 0;
    // Counts sign-outs, so that a lease answer for the previous user is not applied.
    std::uint64_t resetCount_ = 0;
    std::optional<framework::Future<void>> configLoad_;
    std::uint64_t configLoadCount_ = 0;
    std::unique_ptr<MapHubState> state_;
    std::optional<framework::Future<void>> stateLoad_;
    std::optional<std::string> stateFolder_;
};

}  // namespace quillmark
