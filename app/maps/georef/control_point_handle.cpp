#include "maps/georef/control_point_handle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <chrono>
#include <cmath>
#include <numbers>

#include "framework/motion.h"

namespace quillmark::georef {

ControlPointHandle::ControlPointHandle(QColor accent, Actions actions, QWidget* parent)
    : QWidget(parent), accent_(accent), actions_(std::move(actions)) {
    resize(kHandleWidth, kHandleHeight);
    setCursor(Qt::SizeAllCursor);
    pressAnimation_ = new QVariantAnimation(this);
    pressAnimation_->setObjectName(QStringLiteral("handle-press"));
    connect(pressAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        press_ = v.toDouble();
        update();
    });
    appearAnimation_ = new QVariantAnimation(this);
    appearAnimation_->setObjectName(QStringLiteral("handle-appear"));
    appearAnimation_->setEasingCurve(QEasingCurve::OutBack);
    connect(appearAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        appear_ = v.toDouble();
        update();
    });
}

void ControlPointHandle::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const auto length = framework::motionDurationOf(this, std::chrono::milliseconds(260));
    appearAnimation_->stop();
    if (length.count() <= 0) {
        appear_ = 1;
        update();
        return;
    }
    appear_ = 0;
    appearAnimation_->setDuration(static_cast<int>(length.count()));
    appearAnimation_->setStartValue(0.0);
    appearAnimation_->setEndValue(1.0);
    appearAnimation_->start();
}

void ControlPointHandle::animatePress(bool down) {
    const double target = down ? 1.0 : 0.0;
    const auto length = framework::motionDurationOf(this, std::chrono::milliseconds(180));
    pressAnimation_->stop();
    if (length.count() <= 0 || !isVisible()) {
        press_ = target;
        update();
        return;
    }
    pressAnimation_->setDuration(static_cast<int>(length.count()));
    pressAnimation_->setStartValue(press_);
    pressAnimation_->setEndValue(target);
    pressAnimation_->start();
}

void ControlPointHandle::setPosition(QPointF position) {
    move(static_cast<int>(std::lround(position.x() - kHandleWidth / 2.0)),
         static_cast<int>(std::lround(position.y())));
}

void ControlPointHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = kHandleWidth / 2.0;
    // A stem from the point down to a round grip, lifted while pressed, grown in when shown.
    const double lift = 6 * press_;
    const double grow = std::max(0.0, appear_);
    const QPointF grip(cx, 64 - lift);
    // Grows out of the point, so that the tip never leaves it.
    p.translate(cx, 0);
    p.scale(grow, grow);
    p.translate(-cx, 0);
    p.setPen(QPen(QColor(255, 255, 255), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx, 0), grip);
    p.setPen(QPen(accent_, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx, 0), grip);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(0x22, 0xC5, 0x5E));
    p.drawEllipse(grip, 18, 18);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const double a = i * std::numbers::pi / 2;
        p.drawLine(grip + QPointF(std::cos(a) * 5, std::sin(a) * 5),
                   grip + QPointF(std::cos(a) * 11, std::sin(a) * 11));
    }
    p.setBrush(accent_);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawEllipse(QPointF(cx, 0), 4, 4);
}

void ControlPointHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    last_ = event->globalPosition();
    animatePress(true);
    if (actions_.onDragStart) actions_.onDragStart();
    event->accept();
}

void ControlPointHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const QPointF now = event->globalPosition();
    const QPointF delta = now - last_;
    last_ = now;
    if (actions_.onDragMove && !delta.isNull()) actions_.onDragMove(delta);
    event->accept();
}

void ControlPointHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) endDrag();
}

void ControlPointHandle::hideEvent(QHideEvent* event) {
    // A handle hidden mid-drag ends its drag, as a cancelled gesture does.
    endDrag();
    QWidget::hideEvent(event);
}

void ControlPointHandle::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    animatePress(false);
    if (actions_.onDragEnd) actions_.onDragEnd();
}

}  // namespace quillmark::georef
