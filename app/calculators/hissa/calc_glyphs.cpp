#include "calculators/hissa/calc_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillmark {

namespace {

// Draws the glyph on a 24-unit square.
void paintCalcGlyph(QPainter& p, CalcGlyph glyph) {
    QPen pen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
        case CalcGlyph::history: {
            // A clock whose rim turns back into an arrow head at its upper left.
            p.drawArc(QRectF(4, 4, 16, 16), 150 * 16, -300 * 16);
            p.drawLine(QPointF(12, 8), QPointF(12, 12));
            p.drawLine(QPointF(12, 12), QPointF(15, 14));
            p.drawLine(QPointF(5.1, 8), QPointF(4.2, 4.6));
            p.drawLine(QPointF(5.1, 8), QPointF(8.5, 7.6));
            break;
        }
        case CalcGlyph::bookmark: {
            QPainterPath path;
            path.moveTo(6, 3);
            path.lineTo(18, 3);
            path.lineTo(18, 21);
            path.lineTo(12, 16.5);
            path.lineTo(6, 21);
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case CalcGlyph::restart: {
            p.drawArc(QRectF(4, 5, 16, 16), 100 * 16, 290 * 16);
            p.drawLine(QPointF(10.6, 5.1), QPointF(13.4, 2.4));
            p.drawLine(QPointF(10.6, 5.1), QPointF(13.6, 7.6));
            break;
        }
        case CalcGlyph::lightbulb: {
            QPainterPath bulb;
            bulb.moveTo(9, 16);
            bulb.cubicTo(9, 13.5, 5.5, 12.5, 5.5, 9);
            bulb.cubicTo(5.5, 5.4, 8.4, 2.5, 12, 2.5);
            bulb.cubicTo(15.6, 2.5, 18.5, 5.4, 18.5, 9);
            bulb.cubicTo(18.5, 12.5, 15, 13.5, 15, 16);
            bulb.closeSubpath();
            p.drawPath(bulb);
            p.drawLine(QPointF(9.5, 19), QPointF(14.5, 19));
            p.drawLine(QPointF(10.5, 21.5), QPointF(13.5, 21.5));
            break;
        }
        case CalcGlyph::personAdd: {
            p.drawEllipse(QRectF(6, 3.5, 7, 7));
            QPainterPath body;
            body.moveTo(2.5, 20.5);
            body.cubicTo(2.5, 15.5, 6, 13.5, 9.5, 13.5);
            body.cubicTo(13, 13.5, 16.5, 15.5, 16.5, 20.5);
            body.closeSubpath();
            p.drawPath(body);
            p.drawLine(QPointF(19.5, 7), QPointF(19.5, 13));
            p.drawLine(QPointF(16.5, 10), QPointF(22.5, 10));
            break;
        }
        case CalcGlyph::pdf: {
            QPainterPath page;
            page.moveTo(5, 2.5);
            page.lineTo(14.5, 2.5);
            page.lineTo(19, 7);
            page.lineTo(19, 21.5);
            page.lineTo(5, 21.5);
            page.closeSubpath();
            p.drawPath(page);
            p.drawLine(QPointF(14.5, 2.5), QPointF(14.5, 7));
            p.drawLine(QPointF(14.5, 7), QPointF(19, 7));
            QFont font = p.font();
            font.setPixelSize(6);
            font.setBold(true);
            p.setFont(font);
            p.drawText(QRectF(5, 10, 14, 9), Qt::AlignCenter, QStringLiteral("PDF"));
            break;
        }
        case CalcGlyph::share: {
            p.setBrush(Qt::black);
            p.drawEllipse(QPointF(18, 5.5), 2.5, 2.5);
            p.drawEllipse(QPointF(6, 12), 2.5, 2.5);
            p.drawEllipse(QPointF(18, 18.5), 2.5, 2.5);
            p.drawLine(QPointF(6, 12), QPointF(18, 5.5));
            p.drawLine(QPointF(6, 12), QPointF(18, 18.5));
            break;
        }
        case CalcGlyph::deleteSweep: {
            QPainterPath bin;
            bin.moveTo(3.5, 8);
            bin.lineTo(4.5, 20.5);
            bin.lineTo(12.5, 20.5);
            bin.lineTo(13.5, 8);
            p.drawPath(bin);
            p.drawLine(QPointF(2, 6), QPointF(15, 6));
            p.drawLine(QPointF(6.5, 3.5), QPointF(10.5, 3.5));
            p.drawLine(QPointF(16.5, 10), QPointF(22, 10));
            p.drawLine(QPointF(16.5, 14), QPointF(20.5, 14));
            p.drawLine(QPointF(16.5, 18), QPointF(19, 18));
            break;
        }
    }
}

}  // namespace

QIcon calcGlyphIcon(CalcGlyph glyph, int size) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(static_cast<int>(size * ratio), static_cast<int>(size * ratio));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 24.0, size / 24.0);
        paintCalcGlyph(painter, glyph);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quillmark
