/*
 * Renders the measuring drawing, with or without its maps and CAD drawing, into an image.
 * renderDrawingImage fixes the area and scale first, copies what painting needs, has the missing
 * map tiles loaded under a raised raster cache budget and paints afterwards in a later step. Tile
 * loading goes in rounds with a time limit and swallows its errors, so a map that cannot be
 * fetched does not fail the picture. Since the work outlives the call, its steps hold copies or
 * shared pointers; the raster cache and the map sources are held by address and must live on.
 */
#include "primer_measure/export/drawing_render.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "cad/cad_drawing_model.h"
#include "framework/timer.h"
#include "maps/sources/map_source.h"
#include "maps/sources/tile_painting.h"
#include "primer_measure/document/cad_edit_names.h"
#include "primer_measure/document/measure_auto_dimensions.h"
#include "primer_measure/document/measure_cad_layer.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_symbols.h"
#include "primer_measure/maps/measure_map_layers.h"
#include "storage/core/storage_errors.h"

namespace quillmark::primer {

namespace {

using framework::Future;
using framework::Promise;
using Json = nlohmann::ordered_json;

// In drawing units, added on all four sides.
constexpr double kBoundsMargin = 60;
// A model print of 6000 pixels on an A4 page so strokes its CAD lines about 0.2 mm wide.
constexpr double kCadStrokeLongSide = 1600;

// A rectangle by its edges that starts empty; joining takes the smallest one holding both.
struct Extent {
    // Keeps the zero edges from counting as a real rectangle; without it every extent would reach
    // to the origin.
    bool empty = true;
    double left = 0, top = 0, right = 0, bottom = 0;

