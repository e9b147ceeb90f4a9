#pragma once
// The process-wide base-map sources: the two Google clients kept in step with the app
// connections record and the tile-layer coordinator over the map hub service, each created on
// first use and kept to the end of the process.

#include "maps/base_map/google_tiles_client.h"
#include "maps/base_map/tile_layer_coordinator.h"

namespace quillmark::maps {

GoogleTilesPair& googleTilesPair();
TileLayerCoordinator& tileLayerCoordinator();

}  // namespace quillmark::maps
