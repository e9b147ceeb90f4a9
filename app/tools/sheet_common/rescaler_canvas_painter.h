#pragma once
// The Rescaler's canvas in one pass: the background, the base maps and then the comparable maps
// (these only right of the split line while the comparison split is on), the outline of the map
// being moved, the annotations and the legend, the annotation being placed, the rectangle and the
// pen polygon being drawn, the numbered point markers and the split line.

#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "tools/sheet_common/sheet_painter.h"

namespace quillmark::sheets {

// Draws a map's pixels in its image coordinates at `detailScale` device pixels per image pixel.
using SheetImageSource = std::function<void(QPainter& canvas, const QRectF& imageRect,
                                            const QRectF& visibleImageRect, double detailScale)>;

struct RescalerCanvasInput {
    const SheetProject* project = nullptr;
    // The maps whose image can be drawn, by map id.
    std::map<std::int64_t, SheetImageSource> images;
    double devicePixelRatio = 1;
    // Only these maps are drawn (the matching wizard's map); none: all.
    std::optional<std::set<std::int64_t>> soloIds;
    // The map being moved, outlined.
    std::optional<std::int64_t> highlightedId;
    std::vector<NumberedMarker> markers;
    std::vector<SheetPoint> penPoints;
    std::optional<SheetRect> dragRect;
    std::optional<SheetAnnotation> placingAnnotation;
    std::optional<std::int64_t> selectedAnnotationId;
    bool legendActive = false;
};

inline constexpr std::uint32_t kRescalerCanvasBackground = 0xFFF4F6FAu;

void paintRescalerCanvas(QPainter& canvas, QSizeF size, const RescalerCanvasInput& input);

}  // namespace quillmark::sheets
