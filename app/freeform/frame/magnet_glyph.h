#pragma once
// The horseshoe magnet of the snap entry, stroked on the 24-unit grid of the rail's glyphs with
// the painter's pen: the rail and the snap panel draw the same mark. Inline, so that the tools'
// panel draws it without linking the frame.

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace quillmark::freeform {

inline void drawMagnetGlyph(QPainter& p) {
    QPainterPath outer;
    outer.moveTo(4, 3.5);
    outer.lineTo(4, 12);
    outer.arcTo(QRectF(4, 4, 16, 16), 180, 180);
    outer.lineTo(20, 3.5);
    outer.lineTo(15.5, 3.5);
    outer.lineTo(15.5, 12);
    outer.arcTo(QRectF(8.5, 8.5, 7, 7), 0, -180);
    outer.lineTo(8.5, 3.5);
    outer.closeSubpath();
    p.drawPath(outer);
    p.drawLine(QPointF(4, 8), QPointF(8.5, 8));
    p.drawLine(QPointF(15.5, 8), QPointF(20, 8));
}

}  // namespace quillmark::freeform
