#include "maps/sources/tile_painting.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace quillmark::mapsources {

namespace {

constexpr double kMinTiledWidth = 96;

void applyFilter(QPainter& canvas, TileFilterQuality quality) {
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, quality != TileFilterQuality::none);
}

// Draws `image` whole into `target`, smoothing as asked.
void drawWhole(QPainter& canvas, const QRectF& target, const QImage& image,
               TileFilterQuality quality) {
    if (image.isNull()) return;
    applyFilter(canvas, quality);
    canvas.drawImage(target, image, QRectF(0, 0, image.width(), image.height()));
}

// Fills the gaps of the missing tiles with cached tiles of other levels, coarsest first so that
// finer ones end up on top, clipped to the missing tiles. Their entries are not touched: only
// tiles of the needed level count as used.
void fillFromOtherLevels(MapTileRenderer& renderer, QPainter& canvas, const QRectF& destination,
                         const TilePlan& plan, const std::vector<Tile>& missing) {
    const SourceSize& size = renderer.size();
    QPainterPath clip;
    clip.setFillRule(Qt::WindingFill);
    QRectF bounds;
    for (const Tile& tile : missing) {
        const QRectF rect = mapTileRectToCanvas(tileRect(size, tile), size, destination);
        clip.addRect(rect);
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    }
    const double sx = size.width / destination.width();
    const double sy = size.height / destination.height();
    const SourceRect area{
        (bounds.left() - destination.left()) * sx, (bounds.top() - destination.top()) * sy,
        (bounds.right() - destination.left()) * sx, (bounds.bottom() - destination.top()) * sy};
    std::vector<std::pair<Tile, QImage>> candidates;
    for (auto& [tile, image] : renderer.cache().entriesOf(renderer.sourceKey())) {
        if (tile.scale == plan.level) continue;
        const SourceRect rect = tileRect(size, tile);
        if (rect.right > area.left && rect.left < area.right && rect.bottom > area.top &&
            rect.top < area.bottom) {
            candidates.emplace_back(tile, std::move(image));
        }
    }
    if (candidates.empty()) return;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first.scale < b.first.scale; });
    canvas.save();
    canvas.setClipPath(clip, Qt::IntersectClip);
    for (const auto& [tile, image] : candidates) {
        drawWhole(canvas, mapTileRectToCanvas(tileRect(size, tile), size, destination), image,
                  TileFilterQuality::high);
    }
    canvas.restore();
}

}  // namespace

TileFilterQuality tileFilterQuality(double wanted, double level, double qualityScale) {
    const double actual = wanted / qualityScale;
    const double ratio = actual / level;
    if (ratio >= 1.5) return TileFilterQuality::none;
    if (ratio > 1.15) return TileFilterQuality::low;
    return qualityScale > 1 && level / actual > 1.15 ? TileFilterQuality::medium
                                                     : TileFilterQuality::low;
}

