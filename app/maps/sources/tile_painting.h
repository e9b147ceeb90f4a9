#pragma once
// Drawing an open map source for one paint: the preview under everything, the cached tiles of the
// level the view needs, tiles of other levels in the gaps, and then the missing tiles handed to
// the renderer to fetch.

#include <QPainter>
#include <QRectF>
#include <vector>

#include "maps/sources/map_tile_renderer.h"

namespace quillmark::mapsources {

// How smoothly a tile image is scaled onto the canvas.
enum class TileFilterQuality { none, low, medium, high };

// The filter for tiles of `level` painted at `wanted` (output pixels per source pixel, including
// the quality scale): unsmoothed when the tiles are magnified by 1.5 or more.
TileFilterQuality tileFilterQuality(double wanted, double level, double qualityScale);

// The canvas rectangle of a rectangle in source pixels, for a source of `size` drawn into
// `destination`.
QRectF mapTileRectToCanvas(const SourceRect& rect, const SourceSize& size,
                           const QRectF& destination);

// Draws the source into `destination` (canvas units; `visible` is the part that can be seen, in
// the same units) at `pixelScale` device pixels per canvas unit and `opacity` 0..1. Asks the
// renderer for missing tiles when `requestTiles`. A destination under 96 device pixels wide
// draws only the preview.
void paintMapSourceTiles(MapTileRenderer& renderer, QPainter& canvas, const QRectF& destination,
                         const QRectF& visible, bool requestTiles, double pixelScale,
                         double opacity);

}  // namespace quillmark::mapsources
