/*
 * Stores the new provider and raises the generation before notifying, so listeners already read
 * the new values.
 */
#include "maps/model/overlay_tile_slot.h"

namespace quillmark::maps {

void OverlayTileSlot::setProvider(std::shared_ptr<TileProvider> provider) {
    if (provider == provider_) return;
    provider_ = std::move(provider);
    clear();
}

void OverlayTileSlot::clear() {
    ++generation_;
    reset_.notifyListeners();
}

}  // namespace quillmark::maps
