/*
 * Paints the snap markers at fixed pixel sizes: plan points are first mapped through the paint
 * context, and all offsets and radii are then added in canvas coordinates. Each marker saves and
 * restores the painter around its own pen and brush changes.
 */
#include "freeform/tools/snap_markers.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/tools/snap_candidates.h"

namespace quillmark::freeform {

namespace {

QPointF snapScreenPoint(const CanvasPaintContext& context, CanvasPoint plan) {
    const CanvasPoint s = context.toScreen(plan);
    return {s.x, s.y};
}

}  // namespace

void drawSnapTarget(QPainter& painter, const CanvasPaintContext& context, const SnapTarget& target,
                    std::optional<CanvasPoint> reference) {
    const QPointF at = snapScreenPoint(context, target.point);
    const QColor green = QColor::fromRgba(kSnapTargetColour);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Drawn first, so the ring and dot lie on top of the guide's end.
    if (reference) {
        drawDashedLine(painter, snapScreenPoint(context, *reference), at, QPen(green, 1.4), 4, 3);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(green, 2));
    painter.drawEllipse(at, 7.0, 7.0);
    // Without a pen the dot keeps its 2.2 radius; the ring's 2 pixel pen would widen it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(green);
    painter.drawEllipse(at, 2.2, 2.2);
    painter.restore();
    // The label comes after restore, so it starts from the caller's painter state. Its anchor is
    // 15 pixels above the centre, 7 beyond the ring's outer edge at 8.
    if (!context.magnifier) {
        CanvasTextOptions options;
        options.halo = QColor(Qt::white);
        drawCanvasText(painter, snapKindLabel(target.kind), at + QPointF(0, -15),
                       QColor::fromRgba(kSnapLabelColour), 9.5, options);
    }
}

void drawSnapSquare(QPainter& painter, const CanvasPaintContext& context,
                    std::optional<CanvasPoint> point) {
    if (!point) return;
    const QPointF at = snapScreenPoint(context, *point);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(kSnapSquareColour), 2));
    // Half of 7 on either side centres the square on the point.
    painter.drawRect(QRectF(at.x() - 3.5, at.y() - 3.5, 7, 7));
    painter.restore();
}

}  // namespace quillmark::freeform
