#include "freeform/choice/curve_diagram.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace quillmark::freeform {

CurveDiagram::CurveDiagram(bool arc, bool labelled, QWidget* parent)
    : QWidget(parent), arc_(arc), labelled_(labelled) {
    if (labelled) {
        setMinimumSize(220, 110);
    } else {
        setFixedSize(64, 32);
    }
}

void CurveDiagram::setArc(bool arc) {
    if (arc_ == arc) return;
    arc_ = arc;
    update();
}

void CurveDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double margin = labelled_ ? 24 : 6;
    const double left = margin;
    const double right = width() - margin;
    const double base = height() - (labelled_ ? 22 : 6);
    const double mid = (left + right) / 2;
    const double rise = (base - (labelled_ ? 14 : 4)) * (arc_ ? 1.0 : 0.7);

    QPainterPath curve;
    curve.moveTo(left, base);
    const int steps = 48;
    const double half = (right - left) / 2;
    // The arc passes through both chord ends and the apex; the parabola is y = h (1 - u^2).
    const double radius = (half * half + rise * rise) / (2 * rise);
    for (int i = 1; i <= steps; ++i) {
        const double u = -1 + 2.0 * i / steps;  // -1 .. 1 along the chord
        const double x = mid + u * half;
        double h = 0;
        if (arc_) {
            const double dx = u * half;
            h = std::sqrt(std::max(0.0, radius * radius - dx * dx)) - (radius - rise);
        } else {
            h = rise * (1 - u * u);
        }
        curve.lineTo(x, base - h);
    }

    painter.setPen(QPen(QColor(0x6a, 0x1b, 0x9a), labelled_ ? 2.5 : 2));
    painter.drawPath(curve);
    painter.setPen(QPen(QColor(0x42, 0x42, 0x42), 1.5));
    painter.drawLine(QPointF(left, base), QPointF(right, base));
    QPen dashed(QColor(0xe6, 0x51, 0x00), 1.5, Qt::DashLine);
    painter.setPen(dashed);
    painter.drawLine(QPointF(mid, base), QPointF(mid, base - rise));

    if (labelled_) {
        painter.setPen(QColor(0x42, 0x42, 0x42));
        painter.drawText(QRectF(mid + 4, base - rise / 2 - 10, 20, 20), Qt::AlignCenter,
                         QStringLiteral("h"));
        painter.drawText(QRectF(left, base + 2, right - left, 18), Qt::AlignCenter,
                         arc_ ? QStringLiteral("জ্যা") : QStringLiteral("ভিত্তি"));
    }
}

}  // namespace quillmark::freeform
