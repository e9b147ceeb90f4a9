#pragma once
// The detail tiles of one open map source: which scale level a paint needs, which 512-pixel
// tiles cover the visible part, and the batches of tiles asked of the native side
// ("renderMapTiles" on "quillmark/native_files"). Few batches are in flight at once, each
// carries the generation of the level it was made for, and batches the view no longer needs are
// cancelled on both sides. Decoded tiles go into the shared RasterCache; the owner is asked to
// repaint when new detail can be drawn. UI thread only.

#include <QImage>
#include <QRectF>
#include <QSize>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "embedding/encodable_value.h"
#include "framework/future.h"
#include "framework/timer.h"
#include "maps/model/map_tile.h"
#include "maps/sources/map_native_call.h"
#include "maps/sources/raster_cache.h"

namespace quillmark::mapsources {

using TileClock = std::chrono::steady_clock;
using TileTime = TileClock::time_point;

inline constexpr int kTilePixels = 512;
inline constexpr std::size_t kMaxTilesPerBatch = 4;
inline constexpr std::size_t kMaxBatchesInFlight = 3;
inline constexpr int kPrefetchMargin = 2;

// A source's size in source pixels.
struct SourceSize {
    double width = 0;
    double height = 0;
    bool operator==(const SourceSize&) const = default;
};

// A rectangle in source pixels by its four edges.
struct SourceRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool isEmpty() const { return !(left < right) || !(top < bottom); }
    bool operator==(const SourceRect&) const = default;
};

struct TileOutputSize {
    int width = 1;
    int height = 1;
    bool operator==(const TileOutputSize&) const = default;
};

// What one paint needs: the wanted scale (output pixels per source pixel), the level chosen for
// it, the visible part in source pixels and the tiles covering it, nearest the centre first.
struct TilePlan {
    double wanted = 0;
    double level = 1;
    // The level the tiles are shown at: the level itself, or a finer fetched level reduced on
    // this side (see `smoothDownscale`).
    double shownLevel = 1;
    SourceRect visibleRect;
    std::vector<Tile> tiles;
};

// The level for a wanted scale: the smallest step of 2^(1/8) that is at least the wanted scale,
// within 1/64..1 (1/64..2 for a PDF page, which may be rendered finer than its base resolution).
double chooseTileLevel(bool isPdf, double wanted);
// The source pixels of a tile (edges on whole pixels, clipped to the source).
SourceRect tileRect(const SourceSize& size, const Tile& tile);
// The output size of a tile rectangle at `level`, each side 1..512.
TileOutputSize tileOutputSize(const SourceRect& rect, double level);
// The tiles at `level` covering `rect` and a ring of `margin` tiles around it, within the source;
// the covering tiles first, then the ring, each group nearest the rect's centre first.
std::vector<Tile> tilesCovering(const SourceSize& size, const SourceRect& rect, double level,
                                int margin);
// A map tile reduced to `size` keeping its ink: each output pixel takes the darkest colour of the
// pixels around it (its own cell and half an output pixel beyond, transparent ones aside) and the
// most opaque alpha. Averaging would leave a one-pixel line a quarter as dark at a quarter size,
// lighter than the sheet tools' cleaning keeps, and sampling drops it; this keeps every line
// whole at its full darkness.
QImage reduceKeepingInk(const QImage& image, QSize size);
// Horizontal runs of at most 4 neighbouring tiles of one row, in the order of their first tiles.
std::vector<std::vector<Tile>> groupTileRuns(const std::vector<Tile>& tiles);

// One "renderMapTiles" exchange.
struct MapTileBatchRequest {
    std::string sourceId;
    std::vector<Tile> tiles;
    std::vector<SourceRect> rects;
    std::vector<TileOutputSize> sizes;
    std::int64_t generation = 0;
    std::string requestId;
};

// One entry of a tile reply: PNG bytes, or a map {"width", "height", "pixels"} of premultiplied
// RGBA pixels. A null image for anything else; throws TileDecodeError for PNG bytes that do not
// decode.
QImage decodeTileReply(const embedding::EncodableValue& entry);

class TileDecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The tiles of one batch (a null image for a tile the native side could not render), or none
// when the batch was cancelled or the reply did not fit the request. Fails when the channel
// call fails or a tile cannot be decoded.
using TileBatchResult = std::optional<std::vector<QImage>>;
framework::Future<TileBatchResult> renderMapTileBatch(const MapNativeCall& call,
                                                      const MapTileBatchRequest& request);

// One batch in flight.
struct PendingTileRequest {
    std::string requestId;
    double level = 1;
    std::vector<Tile> tiles;
    // Completes once the batch's outcome has been handled, whatever it was.
    framework::Promise<void> completion;
};
using PendingTileRequestPtr = std::shared_ptr<PendingTileRequest>;

