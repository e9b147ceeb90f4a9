/*
 * Works out which tiles of a map a view needs, has the native side render them and puts the
 * results in a shared raster cache. plan() turns a view into a tile level and a tile list;
 * requestMissing() sends the tiles still lacking through sendBatch(), and onBatchDone() stores the
 * replies, marks failures and lets pump() fill the freed slot. pending_ and pendingTiles_ record
 * what is in flight and must change together. Delayed work does not send tiles itself: the timers
 * call onChange_, and the owner is expected to come back with a fresh plan. After dispose()
 * nothing more is requested or stored.
 */
#include "maps/sources/map_tile_renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>

#include "shell/images/image_decoding.h"

namespace quillmark::mapsources {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using std::chrono::milliseconds;

namespace {

// The coarsest level, six halvings below full size, and also the answer for a level that is not a
// number.
constexpr double kMinLevel = 1.0 / 64.0;
// Column and row numbers are held within this bound (2^20), so that the casts from double to
// integer, and later to int, stay in range.
constexpr std::int64_t kLastTileIndex = 1048576;
// After a change of level, new requests may be held back this long, so that a zoom passing through
// many levels does not ask for tiles of each one.
constexpr milliseconds kLevelSettle{60};
// Holding back ends early once this long has passed since the last request, so a long continuous
// zoom still gets some tiles on its way.
constexpr milliseconds kRequestSpacing{160};
// Tiles around the view are fetched ahead once the level has stood unchanged for this long.
constexpr milliseconds kPrefetchDelay{250};
// Added to every tick: since() cuts to whole milliseconds, and a timer firing a moment early would
// find its waiting time not yet over.
constexpr milliseconds kTickSlack{4};
constexpr milliseconds kRepaintCoalesce{16};

// Makes the cache key of each renderer unique in the process. Two renderers of one source id thus
// keep separate tiles, and disposing of one does not drop the other's.
std::atomic<std::int64_t> nextSourceKey{1};

// Rounds down to a tile number, answering one step outside the bound for values too large or too
// small to cast. The negated comparisons send NaN to the low end as well.
std::int64_t floorIndex(double value) {
    const double f = std::floor(value);
    if (!(f > -kLastTileIndex)) return -kLastTileIndex - 1;
    if (!(f < kLastTileIndex)) return kLastTileIndex + 1;
    return static_cast<std::int64_t>(f);
}

milliseconds since(TileTime now, TileTime then) {
    return std::chrono::duration_cast<milliseconds>(now - then);
}

}  // namespace

// Rounds the wanted scale up to the next eighth of an octave, so a tile is at least as sharp as
// needed until the upper limit: 1 for images, 2 for PDF pages. For 0.3, 8 * log2 is about -13.9,
// which rounds up to -13 and gives 2^(-13/8), about 0.324. The fixed steps let small zoom changes
// reuse tiles and let levels be compared exactly.
double chooseTileLevel(bool isPdf, double wanted) {
    const double maxLevel = isPdf ? 2.0 : 1.0;
    if (std::isnan(wanted)) return kMinLevel;
    const double s = std::max(wanted, kMinLevel);
    // The small subtraction keeps a value already on a step where it is: rounding noise in the
    // logarithm would otherwise lift it to the next level.
    const double k = std::ceil(8 * std::log2(s) - 1e-9);
    return std::clamp(std::pow(2.0, k / 8), kMinLevel, maxLevel);
}

namespace {
// The most bytes of reduced tiles kept at once, a few screens' worth.
constexpr std::size_t kMaxReducedBytes = std::size_t(64) << 20;
}  // namespace

// The tile's area in source pixels. A tile's right edge is computed by the same formula as the
// next one's left edge, so neighbours meet without gap or overlap even where the level makes the
// edges fractional. The last column and row are cut at the source's own size.
SourceRect tileRect(const SourceSize& size, const Tile& tile) {
    const double level = tile.scale;
    return SourceRect{
        std::floor(tile.column * double(kTilePixels) / level),
        std::floor(tile.row * double(kTilePixels) / level),
        std::min(size.width, std::floor((tile.column + 1) * double(kTilePixels) / level)),
        std::min(size.height, std::floor((tile.row + 1) * double(kTilePixels) / level)),
    };
}

// Pixels to render for an area, rounded up so a cut edge tile keeps its last partial pixel: 5
// source pixels at level 0.5 give 3. The result stays between 1 and kTilePixels, and an empty or
// NaN extent gives 1.
TileOutputSize tileOutputSize(const SourceRect& rect, double level) {
    auto side = [level](double extent) {
        const double pixels = std::ceil(extent * level);
        if (!(pixels > 1)) return 1;
        return pixels >= kTilePixels ? kTilePixels : static_cast<int>(pixels);
    };
    return TileOutputSize{side(rect.right - rect.left), side(rect.bottom - rect.top)};
}

// Lists the tiles touching `rect`, nearest to its centre first, followed by a ring of `margin`
// further tiles in the same order. Callers send from the front, so this order decides what
// sharpens first. An empty rectangle gives no tiles, and numbers outside the source are left out.
std::vector<Tile> tilesCovering(const SourceSize& size, const SourceRect& rect, double level,
                                int margin) {
    const double side = kTilePixels / level;
    if (rect.isEmpty() || !(side > 0)) return {};
    const std::int64_t c0 = floorIndex(rect.left / side);
    const std::int64_t c1 = floorIndex(rect.right / side);
    const std::int64_t r0 = floorIndex(rect.top / side);
    const std::int64_t r1 = floorIndex(rect.bottom / side);
    // The last tile holding any of the source: an extent of exactly 2 tile sides ends at index 1,
    // one of 2.5 at index 2. An empty extent gives 0.
    auto lastIndex = [side](double extent) {
        const double last = std::ceil(extent / side) - 1;
        if (!(last > 0)) return std::int64_t{0};
        return last >= kLastTileIndex ? kLastTileIndex : static_cast<std::int64_t>(last);
    };
    const std::int64_t lastColumn = lastIndex(size.width);
    const std::int64_t lastRow = lastIndex(size.height);
    const double centreX = (rect.left + rect.right) / 2;
    const double centreY = (rect.top + rect.bottom) / 2;

    struct Placed {
        Tile tile;
        double distance;
    };
    std::vector<Placed> inner;
    std::vector<Placed> ring;
    for (std::int64_t r = std::max<std::int64_t>(r0 - margin, 0);
         r <= std::min<std::int64_t>(r1 + margin, lastRow); ++r) {
        for (std::int64_t c = std::max<std::int64_t>(c0 - margin, 0);
             c <= std::min<std::int64_t>(c1 + margin, lastColumn); ++c) {
            // Distances are measured from tile centres and left squared, which is enough for
            // sorting.
            const double dx = (c + 0.5) * side - centreX;
            const double dy = (r + 0.5) * side - centreY;
            Placed placed{Tile{level, static_cast<int>(c), static_cast<int>(r)}, dx * dx + dy * dy};
            const bool inside = c >= c0 && c <= c1 && r >= r0 && r <= r1;
            (inside ? inner : ring).push_back(placed);
        }
    }
    auto nearestFirst = [](const Placed& a, const Placed& b) { return a.distance < b.distance; };
    // A stable sort keeps tiles of equal distance in row order, so the same view gives the same
    // list each time.
    std::stable_sort(inner.begin(), inner.end(), nearestFirst);
    std::stable_sort(ring.begin(), ring.end(), nearestFirst);
    std::vector<Tile> tiles;
    tiles.reserve(inner.size() + ring.size());
    for (const Placed& p : inner) tiles.push_back(p.tile);
    for (const Placed& p : ring) tiles.push_back(p.tile);
    return tiles;
}

// Joins tiles lying side by side in a row into batches of at most kMaxTilesPerBatch, in the order
// of each batch's first-listed tile, so the nearest still go first. Columns 5, 4, 6, 9 of one row
// become 4-5-6 and 9 if three fit a batch. Expects tiles of one level.
std::vector<std::vector<Tile>> groupTileRuns(const std::vector<Tile>& tiles) {
    std::unordered_set<Tile> left(tiles.begin(), tiles.end());
    std::vector<std::vector<Tile>> runs;
    for (const Tile& tile : tiles) {
        // A tile leaves the set as soon as a run takes it; this skips those already taken by an
        // earlier run, and duplicates.
        if (left.erase(tile) == 0) continue;
        std::deque<Tile> run{tile};
        // Growth goes left as far as it can before going right, so a full batch may lie entirely
        // to the left of its starting tile.
        while (run.size() < kMaxTilesPerBatch) {
            const Tile before{tile.scale, run.front().column - 1, tile.row};
            if (left.erase(before) == 0) break;
            run.push_front(before);
        }
        while (run.size() < kMaxTilesPerBatch) {
            const Tile after{tile.scale, run.back().column + 1, tile.row};
            if (left.erase(after) == 0) break;
            run.push_back(after);
        }
        runs.emplace_back(run.begin(), run.end());
    }
    return runs;
}

// Accepts an encoded image as plain bytes, or a map with raw pixels and their size. The two ways
// of failing differ: undecodable bytes throw, which fails the whole batch, while any other
// unusable entry gives a null image, which fails that tile alone.
QImage decodeTileReply(const EncodableValue& entry) {
    if (const auto* png = entry.getIf<std::vector<std::uint8_t>>()) {
        QImage image = decodeImageBytes(*png);
        if (image.isNull()) throw TileDecodeError("map tile image could not be decoded");
        return image;
    }
    if (!entry.is<EncodableMap>()) return {};
    const auto* pixels = embedding::findStringKey(entry, "pixels");
    const std::optional<double> width = numberValue(embedding::findStringKey(entry, "width"));
    const std::optional<double> height = numberValue(embedding::findStringKey(entry, "height"));
    if (!pixels || !width || !height) return {};
    const auto* data = pixels->getIf<std::vector<std::uint8_t>>();
    // Written as negated comparisons so that NaN is refused too. The upper bound keeps the casts
    // to int in range.
    if (!data || !(*width >= 1) || !(*height >= 1) || *width > 65536 || *height > 65536) return {};
    const int w = static_cast<int>(*width);
    const int h = static_cast<int>(*height);
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    // Too few bytes would make the copy below read past the end; surplus bytes are ignored.
    if (data->size() < rowBytes * static_cast<std::size_t>(h)) return {};
    // Raw tiles carry straight alpha; read as premultiplied, half-transparent pixels would draw
    // brighter than their colour.
    QImage image(w, h, QImage::Format_RGBA8888);
    if (image.isNull()) return {};
    // Copied row by row so that the image owns its pixels and can stay in the cache after the
    // reply is gone.
    for (int y = 0; y < h; ++y) {
        std::memcpy(image.scanLine(y), data->data() + rowBytes * y, rowBytes);
    }
    return image;
}

namespace {

// The fallback of a batch that the native side does not answer as a batch: one "renderMapTile"
// call per tile, all at once; the batch fails when any of them fails.
framework::Future<TileBatchResult> renderTilesOneByOne(const MapNativeCall& call,
                                                       const MapTileBatchRequest& request) {
    // Shared by the callbacks of all calls of one batch; the last callback to finish completes the
    // promise.
    struct Gathering {
        std::vector<QImage> images;
        std::size_t remaining = 0;
        std::exception_ptr error;
    };
    framework::Promise<TileBatchResult> promise;
    const std::size_t count = request.tiles.size();
    // With no tiles no callback would ever run, so the promise has to be completed here.
    if (count == 0) {
        promise.complete(TileBatchResult(std::vector<QImage>()));
        return promise.future();
    }
    auto gathering = std::make_shared<Gathering>();
    gathering->images.resize(count);
    // Set to the full count before the first call, so that a reply arriving while the loop still
    // runs cannot complete the batch early.
    gathering->remaining = count;
    for (std::size_t i = 0; i < count; ++i) {
        const SourceRect& rect = request.rects[i];
        const TileOutputSize& out = request.sizes[i];
        EncodableMap arguments{
            {EncodableValue("id"), EncodableValue(request.sourceId)},
            {EncodableValue("left"), EncodableValue(rect.left)},
            {EncodableValue("top"), EncodableValue(rect.top)},
            {EncodableValue("right"), EncodableValue(rect.right)},
            {EncodableValue("bottom"), EncodableValue(rect.bottom)},
            {EncodableValue("width"), EncodableValue(static_cast<std::int32_t>(out.width))},
            {EncodableValue("height"), EncodableValue(static_cast<std::int32_t>(out.height))},
        };
        framework::Future<EncodableValue> reply;
        // A call that throws is turned into a failed reply, so that it is counted like the others
        // and `remaining` still reaches zero.
        try {
            reply = call("renderMapTile", EncodableValue(arguments));
        } catch (...) {
            reply = framework::Future<EncodableValue>::failed(std::current_exception());
        }
        reply.onComplete([gathering, promise, i](const framework::Future<EncodableValue>& done) {
            if (done.hasError()) {
                // The first error is the one reported. It waits for the remaining replies, so the
                // promise is completed exactly once.
                if (!gathering->error) gathering->error = done.error();
            } else {
                try {
                    gathering->images[i] = decodeTileReply(done.value());
                } catch (...) {
                    if (!gathering->error) gathering->error = std::current_exception();
                }
            }
            if (--gathering->remaining > 0) return;
            if (gathering->error) {
                gathering->images.clear();
                promise.completeError(gathering->error);
            } else {
                promise.complete(TileBatchResult(std::move(gathering->images)));
            }
        });
    }
    return promise.future();
}

}  // namespace

// Asks for all tiles in one call; `rects` and `sizes` must run parallel to `tiles`. A list of
// matching length becomes images, a list of another length or a cancelled answer becomes an empty
// result, and any other answer leads to one call per tile. A call that throws is reported as a
// failure and not retried tile by tile.
framework::Future<TileBatchResult> renderMapTileBatch(const MapNativeCall& call,
                                                      const MapTileBatchRequest& request) {
    EncodableList tileLists;
    tileLists.reserve(request.tiles.size());
    for (std::size_t i = 0; i < request.tiles.size(); ++i) {
        const SourceRect& rect = request.rects[i];
        const TileOutputSize& out = request.sizes[i];
        tileLists.push_back(EncodableValue(EncodableList{
            EncodableValue(rect.left), EncodableValue(rect.top), EncodableValue(rect.right),
            EncodableValue(rect.bottom), EncodableValue(static_cast<std::int32_t>(out.width)),
            EncodableValue(static_cast<std::int32_t>(out.height))}));
    }
    const EncodableMap arguments{
        {EncodableValue("id"), EncodableValue(request.sourceId)},
        {EncodableValue("request"), EncodableValue(request.requestId)},
        {EncodableValue("generation"), integerValue(request.generation)},
        {EncodableValue("format"), EncodableValue("rgba")},
        {EncodableValue("tiles"), EncodableValue(std::move(tileLists))},
    };
    framework::Future<EncodableValue> reply;
    try {
        reply = call("renderMapTiles", EncodableValue(arguments));
    } catch (...) {
        return framework::Future<TileBatchResult>::failed(std::current_exception());
    }
    // Both are captured by copy, since the caller's references may be gone when the reply comes.
    return reply.then(
        [call, request](const EncodableValue& answer) -> framework::Future<TileBatchResult> {
            if (const auto* list = answer.getIf<EncodableList>()) {
                // Images are matched to tiles by position alone, so a list of another length
                // cannot be assigned.
                if (list->size() != request.tiles.size()) {
                    return framework::readyFuture(TileBatchResult());
                }
                std::vector<QImage> images;
                images.reserve(list->size());
                // A tile that fails to decode fails the batch; the images so far go with it.
                for (const EncodableValue& entry : *list) images.push_back(decodeTileReply(entry));
                return framework::readyFuture(TileBatchResult(std::move(images)));
            }
            if (answer.is<EncodableMap>()) {
                const EncodableValue* cancelled = embedding::findStringKey(answer, "cancelled");
                // Cancelled gives an empty result rather than an error: onBatchDone() then marks
                // no tile as failed, and they can be asked for again.
                if (cancelled && *cancelled == EncodableValue(true)) {
                    return framework::readyFuture(TileBatchResult());
                }
            }
            return renderTilesOneByOne(call, request);
        });
}

// ---------------------------------------------------------------------------------------------

std::shared_ptr<MapTileRenderer> MapTileRenderer::create(Setup setup) {
    // The renderer must be held by a shared pointer from the start, because requests and timers
    // take shared and weak pointers to it.
    return std::shared_ptr<MapTileRenderer>(new MapTileRenderer(std::move(setup)));
}

// The cache key is built from sourceId_, as setup.sourceId has been moved from by then; sourceId_
// must therefore stay declared before sourceKey_ in the class.
MapTileRenderer::MapTileRenderer(Setup setup)
    : sourceId_(std::move(setup.sourceId)),
      sourceKey_(sourceId_ + "#" + std::to_string(nextSourceKey.fetch_add(1))),
      size_(setup.size),
      isPdf_(setup.isPdf),
      preview_(std::move(setup.preview)),
      onChange_(std::move(setup.onChange)),
      cache_(setup.cache ? setup.cache : &RasterCache::instance()),
      qualityScale_(setup.qualityScale),
      call_(std::move(setup.call)),
      clock_(setup.clock ? std::move(setup.clock) : [] { return TileClock::now(); }),
      smoothDownscale_(setup.smoothDownscale) {
    ensureRasterCacheMemoryObserver();
    // A quality scale above 1 leads to finer tiles with more pixels for the same view, hence the
    // larger cache budget.
    if (qualityScale_ > 1) cache_->raiseBudgetForFullQuality();
}

// Requests in flight hold a strong pointer to the renderer, so this runs after their callbacks
// have let go of it. An earlier dispose() makes the call do nothing.
MapTileRenderer::~MapTileRenderer() {
    dispose();
}

// Changes nothing and sends nothing. The result is none when the destination, the source or the
// visible part is empty, or the pixel scale is not positive; NaN in these checks counts as such.
std::optional<TilePlan> MapTileRenderer::plan(const QRectF& destination, const QRectF& visible,
                                              double pixelScale) const {
    if (!(destination.left() < destination.right()) ||
        !(destination.top() < destination.bottom()) || !(pixelScale > 0)) {
        return std::nullopt;
    }
    if (!(size_.width > 0) || !(size_.height > 0)) return std::nullopt;
    const QRectF shown = visible.normalized().intersected(destination);
    if (shown.isEmpty()) return std::nullopt;
    TilePlan plan;
    // Output pixels per source pixel, taken from the width. A source 2000 wide drawn 500 units
    // wide at pixel scale 2 gives 0.5, times the quality scale.
    plan.wanted = pixelScale * destination.width() / size_.width * qualityScale_;
    plan.level = chooseTileLevel(isPdf_, plan.wanted);
    plan.shownLevel = plan.level;
    if (smoothDownscale_ && !isPdf_) {
        // Shown at the device's own scale (a finer quality setting must not hand the painter a
        // tile to shrink by half: its filter, too, reads only the pixels nearest each output
        // pixel), from tiles fetched up to four times finer, reduced here keeping their ink. The
        // native side keeps every pixel only above half size, so below an eighth, where four
        // times finer is still not above half, the map is fetched as before: the work stays
        // within sixteen times the pixels on the screen, whatever the map's size.
        const double shown = chooseTileLevel(isPdf_, plan.wanted / qualityScale_);
        // At a shown level of 0.25 this gives 1, so tiles are fetched at full size and reduced to
        // a quarter. At 0.125 it gives 0.5, which fails the test below and leaves the plan as it
        // was. Inside this block `shown` is a level and hides the rectangle of that name.
        const double fetched = chooseTileLevel(isPdf_, 4 * shown);
        if (fetched > 0.5) {
            // The fetched level is not lowered when the quality setting already asks for a finer
            // one. Where shownLevel ends up equal to level, no reduction takes place.
            plan.level = std::max(plan.level, fetched);
            plan.shownLevel = std::min(plan.level, shown);
        }
    }
    // Source pixels per canvas unit. With the destination starting at 100 and a factor of 4, a
    // visible edge at 200 lies at source pixel (200 - 100) * 4 = 400.
    const double sx = size_.width / destination.width();
    const double sy = size_.height / destination.height();
    plan.visibleRect = SourceRect{
        (shown.left() - destination.left()) * sx, (shown.top() - destination.top()) * sy,
        (shown.right() - destination.left()) * sx, (shown.bottom() - destination.top()) * sy};
    plan.tiles = tilesCovering(size_, plan.visibleRect, plan.level, 0);
    return plan;
}

// Gives each output pixel the lowest red, green and blue and the highest alpha found in its cell,
// so a thin dark line survives where averaging would fade it. The channels are taken separately:
// pure red beside pure blue comes out black. A null image or empty size gives a null image.
QImage reduceKeepingInk(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty()) return QImage();
    // This format has straight alpha, so colours compare at their true values, and its 32-bit
    // pixels match the QRgb pointers used below.
    const QImage from = image.convertToFormat(QImage::Format_ARGB32);
    const int w = from.width();
    const int h = from.height();
    QImage out(size, QImage::Format_ARGB32);
    // Each output pixel reads half an output pixel beyond its own cell on every side, so that a
    // line comes out at least two pixels wide at its full darkness: the painter's filter, which
    // blends neighbouring pixels as it places the tile, then leaves it dark enough for the
    // cleaning threshold wherever it falls.
    const auto cell = [](int i, int outSide, int side) {
        // Reducing 8 columns to 2 makes perOut 4: output 0 reads columns 0 to 5 and output 1 reads
        // 2 to 7, so a dark column 3 darkens both. The clamps keep the cell inside the image and
        // at least one pixel wide.
        const double perOut = double(side) / outSide;
        const int begin = std::clamp(int(std::floor((i - 0.5) * perOut)), 0, side - 1);
        const int end = std::clamp(int(std::ceil((i + 1.5) * perOut)), begin + 1, side);
        return std::pair{begin, end};
    };
    for (int oy = 0; oy < size.height(); ++oy) {
        const auto [y0, y1] = cell(oy, size.height(), h);
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(oy));
        for (int ox = 0; ox < size.width(); ++ox) {
            const auto [x0, x1] = cell(ox, size.width(), w);
            int red = 255, green = 255, blue = 255, alpha = 0;
            for (int y = y0; y < y1; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(from.constScanLine(y));
                for (int x = x0; x < x1; ++x) {
                    const QRgb p = line[x];
                    // A fully transparent pixel often carries black as its colour, which would
                    // otherwise win the minimum and darken the result.
                    if (qAlpha(p) == 0) continue;
                    red = std::min(red, qRed(p));
                    green = std::min(green, qGreen(p));
                    blue = std::min(blue, qBlue(p));
                    alpha = std::max(alpha, qAlpha(p));
                }
            }
            row[ox] = alpha == 0 ? qRgba(0, 0, 0, 0) : qRgba(red, green, blue, alpha);
        }
    }
    return out;
}