QRectF mapTileRectToCanvas(const SourceRect& rect, const SourceSize& size,
                           const QRectF& destination) {
    const double sx = destination.width() / size.width;
    const double sy = destination.height() / size.height;
    const double left = destination.left() + rect.left * sx;
    const double top = destination.top() + rect.top * sy;
    const double right = destination.left() + rect.right * sx;
    const double bottom = destination.top() + rect.bottom * sy;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

namespace {

// The most pixels one band of a faded map's picture holds (16 MiB of colour).
constexpr qint64 kMaxLayerPixels = qint64(4) * 1024 * 1024;

// A faded map is painted whole first and faded as one picture: the preview lies under every tile,
// and the two faded one over the other showed the map far stronger than its opacity (65 % as
// 88 %). The picture covers the part of the device the map reaches, in bands of bounded size.
void paintFaded(MapTileRenderer& renderer, QPainter& canvas, const QRectF& destination,
                const QRectF& visible, bool requestTiles, double pixelScale, double opacity) {
    QPaintDevice* device = canvas.device();
    if (device == nullptr) return;
    const qreal ratio = device->devicePixelRatioF();
    const QTransform world = canvas.worldTransform();
    const QRect deviceRect(0, 0, device->width(), device->height());
    QRect reach = world.mapRect(destination.intersected(visible)).toAlignedRect();
    if (canvas.hasClipping()) reach &= world.mapRect(canvas.clipBoundingRect()).toAlignedRect();
    reach &= deviceRect;
    if (reach.isEmpty()) {
        // Nothing of it shows; the tiles it needs are still asked for.
        QImage none(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter idle(&none);
        idle.setClipRect(QRect(0, 0, 0, 0));
        paintMapSourceTiles(renderer, idle, destination, visible, requestTiles, pixelScale, 1.0);
        return;
    }
    const qint64 rowPixels = std::max<qint64>(1, qint64(std::ceil(reach.width() * ratio)));
    const int bandHeight = int(std::clamp<qint64>(
        qint64(kMaxLayerPixels / rowPixels / std::max<qreal>(ratio, 1.0)), 1, reach.height()));
    bool ask = requestTiles;
    for (int top = reach.top(); top <= reach.bottom(); top += bandHeight) {
        const QRect band(reach.left(), top, reach.width(),
                         std::min(bandHeight, reach.bottom() + 1 - top));
        QImage layer(
            QSize(int(std::ceil(band.width() * ratio)), int(std::ceil(band.height() * ratio))),
            QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        {
            QPainter inner(&layer);
            inner.setRenderHints(canvas.renderHints());
            inner.setWorldTransform(world * QTransform::fromTranslate(-band.left(), -band.top()));
            if (canvas.hasClipping()) inner.setClipPath(canvas.clipPath());
            paintMapSourceTiles(renderer, inner, destination, visible, ask, pixelScale, 1.0);
        }
        ask = false;
        canvas.save();
        canvas.resetTransform();
        canvas.setOpacity(opacity);
        canvas.drawImage(QPointF(band.topLeft()), layer);
        canvas.restore();
    }
}

}  // namespace

void paintMapSourceTiles(MapTileRenderer& renderer, QPainter& canvas, const QRectF& destination,
                         const QRectF& visible, bool requestTiles, double pixelScale,
                         double opacity) {
    const double faded = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    if (faded < 1.0) {
        paintFaded(renderer, canvas, destination, visible, requestTiles, pixelScale, faded);
        return;
    }
    canvas.save();
    canvas.setOpacity(1.0);
    // The preview goes under the tiles on every paint, so no frame waits for the native side.
    drawWhole(canvas, destination, renderer.preview(), TileFilterQuality::high);
    auto finish = [&canvas] { canvas.restore(); };
    if (renderer.disposed() || !(destination.width() * pixelScale >= kMinTiledWidth)) {
        finish();
        return;
    }
    const std::optional<TilePlan> plan = renderer.plan(destination, visible, pixelScale);
    if (!plan) {
        finish();
        return;
    }
    const TileTime now = renderer.now();
    if (requestTiles && renderer.currentLevel() != plan->level) renderer.noteLevel(*plan, now);

    std::vector<std::pair<QRectF, QImage>> hits;
    std::vector<Tile> missing;
    for (const Tile& tile : plan->tiles) {
        if (std::optional<QImage> kept = renderer.keptReducedTile(tile, *plan)) {
            // The copy stands for the cached tile it was reduced from: that tile is in use too,
            // so eviction drops tiles out of view before it.
            (void)renderer.cache().lookup(renderer.sourceKey(), tile);
            hits.emplace_back(
                mapTileRectToCanvas(tileRect(renderer.size(), tile), renderer.size(), destination),
                std::move(*kept));
        } else if (std::optional<QImage> image =
                       renderer.cache().lookup(renderer.sourceKey(), tile)) {
            hits.emplace_back(
                mapTileRectToCanvas(tileRect(renderer.size(), tile), renderer.size(), destination),
                renderer.reducedTile(tile, *image, *plan));
        } else {
            missing.push_back(tile);
        }
    }
    if (!missing.empty()) fillFromOtherLevels(renderer, canvas, destination, *plan, missing);
    const TileFilterQuality quality =
        tileFilterQuality(plan->wanted, plan->shownLevel, renderer.qualityScale());
    for (const auto& [rect, image] : hits) drawWhole(canvas, rect, image, quality);
    finish();
    if (requestTiles) renderer.requestMissing(now, *plan, missing);
}

}  // namespace quillmark::mapsources
