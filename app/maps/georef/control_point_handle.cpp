#include "maps/georef/control_point_handle.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/motion.h"

namespace quillmark::georef {

namespace {

constexpr int kAppearMs = 260;
constexpr int kLiftMs = 180;
// How far the grip rises while it is dragged, at the end of the lift.
constexpr double kLiftPixels = 6;

// A cubic Bezier easing from (0, 0) to (1, 1) through the two control points.
QEasingCurve cubic(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

}  // namespace

ControlPointHandle::ControlPointHandle(QColor accent, Actions actions, QWidget* parent)
    : QWidget(parent), accent_(accent), actions_(std::move(actions)) {
    resize(kHandleWidth, kHandleHeight);
    setCursor(Qt::SizeAllCursor);
    appearAnimation_ = new QVariantAnimation(this);
    appearAnimation_->setObjectName(QStringLiteral("handle-appear"));
    appearAnimation_->setStartValue(0.0);
    appearAnimation_->setEndValue(1.0);
    appearAnimation_->setDuration(kAppearMs);
    connect(appearAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        appear_ = v.toDouble();
        update();
    });
    liftAnimation_ = new QVariantAnimation(this);
    liftAnimation_->setObjectName(QStringLiteral("handle-press"));
    liftAnimation_->setStartValue(0.0);
    liftAnimation_->setEndValue(1.0);
    liftAnimation_->setDuration(kLiftMs);
    connect(liftAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        lift_ = v.toDouble();
        update();
    });
    // The screen names the handle after its point: another point gets its own appearance.
    connect(this, &QObject::objectNameChanged, this, [this] {
        if (isVisible()) appear();
    });
    appear();
}

void ControlPointHandle::appear() {
    appearAnimation_->stop();
    if (framework::motionLevelOf(this) == framework::MotionLevel::off) {
        appear_ = 1;
        update();
        return;
    }
    appear_ = 0;
    appearAnimation_->start();
}

void ControlPointHandle::runLift(bool up) {
    liftAnimation_->stop();
    if (framework::motionLevelOf(this) == framework::MotionLevel::off) {
        lift_ = up ? 1 : 0;
        update();
        return;
    }
    liftAnimation_->setDirection(up ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    // From where the lift stands now, so a quick release runs back from part way.
    liftAnimation_->start();
    liftAnimation_->setCurrentTime(static_cast<int>(std::lround(lift_ * kLiftMs)));
}

void ControlPointHandle::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    appear();
}

void ControlPointHandle::setPosition(QPointF position) {
    move(static_cast<int>(std::lround(position.x() - kHandleWidth / 2.0)),
         static_cast<int>(std::lround(position.y())));
}

void ControlPointHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = kHandleWidth / 2.0;
    // The appearance overshoots a little (ease-out-back); the lift eases out.
    static const QEasingCurve appearCurve = cubic(0.175, 0.885, 0.32, 1.275);
    static const QEasingCurve liftCurve = cubic(0.0, 0.0, 0.58, 1.0);
    const double grown = appearCurve.valueForProgress(std::clamp(appear_, 0.0, 1.0));
    const double lifted = liftCurve.valueForProgress(std::clamp(lift_, 0.0, 1.0));
    if (grown <= 0) return;
    // The picture grows out of the point as it appears.
    p.translate(cx, 0);
    p.scale(grown, grown);
    p.translate(-cx, 0);
    // A stem from the point down to a round grip, lifted while dragged.
    const QPointF grip(cx, 64 - kLiftPixels * lifted);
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
    runLift(true);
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
    runLift(false);
    if (actions_.onDragEnd) actions_.onDragEnd();
}

}  // namespace quillmark::georef