// Looks up a tile reduced earlier without needing its full image. The keys carry the fetched level
// and not the shown one, so reducedLevel_ must match before the set may be used.
std::optional<QImage> MapTileRenderer::keptReducedTile(const Tile& tile, const TilePlan& plan) {
    if (!(plan.shownLevel < plan.level) || reducedLevel_ != plan.shownLevel) return std::nullopt;
    const auto found = reduced_.find(tile);
    if (found == reduced_.end()) return std::nullopt;
    return found->second;
}

// Returns the image itself when the plan asks for no reduction, otherwise the reduced copy, made
// once and kept. The set holds a single shown level: a different one empties it first, as its
// tiles would have the wrong size.
QImage MapTileRenderer::reducedTile(const Tile& tile, const QImage& image, const TilePlan& plan) {
    if (!(plan.shownLevel < plan.level) || image.isNull()) return image;
    if (reducedLevel_ != plan.shownLevel) {
        reduced_.clear();
        reducedBytes_ = 0;
        reducedLevel_ = plan.shownLevel;
    }
    if (const auto found = reduced_.find(tile); found != reduced_.end()) return found->second;
    // Kept for the tiles in view: a long pan at one level starts the set again.
    if (reducedBytes_ >= kMaxReducedBytes) {
        // The limit is tested before the new tile is added, so the set can exceed it by one tile.
        reduced_.clear();
        reducedBytes_ = 0;
    }
    // From level 1 to 0.25 a 300-pixel side becomes 75. The minimum of 1 keeps a narrow edge tile
    // from rounding away to nothing.
    const double factor = plan.shownLevel / plan.level;
    const QSize size(std::max(1, int(std::lround(image.width() * factor))),
                     std::max(1, int(std::lround(image.height() * factor))));
    QImage reduced = reduceKeepingInk(image, size);
    reducedBytes_ += std::size_t(reduced.sizeInBytes());
    reduced_.emplace(tile, reduced);
    return reduced;
}

