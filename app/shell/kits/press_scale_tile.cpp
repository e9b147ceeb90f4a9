/*
 * Turns presses on a wrapped child into a small scale animation and a tap callback. Mouse events
 * and hiding all go through one pressed flag. Each flip of it sets a new target for an animated
 * value, whose listener applies the current scale to the child through a graphics effect. A tap
 * counts only if the flag survives from press to release.
 */
#include "shell/kits/press_scale_tile.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include "framework/motion.h"
#include "shell/common/platform_feedback.h"
#include "shell/kits/surface_effect.h"

namespace quillmark {

namespace {
constexpr std::chrono::milliseconds kPressDuration{150};
// A pointer that wanders this far from where it went down is a drag, not a tap.
constexpr int kTapSlop = 18;
}  // namespace

PressScaleTile::PressScaleTile(QWidget* child, std::function<void()> onTap, bool haptic,
                               QWidget* parent)
    : QWidget(parent), child_(child), onTap_(std::move(onTap)), haptic_(haptic) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child_) layout->addWidget(child_);
    scale_ = std::make_unique<framework::ImplicitValue<double>>(
        1.0, kPressDuration, framework::Curves::easeOutCubic, this);
    scaleListener_ = scale_->listen([this] { applyScale(); });
}

PressScaleTile::~PressScaleTile() {
    // The listener captures this tile, so it is dropped before the value it listens to is
    // disposed.
    scaleListener_.reset();
    scale_->dispose();
}

double PressScaleTile::currentScale() const {
    return scale_->value();
}

double PressScaleTile::targetScale() const {
    return scale_->target();
}

std::chrono::milliseconds PressScaleTile::pressDuration() const {
    return framework::motionDurationOf(this, kPressDuration);
}

void PressScaleTile::setPressed(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    if (framework::motionLevelOf(this) == framework::MotionLevel::off) {
        // No shrinking at all without motion.
        scale_->jumpTo(1.0);
        return;
    }
    // Read at each change, so a new motion level counts from the next press or release.
    scale_->setDuration(pressDuration());
    scale_->setTarget(pressed_ ? kPressedScale : 1.0);
}

void PressScaleTile::applyScale() {
    if (!child_) return;
    const double s = scale_->value();
    // At rest the scale effect is taken off the child; an effect of another type is left alone.
    if (s == 1.0) {
        if (qobject_cast<kit::SurfaceEffect*>(child_->graphicsEffect())) {
            child_->setGraphicsEffect(nullptr);
        }
        return;
    }
    kit::surfaceEffectOf(child_)->setScale(s);
}

void PressScaleTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    downAt_ = event->position().toPoint();
    setPressed(true);
}

void PressScaleTile::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // The distance is horizontal plus vertical: 9 and 9 make 18 and keep the press, 10 and 9 make
    // 19 and end it. Moving back does not restore it.
    if (pressed_ && (event->position().toPoint() - downAt_).manhattanLength() > kTapSlop) {
        setPressed(false);
    }
}

void PressScaleTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Must be worked out before setPressed clears the flag it reads.
    const bool tapped = pressed_ && rect().contains(event->position().toPoint());
    setPressed(false);
    if (!tapped) return;
    if (haptic_) selectionClickFeedback();
    // A copy: the callback may close the screen that holds this tile.
    if (auto tap = onTap_) tap();
}

void PressScaleTile::hideEvent(QHideEvent* event) {
    // Ends a press cut short by hiding, so a release that arrives later is no tap.
    setPressed(false);
    QWidget::hideEvent(event);
}

}  // namespace quillmark
