/*
 * Splits the visible part of a page into a grid of tiles whose scale is a power of two, then
 * renders, cleans and caches them one by one. The level fixes the tile size in source units, and
 * level, column and row form the key under which the image is cached and tracked while in flight.
 * Rendering runs as a chain of futures that compares the preview's generation with the one at the
 * start, so late results are discarded. Each stored tile passes through the cache order, which
 * evicts the oldest.
 */
#include "tools/map_scrubber/scr_cleaned_tiles.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "framework/background.h"

namespace quillmark::mapscrubber {

std::string scrTileKey(double level, int column, int row) {
    // A whole level gets ".0" by hand because the integer text has none; 17 significant digits
    // keep different fractional levels from sharing a key.
    const QString levelText = level == std::floor(level)
                                  ? QString::number(static_cast<long long>(level)) + ".0"
                                  : QString::number(level, 'g', 17);
    return levelText.toStdString() + ":" + std::to_string(column) + ":" + std::to_string(row);
}

double cleanedTileLevel(double pageWidthOnCanvas, double sourceWidth, bool pdf) {
    double z = sourceWidth > 0 ? pageWidthOnCanvas / sourceWidth : 1.0;
    // Written as a negated comparison so that NaN also ends up at the minimum, before log2 sees
    // it.
    if (!(z >= 1.0 / 64)) z = 1.0 / 64;
    // Rounding up means tiles are shrunk rather than enlarged when drawn: 900 pixels for 600 units
    // gives 1.5, so level 2, which the clamp cuts to 1 for an image.
    const double level = std::pow(2.0, std::ceil(std::log2(z)));
    return std::clamp(level, 1.0 / 64, pdf ? 8.0 : 1.0);
}

std::vector<ScrTileRequest> visibleCleanedTiles(const QRectF& page, const QRectF& visible,
                                                QSizeF sourceSize, bool pdf, int previewWidth) {
    std::vector<ScrTileRequest> tiles;
    const double W = sourceSize.width();
    const double H = sourceSize.height();
    if (W <= 0 || H <= 0 || page.width() <= 0.8 * previewWidth) return tiles;
    const double level = cleanedTileLevel(page.width(), W, pdf);
    const QRectF a = visible.intersected(page);
    // Past this point the page has a positive width and height, so the divisions in index are
    // defined.
    if (a.isEmpty()) return tiles;
    // Source units per tile side: 256 at level 2, 1024 at level 0.5.
    const double n = kScrTileEdge / level;
    // Canvas offset to source units to grid index: with 600 units drawn 1200 wide and n = 256,
    // offset 700 is unit 350, which lies in column 1.
    const auto index = [n](double offset, double full, double drawn) {
        return static_cast<int>(std::floor(offset * full / drawn / n));
    };
    const int rowFirst = index(a.top() - page.top(), H, page.height());
    const int rowLast = index(a.bottom() - page.top(), H, page.height());
    const int columnFirst = index(a.left() - page.left(), W, page.width());
    const int columnLast = index(a.right() - page.left(), W, page.width());
    for (int j = rowFirst; j <= rowLast; ++j) {
        for (int i = columnFirst; i <= columnLast; ++i) {
            // The far page edge can land one past the last tile: with W = 512 and n = 256 it gives
            // column 2, which starts at 512 and is skipped.
            if (i < 0 || j < 0 || i * n >= W || j * n >= H) continue;
            const QRectF source(QPointF(i * n, j * n),
                                QPointF(std::min(W, (i + 1) * n), std::min(H, (j + 1) * n)));
            tiles.push_back({scrTileKey(level, i, j), source, level});
        }
    }
    return tiles;
}

// Both source dimensions must be non-zero. With the page at left 100, 600 units drawn 1200 wide,
// unit 256 lands at 612.
QRectF mapSourceRectToCanvas(const QRectF& page, QSizeF sourceSize, const QRectF& source) {
    const auto x = [&](double v) { return page.left() + v * page.width() / sourceSize.width(); };
    const auto y = [&](double v) { return page.top() + v * page.height() / sourceSize.height(); };
    return QRectF(QPointF(x(source.left()), y(source.top())),
                  QPointF(x(source.right()), y(source.bottom())));
}

// The image must already be in the cache under this key, as the order is matched against the
// cache's contents.
void ScrTileCacheOrder::stored(mapfolders::ScrPreview& preview, const std::string& key) {
    auto& cache = preview.detailImages();
    // A key stored again moves to the newest end instead of appearing twice.
    order_.erase(std::remove(order_.begin(), order_.end(), key), order_.end());
    // Tiles dropped by a recipe change leave the order too.
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [&cache](const std::string& k) { return !cache.count(k); }),
                 order_.end());
    order_.push_back(key);
    while (cache.size() > kScrTileCacheLimit && !order_.empty()) {
        cache.erase(order_.front());
        order_.pop_front();
    }
}

framework::Future<void> renderCleanedPreviewTile(std::shared_ptr<mapfolders::ScrPreview> preview,
                                                 const ScrTileRequest& tile,
                                                 const mapfolders::ScrRecipe& recipe,
                                                 const ScrTileRenderer& renderer,
                                                 mapfolders::ScrubberEnginePtr engine,
                                                 std::shared_ptr<ScrTileCacheOrder> order,
                                                 std::function<void()> onStored) {
    // Copied because the continuations can outlive the tile reference.
    const std::string key = tile.key;
    preview->pendingDetailKeys().insert(key);
    const int generation = preview->generation();
    const auto side = [&tile](double extent) {
        return std::clamp(static_cast<int>(std::ceil(extent * tile.level)), 1, kScrTileEdge);
    };
    const int width = side(tile.source.width());
    const int height = side(tile.source.height());
    const SourceRegion region{tile.source.left(),
                              tile.source.top(),
                              tile.source.right(),
                              tile.source.bottom(),
                              width,
                              height};
    const auto stale = [preview, generation] {
        return preview->disposed() || preview->generation() != generation;
    };
    framework::Future<std::vector<std::uint8_t>> rendering;
    try {
        rendering = renderer(region);
    } catch (...) {
        // A renderer that throws at once becomes a failed future, so the chain below still runs
        // and releases the pending key.
        rendering = framework::Future<std::vector<std::uint8_t>>::failed(std::current_exception());
    }
    // Read before the background work, which then uses only its own copies and the shared engine,
    // not the preview.
    const mapfolders::ScrColour border = preview->borderColour();
    return rendering
        .then([=](const std::vector<std::uint8_t>& pixels) -> framework::Future<void> {
            const auto expected =
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
            // Four bytes per pixel are expected, 1048576 for a full 512 by 512 tile; any other
            // size ends quietly with nothing cached.
            if (stale() || !engine || pixels.size() != expected) return framework::readyFuture();
            return framework::runInBackground(
                       [data = pixels, width, height, recipe, engine, border]() mutable {
                           engine->applyScrubRecipe(data, width, height, recipe, border);
                           return std::make_shared<const mapfolders::ScrImage>(
                               mapfolders::ScrImage{width, height, std::move(data)});
                       })
                .then([=](const mapfolders::ScrImagePtr& image) {
                    // An image made for a recipe that changed meanwhile is let go here.
                    if (stale()) return;
                    // Goes in before the order is updated, since eviction counts this tile too.
                    preview->detailImages()[key] = image;
                    if (order) order->stored(*preview, key);
                    if (onStored) onStored();
                });
        })
        .catchError([](std::exception_ptr) {})
        .whenComplete([preview, key] { preview->pendingDetailKeys().erase(key); });
}

}  // namespace quillmark::mapscrubber