    void join(double l, double t, double r, double b) {
        // A rectangle with one NaN or infinite edge is dropped whole, since a single such value
        // would make the area unusable.
        if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(b)) {
            return;
        }
        if (empty) {
            left = l, top = t, right = r, bottom = b;
            empty = false;
            return;
        }
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
    void join(const QRectF& r) { join(r.left(), r.top(), r.right(), r.bottom()); }
};

// An empty transforms object counts as no edits, which keeps the quick path of
// storedCadDisplayBounds open.
bool hasGeometryEdits(const Json& stored) {
    const auto found = stored.find("geometryTransforms");
    return found != stored.end() && found->is_object() && !found->empty();
}

QRectF referencePageRect(const CadReferenceBounds& bounds) {
    // Only the size of the reference bounds is used; the page begins at the fixed margin whatever
    // their origin. Bounds from 200 to 200 still give a width of 1, so the rectangle is never
    // empty.
    return {cad::kCadPageMargin, cad::kCadPageMargin, std::max(bounds.right - bounds.left, 1.0),
            std::max(bounds.bottom - bounds.top, 1.0)};
}

// Waits for every future, but no longer than `limit`; never fails.
Future<void> waitAllWithin(const std::vector<Future<void>>& waits,
                           std::chrono::milliseconds limit) {
    if (waits.empty()) return framework::readyFuture();
    Promise<void> done;
    // The count and the timer are shared because the callbacks run after this function has
    // returned. Whichever comes first, the last future or the timer, ends the wait.
    auto left = std::make_shared<std::size_t>(waits.size());
    auto timer = std::make_shared<std::unique_ptr<framework::Timer>>();
    *timer = framework::Timer::once(std::max(limit, std::chrono::milliseconds(0)),
                                    [done] { done.complete(); });
    for (const Future<void>& wait : waits) {
        wait.onComplete([done, left, timer](const Future<void>&) {
            // Failed futures are counted down like successful ones, so one failed request does not
            // hold the wait until the time limit.
            if (--*left == 0) {
                done.complete();
                timer->reset();
            }
        });
    }
    // The timer lives until the wait ends either way.
    return done.future().whenComplete([timer] { timer->reset(); });
}

// State that passes from one round to the next. The deadline is a point in time rather than a
// duration, so all rounds together share one limit.
struct PrefetchRun {
    mapsources::MapTileRendererPtr renderer;
    QRectF layerRect;
    QRectF region;
    double density = 1;
    mapsources::TileTime deadline;
    int round = 0;
};

// One round plans the tiles, requests the missing ones, waits and then calls itself again.
// Planning anew shows what has arrived in the meantime. The chain ends when nothing is missing,
// the round limit or deadline is reached, or the renderer has been disposed.
Future<void> prefetchRound(const std::shared_ptr<PrefetchRun>& run) {
    mapsources::MapTileRenderer& renderer = *run->renderer;
    if (renderer.disposed() || run->round >= kMaxTileRounds) return framework::readyFuture();
    ++run->round;
    const auto plan = renderer.plan(run->layerRect, run->region, run->density);
    if (!plan) return framework::readyFuture();
    std::vector<mapsources::Tile> toSend;
    std::set<const mapsources::PendingTileRequest*> awaited;
    std::vector<Future<void>> waits;
    const auto pending = renderer.pendingRequests();
    for (const mapsources::Tile& tile : plan->tiles) {
        // Failed tiles are passed over like cached ones; otherwise they would be requested again
        // in every round.
        if (renderer.cache().contains(renderer.sourceKey(), tile) || renderer.hasFailed(tile)) {
            continue;
        }
        // A tile already on its way is not sent twice. Its running request is looked up below and
        // waited for instead.
        if (!renderer.isPending(tile)) {
            toSend.push_back(tile);
            continue;
        }
        for (const auto& request : pending) {
            const auto& tiles = request->tiles;
            if (std::find(tiles.begin(), tiles.end(), tile) == tiles.end()) continue;
            // One request can carry several wanted tiles. The set of addresses makes sure that its
            // completion is waited for once.
            if (awaited.insert(request.get()).second) {
                waits.push_back(request->completion.future());
            }
            break;
        }
    }
    if (toSend.empty() && waits.empty()) return framework::readyFuture();
    for (const auto& batch : mapsources::groupTileRuns(toSend)) {
        // A batch may yield no request and then adds nothing to wait for. If that is true of all,
        // the next round starts at once, and the round limit keeps this from going on without end.
        if (auto request = renderer.sendBatch(batch, renderer.now(), plan->level)) {
            waits.push_back(request->completion.future());
        }
    }
    // The clock is read after sending. Once the deadline has passed, the requests just sent are
    // left to run without being waited for.
    const auto now = renderer.now();
    if (now >= run->deadline) return framework::readyFuture();
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(run->deadline - now);
    return waitAllWithin(waits, limit).then([run]() -> Future<void> {
        // The renderer may have been disposed during the wait, so it is checked again before more
        // work.
        if (run->renderer->disposed()) return framework::readyFuture();
        return prefetchRound(run);
    });
}

}  // namespace

std::optional<QRectF> storedCadDisplayBounds(const Json& stored) {
    if (!stored.is_object()) return std::nullopt;
    try {
        const auto reference = storedCadReferenceBounds(stored);
        // The quick way: stored reference bounds without geometry edits give the page without
        // parsing the whole drawing.
        if (reference && !hasGeometryEdits(stored)) return referencePageRect(*reference);
        const cad::CadDrawing drawing = cad::CadDrawing::fromJson(stored);
        const QRectF first = referencePageRect(drawing.referenceBounds());
        if (!hasGeometryEdits(stored)) return first;
        // With edits, entities may lie outside the reference page, so the bounds are measured over
        // the records of the model space. When that finds nothing, the page rectangle serves.
        std::set<std::string> handles;
        for (const cad::CadRecordRef& record : drawing.modelSpace) {
            // A record without a handle is left out ("0" is no record's handle).
            if (const Json* map = record.mapRecord(); map && !map->contains("handle")) continue;
            handles.insert(cad::cadHandleKeyOf(record));
        }
        const auto bounds = drawing.boundsOfHandles(handles);
        if (!bounds) return first;
        return QRectF(QPointF(bounds->left, bounds->top), QPointF(bounds->right, bounds->bottom));
    } catch (const std::exception&) {
        // A drawing that cannot be read gives no bounds, and measureDrawingBounds then goes on
        // with the maps and items.
        return std::nullopt;
    }
}

QRectF measureDrawingBounds(const MeasureDocument& document,
                            std::span<const MeasureMapLayer> mapLayers, bool withMaps) {
    Extent extent;
    if (withMaps) {
        if (const Json* cad = storedCadDrawing(document)) {
            if (const auto bounds = storedCadDisplayBounds(*cad)) extent.join(*bounds);
        }
        for (const MeasureMapLayer& layer : mapLayers) {
            if (!layer.visible) continue;
            const double w = layer.drawWidth;
            const double h = layer.drawHeight;
            const double cx = layer.x + w / 2;
            const double cy = layer.y + h / 2;
            const double r = layer.rotationDeg * M_PI / 180.0;
            // The box around a layer turned about its centre; the absolute values make it hold for
            // every angle. A 400 by 200 layer at (0, 0) turned by 90 degrees has c = 0 and s = 1,
            // so hx = 100 and hy = 200, and it covers 100 to 300 across and -100 to 300 down.
            const double c = std::abs(std::cos(r));
            const double s = std::abs(std::sin(r));
            const double hx = (c * w + s * h) / 2;
            const double hy = (s * w + c * h) / 2;
            extent.join(cx - hx, cy - hy, cx + hx, cy + hy);
        }
    }
    for (const MeasureItem& item : document.items) {
        // Each point counts as a square of one unit. A lone point at (100, 100) spans 99.5 to
        // 100.5 and, with the margin, gives an area from 39.5 to 160.5.
        for (const auto& [x, y] : item.points) extent.join(x - 0.5, y - 0.5, x + 0.5, y + 0.5);
    }
    // With nothing to show, a fixed square is used, so the caller still gets an area of positive
    // size.
    if (extent.empty) extent.join(0, 0, 1000, 1000);
    return QRectF(QPointF(extent.left - kBoundsMargin, extent.top - kBoundsMargin),
                  QPointF(extent.right + kBoundsMargin, extent.bottom + kBoundsMargin));
}

namespace {

// How many pixels wide a print render strokes the CAD drawing's hairlines: one up to
// kCadStrokeLongSide pixels on the longer side, proportionally more beyond, so that the lines of a
// model print keep on the paper the weight a screen of that size shows them with.
double cadStrokeScale(const DrawingRenderFrame& frame, const DrawingRenderOptions& options) {
    if (!options.uncappedScale) return 1;
    const double longSide = std::max(frame.size.width(), frame.size.height());
    // A longer side of 6000 pixels gives 3.75; 1600 or fewer give 1.
    return std::max(1.0, longSide / kCadStrokeLongSide);
}

}  // namespace

DrawingRenderFrame drawingRenderFrame(const QRectF& area, const DrawingRenderOptions& options) {
    const double width = area.width();
    const double height = area.height();
    if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0) || !(height > 0) ||
        !std::isfinite(area.left()) || !std::isfinite(area.top())) {
        throw storage::StorageFormatError(kBadRenderArea);
    }
    // An area of 500 by 250 with a long side of 3000 gives k = 6. The cap brings it down to 2 and
    // the image to 1000 by 500; uncapped it becomes 3000 by 1500.
    double k = options.longSide / std::max(width, height);
    if (!options.uncappedScale) k = std::min(k, 2.0);
    const auto side = [](double units) {
        const double pixels = std::ceil(units);
        // Sizes are rounded up so that a partial last pixel is kept. The negated test turns NaN
        // into 1 as well, and the limit is applied before the cast because converting a double too
        // large for int is undefined.
        if (!(pixels >= 1)) return 1;
        // No image side of QImage can exceed this; the image creation then reports the failure.
        return static_cast<int>(std::min(pixels, static_cast<double>(1 << 20)));
    };
    return {area, k, QSize(side(width * k), side(height * k))};
}

