#pragma once
// The tile provider of a placed mouza map's detail tiles: each tile is rendered on demand by the
// georeferencing screen, which counts the renders in progress while it is shown.

#include <functional>
#include <memory>
#include <optional>

#include "framework/future.h"
#include "framework/listenable.h"
#include "maps/model/tile_sources.h"

namespace quillmark::maps {

class GeorefDetailTileProvider final : public TileProvider {
  public:
    // Renders the 512 x 512 detail tile of column x, row y at a zoom; none when the placed map
    // has nothing there.
    using Render =
        std::function<framework::Future<std::optional<TileBytes>>(int x, int y, int zoom)>;

    // `shown` tells whether the screen is still shown (none: always); `rendersInProgress` is the
    // screen's count of renders running.
    GeorefDetailTileProvider(Render render,
                             std::shared_ptr<framework::ValueNotifier<int>> rendersInProgress,
                             std::function<bool()> shown = {});

    // A render's failure passes on to the caller; the count is taken back either way.
    framework::Future<ProviderTile> getTile(int x, int y, std::optional<int> zoom) override;

  private:
    bool isShown() const { return !shown_ || shown_(); }

    Render render_;
    std::shared_ptr<framework::ValueNotifier<int>> rendersInProgress_;
    std::function<bool()> shown_;
};

}  // namespace quillmark::maps
