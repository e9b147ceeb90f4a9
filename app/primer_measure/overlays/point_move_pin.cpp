/*
 * Draws the pin in layers: the outline is built once in box units and reused for the shadow, the
 * gradient fill and the white rim, then a pale disc, a cross and four chevrons go on top. Each
 * layer covers the one before, so the order of the calls decides what is seen.
 */
#include "primer_measure/overlays/point_move_pin.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

namespace quillmark::primer {

QPainterPath pointMovePinOutline() {
    QPainterPath path;
    path.moveTo(28, 0);
    path.cubicTo(26, 30, 5, 48, 5, 68);
    // Round the head's bottom from its left to its right side, through (28, 91).
    path.arcTo(QRectF(5, 45, 46, 46), 180, 180);
    path.cubicTo(51, 48, 30, 30, 28, 0);
    path.closeSubpath();
    return path;
}

void paintPointMovePin(QPainter& canvas, QSizeF size, bool dragging, double scale) {
    const QPainterPath outline = pointMovePinOutline();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // The shift comes before the scaling, so it is in unscaled units: in a box 80 wide at scale 1
    // it is 40 - 28 = 12, which puts the tip at x = 40.
    canvas.translate(size.width() / 2 - 28 * scale, 0);
    canvas.scale(scale, scale);

    // A soft drop shadow under the pin (an elevation of about 5): a few widening, fading
    // strokes of the outline moved down a little.
    const QColor shadow = QColor::fromRgba(0x990F172A);
    for (int ring = 4; ring >= 1; --ring) {
        QColor tone = shadow;
        // Every ring has the same alpha, 0.6 × 0.12 = 0.072. The fade comes from overlap: all four
        // strokes cover the edge, but only the 6 wide one reaches 3 units out.
        tone.setAlphaF(shadow.alphaF() * 0.12f);
        canvas.setPen(QPen(tone, ring * 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        canvas.setBrush(tone);
        canvas.drawPath(outline.translated(0, 2.5));
    }

    QLinearGradient fill(QPointF(5, 0), QPointF(51, 92));
    fill.setSpread(QGradient::PadSpread);
    if (dragging) {
        fill.setColorAt(0, QColor::fromRgba(0xFF34D399));
        fill.setColorAt(1, QColor::fromRgba(0xFF047857));
    } else {
        fill.setColorAt(0, QColor::fromRgba(0xFF38BDF8));
        fill.setColorAt(1, QColor::fromRgba(0xFF1D4ED8));
    }
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(fill);
    canvas.drawPath(outline);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(Qt::white, 2));
    canvas.drawPath(outline);

    QColor glow(Qt::white);
    glow.setAlphaF(0.16f);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(glow);
    canvas.drawEllipse(QPointF(28, 68), 15, 15);

    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    canvas.drawLine(QPointF(18, 68), QPointF(38, 68));
    canvas.drawLine(QPointF(28, 58), QPointF(28, 78));
    const QPointF centre(28, 68);
    for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
        const QPointF turned(-d.y(), d.x());
        const QPointF tip = centre + d * 10;
        // For d = (1, 0) the tip is (38, 68) and the arms start at (35, 71) and (35, 65), so the
        // chevron points outward.
        const QPointF chevron[3] = {tip - d * 3 + turned * 3, tip, tip - d * 3 - turned * 3};
        canvas.drawPolyline(chevron, 3);
    }
    canvas.restore();
}

}  // namespace quillmark::primer
