#include "freeform/canvas/canvas_pill_text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace quillmark::freeform {

double uprightDegrees(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    double d = std::fmod(degrees, 360.0);
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    if (d > 90) d -= 180;
    if (d <= -90) d += 180;
    return d;
}

QRectF drawPillText(QPainter& painter, QPointF anchor, const QString& text,
                    const PillTextStyle& style) {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.size))));
    font.setBold(style.bold);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(text) + 2 * style.padX;
    const double h = metrics.height() + 2 * style.padY;
    const QRectF box(-w / 2, -h / 2, w, h);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(anchor);
    if (style.rotationDegrees != 0) painter.rotate(style.rotationDegrees);
    painter.setPen(style.border ? QPen(*style.border, 1) : QPen(Qt::NoPen));
    painter.setBrush(style.background);
    painter.drawRoundedRect(box, h / 2, h / 2);
    painter.setFont(font);
    painter.setPen(style.color);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
    return box.translated(anchor);
}

}  // namespace quillmark::freeform
