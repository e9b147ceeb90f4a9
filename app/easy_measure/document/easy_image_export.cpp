/*
 * Paints the view into an offscreen image and passes the encoded bytes to a save step. Both
 * exports run the same chain of futures: wait for missing map tiles, paint, encode, save; the hint
 * about a failed save is shown at the end of that chain. The picture's size is fixed at the call,
 * but the drawing is read when the paint step runs, after the tiles. The steps hold plain pointers
 * to the model, so the model must outlive the returned future.
 */
#include "easy_measure/document/easy_image_export.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "easy_measure/canvas/easy_map_layer.h"
#include "maps/sources/map_source.h"
#include "maps/sources/raster_cache.h"

namespace quillmark::easy {

namespace {

const QString kNoPlot = QStringLiteral("কোনো প্লট নেই!");
const QString kSaveFailed = QStringLiteral("ফাইল সেভ করা যায়নি!");
const QString kNoSatellite = QStringLiteral("ম্যাপের ছবি পাওয়া যায়নি, শুধু ড্রইং সেভ হলো।");

int clampSide(double side) {
    // NaN and infinity are turned away before the cast, as neither has an int value. A side of 0.3
    // rounds to 0 and is raised to 1, and 20000 comes down to 16384.
    if (!std::isfinite(side)) return 1;
    return static_cast<int>(std::clamp(std::round(side), 1.0, static_cast<double>(kMaxExportSide)));
}

// Asks for the tiles of one layer that the cache lacks and completes when every batch was
// handled, whatever its outcome.
framework::Future<void> preloadLayer(const mapfolders::MapImageLayer& layer, const QRectF& viewPart,
                                     double pixelScale) {
    auto* source = dynamic_cast<mapsources::MapSource*>(layer.source.get());
    if (!source || !source->renderer()) return framework::readyFuture();
    const mapsources::MapTileRendererPtr renderer = source->renderer();
    const auto plan = renderer->plan(easycanvas::mapLayerRect(layer), viewPart, pixelScale);
    if (!plan) return framework::readyFuture();
    std::vector<mapsources::Tile> missing;
    for (const auto& tile : plan->tiles) {
        if (!renderer->cache().contains(renderer->sourceKey(), tile)) missing.push_back(tile);
    }
    // The loop sends the batches at once; the chain built here merely waits for them, so the
    // result completes after the slowest one.
    framework::Future<void> all = framework::readyFuture();
    for (const auto& run : mapsources::groupTileRuns(missing)) {
        const auto pending = renderer->sendBatch(run, renderer->now(), plan->level);
        if (!pending) continue;
        const framework::Future<void> done = pending->completion.future();
        all = all.then([done] { return done; });
    }
    return all;
}

framework::Future<void> saveBytes(EasyWorkspaceModel& model, ReportBytes bytes, std::string name,
                                  std::string mime, const ReportSaver& saver) {
    auto* modelRef = &model;
    // The inner catchError turns a failed save into a hint, so callers see the future complete
    // normally either way.
    const ReportSaver save = saver ? saver : defaultReportSaver();
    return save(std::move(bytes), std::move(name), std::move(mime))
        .then([](const std::string&) {})
        .catchError([modelRef](std::exception_ptr) { modelRef->showHint(kSaveFailed); });
}

}  // namespace

QSize easyExportImageSize(const EasyWorkspaceModel& model) {
    return {clampSide(model.view.viewWidth), clampSide(model.view.viewHeight)};
}

bool EasyCanvasOptions::drawsMaps(const EasyWorkspaceModel& model) const {
    // An explicit choice wins. Without one, a given background switches the maps off even when it
    // is transparent, which exportJpg relies on in the satellite mode.
    if (includeMaps) return *includeMaps;
    return model.settings().showMap && !background;
}

framework::Future<void> preloadMapTiles(const EasyWorkspaceModel& model,
                                        const EasyCanvasOptions& options, QSizeF size) {
    if (!options.drawsMaps(model) || model.maps.empty() || size.isEmpty()) {
        return framework::readyFuture();
    }
    // The tile scale the export paint asks for: the zoom times the device pixel ratio.
    const double pixelScale = model.view.zoom * easycanvas::devicePixelRatio();
    framework::Future<void> chain = framework::readyFuture();
    for (const auto& [layer, viewPart] : easycanvas::mapLayerViews(model, size)) {
        if (!layer->visible) continue;
        // Layer and part are captured by value because the step may run after this function has
        // returned.
        const mapfolders::MapImageLayer copy = *layer;
        const QRectF part = viewPart;
        chain =
            chain.then([copy, part, pixelScale] { return preloadLayer(copy, part, pixelScale); });
    }
    return chain;
}

framework::Future<QImage> renderViewImage(const EasyWorkspaceModel& model,
                                          const EasyCanvasOptions& options,
                                          std::optional<QColor> background, bool withSatellite) {
    const QSize size = easyExportImageSize(model);
    std::optional<QImage> satellite;
    if (withSatellite && model.project.geoOverlay) {
        try {
            // The capture is taken during the call, before the wait for tiles. A throwing hook, no
            // picture and a null picture all end in the same hint below.
            satellite = satelliteCaptureHook()(QSizeF(model.view.viewWidth, model.view.viewHeight));
        } catch (...) {
            satellite.reset();
        }
        if (!satellite || satellite->isNull()) {
            satellite.reset();
            const_cast<EasyWorkspaceModel&>(model).showHint(kNoSatellite);
        }
    }
    const auto* modelRef = &model;
    // The catchError stands before the paint step, so failed tiles still give a picture, while a
    // failure of the paint itself reaches the caller.
    return preloadMapTiles(model, options, QSizeF(size))
        .catchError([](std::exception_ptr) {})
        .then([modelRef, options, background, satellite, size]() {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            // A null image means the memory was not to be had; the largest size, 16384 by 16384 at
            // four bytes a pixel, takes 1 GiB.
            if (image.isNull()) throw std::runtime_error("no export picture");
            // A new QImage holds undefined pixels, so it must be cleared even when a background
            // follows.
            image.fill(Qt::transparent);
            QPainter canvas(&image);
            canvas.setRenderHint(QPainter::Antialiasing);
            if (background) canvas.fillRect(QRect(QPoint(0, 0), size), *background);
            if (satellite) {
                canvas.setRenderHint(QPainter::SmoothPixmapTransform);
                canvas.drawImage(QPointF(0, 0), *satellite);
            }
            const easycanvas::EasyCanvasPainter painter(*modelRef, true, false, options.background,
                                                        options.includeMaps);
            painter.paint(canvas, QSizeF(size));
            canvas.end();
            return image;
        });
}

framework::Future<void> exportJpg(EasyWorkspaceModel& model, ReportSaver saver) {
    if (model.drawing().hasNothingToRender()) {
        model.showHint(kNoPlot);
        return framework::readyFuture();
    }
    if (!model.view.hasSize()) return framework::readyFuture();
    EasyCanvasOptions options;
    const bool geo = model.project.geoOverlay.has_value();
    if (geo) {
        // The drawing gets a see-through background so that the satellite picture, or the white
        // fill without one, shows behind it.
        options.background = QColor(Qt::transparent);
    } else if (!model.maps.empty()) {
        options.background = QColor(Qt::white);
        // Must be set here, since the white background alone would make drawsMaps answer no.
        options.includeMaps = model.settings().showMap;
    }
    auto* modelRef = &model;
    return renderViewImage(model, options, QColor(Qt::white), geo && model.settings().showMap)
        .then([](const QImage& image) { return encodeImageJpeg(image); })
        .then([modelRef, saver](const ReportBytes& bytes) {
            return saveBytes(*modelRef, bytes, "Primer_Measure.jpg", "image/jpeg", saver);
        })
        .catchError([modelRef](std::exception_ptr) { modelRef->showHint(kSaveFailed); });
}

framework::Future<void> exportPng(EasyWorkspaceModel& model, bool transparent, ReportSaver saver) {
    if (model.drawing().hasNothingToRender()) {
        model.showHint(kNoPlot);
        return framework::readyFuture();
    }
    if (!model.view.hasSize()) return framework::readyFuture();
    EasyCanvasOptions options;
    options.background = transparent ? QColor(Qt::transparent) : QColor(Qt::white);
    options.includeMaps = false;
    auto* modelRef = &model;
    // For the transparent picture no fill is passed at all, which leaves the cleared pixels as
    // they are.
    const std::optional<QColor> fill =
        transparent ? std::nullopt : std::optional<QColor>(QColor(Qt::white));
    return renderViewImage(model, options, fill, false)
        .then([modelRef, transparent, saver](const QImage& image) {
            QByteArray encoded;
            QBuffer sink(&encoded);
            sink.open(QIODevice::WriteOnly);
            // QImage reports a failed encoding by its return value; throwing brings it to the same
            // hint as a failed save.
            if (!image.save(&sink, "PNG")) throw std::runtime_error("PNG encoding failed");
            ReportBytes bytes(encoded.begin(), encoded.end());
            return saveBytes(
                *modelRef, std::move(bytes),
                transparent ? "Primer_Measure_Transparent.png" : "Primer_Measure_White.png",
                "image/png", saver);
        })
        .catchError([modelRef](std::exception_ptr) { modelRef->showHint(kSaveFailed); });
}

}  // namespace quillmark::easy