// Raises the cache's budget until the task's future ends, by success or failure. The cache is held
// by address and must outlive the task.
Future<void> withRasterBudget(mapsources::RasterCache& cache, std::int64_t extraBytes,
                              std::function<Future<void>()> task) {
    const std::int64_t budget = cache.budget();
    if (extraBytes > 0) cache.setBudget(budget + extraBytes);
    auto* at = &cache;
    const auto restore = [at, budget] {
        at->setBudget(budget);
        // Setting the old budget is followed by an explicit eviction down to it, which drops what
        // the task gathered beyond it.
        at->evictTo(budget);
    };
    Future<void> running;
    try {
        running = task();
    } catch (...) {
        // A task that throws before returning a future never reaches whenComplete, so the budget
        // is restored here too.
        restore();
        return Future<void>::failed(std::current_exception());
    }
    return running.whenComplete(restore);
}

Future<void> prefetchMapRegion(const mapsources::MapTileRendererPtr& renderer,
                               const QRectF& layerRect, const QRectF& region, double density) {
    if (!renderer || renderer->disposed()) return framework::readyFuture();
    // The layer's width on the image decides: one narrower than kMinTiledLayerPixels gets no
    // prefetch. The negated form sends NaN the same way.
    if (!(layerRect.width() * density >= kMinTiledLayerPixels)) return framework::readyFuture();
    auto run = std::make_shared<PrefetchRun>();
    run->renderer = renderer;
    run->layerRect = layerRect;
    run->region = region;
    run->density = density;
    run->deadline = renderer->now() + kTileLoadTimeLimit;
    // Errors end here; the image is then painted with the tiles that did arrive.
    return prefetchRound(run).catchError([](std::exception_ptr) {});
}

