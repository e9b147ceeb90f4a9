/*
 * Decides which online map provider may serve tiles, from the hub's configuration, the user's
 * lease, quota blocks and the number of tiles already fetched. A configuration or lease arrives
 * through a chain of futures that stores it, compares the cache clearing epochs, sets the cache
 * budget and only then selects the provider. Tile loads and quota reports flow in the other
 * direction: they raise counters, select again, and can lead to a new lease request or a usage
 * upload. Counts and events collect in shared batches that need a signed-in session to be sent.
 * While the hub is unavailable Google is selected without a lease and no usage is uploaded.
 */
#include "maps/base_map/map_hub_service.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include "maps/base_map/tile_cache.h"
#include "services/client/map_hub_state.h"
#include "services/client/service_timers.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"

namespace quillmark {

namespace {

constexpr std::int64_t kMebibyte = 1048576;

// MiB in bytes, kept within the 64-bit range.
std::int64_t mebibytes(std::int64_t megabytes) {
    // The largest whole number of MiB whose byte count still fits in 64 bits. Clamping before the
    // multiplication keeps it from overflowing, so a huge setting becomes a very large budget and
    // not a negative one; 500 gives 524288000.
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max() / kMebibyte;
    return std::clamp<std::int64_t>(megabytes, -kMost, kMost) * kMebibyte;
}

// The time of a usage event as the service reads it: UTC with milliseconds, and with
// microseconds too when the clock has any.
std::string usageEventTime(SystemTime time) {
    std::string text = utcIsoText(time);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count() %
        1000;
    // The three digits go in front of the closing "Z" and extend the milliseconds: with 45
    // microseconds left over, ".123Z" becomes ".123045Z". The zero padding keeps 45 from being
    // read as 450.
    if (micros > 0 && text.ends_with('Z')) {
        std::string digits = std::to_string(micros);
        digits.insert(0, 3 - digits.size(), '0');
        text.insert(text.size() - 1, digits);
    }
    return text;
}

// For continuations that may run after the service is gone. The weak pointer fails once the flag
// is freed, and the value itself turns false at the start of the destructor, which covers the time
// in which members are being destroyed. Test it before touching any member.
bool isAlive(const std::weak_ptr<bool>& alive) {
    const auto live = alive.lock();
    return live && *live;
}

}  // namespace

// The clock, remote and timers get working defaults here, so the methods use them unchecked. The
// tile cache, session loader, folder and free space functions may stay empty and are tested where
// they are used. config_ is initialised from c_, not from the moved-from parameter, so c_ has to
// be declared before it.
MapHubService::MapHubService(Collaborators collaborators)
    : c_(std::move(collaborators)),
      config_(c_.initialConfig),
      state_(std::make_unique<MapHubState>()) {
    if (!c_.clock) c_.clock = systemNow;
    if (!c_.remote) c_.remote = std::make_shared<UnavailableMapHubRemote>();
    if (!c_.timers) c_.timers = &uiTimers();
}

MapHubService::~MapHubService() {
    *alive_ = false;
}

bool MapHubService::maintenanceTimerActive() const {
    return maintenanceTimer_ && maintenanceTimer_->isActive();
}

bool MapHubService::configLoadInProgress() const {
    return configLoad_ && !configLoad_->isCompleted();
}

// Callers that arrive while a load is running share its future, so there is one request at a time.
// The returned future swallows errors: its completion does not tell whether a configuration was
// read.
framework::Future<void> MapHubService::refreshConfig() {
    if (configLoadInProgress()) return *configLoad_;
    const std::uint64_t id = ++configLoadCount_;
    framework::Future<void> task =
        c_.remote->fetchConfig(c_.endpoint)
            .then([this](const MapHubConfigAnswer& answer) -> framework::Future<void> {
                switch (answer.kind) {
                    case MapHubConfigAnswer::Kind::config: {
                        // Read before the new configuration is stored, because afterwards the old
                        // interval is no longer there to compare with.
                        const int previousPoll = config_.value().pollSeconds;
                        hubAvailable_ = true;
                        config_.setValue(answer.config);
                        // A new poll interval takes effect on a running timer at once.
                        if (maintenanceTimerActive() && answer.config.pollSeconds != previousPoll) {
                            restartMaintenanceTimer();
                        }
                        // The provider is selected last, after the cache work has ended. Both
                        // cache steps swallow their own errors, so a failing cache does not keep
                        // the new configuration from taking effect on the selection.
                        return checkCacheEpochs()
                            .then([this] { return applyTileCacheBudget(); })
                            .then([this] { selectProvider(); });
                    }
                    case MapHubConfigAnswer::Kind::notFound:
                        hubAvailable_ = false;
                        selectProvider();
                        break;
                    // A failed request changes nothing: the last configuration and the
                    // availability of the hub stay as they were. Only a 404 turns the hub off.
                    case MapHubConfigAnswer::Kind::failed:
                        break;
                }
                return framework::readyFuture();
            })
            .catchError([](std::exception_ptr) {});
    configLoad_ = task;
    task.onComplete([this, id](const framework::Future<void>&) {
        // The number makes sure that a load clears only its own future and not that of a load
        // started after it.
        if (configLoadCount_ == id) configLoad_.reset();
    });
    return task;
}

void MapHubService::stopMaintenanceTimer() {
    if (!maintenanceTimer_) return;
    maintenanceTimer_->cancel();
    maintenanceTimer_.reset();
}

// Replaces a running timer, so there is never more than one, and sweeps the tile cache once
// straight away.
void MapHubService::restartMaintenanceTimer() {
    stopMaintenanceTimer();
    if (c_.tileCache) c_.tileCache->sweep();
    // At least one second, so that a configured interval of 0 or less does not give a timer
    // without a pause between ticks.
    const auto period = std::chrono::seconds(std::max(1, config_.value().pollSeconds));
    maintenanceTimer_ =
        c_.timers->periodic(std::chrono::duration_cast<std::chrono::milliseconds>(period), [this] {
            refreshConfig();
            uploadUsage();
        });
}

// Sends the collected batch and takes it back if the service does not accept it. Without a session
// nothing is cleared, and the batch waits for a later call.
framework::Future<void> MapHubService::uploadUsage() {
    if (!hubAvailable_ || (counts_.empty() && events_.empty())) return framework::readyFuture();
    framework::Future<std::optional<AuthSession>> session =
        c_.loadSession ? c_.loadSession() : framework::readyFuture(std::optional<AuthSession>());
    const std::weak_ptr<bool> alive = alive_;
    return session.catchError([](std::exception_ptr) { return std::optional<AuthSession>(); })
        .then([this, alive](const std::optional<AuthSession>& s) -> framework::Future<void> {
            const auto live = alive.lock();
            if (!live || !*live) return framework::readyFuture();
            // Tested again because the session loads asynchronously: another upload may have taken
            // the batch in the meantime, and an empty report would be sent.
            if (!s || (counts_.empty() && events_.empty())) return framework::readyFuture();
            MapUsageReport report;
            report.platform = c_.platform;
            for (const auto& [provider, pair] : counts_) {
                report.counts[provider] = {pair.size() > 0 ? pair[0] : 0,
                                           pair.size() > 1 ? pair[1] : 0};
            }
            report.events = events_;
            // Emptied before sending: what is counted meanwhile stays apart.
            counts_.clear();
            events_.clear();
            return c_.remote->uploadUsage(c_.endpoint, report, *s)
                .catchError([](std::exception_ptr) { return false; })
                .then([this, alive, report](bool taken) {
                    const auto live = alive.lock();
                    if (!live || !*live || taken) return;
                    // A rejected batch is added to what was counted while it was under way: sent
                    // {5, 2} and new {1, 0} give {6, 2}. The old events go in front of the new
                    // ones, which keeps them in order of time.
                    for (const auto& [provider, sent] : report.counts) {
                        std::vector<std::int64_t>& now = counts_[provider];
                        now.resize(2, 0);
                        now[0] += sent[0];
                        now[1] += sent[1];
                    }
                    events_.insert(events_.begin(), report.events.begin(), report.events.end());
                });
        });
}

// A provider passes when the configuration enables it, the lease carries its key, it is not
// blocked or refused, and its network tiles since the lease are below the allowance. With an
// allowance of 100 the 100th tile is the last; an allowance of 0 never passes.
bool MapHubService::providerPasses(MapProvider provider, const TileProviderPolicy& policy,
                                   SystemTime now) const {
    const MapHubConfig& config = config_.value();
    switch (provider) {
        case MapProvider::google:
            // The block is the service's own: a lease's block came into it when the lease was
            // taken, and a later day quota sets it anew.
            return config.googleEnabled && !policy.googleKey.empty() &&
                   (!googleBlockedUntil_ || now >= *googleBlockedUntil_) &&
                   googleNetworkTiles_ < policy.googleAllowance;
        case MapProvider::arcgis:
            return config.arcgisEnabled && !policy.arcgisKey.empty() && !arcgisRefused_ &&
                   arcgisNetworkTiles_ < policy.arcgisAllowance;
        case MapProvider::none:
            return false;
    }
    return false;
}

// While a lease is in force its notice replaces the configuration's, even when the lease has none.
// The configuration's notice counts only without a lease or from the moment it expires. A notice
// without an end stays in force; one with an end stops at exactly that time.
std::optional<DesktopMapNotice> MapHubService::activeNotice() const {
    if (!hubAvailable_) return std::nullopt;
    const SystemTime now = c_.clock();
    const std::optional<TileProviderPolicy>& policy = policy_.value();
    const std::optional<DesktopMapNotice>& candidate =
        !policy || now >= policy->expires ? config_.value().desktopNotice : policy->notice;
    if (!candidate || (candidate->until && now >= *candidate->until)) return std::nullopt;
    return candidate;
}

void MapHubService::selectProvider() {
    // Without the hub the Google tiles are used without a lease.
    if (!hubAvailable_) {
        activeProvider_.setValue(MapProvider::google);
        return;
    }
    const SystemTime now = c_.clock();
    const std::optional<TileProviderPolicy>& policy = policy_.value();
    if (isForceNotice(activeNotice()) || !policy || now >= policy->expires) {
        activeProvider_.setValue(MapProvider::none);
        return;
    }
    // The lease's own choice is tried first, then the configured order. A provider listed in both
    // is merely tested twice. If the lease names Google, its allowance is used up and the order is
    // Google, ArcGIS, then ArcGIS is selected, provided it passes.
    std::vector<MapProvider> candidates{policy->provider};
    for (MapProvider p : config_.value().providerOrder) candidates.push_back(p);
    for (MapProvider p : candidates) {
        if (p != MapProvider::none && providerPasses(p, *policy, now)) {
            activeProvider_.setValue(p);
            return;
        }
    }
    activeProvider_.setValue(MapProvider::none);
}

void MapHubService::pause() {
    stopMaintenanceTimer();
    uploadUsage();
    if (TileCache* cache = c_.tileCache) {
        // The index is saved after the sweep so that it reflects what the sweep removed. The
        // callback holds the cache pointer and not the service, so the cache has to outlive the
        // sweep.
        cache->sweep().onComplete([cache](const framework::Future<int>&) { cache->saveIndex(); });
    }
}

// Drops what belongs to the signed-in user. Raising resetCount_ makes a lease request already
// under way discard its answer, and unsent usage is thrown away so that it is not reported under
// the next session. A Google block and an ArcGIS refusal remain, since they are not cleared here.
void MapHubService::reset() {
    ++resetCount_;
    stopMaintenanceTimer();
    counts_.clear();
    events_.clear();
    policy_.setValue(std::nullopt);
    selectProvider();
}

// Only notes the event for the next upload; a minute quota neither blocks Google nor changes the
// provider.
void MapHubService::recordGoogleMinuteQuota() {
    events_.push_back({"google_429_minute", usageEventTime(c_.clock())});
}

// The block is set before the selection, which then passes over Google, and the event is added
// before the upload so that it can go out with it.
void MapHubService::recordGoogleDayQuota(SystemTime until) {
    googleBlockedUntil_ = until;
    events_.push_back({"google_429_day", usageEventTime(c_.clock())});
    selectProvider();
    uploadUsage();
}

// The refusal holds until the next lease is applied, which clears the flag.
void MapHubService::recordArcgisRefused() {
    arcgisRefused_ = true;
    events_.push_back({"arcgis_refused", usageEventTime(c_.clock())});
    selectProvider();
}

// Slot 0 counts network tiles and slot 1 cached ones, with or without the hub. Only network tiles
// use up an allowance: if it is 1000, the 1000th tile makes the provider fail its test, another
// one or none is selected, a new lease is requested and the change triggers an upload.
void MapHubService::recordTileLoad(MapProvider provider, bool fromNetwork) {
    std::vector<std::int64_t>& count = counts_[provider];
    count.resize(2, 0);
    ++count[fromNetwork ? 0 : 1];
    if (!fromNetwork || !hubAvailable_) return;
    if (provider == MapProvider::google) ++googleNetworkTiles_;
    if (provider == MapProvider::arcgis) ++arcgisNetworkTiles_;
    const MapProvider before = activeProvider_.value();
    selectProvider();
    if (!isPolicyUsable(policy_.value())) ensureLease();
    if (activeProvider_.value() != before) uploadUsage();
}

bool MapHubService::isPolicyUsable(const std::optional<TileProviderPolicy>& policy) const {
    if (!policy) return false;
    // A lease counts as used up 60 s before it expires, while selectProvider accepts it to the
    // end. With an expiry at 12:00:00 a new one can be requested from 11:59:00 while the old one
    // still serves tiles.
    if (c_.clock() >= policy->expires - std::chrono::seconds(60)) return false;
    switch (policy->provider) {
        case MapProvider::none:
            // A lease that grants no provider is still a valid answer. Treating it as usable
            // avoids asking again until it is about to expire.
            return true;
        case MapProvider::google:
            return googleNetworkTiles_ < policy->googleAllowance;
        case MapProvider::arcgis:
            return arcgisNetworkTiles_ < policy->arcgisAllowance;
    }
    return false;
}

bool MapHubService::leaseRequestInProgress() const {
    return leaseRequest_ && !leaseRequest_->isCompleted();
}

// Returns the present lease if it is usable, otherwise the result of a single shared request. A
// caller that joins a running request gets the answer for the first caller's tool, not for its
// own. The per-tile calls from recordTileLoad rely on this to avoid piling up requests.
framework::Future<std::optional<TileProviderPolicy>> MapHubService::ensureLease(
    const std::string& tool) {
    if (isPolicyUsable(policy_.value())) return framework::readyFuture(policy_.value());
    if (leaseRequestInProgress()) return *leaseRequest_;
    const std::uint64_t id = ++leaseRequestCount_;
    framework::Future<std::optional<TileProviderPolicy>> task = requestLease(tool);
    leaseRequest_ = task;
    const std::weak_ptr<bool> alive = alive_;
    task.onComplete([this, alive, id](const framework::Future<std::optional<TileProviderPolicy>>&) {
        if (isAlive(alive) && leaseRequestCount_ == id) leaseRequest_.reset();
    });
    return task;
}

framework::Future<std::optional<TileProviderPolicy>> MapHubService::requestLease(
    const std::string& tool) {
    using Result = std::optional<TileProviderPolicy>;
    const std::weak_ptr<bool> alive = alive_;
    // When the hub is not known to be available, the configuration is fetched first, since that
    // may make it available. If it does not, the result is no lease.
    framework::Future<void> ready = hubAvailable_ ? framework::readyFuture() : refreshConfig();
    return ready
        .then([this, alive, tool]() -> framework::Future<Result> {
            if (!isAlive(alive) || !hubAvailable_) return framework::readyFuture(Result());
            return askForLease(tool);
        })
        .catchError([this, alive](std::exception_ptr) {
            return isAlive(alive) ? policy_.value() : Result();
        });
}

framework::Future<std::optional<TileProviderPolicy>> MapHubService::askForLease(
    const std::string& tool) {
    using Result = std::optional<TileProviderPolicy>;
    const std::weak_ptr<bool> alive = alive_;
    framework::Future<std::optional<AuthSession>> session =
        c_.loadSession ? c_.loadSession() : framework::readyFuture(std::optional<AuthSession>());
    // A sign-out while the request runs drops its answer: the lease was the old user's.
    const std::uint64_t signedInRun = resetCount_;
    return session.catchError([](std::exception_ptr) { return std::optional<AuthSession>(); })
        .then([this, alive, tool,
               signedInRun](const std::optional<AuthSession>& s) -> framework::Future<Result> {
            if (!isAlive(alive) || !s) return framework::readyFuture(Result());
            const AuthSession signedIn = *s;
            // The pending usage is sent, and its answer awaited, before the lease is requested. A
            // failed upload does not stop the request; its counts return to the batch.
            return uploadUsage()
                .catchError([](std::exception_ptr) {})
                .then([this, alive, tool,
                       signedIn]() -> framework::Future<std::optional<std::string>> {
                    if (!isAlive(alive))
                        return framework::readyFuture(std::optional<std::string>());
                    return c_.remote->requestLease(c_.endpoint, {c_.platform, tool}, signedIn);
                })
                .catchError([](std::exception_ptr) { return std::optional<std::string>(); })
                .then([this, alive, signedInRun](
                          const std::optional<std::string>& body) -> framework::Future<Result> {
                    if (!isAlive(alive)) return framework::readyFuture(Result());
                    if (resetCount_ != signedInRun) return framework::readyFuture(policy_.value());
                    // A refused or unreadable answer keeps the present lease.
                    if (!body) return framework::readyFuture(policy_.value());
                    std::optional<TileProviderPolicy> lease =
                        parseTileProviderPolicy(*body, c_.clock());
                    if (!lease) return framework::readyFuture(policy_.value());
                    return applyLease(std::move(*lease));
                });
        });
}

// Allowances are counted per lease, so both counters restart at zero. This has to happen before
// selectProvider runs, or the new lease would be measured against tiles fetched under the old one.
framework::Future<std::optional<TileProviderPolicy>> MapHubService::applyLease(
    TileProviderPolicy policy) {
    googleNetworkTiles_ = 0;
    arcgisNetworkTiles_ = 0;
    arcgisRefused_ = false;
    // The later of the two blocks wins: a known block until 10:00 and a lease that says 09:00
    // leave 10:00.
    if (policy.googleBlockedUntil) {
        googleBlockedUntil_ = googleBlockedUntil_
                                  ? std::max(*googleBlockedUntil_, *policy.googleBlockedUntil)
                                  : *policy.googleBlockedUntil;
    }
    // Comes after the merge so that a probe lifts every block, including one named by the same
    // lease.
    if (policy.googleProbe) googleBlockedUntil_.reset();
    const std::weak_ptr<bool> alive = alive_;
    return storeLease(policy).then([this, alive, policy]() -> std::optional<TileProviderPolicy> {
        if (isAlive(alive)) selectProvider();
        return policy;
    });
}

framework::Future<void> MapHubService::storeLease(TileProviderPolicy policy) {
    // Stored first because both following steps read the lease from policy_: its clearing epoch
    // and its cache size.
    policy_.setValue(std::move(policy));
    return checkCacheEpochs().then([this] { return applyTileCacheBudget(); });
}

// Reads the state file once; the kept future serves all later calls. Without a folder stateFolder_
// stays empty and saving writes nothing, and without a readable file the default state remains.
framework::Future<void> MapHubService::loadMapHubState() {
    if (stateLoad_) return *stateLoad_;
    framework::Future<std::optional<std::string>> folder =
        c_.noBackupFolder ? c_.noBackupFolder()
                          : framework::readyFuture(std::optional<std::string>());
    stateLoad_ = folder.catchError([](std::exception_ptr) { return std::optional<std::string>(); })
                     .then([this](const std::optional<std::string>& dir) {
                         if (!dir) return;
                         stateFolder_ = *dir;
                         const std::optional<std::string> text =
                             readWholeFile(*dir + "/" + kMapHubStateFile);
                         if (text) *state_ = parseMapHubState(*text);
                     });
    return *stateLoad_;
}

framework::Future<void> MapHubService::saveMapHubState() {
    // Waits for the load, so that a save cannot overwrite the file with defaults before it has
    // been read.
    return loadMapHubState().then([this] {
        if (stateFolder_) {
            writeFileAtomically(*stateFolder_ + "/" + kMapHubStateFile, mapHubStateText(*state_));
        }
    });
}

framework::Future<void> MapHubService::checkCacheEpochs() {
    return loadMapHubState()
        .then([this]() -> framework::Future<void> {
            MapHubState& state = *state_;
            const std::int64_t global = config_.value().cacheClearEpoch;
            const std::optional<TileProviderPolicy>& lease = policy_.value();
            // Without a lease the stored user epoch is compared with itself, so being signed out
            // never looks like a change. For the global epoch, a stored 3 and a configured 4 clear
            // the cache, whereas a configured 0 is recorded without clearing.
            const std::int64_t user = lease ? lease->clearEpoch : state.userEpoch.value_or(0);
            const bool changed =
                (state.globalEpoch && *state.globalEpoch != global && global > 0) ||
                (state.userEpoch && *state.userEpoch != user && user > 0);
            // A new installation only records what it sees.
            const bool seenBefore = state.globalEpoch.has_value();
            state.globalEpoch = global;
            state.userEpoch = user;
            framework::Future<void> clearing = framework::readyFuture();
            if (changed && seenBefore) {
                if (c_.tileCache) clearing = c_.tileCache->clearTileCacheKeepingOffline();
                events_.push_back({"cache_cleared_admin", usageEventTime(c_.clock())});
            }
            // The epochs in memory change before the clearing starts, so an overlapping check does
            // not clear a second time. The file is written only after it succeeds; if the program
            // ends midway, the old epochs are still on disk and the next start clears again.
            return clearing.then([this] { return saveMapHubState(); });
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> MapHubService::applyTileCacheBudget() {
    if (!c_.tileCache) return framework::readyFuture();
    framework::Future<std::optional<std::string>> folder =
        c_.noBackupFolder ? c_.noBackupFolder()
                          : framework::readyFuture(std::optional<std::string>());
    return folder.catchError([](std::exception_ptr) { return std::optional<std::string>(); })
        .then([this](const std::optional<std::string>& dir) {
            // Stays empty when the folder or the free space is unknown, and the budget is then
            // computed without it. Configuration and lease are read only at this point, after the
            // folder has arrived, so the latest values are used.
            std::optional<std::int64_t> free;
            if (dir && c_.freeDiskBytes) free = c_.freeDiskBytes(*dir);
            const MapHubConfig& config = config_.value();
            const std::optional<TileProviderPolicy>& lease = policy_.value();
            std::optional<std::int64_t> allowance;
            if (lease && lease->cacheMb) allowance = mebibytes(*lease->cacheMb);
            c_.tileCache->setBudget(computeTileCacheBudget(
                mebibytes(config.cacheDefaultMb), free, mebibytes(config.cacheMaxMb),
                mebibytes(config.cacheMinMb), allowance, config.cacheFreeShare));
        })
        .catchError([](std::exception_ptr) {});
}

// No value means that clearing is allowed, which includes a missing or unreadable stamp. With a
// cooldown of 24 hours and a clearing at 10:00, calls before 10:00 the next day return that time,
// and from 10:00 on nothing.
framework::Future<std::optional<SystemTime>> MapHubService::userClearCooldownEnd() {
    return loadMapHubState().then([this]() -> std::optional<SystemTime> {
        if (!state_->userClear) return std::nullopt;
        const std::optional<SystemTime> cleared = parseIsoDateTime(*state_->userClear);
        if (!cleared) return std::nullopt;
        const SystemTime end =
            *cleared + std::chrono::hours(config_.value().userClearCooldownHours);
        if (c_.clock() < end) return end;
        return std::nullopt;
    });
}

framework::Future<MapStorageClear> MapHubService::clearSavedMaps() {
    return userClearCooldownEnd().then(
        [this](const std::optional<SystemTime>& end) -> framework::Future<MapStorageClear> {
            if (end) return framework::readyFuture(MapStorageClear::tooSoon);
            framework::Future<void> clearing = c_.tileCache
                                                   ? c_.tileCache->clearTileCacheKeepingOffline()
                                                   : framework::readyFuture();
            return clearing.then([this] {
                // Taken when the clearing has finished, so a failed one starts no cooldown. The
                // same instant goes into the saved state and the usage event.
                const SystemTime at = c_.clock();
                const std::string now = utcIsoText(at);
                state_->userClear = now;
                return saveMapHubState().then([this, at] {
                    events_.push_back({"cache_cleared_user", usageEventTime(at)});
                    uploadUsage();
                    return MapStorageClear::cleared;
                });
            });
        });
}

}  // namespace quillmark
