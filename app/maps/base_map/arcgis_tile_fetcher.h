#pragma once
// One layer of the ArcGIS static basemap tiles (imagery or labels): tile requests made from the
// layer's URL template with the lease's token, the tiles kept in the disk tile cache by the
// answers' caching headers and revalidated by entity tag, real tiles told from error answers,
// back-off after failures, a refused token reported to the hub, and every delivered tile
// counted there. Nothing is kept in memory: every tile comes from the disk or the network.

#include <QImage>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "framework/future.h"
#include "maps/base_map/tile_http.h"
#include "maps/model/tile_sources.h"
#include "services/client/http_client.h"
#include "shell/seams/clock.h"

namespace quillmark {
class TileCache;
}

namespace quillmark::maps {

class TileUsageHub;

inline constexpr const char* kArcgisImagerySpace = "arcgis-imagery";
inline constexpr const char* kArcgisLabelsSpace = "arcgis-labels";

// Until when a fetched ArcGIS tile may be used: now for "no-store", else now plus max-age (a
// day without one) minus "age", never before now.
SystemTime arcgisCacheExpiry(const HttpFields& headers, SystemTime now);

class ArcgisTileFetcher final : public ArcgisTileBytesSource,
                                public std::enable_shared_from_this<ArcgisTileFetcher> {
  public:
    static constexpr std::chrono::seconds kDefaultLifetime{86400};
    static constexpr std::chrono::seconds kBackoffStart{5};
    static constexpr std::chrono::seconds kBackoffCeiling{600};
    static constexpr std::chrono::seconds kRetryAfterCeiling{86400};
    static constexpr std::chrono::seconds kRequestLimit{20};
    static constexpr int kMaxRequests = 4;
    static constexpr int kMaxZoom = 24;

    struct Collaborators {
        // "arcgis-imagery" or "arcgis-labels".
        std::string space;
        std::string urlTemplate;
        TileCache* cache = nullptr;
        TileUsageHub* hub = nullptr;
        std::shared_ptr<HttpClient> http;
        Clock clock;
        // The maker's web site address followed by "/", sent as "Referer".
        std::string referer;
    };

    // Made through std::make_shared: pending requests keep the fetcher alive.
    explicit ArcgisTileFetcher(Collaborators collaborators);

    // The tile's encoded bytes, or none.
    framework::Future<std::optional<TileBytes>> getTile(int zoom, int x, int y) override;
    // The template with "{z}", "{x}" and "{y}" filled in, and the token as a query parameter.
    QUrl tileUrl(int zoom, int x, int y) const;
    // Whether a 200 answer carries an image (an error body is inspected on the way).
    bool isTileResponse(const HttpResponse& response);
    void inspectErrorBody(const HttpResponse& response);
    void applyFailure(const HttpResponse& response);
    void backOff(const HttpResponse& response);
    void clearBackOff();

    void setToken(std::string token) { token_ = std::move(token); }
    const std::string& token() const { return token_; }
    void setNetworkOff(bool off) { networkOff_ = off; }
    bool networkOff() const { return networkOff_; }
    const std::string& space() const { return c_.space; }
    const std::string& urlTemplate() const { return c_.urlTemplate; }
    std::optional<SystemTime> blockedUntil() const { return blockedUntil_; }
    std::optional<std::chrono::seconds> backoff() const { return backoff_; }
    int activeRequests() const { return slots_.active(); }
    int waitingRequests() const { return slots_.waiting(); }

  private:
    framework::Future<std::optional<TileBytes>> fetchTile(const std::string& key, int zoom, int x,
                                                          int y);
    void recordLoad(bool fromNetwork) const;

    Collaborators c_;
    std::string token_;
    bool networkOff_ = false;
    std::optional<SystemTime> blockedUntil_;
    std::optional<std::chrono::seconds> backoff_;
    struct InFlight {
        std::uint64_t id = 0;
        framework::Future<std::optional<TileBytes>> result;
    };
    std::unordered_map<std::string, InFlight> inFlight_;
    std::uint64_t fetchCount_ = 0;
    TileRequestSlots slots_{kMaxRequests};
};

// The map view's image of one ArcGIS tile: the fetcher's tile decoded at scale 1, or the failure
// "no tile" where the fetcher has none to show (the view then draws nothing there).
struct FetchedTileImage {
    std::shared_ptr<ArcgisTileFetcher> fetcher;
    int z = 0;
    int x = 0;
    int y = 0;
    framework::Future<QImage> load() const;
};

}  // namespace quillmark::maps