mapsources::MapTileRendererPtr layerTileRenderer(const MeasureMapSources* sources,
                                                 const MeasureMapLayer& layer) {
    if (!sources) return nullptr;
    const auto source = sources->sourceOf(layer);
    // A layer without a source and a source of another type both end as a null renderer, which
    // callers take as "not tiled".
    auto* tiled = dynamic_cast<mapsources::MapSource*>(source.get());
    return tiled ? tiled->renderer() : nullptr;
}

Future<void> prepareMeasureMaps(const MeasureDocument& document,
                                std::span<const MeasureMapLayer> mapLayers,
                                const MeasureMapSources* sources,
                                const std::optional<QRectF>& region, double density) {
    if (!settingsIsOn(document.drawingStyle, "showMap")) return framework::readyFuture();
    // Layers load one after another, and each one's deadline starts only when its turn comes.
    // Three tiled layers can therefore take up to three times kTileLoadTimeLimit.
    Future<void> chain = framework::readyFuture();
    for (const MeasureMapLayer& layer : mapLayers) {
        if (!layer.visible) continue;
        auto renderer = layerTileRenderer(sources, layer);
        if (!renderer) continue;
        const double w = layer.drawWidth;
        const double h = layer.drawHeight;
        // Tiles are planned in the layer's own unrotated frame with its centre at the origin: a
        // 400 by 200 layer runs from -200 to 200 and from -100 to 100.
        const QRectF layerRect(-w / 2, -h / 2, w, h);
        const QRectF part =
            mapImageVisibleRect(QRectF(layer.x, layer.y, w, h), layer.rotationDeg, region);
        chain = chain.then([renderer, layerRect, part, density] {
            return prefetchMapRegion(renderer, layerRect, part, density);
        });
    }
    return chain;
}