// Makes the plan's level the current one and starts its waiting times. Calling it for an unchanged
// level would put off the fetching ahead and forget which tiles failed.
void MapTileRenderer::noteLevel(const TilePlan& plan, TileTime now) {
    currentLevel_ = plan.level;
    levelChangedAt_ = now;
    generation_ += 1;
    // Tiles that failed get another chance after a change of level; until then they are not asked
    // for again.
    failedTiles_.clear();
    const double level = plan.level;
    // Exact comparison works because levels come from the fixed steps of chooseTileLevel().
    cancelWhere([level](const PendingTileRequest& request) { return request.level != level; });
    // The owner is called again after the settling time, since a request held back in the meantime
    // would otherwise wait for the next user action.
    scheduleTick(kLevelSettle);
}

// Requests wait only while all three conditions hold. With no cached tiles there may be nothing
// sharp to show, so the first ones go at once. A level changed 20 ms ago with a request 50 ms ago
// waits; with the last request 200 ms ago it does not.
bool MapTileRenderer::readyToRequest(TileTime now) const {
    const bool holdBack = cache_->hasTiles(sourceKey_) &&
                          since(now, levelChangedAt_) < kLevelSettle &&
                          since(now, lastRequestAt_) < kRequestSpacing;
    return !holdBack;
}

