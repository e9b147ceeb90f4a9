#include "shell/panels/progress_ring.h"

#include <QPainter>

#include "framework/motion.h"
#include "shell/panels/panel_palette.h"

namespace quillmark {

ProgressRing::ProgressRing(QWidget* parent, int size, QColor colour, double strokeWidth)
    : QWidget(parent), colour_(colour), strokeWidth_(strokeWidth) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(40);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 18) % 360;
        update();
    });
}

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (framework::motionLevelOf(this) != framework::MotionLevel::off) timer_.start();
}

void ProgressRing::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = colour_.isValid() ? colour_ : panelPaletteOf(this).mutedText;
    painter.setPen(QPen(colour, strokeWidth_, Qt::SolidLine, Qt::RoundCap));
    const double inset = strokeWidth_ / 2 + 0.5;
    painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -angle_ * 16, 270 * 16);
}

}  // namespace quillmark
