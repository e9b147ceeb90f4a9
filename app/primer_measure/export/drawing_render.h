#pragma once
// The measuring drawing painted off screen: the rectangle everything draws in, the raster image of
// that rectangle (or a given one) at a pixel budget of its own, and the map tiles loaded before
// that paint, with the tile cache allowed to grow by the image's size while they load. Prints,
// image exports and the measurement report all paint through here, with the same painter and
// hooks as the editor's canvas.

#include <QImage>
#include <QRectF>
#include <QSize>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <vector>

#include "framework/future.h"
#include "maps/sources/map_tile_renderer.h"
#include "maps/sources/raster_cache.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_painter.h"

namespace quillmark::primer {

class MeasureMapSources;

inline constexpr const char* kBadRenderArea = "প্রিন্টের অংশের মাপ সঠিক নয়";

// Map tiles are asked for only when the whole layer is at least this wide in output pixels.
inline constexpr double kMinTiledLayerPixels = 96;
inline constexpr int kMaxTileRounds = 4;
inline constexpr std::chrono::seconds kTileLoadTimeLimit{90};

struct DrawingRenderOptions {
    // Drawing coordinates to render; none: the drawing's bounds.
    std::optional<QRectF> area;
    // Without it the image starts white.
    bool transparent = false;
    // The map images and the CAD drawing; without it only the items.
    bool withMap = true;
    // Pixel budget of the longer side.
    int longSide = 4096;
    // Without it at most 2 pixels per drawing unit.
    bool uncappedScale = false;
};

// What an off-screen paint needs beyond the document.
struct DrawingRenderServices {
    // The live map sources of the editor's layers; layers without one paint their decoded image.
    const MeasureMapSources* mapSources = nullptr;
    // Paints a stored CAD drawing ("cadDrawing" of the project map); none leaves it out.
    std::function<std::optional<MeasureCadUnderlay>(const nlohmann::ordered_json& stored)>
        cadUnderlay;
    // Paints the document's stored CAD drawing over the form itself, reading its records in
    // place rather than copying them for each render; without it, cadUnderlay paints it.
    std::function<std::optional<MeasureCadUnderlay>(
        std::shared_ptr<const nlohmann::ordered_json> stored)>
        sharedCadUnderlay;
    // The process-wide tile cache when not given.
    mapsources::RasterCache* cache = nullptr;
};

// The painter's page size of a stored CAD drawing in drawing coordinates: while it has no
// geometry edits, its reference rectangle placed at (40, 40) with sides of at least 1; after
// edits, the page bounds of its model-space entities (the former when they have none). None when
// the stored form cannot be read.
std::optional<QRectF> storedCadDisplayBounds(const nlohmann::ordered_json& stored);

// Everything the document draws: with maps, the CAD drawing's display bounds and every visible
// map layer's turned box; every item point as a 1 × 1 square; (0, 0)–(1000, 1000) when nothing
// counts; then grown by 60 on every side.
QRectF measureDrawingBounds(const MeasureDocument& document,
                            std::span<const MeasureMapLayer> mapLayers, bool withMaps);

// The size and scale of a render: k = long side ÷ the larger side (at most 2 unless uncapped),
// W × H = ceil(side × k), at least 1. Throws the user-message error kBadRenderArea for an area
// without a finite positive width and height.
struct DrawingRenderFrame {
    QRectF area;
    double scale = 1;
    QSize size;
};
DrawingRenderFrame drawingRenderFrame(const QRectF& area, const DrawingRenderOptions& options);

// Runs `task` with the tile cache's budget raised by `extraBytes` (when above 0); afterwards,
// whether it succeeded or not, puts back the budget it found and evicts down to it.
framework::Future<void> withRasterBudget(mapsources::RasterCache& cache, std::int64_t extraBytes,
                                         std::function<framework::Future<void>()> task);

// Loads the tiles of one layer for `region` (layer frame, centred on the layer) at `density`
// output pixels per layer unit: nothing when the renderer is closed or the layer is narrower than
// 96 output pixels; else at most 4 rounds of asking for the planned tiles that are neither cached
// nor known empty, waiting for each round, all within 90 s by the renderer's clock. Never fails.
framework::Future<void> prefetchMapRegion(const mapsources::MapTileRendererPtr& renderer,
                                          const QRectF& layerRect, const QRectF& region,
                                          double density);

// The tile renderer of a layer's live source; none for a layer held as a decoded image.
mapsources::MapTileRendererPtr layerTileRenderer(const MeasureMapSources* sources,
                                                 const MeasureMapLayer& layer);

// Loads the tiles of every visible layer with a live source, one layer after the other, for
// `region` at `density`; nothing when the drawing's "showMap" is off.
framework::Future<void> prepareMeasureMaps(const MeasureDocument& document,
                                           std::span<const MeasureMapLayer> mapLayers,
                                           const MeasureMapSources* sources,
                                           const std::optional<QRectF>& region, double density);

// The drawing (or `options.area` of it) as an image of `drawingRenderFrame`'s size, transparent
// outside the drawn content when asked. The document and layers are copied, so the caller's may
// change meanwhile. Fails with kBadRenderArea for an empty or unbounded area, and with "image
// encoding" when no image of that size can be made.
framework::Future<QImage> renderDrawingImage(const MeasureDocument& document,
                                             std::span<const MeasureMapLayer> mapLayers,
                                             const DrawingRenderOptions& options = {},
                                             const DrawingRenderServices& services = {});

}  // namespace quillmark::primer
