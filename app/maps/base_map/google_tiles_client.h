#pragma once
// The Google Map Tiles client of one map type (satellite imagery, or the same imagery with the
// road map layer on top): its session with the tile service, its status with the error back-off
// that follows failed requests, the viewport call that gives the attribution text, and the 2D
// tile fetch with its memory cache, the disk tile cache, revalidation by entity tag, at most six
// requests at a time and one request per tile however many callers want it.
//
// The map tiles key is a setting handed in by the caller; the client never writes it anywhere
// but into the requests to the tile service.

#include <QImage>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/future.h"
#include "framework/listenable.h"
#include "maps/base_map/tile_http.h"
#include "maps/model/google_tiles_status.h"
#include "maps/model/tile_sources.h"
#include "services/client/http_client.h"
#include "shell/enums/map_enums.h"
#include "shell/seams/clock.h"

namespace quillmark {
class TileCache;
struct AppConnections;
}  // namespace quillmark

namespace quillmark::maps {

// The public address of the Google Map Tiles API.
inline constexpr std::string_view kGoogleMapTilesEndpoint = "https://tile.googleapis.com";

struct GoogleTilesConfig {
    std::string key;
    std::string endpoint{kGoogleMapTilesEndpoint};
    std::string language = "bn";
    std::string region = "BD";

    bool operator==(const GoogleTilesConfig&) const = default;
};

// Where the tile service is and the map tiles key used when the app connections record has none.
struct GoogleTilesSettings {
    std::string endpoint{kGoogleMapTilesEndpoint};
    std::string fallbackKey;
};

// A key of 39 letters, digits, "_" or "-"; anything else is no key.
bool isFallbackMapTilesKey(std::string_view key);
// The settings of this installation: the endpoint, and the fallback key from the environment
// variable QUILLMARK_MAP_TILES_KEY when it has the form of one.
GoogleTilesSettings googleTilesSettingsFromEnvironment();

// The record's map tiles key, else the settings' fallback key.
GoogleTilesConfig googleTilesConfigOf(const AppConnections& record,
                                      const GoogleTilesSettings& settings);
// A lease's Google key on the settings' endpoint.
GoogleTilesConfig googleTilesConfigForKey(std::string key, const GoogleTilesSettings& settings);

// The client may not send requests now (no key, or backing off).
class GoogleTilesUnavailable : public std::runtime_error {
  public:
    GoogleTilesUnavailable() : std::runtime_error("Google tiles unavailable") {}
};

// A session request that came back without a usable session.
class GoogleTilesError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The next midnight of the United States Pacific time after `instant`.
SystemTime nextPacificMidnight(SystemTime instant);
// Whether a 429 answer's body names a per-day quota.
bool isPerDayQuotaError(std::string_view body);
// The JSON body of a session request: satellite imagery in the configuration's language and
// region, with the road map layer on top for the hybrid map.
std::string createTilesSession(const GoogleTilesConfig& config, GoogleTileMapType mapType);
// Until when a fetched Google tile may be used without asking again; none when it may not be
// kept (no cache-control, "no-store", "no-cache", no max-age, nothing left after "age").
std::optional<SystemTime> googleCacheExpiry(const HttpFields& headers, SystemTime now);

struct MemoryTile {
    std::string bytes;
    SystemTime expires;
    std::optional<std::string> etag;
};

// A client's handle on the disk tile cache: the cache and the client's space in it. Without a
// cache it holds nothing and stores nothing.
struct TileCacheSpace {
    TileCache* cache = nullptr;
    std::string space;