bool MapTileRenderer::eligible(const Tile& tile) const {
    return !cache_->contains(sourceKey_, tile) && !pendingTiles_.count(tile) &&
           !failedTiles_.count(tile);
}

// `missing` should hold the plan's tiles not found in the cache. Tiles that can be sent go first;
// when there are none and nothing is in flight, tiles around the view are fetched ahead.
void MapTileRenderer::requestMissing(TileTime now, const TilePlan& plan,
                                     const std::vector<Tile>& missing) {
    if (disposed_) return;
    // Kept even when the request is held back, because pump() continues from the latest plan.
    lastPlan_ = plan;
    if (!readyToRequest(now)) {
        // A level changed 20 ms ago gives a delay of 40 ms, plus the slack.
        scheduleTick(kLevelSettle - since(now, levelChangedAt_));
        return;
    }
    std::vector<Tile> toSend;
    for (const Tile& tile : missing) {
        if (!pendingTiles_.count(tile) && !failedTiles_.count(tile)) toSend.push_back(tile);
    }
    if (!toSend.empty()) {
        const std::vector<Tile> around =
            tilesCovering(size_, plan.visibleRect, plan.level, kPrefetchMargin);
        const std::unordered_set<Tile> wanted(around.begin(), around.end());
        const double level = plan.level;
        // Makes room for the new view by dropping requests of this level that have no tile in or
        // near it. One useful tile saves its whole batch, and the margin keeps small pans from
        // cancelling work about to be needed.
        cancelWhere([&wanted, level](const PendingTileRequest& request) {
            if (request.level != level) return false;
            return std::none_of(request.tiles.begin(), request.tiles.end(),
                                [&wanted](const Tile& tile) { return wanted.count(tile) != 0; });
        });
        for (const auto& run : groupTileRuns(toSend)) {
            // Runs left over here are not queued: pump() works them out again from lastPlan_ when
            // a batch ends.
            if (pending_.size() >= kMaxBatchesInFlight) break;
            sendBatch(run, now, plan.level);
        }
        return;
    }
    if (!pending_.empty()) return;
    if (since(now, levelChangedAt_) >= kPrefetchDelay) {
        std::vector<Tile> ring;
        for (const Tile& tile :
             tilesCovering(size_, plan.visibleRect, plan.level, kPrefetchMargin)) {
            if (eligible(tile)) ring.push_back(tile);
        }
        const auto runs = groupTileRuns(ring);
        // One batch at a time, so that fetching ahead leaves slots free for tiles that come into
        // view.
        if (!runs.empty() && pending_.empty()) sendBatch(runs.front(), now, plan.level);
        return;
    }
    scheduleTick(kPrefetchDelay - since(now, levelChangedAt_));
}

