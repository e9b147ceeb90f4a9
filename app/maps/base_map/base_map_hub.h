#pragma once
// What the base-map tile sources and layers need of the map hub: the lease's policy, the ArcGIS
// layer settings of the configuration and the active provider (with one notification for a
// change of any of the three), and the reports of delivered tiles, refusals and quota answers.

#include <functional>
#include <optional>
#include <string>

#include "framework/listenable.h"
#include "maps/base_map/map_hub_config.h"
#include "shell/enums/map_enums.h"
#include "shell/seams/clock.h"

namespace quillmark {
class MapHubService;
}

namespace quillmark::maps {

// The ArcGIS static basemap tile layers as the configuration sets them up.
using quillmark::ArcgisProviderConfig;
// What a tile source tells the hub.
class TileUsageHub {
  public:
    virtual ~TileUsageHub() = default;
    // One tile delivered, from the network or from a cache.
    virtual void recordTileLoad(MapProvider provider, bool fromNetwork) = 0;
    // The ArcGIS service refused the lease's token.
    virtual void recordArcgisRefused() = 0;
};

class BaseMapHub : public TileUsageHub {
  public:
    virtual const std::optional<TileProviderPolicy>& policy() const = 0;
    virtual ArcgisProviderConfig arcgisConfig() const = 0;
    // The provider whose tiles may be loaded from the network now.
    virtual MapProvider activeProvider() const = 0;
    // Called after every change of the policy, the configuration or the active provider.
    [[nodiscard]] virtual framework::ListenerHandle listen(std::function<void()> listener) = 0;
    virtual void recordGoogleMinuteQuota() = 0;
    // Google answered that the day's quota is used up; it is blocked until `until`.
    virtual void recordGoogleDayQuota(SystemTime until) = 0;
    // Makes sure a lease for `tool` is current or being asked for; not awaited.
    virtual void ensureTileProviderLease(const std::string& tool) = 0;
};

// The hub over the app's map hub service: its policy, the configuration's ArcGIS settings and the
// active provider, with every report and lease request handed on to the service.
class MapHubServiceBaseMapHub final : public BaseMapHub {
  public:
    explicit MapHubServiceBaseMapHub(MapHubService& service) : service_(service) {}

    const std::optional<TileProviderPolicy>& policy() const override;
    ArcgisProviderConfig arcgisConfig() const override;
    MapProvider activeProvider() const override;
    framework::ListenerHandle listen(std::function<void()> listener) override;
    void recordTileLoad(MapProvider provider, bool fromNetwork) override;
    void recordArcgisRefused() override;
    void recordGoogleMinuteQuota() override;
    void recordGoogleDayQuota(SystemTime until) override;
    void ensureTileProviderLease(const std::string& tool) override;

  private:
    MapHubService& service_;
};

}  // namespace quillmark::maps
