/*
 * Loads and hashes the keys of the map view's images. Base-map keys go through fetchedImage, where
 * missing bytes are an error, and overlay keys through providerImage, where they become the
 * transparent image; both decode with decodeTileImage. The hashes use the same object addresses
 * and numbers that the keys' equality compares, so equal keys hash alike.
 */
#include "maps/model/tile_image_keys.h"

#include <QBuffer>
#include <QByteArray>
#include <functional>

#include "shell/images/image_decoding.h"

namespace quillmark::maps {

namespace {

std::size_t combine(std::size_t seed, std::size_t value) {
    // The shifted seed makes the order of the values count, so swapping x and y does not by design
    // give the same hash.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

QImage decodedOrThrow(const TileBytes& bytes) {
    auto image = decodeTileImage(bytes);
    if (!image) throw TileImageError("tile image does not decode");
    return *image;
}

// A fetched base-map tile: its bytes decoded, or the failure `missing` when there are none.
framework::Future<QImage> fetchedImage(framework::Future<std::optional<TileBytes>> bytes,
                                       const char* missing) {
    // The message is captured as a bare pointer and must outlive the future; the callers pass
    // string literals.
    return bytes.then([missing](const std::optional<TileBytes>& tile) -> QImage {
        if (!tile) throw TileImageError(missing);
        return decodedOrThrow(*tile);
    });
}

// A provider's tile decoded; a position without bytes shows as an invisible image.
framework::Future<QImage> providerImage(const std::shared_ptr<TileProvider>& provider, int zoom,
                                        int x, int y) {
    if (!provider) return framework::readyFuture(decodedOrThrow(transparentTilePng()));
    // Providers take (x, y, zoom), the base-map sources below (zoom, x, y). All are ints, so the
    // compiler would not notice a swap.
    return provider->getTile(x, y, zoom).then([](const ProviderTile& tile) -> QImage {
        return decodedOrThrow(tile.data ? *tile.data : transparentTilePng());
    });
}

}  // namespace

std::size_t tilePositionHash(const void* source, int zoom, int x, int y) {
    std::size_t seed = std::hash<const void*>{}(source);
    seed = combine(seed, std::hash<int>{}(zoom));
    seed = combine(seed, std::hash<int>{}(x));
    return combine(seed, std::hash<int>{}(y));
}

const TileBytes& transparentTilePng() {
    static const TileBytes png = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // QImage leaves the pixels of a new image uninitialised, so this fill is what makes it
        // transparent.
        image.fill(Qt::transparent);
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return TileBytes(encoded.begin(), encoded.end());
    }();
    return png;
}

std::optional<QImage> decodeTileImage(const TileBytes& bytes) {
    QImage image = decodeImageBytes(bytes);
    if (image.isNull()) return std::nullopt;
    return image;
}

framework::Future<QImage> GoogleTileImageKey::load() const {
    // Without a client the error comes back in the future and is not thrown from this call.
    if (!client()) {
        return framework::Future<QImage>::failed(
            std::make_exception_ptr(TileImageError("no Google tile")));
    }
    return fetchedImage(client()->getTile(zoom(), x(), y()), "no Google tile");
}

framework::Future<QImage> ArcgisTileImageKey::load() const {
    if (!fetcher()) {
        return framework::Future<QImage>::failed(
            std::make_exception_ptr(TileImageError("no tile")));
    }
    return fetchedImage(fetcher()->getTile(zoom(), x(), y()), "no tile");
}

framework::Future<QImage> OverlayTileImageKey::load() const {
    return providerImage(provider(), zoom(), x(), y());
}

std::size_t LayerTileImageKey::hash() const {
    // Keys that differ only in generation are unequal; mixing it in keeps them from sharing a hash
    // as a rule.
    return combine(SourceTilePosition::hash(), std::hash<int>{}(generation_));
}

framework::Future<QImage> LayerTileImageKey::load() const {
    return providerImage(provider(), zoom(), x(), y());
}

std::size_t MemoryImageKey::hash() const {
    // Hashes the address, not the contents, to agree with operator==.
    return std::hash<const void*>{}(bytes_.get());
}

framework::Future<QImage> MemoryImageKey::load() const {
    std::optional<QImage> image;
    if (bytes_) image = decodeTileImage(*bytes_);
    // Reached for null bytes as well as for bytes that do not decode, so a broken marker icon
    // turns invisible instead of failing.
    if (!image) image = decodeTileImage(transparentTilePng());
    return framework::readyFuture(*image);
}

}  // namespace quillmark::maps