// Enters the request in pending_ and pendingTiles_ before calling the native side, so that even an
// immediate reply finds it registered.
PendingTileRequestPtr MapTileRenderer::sendBatch(const std::vector<Tile>& run, TileTime now,
                                                 double level) {
    auto request = std::make_shared<PendingTileRequest>();
    request->requestId = sourceKey_ + "_" + std::to_string(requestCounter_++);
    request->level = level;
    request->tiles = run;
    pending_.push_back(request);
    for (const Tile& tile : run) pendingTiles_[tile] = request;
    lastRequestAt_ = now;

    MapTileBatchRequest batch;
    batch.sourceId = sourceId_;
    batch.tiles = run;
    for (const Tile& tile : run) {
        const SourceRect rect = tileRect(size_, tile);
        batch.rects.push_back(rect);
        batch.sizes.push_back(tileOutputSize(rect, tile.scale));
    }
    batch.generation = generation_;
    batch.requestId = request->requestId;

    // The strong pointer keeps the renderer alive until the reply, so the request's completion is
    // signalled even if the owner has let go.
    auto self = shared_from_this();
    renderMapTileBatch(call_, batch)
        .onComplete([self, request](const framework::Future<TileBatchResult>& done) {
            if (done.hasError()) {
                self->onBatchDone(request, TileBatchResult(), true);
            } else {
                self->onBatchDone(request, done.value(), false);
            }
        });
    return request;
}

