/*
 * Draws icons as vector strokes on a 24 × 24 grid scaled into the box asked for, so the
 * coordinates in the switch are grid units, not pixels. topicIcon turns a topic id into an icon
 * kind; paintFormulaIcon draws a kind with the caller's painter, and formulaIconImage runs the
 * same drawing into a transparent pixmap where a QIcon is needed. No state is kept between calls.
 */
#include "calculators/formula/formula_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillmark {

FormulaIcon topicIcon(const QString& topicId) {
    if (topicId == QLatin1String("units")) return FormulaIcon::ruler;
    if (topicId == QLatin1String("average-error")) return FormulaIcon::warning;
    if (topicId == QLatin1String("triangle")) return FormulaIcon::triangle;
    if (topicId == QLatin1String("trapezium")) return FormulaIcon::pentagon;
    if (topicId == QLatin1String("rect")) return FormulaIcon::square;
    if (topicId == QLatin1String("para")) return FormulaIcon::diamond;
    if (topicId == QLatin1String("circle")) return FormulaIcon::circle;
    if (topicId == QLatin1String("field")) return FormulaIcon::engineer;
    return FormulaIcon::book;
}

void paintFormulaIcon(QPainter& painter, FormulaIcon icon, const QRectF& box,
                      const QColor& colour) {
    // The translation, scale, pen and brush set below would otherwise stay on the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // The pen scales along with the shapes: its 2 units are 2 pixels in a 24-pixel box and 1.5 in
    // an 18-pixel one. Width and height scale separately, so a box that is not square stretches
    // the icon.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(colour, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
        case FormulaIcon::ruler:
            painter.drawRect(QRectF(2, 8, 20, 8));
            for (int x = 6; x <= 18; x += 4) painter.drawLine(QPointF(x, 8), QPointF(x, 12));
            break;
        case FormulaIcon::warning:
            painter.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(22, 20), QPointF(2, 20)}));
            painter.drawLine(QPointF(12, 9), QPointF(12, 14));
            painter.drawPoint(QPointF(12, 17));
            break;
        case FormulaIcon::triangle:
            painter.drawPolygon(QPolygonF({QPointF(12, 4), QPointF(21, 20), QPointF(3, 20)}));
            break;
        case FormulaIcon::pentagon:
            painter.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(21, 10), QPointF(17.5, 21),
                                           QPointF(6.5, 21), QPointF(3, 10)}));
            break;
        case FormulaIcon::square:
            // The brush was cleared above, so this kind alone is filled. The outline adds 1 unit
            // on each side, covering 3 to 21.
            painter.setBrush(colour);
            painter.drawRect(QRectF(4, 4, 16, 16));
            break;
        case FormulaIcon::diamond:
            painter.drawPolygon(
                QPolygonF({QPointF(12, 2), QPointF(22, 12), QPointF(12, 22), QPointF(2, 12)}));
            break;
        case FormulaIcon::circle:
            painter.drawEllipse(QPointF(12, 12), 9, 9);
            break;
        case FormulaIcon::engineer:
            // A hard hat over a head and shoulders.
            painter.drawArc(QRectF(6, 3, 12, 10), 0, 180 * 16);
            painter.drawLine(QPointF(4, 8), QPointF(20, 8));
            painter.drawEllipse(QPointF(12, 12), 3.5, 3.5);
            painter.drawArc(QRectF(4, 16, 16, 12), 0, 180 * 16);
            break;
        case FormulaIcon::book:
            painter.drawRect(QRectF(5, 3, 14, 18));
            painter.drawLine(QPointF(8, 3), QPointF(8, 21));
            break;
        case FormulaIcon::toolbox:
            painter.drawRect(QRectF(3, 8, 18, 12));
            painter.drawRect(QRectF(9, 4, 6, 4));
            painter.drawLine(QPointF(3, 13), QPointF(21, 13));
            break;
        case FormulaIcon::search:
            painter.drawEllipse(QPointF(10, 10), 6, 6);
            painter.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
            break;
        case FormulaIcon::lightbulb:
            // Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock.
            // Starting at -30° and sweeping 240° ends at 210°, which leaves the lowest 120° open.
            painter.drawArc(QRectF(6, 2, 12, 12), -30 * 16, 240 * 16);
            painter.drawLine(QPointF(9, 13), QPointF(9, 17));
            painter.drawLine(QPointF(15, 13), QPointF(15, 17));
            painter.drawLine(QPointF(9, 17), QPointF(15, 17));
            painter.drawLine(QPointF(10, 20), QPointF(14, 20));
            break;
        case FormulaIcon::puzzle: {
            QPainterPath path(QPointF(4, 8));
            path.lineTo(9, 8);
            // A negative sweep runs clockwise: from (9, 7) over the top at y = 4 to (15, 7). arcTo
            // first joins the path's last point, (9, 8), to the arc's start with a line.
            path.arcTo(QRectF(9, 4, 6, 6), 180, -180);
            path.lineTo(20, 8);
            path.lineTo(20, 20);
            path.lineTo(4, 20);
            path.closeSubpath();
            painter.drawPath(path);
            break;
        }
        case FormulaIcon::openInNew:
            painter.drawPolyline(QPolygonF(
                {QPointF(11, 5), QPointF(5, 5), QPointF(5, 19), QPointF(19, 19), QPointF(19, 13)}));
            painter.drawLine(QPointF(12, 12), QPointF(20, 4));
            painter.drawPolyline(QPolygonF({QPointF(14, 4), QPointF(20, 4), QPointF(20, 10)}));
            break;
        case FormulaIcon::arrowDown:
            painter.drawLine(QPointF(12, 5), QPointF(12, 19));
            painter.drawPolyline(QPolygonF({QPointF(6, 13), QPointF(12, 19), QPointF(18, 13)}));
            break;
    }
    painter.restore();
}

QIcon formulaIconImage(FormulaIcon icon, const QColor& colour, int size) {
    // Twice the pixels at a ratio of 2 keep the logical size: 24 gives 48 × 48 pixels, still
    // painted as a 24 × 24 box.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    // A new pixmap has undefined content, so without this the icon could stand on stray pixels.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintFormulaIcon(painter, icon, QRectF(0, 0, size, size), colour);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace quillmark
