/*
 * Paints in two coordinate spaces. An inner painter state, shifted by the pan and scaled by the
 * zoom, holds the maps, outline, annotations and drafts in world units; once it is restored, the
 * markers and the split line are drawn in screen pixels. Later steps cover earlier ones, so the
 * order of the blocks is the stacking order.
 */
#include "tools/sheet_common/rescaler_canvas_painter.h"

#include <QPainterPath>
#include <QPolygonF>

#include "shell/common/bengali_qstring.h"

namespace quillmark::sheets {

namespace {

const QColor kIndigo(0x4F, 0x46, 0xE5);

}  // namespace

void paintRescalerCanvas(QPainter& canvas, QSizeF size, const RescalerCanvasInput& input) {
    if (!input.project) return;
    const SheetProject& project = *input.project;
    const double zoom = clampViewZoom(project.zoom);
    const SheetPoint pan = project.pan;
    const QRectF canvasRect(QPointF(0, 0), size);

    canvas.save();
    canvas.setClipRect(canvasRect);
    canvas.fillRect(canvasRect, QColor::fromRgba(static_cast<QRgb>(
                                    project.background.value_or(kRescalerCanvasBackground))));

    canvas.save();
    // Shifting before scaling puts a world point w at w · zoom + pan, with the pan in screen
    // pixels: 30 at zoom 2 and pan 100 lands at 160.
    canvas.translate(pan.x, pan.y);
    canvas.scale(zoom, zoom);
    const SheetRect visible = visibleWorldRect(size, pan, zoom);
    const bool solo = input.soloIds.has_value();
    const bool split = project.split && !solo;

    for (const SheetLayer* sheet : project.sheetsBaseFirst()) {
        if (solo && !input.soloIds->contains(sheet->id)) continue;
        const auto image = input.images.find(sheet->id);
        if (image == input.images.end() || !image->second) continue;
        const bool clipped = split && sheet->group != RescGroup::base;
        if (clipped) {
            canvas.save();
            // The split is stored as a fraction of the canvas width, but the clip is set under pan
            // and zoom, so it is turned back into world units: 0.5 of 800 pixels at pan 100 and
            // zoom 2 gives (400 − 100) / 2 = 150.
            const double left = (project.splitAt * size.width() - pan.x) / zoom;
            // The maximum keeps the width from going negative when the split lies right of the
            // visible area. Intersecting keeps the outer canvas clip in force.
            canvas.setClipRect(QRectF(QPointF(left, visible.top),
                                      QPointF(std::max(left, visible.right), visible.bottom)),
                               Qt::IntersectClip);
        }
        const double detail = zoom * input.devicePixelRatio * sheet->placement().scaleFactor();
        const SheetImageSource& source = image->second;
        paintSheetLayer(canvas, *sheet, visible,
                        [&](QPainter& c, const QRectF& imageRect, const QRectF& visibleImage) {
                            source(c, imageRect, visibleImage, detail);
                        });
        if (clipped) canvas.restore();
    }

    if (input.highlightedId) {
        const SheetLayer* sheet = project.findSheet(*input.highlightedId);
        if (sheet && sheet->matchesPainterSet(input.images)) {
            QPolygonF outline;
            for (const SheetPoint& p : sheet->corners()) outline << QPointF(p.x, p.y);
            QColor colour = kIndigo;
            colour.setAlpha(204);
            canvas.setBrush(Qt::NoBrush);
            // Divided by the zoom, the line stays 2 screen pixels wide.
            canvas.setPen(QPen(colour, 2 / zoom));
            canvas.drawPolygon(outline);
        }
    }

    if (!solo) {
        paintSheetAnnotation(canvas, project.annotations, zoom, input.selectedAnnotationId);
        paintSymbolLegend(canvas, project.legend, zoom, input.legendActive);
    }
    if (input.placingAnnotation) {
        paintSheetAnnotation(canvas, {*input.placingAnnotation}, zoom);
    }
    paintSelectionDraft(canvas, input.dragRect, input.penPoints, zoom);
    canvas.restore();

    std::vector<NumberedMarker> markers = input.markers;
    for (std::size_t i = 0; i < input.penPoints.size(); ++i) {
        markers.push_back(
            {input.penPoints[i], formatBengaliDigits(QString::number(i + 1)), 0xFF7C3AEDu, false});
    }
    for (const NumberedMarker& marker : markers) {
        // The pan and zoom are no longer on the painter here, so each marker's point is converted
        // by hand.
        const SheetPoint p = worldToScreen(marker.point, pan, zoom);
        paintNumberedMarker(canvas, QPointF(p.x, p.y), marker);
    }

    if (split) {
        const double x = project.splitAt * size.width();
        canvas.setPen(QPen(Qt::white, 3));
        canvas.drawLine(QPointF(x, 0), QPointF(x, size.height()));
        canvas.setPen(QPen(kIndigo, 1.2));
        canvas.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    }
    canvas.restore();
}

}  // namespace quillmark::sheets
