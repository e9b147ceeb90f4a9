/*
 * Keeps encoded tiles in a map under a text key and answers each lookup with a finished future,
 * the no-tile marker standing for a missing entry.
 */
#include "maps/model/tile_sources.h"

namespace quillmark::maps {

std::string PreparedTileProvider::tileKey(int zoom, int x, int y) {
    return std::to_string(zoom) + "/" + std::to_string(x) + "/" + std::to_string(y);
}

void PreparedTileProvider::put(int zoom, int x, int y, TileBytes bytes) {
    // A second put at the same position replaces the earlier bytes.
    tiles_[tileKey(zoom, x, y)] = std::move(bytes);
}

framework::Future<ProviderTile> PreparedTileProvider::getTile(int x, int y,
                                                              std::optional<int> zoom) {
    const auto it = tiles_.find(tileKey(zoom.value_or(0), x, y));
    if (it == tiles_.end()) return framework::readyFuture(ProviderTile::none());
    return framework::readyFuture(ProviderTile{kProviderTileSize, kProviderTileSize, it->second});
}

}  // namespace quillmark::maps
