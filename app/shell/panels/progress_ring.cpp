/*
 * Draws either a turning three-quarter ring or a fixed share of a full one, depending on whether a
 * fraction is set. A timer advances the angle and asks for repaints; it runs just while the widget
 * is shown, has no fraction and motion is allowed. setFraction, showEvent and hideEvent together
 * keep that rule, so a change to one must fit the others.
 */
#include "shell/panels/progress_ring.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "framework/motion.h"
#include "shell/panels/panel_palette.h"

namespace quillmark {

ProgressRing::ProgressRing(QWidget* parent, int size, QColor colour, double strokeWidth)
    : QWidget(parent), colour_(colour), strokeWidth_(strokeWidth) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // 18 degrees every 40 ms makes a full turn in 20 ticks, or 0.8 seconds.
    timer_.setInterval(40);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 18) % 360;
        update();
    });
}

void ProgressRing::setFraction(std::optional<double> fraction) {
    // NaN counts as no fraction. It must be caught before the clamp, which would let it through.
    if (fraction && std::isnan(*fraction)) fraction.reset();
    if (fraction) fraction = std::clamp(*fraction, 0.0, 1.0);
    fraction_ = fraction;
    if (fraction_) {
        timer_.stop();
    } else if (isVisible() && framework::motionLevelOf(this) != framework::MotionLevel::off) {
        timer_.start();
    }
    update();
}

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!fraction_ && framework::motionLevelOf(this) != framework::MotionLevel::off) {
        timer_.start();
    }
}

void ProgressRing::hideEvent(QHideEvent* event) {
    // The angle is kept, so the ring goes on from the same place when shown again.
    timer_.stop();
    QWidget::hideEvent(event);
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a colour of its own, the ring looks up the palette at each paint and so follows a
    // change of palette.
    const QColor colour = colour_.isValid() ? colour_ : panelPaletteOf(this).mutedText;
    // The pen is centred on the arc, so half its width must fit inside: a stroke of 2.5 gives an
    // inset of 1.75.
    const double inset = strokeWidth_ / 2 + 0.5;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (fraction_) {
        QColor track = colour;
        track.setAlphaF(track.alphaF() * 0.2f);
        painter.setPen(QPen(track, strokeWidth_));
        painter.drawEllipse(box);
        painter.setPen(QPen(colour, strokeWidth_, Qt::SolidLine, Qt::FlatCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. 90 * 16 is
        // therefore the top and a negative span runs clockwise: a fraction of 0.25 gives -1440.
        painter.drawArc(box, 90 * 16, -static_cast<int>(std::lround(*fraction_ * 360 * 16)));
        return;
    }
    painter.setPen(QPen(colour, strokeWidth_, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box, -angle_ * 16, 270 * 16);
}

}  // namespace quillmark
