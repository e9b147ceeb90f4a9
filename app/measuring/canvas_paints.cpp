/*
 * Builds the brushes, pens and colours for the measuring canvas and draws the loupe cross with
 * them.
 */
#include "measuring/canvas_paints.h"

#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quillmark::measuring {

QBrush fillPaint(const QColor& colour) {
    return QBrush(colour);
}

QPen strokePaint(const QColor& colour, double width, Qt::PenJoinStyle join, Qt::PenCapStyle cap) {
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setJoinStyle(join);
    pen.setCapStyle(cap);
    return pen;
}

QColor withOpacity(const QColor& colour, double opacity) {
    QColor out = colour;
    // Finiteness is tested before the clamp because std::clamp would hand a NaN straight through;
    // 1.7 becomes 1.
    out.setAlphaF(static_cast<float>(std::clamp(std::isfinite(opacity) ? opacity : 1.0, 0.0, 1.0)));
    return out;
}

void paintMagnifierCross(QPainter& canvas, QPointF c, const QColor& colour, double width) {
    const QLineF bars[4] = {
        QLineF(c.x() - 19, c.y(), c.x() - 4, c.y()), QLineF(c.x() + 4, c.y(), c.x() + 19, c.y()),
        QLineF(c.x(), c.y() - 19, c.x(), c.y() - 4), QLineF(c.x(), c.y() + 4, c.x(), c.y() + 19)};
    // The round caps add half the pen width, so at width 2 a bar covers 3 to 20 pixels out.
    canvas.setPen(strokePaint(colour, width, Qt::RoundJoin, Qt::RoundCap));
    canvas.drawLines(bars, 4);
}

}  // namespace quillmark::measuring
