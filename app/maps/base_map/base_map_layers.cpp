/*
 * Turns the coordinator's present state into the list of raster layers a map view draws, computed
 * anew on each call. The active provider selects the sources, and each layer carries callbacks
 * that lead back to its tile client.
 */
#include "maps/base_map/base_map_layers.h"

#include "maps/base_map/tile_layer_coordinator.h"

namespace quillmark::maps {

namespace {

BaseMapRaster arcgisRaster(const std::shared_ptr<ArcgisTileFetcher>& fetcher,
                           const ArcgisProviderConfig& config) {
    BaseMapRaster raster;
    raster.id = fetcher->space();
    // The callbacks hold the shared pointer, so a layer still in use keeps its fetcher alive.
    raster.fetch = [fetcher](int zoom, int x, int y) { return fetcher->getTile(zoom, x, y); };
    raster.loadImage = [fetcher](int zoom, int x, int y) {
        return FetchedTileImage{fetcher, zoom, x, y}.load();
    };
    // A 512-pixel tile of zoom z covers the ground of four 256-pixel tiles of zoom z + 1.
    const bool large = config.tilePx == 512 && !config.retina;
    raster.tileSize = large ? 512 : 256;
    // With the offset, map zoom 10 uses tiles of zoom 9. Retina tiles of 512 pixels stay on the
    // 256 grid without an offset.
    raster.zoomOffset = large ? -1 : 0;
    raster.maxNativeZoom = config.maxNativeZoom;
    return raster;
}

}  // namespace

std::vector<BaseMapRaster> buildBaseMapLayers(TileLayerCoordinator& coordinator,
                                              GoogleTileMapType mapType, bool subtreeActive) {
    std::vector<BaseMapRaster> layers;
    // Returning before the hub is touched keeps a hidden map from asking for a lease.
    if (!subtreeActive) return layers;
    BaseMapHub& hub = coordinator.hub();
    // Not awaited: the provider read next may still be the one from before the lease arrives.
    hub.ensureTileProviderLease("map");
    const MapProvider provider = hub.activeProvider();

    // A provider that is neither Google nor ArcGIS passes both this test and the one below, giving
    // ArcGIS layers first and the Google layer after them.
    if (provider != MapProvider::google && coordinator.arcgisImagery()) {
        const ArcgisProviderConfig config = coordinator.arcgisConfig().value_or(hub.arcgisConfig());
        layers.push_back(arcgisRaster(coordinator.arcgisImagery(), config));
        // Labels follow the imagery in the list and need the hybrid type, the configuration's
        // consent and a labels fetcher.
        if (mapType == GoogleTileMapType::hybrid && config.labels && coordinator.arcgisLabels()) {
            layers.push_back(arcgisRaster(coordinator.arcgisLabels(), config));
        }
    }
    if (provider != MapProvider::arcgis) {
        const std::shared_ptr<GoogleTilesClient>& client = coordinator.googleClient(mapType);
        // Only a client that is not configured is left out; one with another problem still gets
        // its layer.
        if (client->status().value().problem != GoogleTilesProblem::notConfigured) {
            BaseMapRaster raster;
            raster.id = std::string(kGoogleBaseLayerId) + "-" + std::string(enumName(mapType));
            raster.fetch = [client](int zoom, int x, int y) { return client->getTile(zoom, x, y); };
            raster.loadImage = [client](int zoom, int x, int y) {
                return GoogleTileImage{client, zoom, x, y}.load();
            };
            // Google tiles are addressed on the 256-pixel grid whatever width the session
            // gives them; a wider tile is only drawn sharper.
            raster.tileSize = 256;
            raster.zoomOffset = 0;
            raster.maxNativeZoom = kGoogleMaxNativeZoom;
            layers.push_back(std::move(raster));
        }
    }
    return layers;
}

BaseMapLayersBuilder baseMapLayersBuilder(TileLayerCoordinator& coordinator,
                                          std::function<bool()> subtreeActive) {
    // The coordinator is captured by reference and must outlive the builder. The activity test
    // runs at each build, and an empty function counts as active.
    return [&coordinator, subtreeActive = std::move(subtreeActive)](GoogleTileMapType mapType) {
        return buildBaseMapLayers(coordinator, mapType, !subtreeActive || subtreeActive());
    };
}

}  // namespace quillmark::maps
