/*
 * Maps map points to screen points, fills the ground under the drawing and converts plot areas.
 * viewMatrix serves whole-canvas painting and toScreen single points, so both must follow the same
 * order of steps. The area functions build on each other: square feet first, then division into
 * decimals.
 */
#include "easy_measure/canvas/easy_canvas_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "easy_measure/canvas/easy_canvas_painter.h"

namespace quillmark::easycanvas {

// Each call acts before the ones above it, so a point is scaled, then moved by the offset, then
// turned about the centre. With zoom 2, offset (10, 20) and no turn, (5, 5) lands on (20, 30).
QTransform viewMatrix(const easy::EasyWorkspaceModel& model) {
    const easy::EasyViewState& v = model.view;
    QTransform m;
    m.translate(v.viewWidth / 2, v.viewHeight / 2);
    m.rotateRadians(v.rotation);
    m.translate(-v.viewWidth / 2, -v.viewHeight / 2);
    m.translate(v.offset.x, v.offset.y);
    m.scale(v.zoom, v.zoom);
    return m;
}

QPointF CanvasView::toScreen(const easy::EasyWorkspaceModel& model, easy::EasyPoint p) {
    const easy::ViewPoint at = model.view.imageToView({p.x, p.y});
    return {at.x, at.y};
}

double flooredZoom(const easy::EasyWorkspaceModel& model) {
    const double zoom = model.view.zoom;
    // The finite test comes first because std::max would pass a NaN zoom through.
    return std::isfinite(zoom) ? std::max(zoom, 0.0001) : 0.0001;
}

void paintCanvasBackground(EasyPaintPass& pass) {
    QPainter& canvas = pass.canvas;
    const QRectF area(QPointF(0, 0), pass.size);
    if (const auto& override = pass.painter.backgroundOverride()) {
        // A fully transparent override paints nothing but still returns, so neither fill nor grid
        // appears.
        if (override->alphaF() > 0) canvas.fillRect(area, *override);
        return;
    }
    if (pass.model.project.geoOverlay) return;
    if (!pass.model.maps.empty()) {
        canvas.fillRect(area, QColor(0xED, 0xF1, 0xF7));
        return;
    }
    canvas.fillRect(area, QColor(0xE8, 0xED, 0xF5));
    QColor gridColour(Qt::black);
    gridColour.setAlphaF(0.055f);
    QPen pen(gridColour);
    pen.setWidthF(1.0);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(pen);
    const double width = pass.size.width();
    const double height = pass.size.height();
    for (double x = 0; x < width; x += 40) canvas.drawLine(QPointF(x, 0), QPointF(x, height));
    for (double y = 0; y < height; y += 40) canvas.drawLine(QPointF(0, y), QPointF(width, y));
    canvas.restore();
}

double polygonAreaSqftOf(const easy::EasyDrawing& drawing, const easy::EasyPlot& plot) {
    return easy::polygonAreaSqft(plot.points, drawing.feetPerPixel);
}

double polygonAreaDecimals(const easy::EasyDrawing& drawing, const easy::EasyPlot& plot) {
    return polygonAreaSqftOf(drawing, plot) / easy::kSquareFeetPerShatak;
}

}  // namespace quillmark::easycanvas
