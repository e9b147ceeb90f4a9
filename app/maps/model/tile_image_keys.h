#pragma once
// The image keys through which the map view asks for tile images. A key names one image: the
// map view's image cache treats two equal keys as the same picture, so equality decides when a
// tile is loaded again. Keys over a fetcher or provider compare that object by identity, never
// by contents; a key of an overlay also carries the overlay's generation, so a tile of an
// older provider never stands for one of its successor.
//
// load() turns the source's bytes into a decoded image (scale 1). A base-map tile without bytes
// fails (the map view then shows nothing there); an overlay position without a tile gives a
// 1 x 1 transparent image instead.

#include <QImage>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/future.h"
#include "maps/model/tile_sources.h"

namespace quillmark::maps {

// A tile image that could not be made: "no tile", "no Google tile", or bytes that do not decode.
class TileImageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A fully transparent 1 x 1 RGBA image as PNG bytes, made once and shared.
const TileBytes& transparentTilePng();

// The bytes decoded as an image, none when they do not decode.
std::optional<QImage> decodeTileImage(const TileBytes& bytes);

// The hash of a source object's tile position (the object by identity).
std::size_t tilePositionHash(const void* source, int zoom, int x, int y);

// One tile position of one source object. Two positions are equal for the very same source
// object (never compared by contents) and the same zoom, x and y.
template <class Source>
class SourceTilePosition {
  public:
    SourceTilePosition(std::shared_ptr<Source> source, int zoom, int x, int y)
        : source_(std::move(source)), zoom_(zoom), x_(x), y_(y) {}

    bool operator==(const SourceTilePosition& other) const {
        return source_ == other.source_ && zoom_ == other.zoom_ && x_ == other.x_ && y_ == other.y_;
    }
    std::size_t hash() const { return tilePositionHash(source_.get(), zoom_, x_, y_); }

    int zoom() const { return zoom_; }
    int x() const { return x_; }
    int y() const { return y_; }

  protected:
    const std::shared_ptr<Source>& source() const { return source_; }

  private:
    std::shared_ptr<Source> source_;
    int zoom_;
    int x_;
    int y_;
};

// One Google 2D tile of a tiles client.
class GoogleTileImageKey : public SourceTilePosition<GoogleTileBytesSource> {
  public:
    using SourceTilePosition::SourceTilePosition;

    // The client's tile; fails with "no Google tile" when it has none.
    framework::Future<QImage> load() const;
    const std::shared_ptr<GoogleTileBytesSource>& client() const { return source(); }
};

// One ArcGIS basemap tile of a tile fetcher.
class ArcgisTileImageKey : public SourceTilePosition<ArcgisTileBytesSource> {
  public:
    using SourceTilePosition::SourceTilePosition;

    // The fetcher's tile; fails with "no tile" when it has none.
    framework::Future<QImage> load() const;
    const std::shared_ptr<ArcgisTileBytesSource>& fetcher() const { return source(); }
};

// One tile of a tile overlay in the map views that build their tile layers straight from the
// overlays.
class OverlayTileImageKey : public SourceTilePosition<TileProvider> {
  public:
    using SourceTilePosition::SourceTilePosition;

    // The provider's tile for (x, y, zoom); the transparent image when it has no bytes.
    framework::Future<QImage> load() const;
    const std::shared_ptr<TileProvider>& provider() const { return source(); }
};

// One tile of a tile overlay of the map view, stamped with the overlay slot's generation.
class LayerTileImageKey : public SourceTilePosition<TileProvider> {
  public:
    LayerTileImageKey(std::shared_ptr<TileProvider> provider, int zoom, int x, int y,
                      int generation)
        : SourceTilePosition(std::move(provider), zoom, x, y), generation_(generation) {}

    bool operator==(const LayerTileImageKey& other) const {
        return SourceTilePosition::operator==(other) && generation_ == other.generation_;
    }
    std::size_t hash() const;

    // The provider's tile for (x, y, zoom); the transparent image when it has no bytes.
    framework::Future<QImage> load() const;
    const std::shared_ptr<TileProvider>& provider() const { return source(); }
    int generation() const { return generation_; }

  private:
    int generation_;
};

// Image bytes held in memory (marker icons, ground-overlay images). Two keys are equal only when
// they hold the very same byte list object; the contents are never compared.
class MemoryImageKey {
  public:
    explicit MemoryImageKey(std::shared_ptr<const TileBytes> bytes) : bytes_(std::move(bytes)) {}

    bool operator==(const MemoryImageKey& other) const { return bytes_ == other.bytes_; }
    std::size_t hash() const;

    // The decoded bytes; the transparent image when they do not decode.
    framework::Future<QImage> load() const;

    const std::shared_ptr<const TileBytes>& bytes() const { return bytes_; }

  private:
    std::shared_ptr<const TileBytes> bytes_;
};

// Hashes for the map view's image cache.
struct TileImageKeyHash {
    std::size_t operator()(const GoogleTileImageKey& key) const { return key.hash(); }
    std::size_t operator()(const ArcgisTileImageKey& key) const { return key.hash(); }
    std::size_t operator()(const OverlayTileImageKey& key) const { return key.hash(); }
    std::size_t operator()(const LayerTileImageKey& key) const { return key.hash(); }
    std::size_t operator()(const MemoryImageKey& key) const { return key.hash(); }
};

}  // namespace quillmark::maps