// Runs for every reply, including those of requests already cancelled or of a disposed renderer.
// The error itself is not kept; `failed` just tells it apart from an empty result.
void MapTileRenderer::onBatchDone(const PendingTileRequestPtr& request, TileBatchResult images,
                                  bool failed) {
    const auto at = std::find(pending_.begin(), pending_.end(), request);
    // False once cancelWhere() or dispose() has removed the request. Its images are still worth
    // caching, but its failures say nothing about the tiles and are not recorded.
    const bool wasPending = at != pending_.end();
    if (wasPending) pending_.erase(at);
    for (const Tile& tile : request->tiles) {
        auto owner = pendingTiles_.find(tile);
        // A tile of a cancelled request may since have been asked for anew; the entry then belongs
        // to the newer request and must stay.
        if (owner != pendingTiles_.end() && owner->second == request) pendingTiles_.erase(owner);
    }
    if (!disposed_) {
        if (images) {
            int stored = 0;
            for (std::size_t j = 0; j < request->tiles.size(); ++j) {
                const Tile& tile = request->tiles[j];
                if (j < images->size() && !(*images)[j].isNull()) {
                    cache_->put(sourceKey_, tile, std::move((*images)[j]));
                    ++stored;
                } else if (wasPending) {
                    failedTiles_.insert(tile);
                }
            }
            if (stored > 0) {
                deliveredBatches_ += 1;
                scheduleRepaint();
            }
        } else if (failed && wasPending) {
            failedTiles_.insert(request->tiles.begin(), request->tiles.end());
        }
    }
    // Images of a disposed renderer go with `images` here.
    images.reset();
    request->completion.complete();
    // Comes last, when the slot is free and the failures are recorded, so that pump() does not
    // send the same tiles again.
    if (wasPending) pump();
}

