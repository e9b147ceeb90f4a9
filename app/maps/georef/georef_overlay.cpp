/*
 * Keeps detail tiles tied to the inputs they were made from, and does the zoom and longitude
 * arithmetic for placing the overlay. The cache pairs a list in order of use with an index of
 * iterators into it, and both must change together. Call resetTo before put or get, since tiles
 * under any other key are refused.
 */
#include "maps/georef/georef_overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillmark::georef {

void DetailTileCache::resetTo(const GeorefInputSnapshot& key) {
    if (key_ && *key_ == key) return;
    key_ = key;
    entries_.clear();
    index_.clear();
}

void DetailTileCache::put(const GeorefInputSnapshot& key, int column, int row, int zoom,
                          ImageBytes bytes) {
    // A tile finished after the placement changed is dropped here instead of mixing with the new
    // ones.
    if (!key_ || !(*key_ == key)) return;
    const TileAddress address{zoom, column, row};
    if (auto found = index_.find(address); found != index_.end()) {
        entries_.erase(found->second);
        index_.erase(found);
    }
    entries_.emplace_back(address, std::move(bytes));
    index_[address] = std::prev(entries_.end());
    while (entries_.size() > kDetailTileCacheLimit) {
        index_.erase(entries_.front().first);
        entries_.pop_front();
    }
}

std::optional<ImageBytes> DetailTileCache::get(const GeorefInputSnapshot& key, int column, int row,
                                               int zoom) {
    if (!key_ || !(*key_ == key)) return std::nullopt;
    auto found = index_.find(TileAddress{zoom, column, row});
    if (found == index_.end()) return std::nullopt;
    // Moves the tile to the recently used end; splice keeps the iterator in the index valid.
    entries_.splice(entries_.end(), entries_, found->second);
    return found->second->second;
}

std::optional<double> overlayNativeZoom(const maps::GeoBounds& bounds, double devicePixelRatio) {
    const double span = eastOf(bounds) - westOf(bounds);
    if (!(span > 0)) return std::nullopt;
    const double middle = (northOf(bounds) + southOf(bounds)) / 2 * std::numbers::pi / 180;
    // A degree of longitude shrinks with the cosine of the latitude.
    const double w = span * std::cos(middle);
    const double h = northOf(bounds) - southOf(bounds);
    const double widthPixels =
        w >= h ? double(kOverlayRenderSide) : kOverlayRenderSide * w / std::max(h, 1e-12);
    // At the equator, a 0.1 degree square at pixel ratio 1 gives log2(57600), about 15.8; ratio 2
    // gives one less.
    return std::log2(360.0 / (devicePixelRatio * 256.0 * span / widthPixels));
}

double wrapLongitude(double longitude) {
    if (!std::isfinite(longitude) || (longitude >= -180 && longitude <= 180)) return longitude;
    // 190 becomes -170. For -190, fmod leaves -10, which is raised to 350 and gives 170.
    double wrapped = std::fmod(longitude + 180, 360.0);
    if (wrapped < 0) wrapped += 360;
    return wrapped - 180;
}

maps::GeoPosition clampedPosition(double latitude, double longitude) {
    return {std::clamp(latitude, -90.0, 90.0), wrapLongitude(longitude)};
}

maps::GeoBounds groundOverlayBounds(const maps::GeoBounds& bounds) {
    return maps::GeoBounds{clampedPosition(southOf(bounds), westOf(bounds)),
                           clampedPosition(northOf(bounds), eastOf(bounds))};
}

}  // namespace quillmark::georef