Future<QImage> renderDrawingImage(const MeasureDocument& document,
                                  std::span<const MeasureMapLayer> mapLayers,
                                  const DrawingRenderOptions& options,
                                  const DrawingRenderServices& services) {
    DrawingRenderFrame frame;
    // An unusable area becomes a failed future, like any later failure.
    try {
        frame = drawingRenderFrame(
            options.area.value_or(measureDrawingBounds(document, mapLayers, options.withMap)),
            options);
    } catch (...) {
        return Future<QImage>::failed(std::current_exception());
    }
    // What painting reads of the document; the project map (the drawing's source file among its
    // keys) stays behind, and the stored CAD drawing is shared, not copied.
    auto copy = std::make_shared<MeasureDocument>();
    copy->name = document.name;
    copy->feetPerPixel = document.feetPerPixel;
    copy->drawingStyle = document.drawingStyle;
    copy->items = document.items;
    copy->currentPoints = document.currentPoints;
    copy->nativeLineDraft = document.nativeLineDraft;
    copy->nativeDraftBulge = document.nativeDraftBulge;
    copy->nativeLineDraftBulge = document.nativeLineDraftBulge;
    auto layers = std::make_shared<std::vector<MeasureMapLayer>>();
    std::vector<mapsources::MapTileRendererPtr> renderers;
    std::optional<MeasureCadUnderlay> underlay;
    if (options.withMap) {
        // The span belongs to the caller and may be gone when painting runs, so the layers are
        // copied.
        layers->assign(mapLayers.begin(), mapLayers.end());
        for (const MeasureMapLayer& layer : *layers) {
            // Null renderers are stored too. The list must stay parallel to the layers, because
            // the painter callback finds its renderer by the layer's index.
            renderers.push_back(layerTileRenderer(services.mapSources, layer));
        }
        const Json* cad = storedCadDrawing(document);
        const auto shared = document.cadForm.current();
        // The shared form is used only when it is the very object that storedCadDrawing returned.
        // Otherwise the underlay is made from the stored drawing itself.
        if (cad && shared.get() == cad && services.sharedCadUnderlay) {
            underlay = services.sharedCadUnderlay(shared);
        } else if (cad && services.cadUnderlay) {
            underlay = services.cadUnderlay(*cad);
        }
    }
    mapsources::RasterCache& cache =
        services.cache ? *services.cache : mapsources::RasterCache::instance();
    // Eight bytes are reckoned for each pixel. The sides are widened before multiplying: 20000 by
    // 20000 pixels give 3.2 billion bytes, too many for a 32-bit int.
    const std::int64_t extra = static_cast<std::int64_t>(frame.size.width()) *
                               static_cast<std::int64_t>(frame.size.height()) * 8;
    const MeasureMapSources* sources = services.mapSources;
    const bool transparent = options.transparent;
    return withRasterBudget(cache, extra,
                            [copy, layers, sources, frame] {
                                return prepareMeasureMaps(*copy, *layers, sources, frame.area,
                                                          frame.scale);
                            })
        .then([copy, layers, renderers, underlay, frame, transparent,
               cadStroke = cadStrokeScale(frame, options)]() {
            QImage image(frame.size, QImage::Format_ARGB32_Premultiplied);
            if (image.isNull()) throw std::runtime_error("image encoding");
            // A new QImage holds undefined pixels, so it is filled in the transparent case as
            // well.
            image.fill(transparent ? QColor(Qt::transparent) : QColor(Qt::white));
            QPainter canvas(&image);
            canvas.setRenderHint(QPainter::Antialiasing);
            canvas.setRenderHint(QPainter::TextAntialiasing);
            canvas.setClipRect(QRect(QPoint(0, 0), frame.size));
            // Scaling is set before the shift, so the shift counts in drawing units: x lands at (x
            // - left) * scale. With left = -60 and scale 2, x = 0 is painted at pixel 120.
            canvas.scale(frame.scale, frame.scale);
            canvas.translate(-frame.area.left(), -frame.area.top());

            std::vector<PlacedLabel> labels;
            MeasurePainterInputs in;
            in.document = copy.get();
            in.mapLayers = std::span<const MeasureMapLayer>(*layers);
            in.zoom = frame.scale;
            in.viewport = frame.area;
            in.devicePixelRatio = 1.0;
            // True even for a white image, as the background has already been filled in above.
            in.transparentBackground = true;
            in.labelRegistry = &labels;
            in.cadDrawing = underlay;
            in.cadStrokeScale = cadStroke;
            installDimensionPainting(in);
            in.paintSymbol = paintSymbol;
            const auto* first = layers->data();
            in.mapSourcePainter = [first, renderers](
                                      QPainter& painter, const MeasureMapLayer& layer,
                                      const QRectF& destination, const QRectF& visible,
                                      double deviceScale, double opacity) {
                // The subtraction gives a valid index only because the painter's layers are a span
                // over this same vector. Handing it layers from elsewhere would break the lookup.
                const auto index = static_cast<std::size_t>(&layer - first);
                if (index >= renderers.size() || !renderers[index]) return false;
                mapsources::paintMapSourceTiles(*renderers[index], painter, destination, visible,
                                                false, deviceScale, opacity);
                return true;
            };
            MeasurePainter(std::move(in))
                .paintDrawing(canvas, QSizeF(frame.area.right(), frame.area.bottom()));
            // The painter has to let go of the image before the image is handed on.
            canvas.end();
            return image;
        });
}

}  // namespace quillmark::primer
