#include "calculators/converter/converter_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillmark {

namespace {

// Draws the icon in a 24 × 24 design box.
void paintIcon(QPainter& p, ConverterIcon icon) {
    switch (icon) {
        case ConverterIcon::tune:
            for (int i = 0; i < 3; ++i) {
                double y = 6 + i * 6;
                p.drawLine(QPointF(4, y), QPointF(20, y));
                double x = i == 1 ? 15 : 9;
                p.drawEllipse(QPointF(x, y), 2, 2);
            }
            break;
        case ConverterIcon::restart: {
            QPainterPath arc;
            arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
            arc.arcTo(QRectF(5, 5, 14, 14), 60, 300);
            p.drawPath(arc);
            p.drawLine(QPointF(15.5, 4), QPointF(15.5, 8.5));
            p.drawLine(QPointF(15.5, 8.5), QPointF(11, 8.5));
            break;
        }
        case ConverterIcon::calculator:
            p.drawRoundedRect(QRectF(6, 3, 12, 18), 2, 2);
            p.drawRect(QRectF(8.5, 5.5, 7, 4));
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) p.drawPoint(QPointF(9 + c * 3, 12.5 + r * 3));
            break;
        case ConverterIcon::clock:
            p.drawEllipse(QPointF(12, 12), 8, 8);
            p.drawLine(QPointF(12, 12), QPointF(12, 7.5));
            p.drawLine(QPointF(12, 12), QPointF(15, 14));
            break;
        case ConverterIcon::share:
            p.drawEllipse(QPointF(17, 6), 2.5, 2.5);
            p.drawEllipse(QPointF(7, 12), 2.5, 2.5);
            p.drawEllipse(QPointF(17, 18), 2.5, 2.5);
            p.drawLine(QPointF(9.2, 10.8), QPointF(14.8, 7.2));
            p.drawLine(QPointF(9.2, 13.2), QPointF(14.8, 16.8));
            break;
        case ConverterIcon::pdf:
            p.drawPolyline(
                QPolygonF({QPointF(14, 3), QPointF(6, 3), QPointF(6, 21), QPointF(18, 21),
                           QPointF(18, 7), QPointF(14, 3), QPointF(14, 7), QPointF(18, 7)}));
            p.drawLine(QPointF(9, 12), QPointF(15, 12));
            p.drawLine(QPointF(9, 16), QPointF(15, 16));
            break;
        case ConverterIcon::layers:
            p.drawPolygon(
                QPolygonF({QPointF(12, 4), QPointF(20, 9), QPointF(12, 14), QPointF(4, 9)}));
            p.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(12, 18), QPointF(20, 13)}));
            break;
        case ConverterIcon::bulb:
            p.drawEllipse(QPointF(12, 10), 5.5, 5.5);
            p.drawLine(QPointF(10, 17.5), QPointF(14, 17.5));
            p.drawLine(QPointF(10.5, 20), QPointF(13.5, 20));
            break;
        case ConverterIcon::save:
            p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
            p.drawRect(QRectF(8, 4, 8, 5));
            p.drawRect(QRectF(7, 13, 10, 7));
            break;
        case ConverterIcon::open:
            p.drawPolyline(QPolygonF(
                {QPointF(11, 5), QPointF(5, 5), QPointF(5, 19), QPointF(19, 19), QPointF(19, 13)}));
            p.drawLine(QPointF(12, 12), QPointF(19, 5));
            p.drawPolyline(QPolygonF({QPointF(14, 5), QPointF(19, 5), QPointF(19, 10)}));
            break;
        case ConverterIcon::bolt:
            p.drawPolygon(QPolygonF({QPointF(13, 3), QPointF(6, 13), QPointF(11, 13),
                                     QPointF(10, 21), QPointF(18, 10), QPointF(13, 10)}));
            break;
        case ConverterIcon::map:
            p.drawPolygon(
                QPolygonF({QPointF(4, 6), QPointF(9, 4), QPointF(15, 6), QPointF(20, 4),
                           QPointF(20, 18), QPointF(15, 20), QPointF(9, 18), QPointF(4, 20)}));
            p.drawLine(QPointF(9, 4), QPointF(9, 18));
            p.drawLine(QPointF(15, 6), QPointF(15, 20));
            break;
        case ConverterIcon::device:
            p.drawRoundedRect(QRectF(7, 3, 10, 18), 2, 2);
            p.drawLine(QPointF(11, 18), QPointF(13, 18));
            break;
    }
}

}  // namespace

QIcon converterIcon(ConverterIcon icon, const QColor& colour, int size) {
    QIcon result;
    for (qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 24.0, size / 24.0);
        QPen pen(colour, 1.8);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        paintIcon(painter, icon);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

}  // namespace quillmark
