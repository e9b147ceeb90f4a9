/*
 * Paints the whole widget as one rounded rectangle; setFill() asks for a repaint only when the
 * colour differs.
 */
#include "services/account/rounded_surface.h"

#include <QPainter>

namespace quillmark {

RoundedSurface::RoundedSurface(QColor fill, double radius, QWidget* parent)
    : QFrame(parent), fill_(fill), radius_(radius) {}

void RoundedSurface::setFill(const QColor& fill) {
    if (fill_ == fill) return;
    fill_ = fill;
    update();
}

void RoundedSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen the shape has no outline in another colour.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

}  // namespace quillmark
