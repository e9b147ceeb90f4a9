#pragma once
// What the map view keeps per tile overlay: the overlay's present tile provider and a generation
// counter that starts at 0 and rises whenever the overlay gets another provider or its tiles are
// cleared. Every tile the map view asks for carries the generation, so a tile of an older provider
// is never stored; the reset notifier tells the overlay's layer to drop and
// reload what it shows.

#include <memory>

#include "framework/listenable.h"
#include "maps/model/tile_sources.h"

namespace quillmark::maps {

class OverlayTileSlot {
  public:
    explicit OverlayTileSlot(std::shared_ptr<TileProvider> provider)
        : provider_(std::move(provider)) {}

    // Another provider object than the present one raises the generation and sends the reset;
    // the same object changes nothing.
    void setProvider(std::shared_ptr<TileProvider> provider);
    // Raises the generation and sends the reset (the map view's "clear tile cache").
    void clear();

    const std::shared_ptr<TileProvider>& provider() const { return provider_; }
    int generation() const { return generation_; }
    framework::ChangeNotifier& reset() { return reset_; }

  private:
    std::shared_ptr<TileProvider> provider_;
    int generation_ = 0;
    framework::ChangeNotifier reset_;
};

}  // namespace quillmark::maps
