#include "maps/georef/control_point_handle.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "framework/motion.h"
#include "shell/common/platform_feedback.h"
#include "shell/icons/font_icon.h"

namespace quillmark::georef {

namespace {

constexpr int kAppearMs = 260;
constexpr int kLiftMs = 180;

// A cubic Bezier easing from (0, 0) to (1, 1) through the two control points.
QEasingCurve cubic(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

}  // namespace

QPainterPath teardropPath(double r) {
    // The point at the origin, the round head of radius r below it: a line to where the head's
    // circle begins, then three quarters of the circle clockwise on the screen, and back.
    QPainterPath path(QPointF(0, 0));
    const double d = r / std::numbers::sqrt2;
    path.lineTo(d, d);
    const QRectF circle(-r, r * std::numbers::sqrt2 - r, 2 * r, 2 * r);
    path.arcTo(circle, 45, -270);
    path.closeSubpath();
    return path;
}

namespace {

// Fills `shape` (in the painter's coordinates) in `colour` at `alpha`, blurred with about the
// given sigma: drawn on a picture of the device's pixels and smoothed by three box passes.
void paintBlurredShadow(QPainter& p, const QPainterPath& shape, double sigma, QColor colour,
                        double alpha) {
    if (!(alpha > 0)) return;
    const QTransform toDevice = p.deviceTransform();
    const QPainterPath onDevice = toDevice.map(shape);
    const double scale = std::max(1e-6, std::sqrt(std::abs(toDevice.determinant())));
    const int radius = std::max(1, static_cast<int>(std::lround(sigma * scale)));
    const QRect box = onDevice.boundingRect().toAlignedRect().adjusted(-3 * radius, -3 * radius,
                                                                       3 * radius, 3 * radius);
    if (box.isEmpty()) return;
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter shadow(&image);
        shadow.setRenderHint(QPainter::Antialiasing);
        colour.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
        shadow.fillPath(onDevice.translated(-box.topLeft()), colour);
    }
    // Three box blurs of this width come close to a Gaussian of the sigma.
    const int width = std::max(1, static_cast<int>(std::lround(radius * 1.73)));
    for (int pass = 0; pass < 3; ++pass) {
        for (const bool across : {true, false}) {
            const int lines = across ? image.height() : image.width();
            const int length = across ? image.width() : image.height();
            std::vector<QRgb> line(static_cast<std::size_t>(length));
            for (int l = 0; l < lines; ++l) {
                for (int i = 0; i < length; ++i)
                    line[static_cast<std::size_t>(i)] =
                        across ? image.pixel(i, l) : image.pixel(l, i);
                int sum[4] = {0, 0, 0, 0};
                const auto add = [&](int i, int sign) {
                    if (i < 0 || i >= length) return;
                    const QRgb c = line[static_cast<std::size_t>(i)];
                    sum[0] += sign * qRed(c);
                    sum[1] += sign * qGreen(c);
                    sum[2] += sign * qBlue(c);
                    sum[3] += sign * qAlpha(c);
                };
                for (int i = -width; i <= width; ++i) add(i, 1);
                const int count = 2 * width + 1;
                for (int i = 0; i < length; ++i) {
                    const QRgb out =
                        qRgba(sum[0] / count, sum[1] / count, sum[2] / count, sum[3] / count);
                    if (across)
                        image.setPixel(i, l, out);
                    else
                        image.setPixel(l, i, out);
                    add(i - width, -1);
                    add(i + width + 1, 1);
                }
            }
        }
    }
    p.save();
    p.resetTransform();
    p.drawImage(box.topLeft(), image);
    p.restore();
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
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The appearance overshoots a little (ease-out-back); the lift eases out.
    static const QEasingCurve appearCurve = cubic(0.175, 0.885, 0.32, 1.275);
    static const QEasingCurve liftCurve = cubic(0.0, 0.0, 0.58, 1.0);
    const double appear = appearCurve.valueForProgress(std::clamp(appear_, 0.0, 1.0));
    const double lift = liftCurve.valueForProgress(std::clamp(lift_, 0.0, 1.0));
    const double cx = kHandleWidth / 2.0;

    // A short white stem from the point to the pin.
    QColor stem(Qt::white);
    stem.setAlphaF(static_cast<float>(std::clamp(appear, 0.0, 1.0)));
    p.setPen(QPen(stem, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx, 0), QPointF(cx, 17));

    const double grown = appear * (1 + 0.1 * lift);
    if (!(grown > 0)) return;
    p.save();
    p.translate(cx, 14);
    p.scale(grown, grown);
    const QPainterPath head = teardropPath(26);
    // Two soft shadows under the pin, deeper and wider while it is lifted.
    const QColor shade(0x08, 0x1E, 0x14);
    paintBlurredShadow(p, head.translated(0, 2.8 + 1.4 * lift), 2 + lift, shade,
                       0.38 - 0.04 * lift);
    paintBlurredShadow(p, head.translated(0, 7.1 + 5.6 * lift), 6 + 4 * lift, shade,
                       0.3 + 0.02 * lift);
    QColor rim = shade;
    rim.setAlphaF(0.16F);
    p.strokePath(head, QPen(rim, 3));
    p.fillPath(head, Qt::white);
    // The green inner drop shares the white head's centre, at 26 * sqrt 2 below the point.
    p.fillPath(teardropPath(23).translated(0, 3 * std::numbers::sqrt2), QColor(0x1E, 0x6B, 0x2E));
    const double middle = 26 * std::numbers::sqrt2;
    paintFontIcon(p, ToolIcon{0, "open_with"}, QRectF(-11, middle - 11, 22, 22), Qt::white);
    p.restore();
}

void ControlPointHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    last_ = event->globalPosition();
    // The grip is felt as the pin comes off the map.
    selectionClickFeedback();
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
