/*
 * Wraps a render callback as a tile source and keeps a shared count of running renders up to date.
 * getTile raises the count while the screen is shown, starts the render, then chains a step that
 * lowers the count and one that turns the bytes into a ProviderTile.
 */
#include "maps/base_map/georef_detail_tile_provider.h"

namespace quillmark::maps {

GeorefDetailTileProvider::GeorefDetailTileProvider(
    Render render, std::shared_ptr<framework::ValueNotifier<int>> rendersInProgress,
    std::function<bool()> shown)
    : render_(std::move(render)),
      rendersInProgress_(std::move(rendersInProgress)),
      shown_(std::move(shown)) {}

framework::Future<ProviderTile> GeorefDetailTileProvider::getTile(int x, int y,
                                                                  std::optional<int> zoom) {
    // Only a count raised here is lowered again, so the count never drifts.
    const bool counted = rendersInProgress_ && isShown();
    if (counted) rendersInProgress_->setValue(rendersInProgress_->value() + 1);
    framework::Future<std::optional<TileBytes>> rendered;
    try {
        // A request with no zoom is rendered at zoom 0; with no render callback the answer is "no
        // tile", not a failure.
        rendered = render_ ? render_(x, y, zoom.value_or(0))
                           : framework::readyFuture(std::optional<TileBytes>());
    } catch (...) {
        // A throw from the callback itself becomes a failed future, so it still passes through the
        // completion step below that lowers the count.
        rendered = framework::Future<std::optional<TileBytes>>::failed(std::current_exception());
    }
    // The completion step holds its own copies and does not touch the provider, which may be gone
    // when a render ends.
    const auto count = rendersInProgress_;
    const std::function<bool()> shown = shown_;
    return rendered
        .whenComplete([counted, count, shown] {
            if (counted && (!shown || shown())) count->setValue(count->value() - 1);
        })
        .then([](const std::optional<TileBytes>& bytes) {
            if (!bytes) return ProviderTile::none();
            return ProviderTile{kProviderTileSize, kProviderTileSize, *bytes};
        });
}

}  // namespace quillmark::maps