    // The stored tile with its expiry and entity tag, or none. A tile stored without an expiry
    // gets the start of the epoch, so that it always counts as stale.
    framework::Future<std::optional<MemoryTile>> read(const std::string& key) const;
    // Neither is waited for by a fetch.
    void write(const std::string& key, const std::string& bytes,
               const std::optional<std::string>& etag, SystemTime expires) const;
    void remove(const std::string& key) const;
};

class GoogleTilesClient final : public GoogleTileBytesSource,
                                public std::enable_shared_from_this<GoogleTilesClient> {
  public:
    static constexpr std::chrono::seconds kBackoffStart{5};
    static constexpr std::chrono::seconds kBackoffCeiling{600};
    static constexpr std::chrono::seconds kRetryAfterCeiling{86400};
    static constexpr std::chrono::seconds kRequestLimit{20};
    static constexpr std::chrono::minutes kDailyQuotaRetry{30};
    static constexpr std::chrono::minutes kSessionRenewal{10};
    static constexpr std::int64_t kMemoryBudget = 50'331'648;
    static constexpr int kMaxRequests = 6;
    static constexpr int kMaxZoom = 30;

    struct Collaborators {
        GoogleTilesConfig config;
        GoogleTileMapType mapType = GoogleTileMapType::satellite;
        std::shared_ptr<HttpClient> http;
        Clock clock;
        // The disk cache and this client's space in it (without the "google-" prefix); no
        // cache keeps tiles in memory only.
        TileCache* cache = nullptr;
        std::string cacheSpace;
    };

    // Made through std::make_shared: pending requests keep the client alive.
    explicit GoogleTilesClient(Collaborators collaborators);
    ~GoogleTilesClient() override;
    GoogleTilesClient(const GoogleTilesClient&) = delete;
    GoogleTilesClient& operator=(const GoogleTilesClient&) = delete;

    // A new key forgets the session, the back-off and the memory tiles; the same key changes
    // nothing.
    void configure(GoogleTilesConfig config);
    // Throws GoogleTilesUnavailable without a key or while blocked.
    void ensureAvailable() const;
    // The session token, renewed 10 minutes before it expires; callers share one request.
    framework::Future<std::string> session();
    // The attribution text of a view, or none.
    framework::Future<std::optional<std::string>> viewport(int zoom, double north, double south,
                                                           double east, double west);
    // The tile's encoded bytes, or none when there is nothing to show.
    framework::Future<std::optional<TileBytes>> getTile(int zoom, int x, int y) override;

    // Records the failure of a request in the status and, for the statuses that back off, in
    // the back-off. `treatAsFailure` backs off whatever the status.
    void tilesErrorBackoff(const HttpResponse& response, bool treatAsFailure = false);
    void clearProblem();

    void putMemoryTile(const std::string& key, MemoryTile tile);
    void dropMemoryTile(const std::string& key);

    // Called for every delivered tile: from the network or not.
    void setUsageCallback(std::function<void(bool fromNetwork)> callback) {
        usage_ = std::move(callback);
    }
    // While set, only fresh memory or disk tiles are given.
    void setOffline(bool offline) { offline_ = offline; }
    bool offline() const { return offline_; }

    framework::ValueNotifier<GoogleTilesStatus>& status() { return status_; }
    const GoogleTilesConfig& config() const { return c_.config; }
    GoogleTileMapType mapType() const { return c_.mapType; }
    // "google-" followed by the name given at creation.
    std::string cacheSpace() const { return "google-" + c_.cacheSpace; }
    TileCacheSpace diskSpace() const { return {c_.cache, cacheSpace()}; }
    int tileWidth() const { return tileWidth_; }
    std::optional<SystemTime> blockedUntil() const { return blockedUntil_; }
    std::optional<std::chrono::seconds> backoff() const { return backoff_; }
    const std::optional<std::string>& sessionToken() const { return sessionToken_; }
    std::int64_t memoryBytes() const { return memoryBytes_; }
    bool hasMemoryTile(const std::string& key) const { return memoryIndex_.count(key) > 0; }
    int activeRequests() const { return slots_.active(); }
    int waitingRequests() const { return slots_.waiting(); }

  private:
    framework::Future<std::string> requestSession();
    framework::Future<HttpResponse> send(HttpRequest request);
    framework::Future<std::optional<TileBytes>> fetchTile(const std::string& key,
                                                          std::optional<MemoryTile> stale);
    framework::Future<std::optional<TileBytes>> fetchFromNetwork(const std::string& key,
                                                                 std::optional<MemoryTile> stale,
                                                                 bool firstAttempt);
    void storeFetchedTile(const std::string& key, const HttpResponse& response);
    void setStatus(GoogleTilesStatus status) { status_.setValue(std::move(status)); }
    bool blocked(SystemTime now) const { return blockedUntil_ && now < *blockedUntil_; }
    void reportUsage(bool fromNetwork) const {
        if (usage_) usage_(fromNetwork);
    }

    Collaborators c_;
    framework::ValueNotifier<GoogleTilesStatus> status_;
    std::function<void(bool)> usage_;
    bool offline_ = false;

    std::optional<std::string> sessionToken_;
    std::optional<SystemTime> sessionExpiry_;
    std::optional<framework::Future<std::string>> sessionRequest_;
    // Raised by every change of key: answers to older requests are not taken.
    std::uint64_t generation_ = 0;
    int tileWidth_ = 256;
    std::optional<SystemTime> blockedUntil_;
    std::optional<std::chrono::seconds> backoff_;

    using MemoryList = std::list<std::pair<std::string, MemoryTile>>;
    MemoryList memory_;
    std::unordered_map<std::string, MemoryList::iterator> memoryIndex_;
    std::int64_t memoryBytes_ = 0;

    struct InFlight {
        std::uint64_t id = 0;
        framework::Future<std::optional<TileBytes>> result;
    };
    std::unordered_map<std::string, InFlight> inFlight_;
    std::uint64_t fetchCount_ = 0;
    TileRequestSlots slots_{kMaxRequests};
};

// The map view's image of one Google tile: the client's tile decoded at scale 1, or the failure
// "no Google tile" where the client has none to show (the view then draws nothing there).
struct GoogleTileImage {
    std::shared_ptr<GoogleTilesClient> client;
    int z = 0;
    int x = 0;
    int y = 0;
    framework::Future<QImage> load() const;
};

// The application's two clients, satellite and hybrid, kept in step with the app connections
// record: every new record hands both the configuration made from it.
class GoogleTilesPair {
  public:
    GoogleTilesPair(framework::ValueNotifier<AppConnections>& connections,
                    GoogleTilesSettings settings, std::shared_ptr<HttpClient> http, Clock clock,
                    TileCache* cache);
    GoogleTilesPair(const GoogleTilesPair&) = delete;
    GoogleTilesPair& operator=(const GoogleTilesPair&) = delete;

    const std::shared_ptr<GoogleTilesClient>& satellite() const { return satellite_; }
    const std::shared_ptr<GoogleTilesClient>& hybrid() const { return hybrid_; }
    const std::shared_ptr<GoogleTilesClient>& client(GoogleTileMapType type) const {
        return type == GoogleTileMapType::hybrid ? hybrid_ : satellite_;
    }
    const GoogleTilesSettings& settings() const { return settings_; }

  private:
    GoogleTilesSettings settings_;
    std::shared_ptr<GoogleTilesClient> satellite_;
    std::shared_ptr<GoogleTilesClient> hybrid_;
    framework::ListenerHandle listening_;
};

}  // namespace quillmark::maps
