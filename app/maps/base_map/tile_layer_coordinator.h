#pragma once
// Keeps the base-map tile sources in step with the map hub: the lease's Google key goes to both
// Google clients, the ArcGIS layer settings make the two ArcGIS fetchers (anew only when they
// change), the lease's ArcGIS token goes to both fetchers, and while no provider is active all
// four only serve what they already hold. Every Google tile is counted by the hub, and a client
// whose problem turns to a quota makes the hub record it.

#include <memory>
#include <optional>
#include <string>

#include "framework/listenable.h"
#include "maps/base_map/arcgis_tile_fetcher.h"
#include "maps/base_map/base_map_hub.h"
#include "maps/base_map/google_tiles_client.h"

namespace quillmark::maps {

class TileLayerCoordinator {
  public:
    struct Collaborators {
        BaseMapHub* hub = nullptr;
        std::shared_ptr<GoogleTilesClient> satellite;
        std::shared_ptr<GoogleTilesClient> hybrid;
        // The tile service settings the lease's Google key is used with.
        GoogleTilesSettings googleSettings;
        TileCache* cache = nullptr;
        std::shared_ptr<HttpClient> http;
        Clock clock;
        // Sent as "Referer" with the ArcGIS requests.
        std::string referer;
    };

    // Hooks the clients and the hub and configures everything once.
    explicit TileLayerCoordinator(Collaborators collaborators);
    ~TileLayerCoordinator();
    TileLayerCoordinator(const TileLayerCoordinator&) = delete;
    TileLayerCoordinator& operator=(const TileLayerCoordinator&) = delete;

    void reconfigure();

    const std::shared_ptr<GoogleTilesClient>& googleClient(GoogleTileMapType type) const {
        return type == GoogleTileMapType::hybrid ? c_.hybrid : c_.satellite;
    }
    // None before the first configuration.
    const std::shared_ptr<ArcgisTileFetcher>& arcgisImagery() const { return imagery_; }
    const std::shared_ptr<ArcgisTileFetcher>& arcgisLabels() const { return labels_; }
    const std::optional<ArcgisProviderConfig>& arcgisConfig() const { return builtFrom_; }
    std::optional<GoogleTilesProblem> lastProblem() const { return lastProblem_; }
    BaseMapHub& hub() const { return *c_.hub; }

    // Notified after every reconfiguration and every change of a client's status: the base-map
    // layers may have to be built again.
    framework::ChangeNotifier& layersChanged() { return layersChanged_; }

  private:
    void statusChanged(GoogleTilesClient& client);

    Collaborators c_;
    std::shared_ptr<ArcgisTileFetcher> imagery_;
    std::shared_ptr<ArcgisTileFetcher> labels_;
    std::optional<ArcgisProviderConfig> builtFrom_;
    std::optional<GoogleTilesProblem> lastProblem_;
    framework::ChangeNotifier layersChanged_;
    framework::ListenerHandle hubListening_;
    framework::ListenerHandle satelliteListening_;
    framework::ListenerHandle hybridListening_;
};

}  // namespace quillmark::maps
