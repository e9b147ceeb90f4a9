#pragma once
// Where the map view's tiles come from. The base-map fetchers (the Google tiles client and the
// ArcGIS tile fetcher) are reached through the two small interfaces below; the tile overlays of
// the map view are fed by tile providers that answer one provider tile per position.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"

namespace quillmark::maps {

using TileBytes = std::vector<std::uint8_t>;

// The encoded bytes of one Google 2D tile for a client's map type, or none when there is no tile
// to show (no key, backing off, outside the world, a failed request).
class GoogleTileBytesSource {
  public:
    virtual ~GoogleTileBytesSource() = default;
    virtual framework::Future<std::optional<TileBytes>> getTile(int zoom, int x, int y) = 0;
};

// The encoded bytes of one ArcGIS basemap tile of one layer (imagery or labels), or none.
class ArcgisTileBytesSource {
  public:
    virtual ~ArcgisTileBytesSource() = default;
    virtual framework::Future<std::optional<TileBytes>> getTile(int zoom, int x, int y) = 0;
};

// One tile of a tile provider: its size and encoded PNG bytes. The no-tile marker (-1 x -1, no
// data) says the provider has nothing at that position.
struct ProviderTile {
    int width = -1;
    int height = -1;
    std::optional<TileBytes> data;

    static ProviderTile none() { return {}; }
    bool isNone() const { return width == -1 && height == -1 && !data; }
};

// Every tile these providers make is this many pixels square.
inline constexpr int kProviderTileSize = 512;

// Answers the tile at column x, row y and a zoom level (none: the provider's own default).
class TileProvider {
  public:
    virtual ~TileProvider() = default;
    virtual framework::Future<ProviderTile> getTile(int x, int y, std::optional<int> zoom) = 0;
};

// Tiles that already exist in memory, keyed by "zoom/x/y" (zoom 0 when none is asked).
class PreparedTileProvider : public TileProvider {
  public:
    PreparedTileProvider() = default;
    explicit PreparedTileProvider(std::map<std::string, TileBytes> tiles)
        : tiles_(std::move(tiles)) {}

    static std::string tileKey(int zoom, int x, int y);

    void put(int zoom, int x, int y, TileBytes bytes);
    framework::Future<ProviderTile> getTile(int x, int y, std::optional<int> zoom) override;

  private:
    std::map<std::string, TileBytes> tiles_;
};

}  // namespace quillmark::maps
