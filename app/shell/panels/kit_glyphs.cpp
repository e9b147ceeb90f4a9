/*
 * Draws glyphs as vector strokes on a grid scaled to the target box, and makes single-colour
 * images from glyphs or from existing icons. The icon builder renders through the same glyph
 * painter at two pixel densities, while the tinting function recolours whatever an icon returns,
 * using only its transparency. A glyph's changes to pen, brush and hints are undone before it
 * returns, so callers can go on with their own painter state.
 */
#include "shell/panels/kit_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace quillmark {

void paintGlyph(QPainter& painter, KitGlyph glyph, const QRectF& box, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(box.width(), box.height());
    // The largest centred square keeps the glyph from stretching: a 40 by 24 box gives s = 24,
    // starting 8 pixels in from the left.
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    // Coordinates below are on a 24-unit grid.
    const auto p = [&](double x, double y) {
        return QPointF(r.left() + x * s / 24.0, r.top() + y * s / 24.0);
    };
    // The stroke is two grid units wide but at least 1.2: a glyph of size 24 gets 2.0, and one of
    // size 12 gets 1.2 instead of 1.0.
    QPen pen(colour, std::max(1.2, s / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // There is no default case, so a KitGlyph value without a case here draws nothing.
    switch (glyph) {
        case KitGlyph::help: {
            painter.drawEllipse(QRectF(p(3, 3), p(21, 21)));
            QPainterPath q;
            q.moveTo(p(9.2, 9.5));
            q.cubicTo(p(9.2, 6.8), p(14.8, 6.8), p(14.8, 9.6));
            q.cubicTo(p(14.8, 11.6), p(12, 11.8), p(12, 14));
            painter.drawPath(q);
            // The dot is filled rather than stroked, so the pen goes off; this must follow the
            // outline, which needs the pen and an empty brush.
            painter.setBrush(colour);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(p(12, 17.2), s / 20, s / 20);
            break;
        }
        case KitGlyph::copy:
            painter.drawRoundedRect(QRectF(p(8, 8), p(20, 21)), s / 16, s / 16);
            // The rear sheet is an open line along its top and left edges only, because the front
            // sheet is not filled and would let hidden edges show through.
            painter.drawPolyline(QPolygonF({p(16, 5), p(5, 5), p(5, 17)}));
            break;
        case KitGlyph::back:
            painter.drawLine(p(19, 12), p(5, 12));
            painter.drawPolyline(QPolygonF({p(11, 6), p(5, 12), p(11, 18)}));
            break;
        case KitGlyph::forward:
            painter.drawLine(p(5, 12), p(19, 12));
            painter.drawPolyline(QPolygonF({p(13, 6), p(19, 12), p(13, 18)}));
            break;
        case KitGlyph::chevronRight:
            painter.drawPolyline(QPolygonF({p(9, 6), p(15, 12), p(9, 18)}));
            break;
        case KitGlyph::expandMore:
            painter.drawPolyline(QPolygonF({p(6, 9), p(12, 15), p(18, 9)}));
            break;
        case KitGlyph::close:
            painter.drawLine(p(6, 6), p(18, 18));
            painter.drawLine(p(18, 6), p(6, 18));
            break;
        case KitGlyph::check:
            painter.drawPolyline(QPolygonF({p(5, 12.5), p(10, 17.5), p(19, 7)}));
            break;
        case KitGlyph::plus:
            painter.drawLine(p(12, 5), p(12, 19));
            painter.drawLine(p(5, 12), p(19, 12));
            break;
        case KitGlyph::minus:
            painter.drawLine(p(5, 12), p(19, 12));
            break;
        case KitGlyph::folder: {
            QPainterPath f;
            f.moveTo(p(3, 7));
            f.lineTo(p(3, 19));
            f.lineTo(p(21, 19));
            f.lineTo(p(21, 8.5));
            f.lineTo(p(11.5, 8.5));
            f.lineTo(p(9.5, 5.5));
            f.lineTo(p(3, 5.5));
            // Joins (3, 5.5) back to the start at (3, 7), which completes the left edge.
            f.closeSubpath();
            painter.drawPath(f);
            break;
        }
        case KitGlyph::document:
            painter.drawPolygon(QPolygonF({p(6, 3), p(14, 3), p(19, 8), p(19, 21), p(6, 21)}));
            // The outline already cuts the corner from (14, 3) to (19, 8); these strokes add the
            // folded flap.
            painter.drawPolyline(QPolygonF({p(14, 3), p(14, 8), p(19, 8)}));
            painter.drawLine(p(9, 13), p(16, 13));
            painter.drawLine(p(9, 17), p(16, 17));
            break;
        case KitGlyph::book:
            // An open book: two pages meeting at the spine.
            painter.drawPolygon(
                QPolygonF({p(12, 6), p(7, 4), p(3, 5), p(3, 19), p(7, 18), p(12, 20)}));
            painter.drawPolygon(
                QPolygonF({p(12, 6), p(17, 4), p(21, 5), p(21, 19), p(17, 18), p(12, 20)}));
            painter.drawLine(p(12, 6), p(12, 20));
            break;
        case KitGlyph::box:
            painter.drawPolygon(
                QPolygonF({p(3, 8), p(12, 4), p(21, 8), p(21, 17), p(12, 21), p(3, 17)}));
            // The inner edges meet at (12, 12), and with the vertical line below they divide the
            // outline into three faces.
            painter.drawPolyline(QPolygonF({p(3, 8), p(12, 12), p(21, 8)}));
            painter.drawLine(p(12, 12), p(12, 21));
            break;
        case KitGlyph::deleteBin:
            painter.drawLine(p(4, 6.5), p(20, 6.5));
            painter.drawPolyline(QPolygonF({p(9, 6.5), p(9, 3.5), p(15, 3.5), p(15, 6.5)}));
            painter.drawPolygon(QPolygonF({p(6, 6.5), p(7, 21), p(17, 21), p(18, 6.5)}));
            painter.drawLine(p(10, 10), p(10, 17));
            painter.drawLine(p(14, 10), p(14, 17));
            break;
        case KitGlyph::info:
            painter.drawEllipse(QRectF(p(3, 3), p(21, 21)));
            painter.drawLine(p(12, 11), p(12, 17));
            painter.setBrush(colour);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(p(12, 7.6), s / 20, s / 20);
            break;
        case KitGlyph::more:
            painter.setBrush(colour);
            painter.setPen(Qt::NoPen);
            for (double y : {6.0, 12.0, 18.0}) painter.drawEllipse(p(12, y), s / 14, s / 14);
            break;
        case KitGlyph::warning:
            painter.drawPolygon(QPolygonF({p(12, 3.5), p(21.5, 20), p(2.5, 20)}));
            painter.drawLine(p(12, 9.5), p(12, 14.5));
            painter.setBrush(colour);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(p(12, 17.2), s / 20, s / 20);
            break;
    }
    painter.restore();
}

QIcon glyphIcon(KitGlyph glyph, const QColor& colour, int size) {
    QIcon icon;
    // Size 24 gives pixmaps of 24 and 48 pixels. Setting the ratio before painting lets the same
    // logical box fill both.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(static_cast<int>(size * ratio), static_cast<int>(size * ratio));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintGlyph(painter, glyph, QRectF(0, 0, size, size), colour);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap tintedPixmap(const QIcon& icon, const QColor& colour, int size, qreal devicePixelRatio) {
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap source = icon.pixmap(QSize(size, size), ratio);
    // An icon with nothing to show gives a null pixmap, which is handed back because it cannot be
    // painted on.
    if (source.isNull()) return source;
    // Takes the size and ratio of the pixmap received, since an icon may return a smaller one than
    // was asked for.
    QPixmap out(source.size());
    out.setDevicePixelRatio(source.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.drawPixmap(0, 0, source);
    // SourceIn multiplies the new colour by the alpha already drawn, so a half-transparent edge
    // pixel stays half transparent under an opaque colour. The icon must therefore be drawn first.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter works in logical units: 48 pixels at ratio 2 need a rectangle of 24 by 24.
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(out.size()) / out.devicePixelRatio()), colour);
    painter.end();
    return out;
}

}  // namespace quillmark