// Fills free slots with tiles still lacking from the latest plan. A plan of another level than the
// current one is out of date and sends nothing.
void MapTileRenderer::pump() {
    if (disposed_ || !lastPlan_ || lastPlan_->level != currentLevel_ ||
        pending_.size() >= kMaxBatchesInFlight) {
        return;
    }
    std::vector<Tile> wanted;
    for (const Tile& tile : lastPlan_->tiles) {
        if (eligible(tile)) wanted.push_back(tile);
    }
    const double level = lastPlan_->level;
    const TileTime now = clock_();
    for (const auto& run : groupTileRuns(wanted)) {
        if (pending_.size() >= kMaxBatchesInFlight) break;
        sendBatch(run, now, level);
    }
}

// Removes the matching requests here first and then names them to the native side in one message,
// without awaiting an answer. Their slots are free at once, and a reply that still comes is
// handled by onBatchDone() as no longer pending.
void MapTileRenderer::cancelWhere(const std::function<bool(const PendingTileRequest&)>& test) {
    EncodableList ids;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // This copy keeps the request alive after its entry is erased, as its tiles and id are
        // still read.
        const PendingTileRequestPtr request = *it;
        if (!test(*request)) {
            ++it;
            continue;
        }
        it = pending_.erase(it);
        for (const Tile& tile : request->tiles) {
            auto owner = pendingTiles_.find(tile);
            if (owner != pendingTiles_.end() && owner->second == request) {
                pendingTiles_.erase(owner);
            }
        }
        ids.push_back(EncodableValue(request->requestId));
    }
    if (ids.empty()) return;
    sendWithoutWaiting(call_, "cancelMapTiles",
                       EncodableValue(EncodableMap{
                           {EncodableValue("id"), EncodableValue(sourceId_)},
                           {EncodableValue("requests"), EncodableValue(std::move(ids))},
                       }));
}

