#pragma once
// The base map under the map views' overlays, chosen by the hub's active provider: Google alone,
// ArcGIS alone, or (no provider: only what the caches hold) ArcGIS with Google above it. The
// ArcGIS labels lie over the imagery only on a hybrid map with the labels switched on; the
// Google layer is left out while its client has no key.

#include <functional>
#include <memory>
#include <vector>

#include "maps/view/map_surface.h"

namespace quillmark::maps {

class TileLayerCoordinator;

inline constexpr const char* kGoogleBaseLayerId = "google";
// The most detailed Google zoom drawn from its own tiles.
inline constexpr int kGoogleMaxNativeZoom = 21;

// The layers for `mapType`, bottom first. Asks the hub for a lease for the tool "map" (not
// awaited) unless the map lies in an inactive part of the screen, which gets no layers.
std::vector<BaseMapRaster> buildBaseMapLayers(TileLayerCoordinator& coordinator,
                                              GoogleTileMapType mapType, bool subtreeActive = true);

// A builder for MapSurface over the coordinator. `subtreeActive` (none: always active) tells
// whether the map lies in an active part of the screen.
BaseMapLayersBuilder baseMapLayersBuilder(TileLayerCoordinator& coordinator,
                                          std::function<bool()> subtreeActive = {});

}  // namespace quillmark::maps
