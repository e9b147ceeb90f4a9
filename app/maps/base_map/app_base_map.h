#pragma once
// The process-wide base-map sources: the two Google clients kept in step with the app
// connections record and the tile-layer coordinator over the map hub service, each created on
// first use and kept to the end of the process. From then on every map view over the base map
// carries the map hub overlay.

#include "maps/base_map/google_tiles_client.h"
#include "maps/base_map/tile_layer_coordinator.h"

namespace quillmark {
class MapHubService;
}

namespace quillmark::maps {

struct MapHubView;

// What the map screens show of the service: availability, provider, lease, notice in force and
// the configuration's mobile app page.
MapHubView mapHubViewOf(MapHubService& service);

GoogleTilesPair& googleTilesPair();
TileLayerCoordinator& tileLayerCoordinator();

}  // namespace quillmark::maps
