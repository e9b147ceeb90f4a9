#pragma once
// What keeps the cleaned overlay of a placed map honest: the cleaning options, the key of the
// inputs an overlay was built from, the bounded cache of detail tiles filled for one placement,
// and the zoom above which the sharper detail tiles take over from the overlay image.

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "maps/render/layer_render.h"
#include "maps/render/map_georeference.h"

namespace quillmark::georef {

// How the scan is cleaned into the overlay: ink on transparency or the scan's own colours, the
// ink colour 0xRRGGBB and the background removal strength 0 to 150.
struct OverlayCleaning {
    bool transparent = true;
    std::uint32_t color = 0xF8C83D;
    int clear = 50;

    LayerRenderOptions toLayerOptions() const { return {transparent, color, clear}; }
    bool operator==(const OverlayCleaning&) const = default;
};

// A copy of everything the overlay depends on; two equal keys give the same overlay.
struct GeorefInputSnapshot {
    std::vector<PixelPoint> imagePoints;
    std::vector<maps::GeoPosition> satellitePoints;
    OverlayCleaning options;
    int width = 0;
    int height = 0;
    bool operator==(const GeorefInputSnapshot&) const = default;
};

// An overlay as built: its PNG and the extent it covers.
struct CleanedOverlay {
    ImageBytes png;
    maps::GeoBounds bounds;
};

inline constexpr std::size_t kDetailTileCacheLimit = 64;

// Detail tiles of one placement, at most 64, the least recently used dropped first. A cache
// answers only for the key it holds.
class DetailTileCache {
  public:
    DetailTileCache() = default;
    explicit DetailTileCache(std::optional<GeorefInputSnapshot> key) : key_(std::move(key)) {}

    const std::optional<GeorefInputSnapshot>& key() const { return key_; }
    // Takes the key; the tiles go when it differs from the one held.
    void resetTo(const GeorefInputSnapshot& key);

    void put(const GeorefInputSnapshot& key, int column, int row, int zoom, ImageBytes bytes);
    std::optional<ImageBytes> get(const GeorefInputSnapshot& key, int column, int row, int zoom);
    std::size_t size() const { return entries_.size(); }

  private:
    using TileAddress = std::tuple<int, int, int>;  // zoom, column, row
    std::optional<GeorefInputSnapshot> key_;
    std::list<std::pair<TileAddress, ImageBytes>> entries_;  // oldest first
    std::map<TileAddress, std::list<std::pair<TileAddress, ImageBytes>>::iterator> index_;
};

inline constexpr int kOverlayRenderSide = 4096;
inline constexpr double kDetailTilesZoomMargin = 0.2;

// The zoom at which one overlay pixel covers one physical screen pixel; none when the bounds
// have no width.
std::optional<double> overlayNativeZoom(const maps::GeoBounds& bounds, double devicePixelRatio);

// A longitude outside -180..180 brought into it ((longitude + 180) mod 360, minus 180); one
// inside, the edges included, kept as it is.
double wrapLongitude(double longitude);
// A position with its latitude clamped to -90..90 and its longitude wrapped as above.
maps::GeoPosition clampedPosition(double latitude, double longitude);

// The ground overlay's bounds as the map view takes them: latitudes clamped, longitudes outside
// -180..180 wrapped.
maps::GeoBounds groundOverlayBounds(const maps::GeoBounds& bounds);

}  // namespace quillmark::georef
