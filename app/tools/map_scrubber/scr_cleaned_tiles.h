#pragma once
// The sharp cleaned tiles the preview draws over its cleaned image once the page is drawn wider
// than that image: which tiles of the visible part are needed at which level, their keys and
// places on the canvas, and rendering, cleaning and caching one missing tile (at most 60 kept,
// the oldest dropped first; a tile made for a recipe that has changed meanwhile is dropped).

#include <QRectF>
#include <QSizeF>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/map_scrubber/scr_conversion.h"
#include "tools/map_scrubber/scr_preview.h"

namespace quillmark::mapscrubber {

inline constexpr int kScrTileEdge = 512;
inline constexpr std::size_t kScrTileCacheLimit = 60;
inline constexpr int kScrTilesInFlightLimit = 6;
inline constexpr int kScrTileRequestsPerPaint = 24;

// "level:column:row" with the level as a real number: 1.0:3:7, 0.5:0:2.
std::string scrTileKey(double level, int column, int row);

// The power of two at or above the page's screen pixels per source unit, within 1/64 .. 8 for
// PDF pages and 1/64 .. 1 for images.
double cleanedTileLevel(double pageWidthOnCanvas, double sourceWidth, bool pdf);

struct ScrTileRequest {
    std::string key;
    QRectF source;  // in source units
    double level = 1;
};

// The tiles of `visible` ∩ `page` at the level for the page's drawn width, rows outer, columns
// inner; none while the page is drawn at most 0.8 × the preview image's width.
std::vector<ScrTileRequest> visibleCleanedTiles(const QRectF& page, const QRectF& visible,
                                                QSizeF sourceSize, bool pdf, int previewWidth);

// A source rectangle's place in the page rectangle.
QRectF mapSourceRectToCanvas(const QRectF& page, QSizeF sourceSize, const QRectF& source);

// The order in which a preview's tiles were cached, to drop the oldest beyond the limit.
class ScrTileCacheOrder {
  public:
    // Records `key` as newest and drops the oldest tiles of `preview` beyond the limit.
    void stored(mapfolders::ScrPreview& preview, const std::string& key);

  private:
    std::deque<std::string> order_;
};

// Renders the tile's source rectangle at level × its size (1..512 pixels a side), cleans it with
// the preview's paper colour and caches it, then calls `onStored`; unless the preview was
// disposed or its recipe changed meanwhile. Failures are dropped; the key always leaves the
// tiles in flight. Never fails.
framework::Future<void> renderCleanedPreviewTile(std::shared_ptr<mapfolders::ScrPreview> preview,
                                                 const ScrTileRequest& tile,
                                                 const mapfolders::ScrRecipe& recipe,
                                                 const ScrTileRenderer& renderer,
                                                 mapfolders::ScrubberEnginePtr engine,
                                                 std::shared_ptr<ScrTileCacheOrder> order,
                                                 std::function<void()> onStored);

}  // namespace quillmark::mapscrubber