class MapTileRenderer : public std::enable_shared_from_this<MapTileRenderer> {
  public:
    struct Setup {
        std::function<void()> onChange;
        QImage preview;
        SourceSize size;
        std::string sourceId;
        bool isPdf = false;
        double qualityScale = 1.0;
        MapNativeCall call;
        // The process-wide cache when not given.
        RasterCache* cache = nullptr;
        // The steady clock when not given.
        std::function<TileTime()> clock;
        // A raster source zoomed out takes its tiles up to four times finer than the device
        // shows (whole pixels down to a quarter size) and reduces each one here keeping its ink
        // (reduceKeepingInk), once per tile and shown level, so that thin lines stay whole.
        bool smoothDownscale = false;
    };

    static std::shared_ptr<MapTileRenderer> create(Setup setup);
    ~MapTileRenderer();
    MapTileRenderer(const MapTileRenderer&) = delete;
    MapTileRenderer& operator=(const MapTileRenderer&) = delete;

    const std::string& sourceId() const { return sourceId_; }
    const std::string& sourceKey() const { return sourceKey_; }
    const SourceSize& size() const { return size_; }
    bool isPdf() const { return isPdf_; }
    const QImage& preview() const { return preview_; }
    double qualityScale() const { return qualityScale_; }
    RasterCache& cache() const { return *cache_; }
    bool disposed() const { return disposed_; }
    std::int64_t generation() const { return generation_; }
    std::optional<double> currentLevel() const { return currentLevel_; }
    int deliveredBatches() const { return deliveredBatches_; }
    TileTime now() const { return clock_(); }

    // The plan for drawing the whole source into `destination` (canvas units) of which `visible`
    // can be seen, at `pixelScale` device pixels per canvas unit; none when nothing is to draw.
    std::optional<TilePlan> plan(const QRectF& destination, const QRectF& visible,
                                 double pixelScale) const;
    // A paint that may request tiles found a new level.
    void noteLevel(const TilePlan& plan, TileTime now);
    // After such a paint: sends or schedules the missing tiles.
    void requestMissing(TileTime now, const TilePlan& plan, const std::vector<Tile>& missing);
    // Sends one batch; its completion tells when the outcome has been handled (an export that
    // needs every tile of a view waits on it).
    PendingTileRequestPtr sendBatch(const std::vector<Tile>& run, TileTime now, double level);
    // Cancels the pending requests, stops the timers and drops this source's cached tiles. Once.
    void dispose();

    // Bookkeeping, as read by paints and tests.
    std::vector<PendingTileRequestPtr> pendingRequests() const { return pending_; }
    bool isPending(const Tile& tile) const { return pendingTiles_.count(tile) != 0; }
    bool hasFailed(const Tile& tile) const { return failedTiles_.count(tile) != 0; }
    bool tickScheduled() const { return tickTimer_ != nullptr; }
    bool smoothDownscale() const { return smoothDownscale_; }
    // A fetched tile reduced to the plan's shown level by averaging, made once and kept while
    // that level is shown.
    QImage reducedTile(const Tile& tile, const QImage& image, const TilePlan& plan);
    // The reduced copy kept for the tile at the plan's shown level, if any: it stands in for the
    // fetched tile once the raster cache has let that go.
    std::optional<QImage> keptReducedTile(const Tile& tile, const TilePlan& plan);
    bool repaintScheduled() const { return repaintTimer_ != nullptr; }

  private:
    explicit MapTileRenderer(Setup setup);

    bool readyToRequest(TileTime now) const;
    bool eligible(const Tile& tile) const;
    void onBatchDone(const PendingTileRequestPtr& request, TileBatchResult images, bool failed);
    void pump();
    void cancelWhere(const std::function<bool(const PendingTileRequest&)>& test);
    void scheduleTick(std::chrono::milliseconds delay);
    void scheduleRepaint();
    void notifyChange();

    std::string sourceId_;
    std::string sourceKey_;
    SourceSize size_;
    bool isPdf_ = false;
    QImage preview_;
    std::function<void()> onChange_;
    RasterCache* cache_ = nullptr;
    double qualityScale_ = 1.0;
    MapNativeCall call_;
    std::function<TileTime()> clock_;
    int deliveredBatches_ = 0;
    bool disposed_ = false;
    std::int64_t generation_ = 0;
    std::optional<double> currentLevel_;
    TileTime levelChangedAt_{};
    TileTime lastRequestAt_{};
    std::vector<PendingTileRequestPtr> pending_;  // in sending order
    std::unordered_map<Tile, PendingTileRequestPtr> pendingTiles_;
    std::unordered_set<Tile> failedTiles_;
    std::unique_ptr<framework::Timer> tickTimer_;
    std::unique_ptr<framework::Timer> repaintTimer_;
    std::int64_t requestCounter_ = 0;
    std::optional<TilePlan> lastPlan_;
    bool smoothDownscale_ = false;
    double reducedLevel_ = 0;
    std::size_t reducedBytes_ = 0;
    std::unordered_map<Tile, QImage> reduced_;
};

using MapTileRendererPtr = std::shared_ptr<MapTileRenderer>;

}  // namespace quillmark::mapsources