// One tick waits at a time: a further call is ignored, even with a shorter delay. The weak pointer
// lets the renderer go while a timer is running.
void MapTileRenderer::scheduleTick(milliseconds delay) {
    if (tickTimer_ || disposed_) return;
    std::weak_ptr<MapTileRenderer> weak = weak_from_this();
    tickTimer_ = framework::Timer::once(std::max(delay, milliseconds(0)) + kTickSlack, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the owner is told, because the owner's answer may need to schedule the
        // next tick.
        self->tickTimer_.reset();
        if (!self->disposed_) self->notifyChange();
    });
}

// Batches arriving within the same short span share one notification, which spares a repaint for
// each.
void MapTileRenderer::scheduleRepaint() {
    if (repaintTimer_ || disposed_) return;
    std::weak_ptr<MapTileRenderer> weak = weak_from_this();
    repaintTimer_ = framework::Timer::once(kRepaintCoalesce, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->repaintTimer_.reset();
        if (!self->disposed_) self->notifyChange();
    });
}

void MapTileRenderer::notifyChange() {
    if (onChange_) onChange_();
}

// Can be called more than once; the first call does the work. It ends the timers, cancels what is
// in flight and gives up the cached tiles.
void MapTileRenderer::dispose() {
    if (disposed_) return;
    // Set before anything is released, so that no timer or request can be started from here on and
    // late replies store nothing.
    disposed_ = true;
    reduced_.clear();
    tickTimer_.reset();
    repaintTimer_.reset();
    EncodableList ids;
    for (const auto& request : pending_) ids.push_back(EncodableValue(request->requestId));
    pending_.clear();
    pendingTiles_.clear();
    if (!ids.empty()) {
        sendWithoutWaiting(call_, "cancelMapTiles",
                           EncodableValue(EncodableMap{
                               {EncodableValue("id"), EncodableValue(sourceId_)},
                               {EncodableValue("requests"), EncodableValue(std::move(ids))},
                           }));
    }
    // Comes after the flag is set, so that a late reply cannot put tiles back under a key nobody
    // would remove again.
    cache_->removeSource(sourceKey_);
    // The preview belongs to the source, which releases it at close; keep no copy of it alive.
    preview_ = QImage();
}

}  // namespace quillmark::mapsources
