#include "shell/frame/step_drag.h"

#include <QApplication>
#include <cmath>

#include "shell/prefs/app_measure_preferences.h"

namespace quillmark {

StepDrag::StepDrag(QPointF direction, double scale) : direction_(direction), scale_(scale) {}

double StepDrag::stepLength() const {
    if (!std::isfinite(scale_) || scale_ <= 0) return 0;
    return (1.0 / 12.0) / scale_;
}

int StepDrag::advance(const QPointF& movement, double factor) {
    // A factor that is not greater than zero (NaN included) never moves.
    if (stepLength() == 0 || !(factor > 0)) return 0;
    const double along = movement.x() * direction_.x() + movement.y() * direction_.y();
    accumulated_ += along * factor;
    const int next = static_cast<int>(std::trunc(accumulated_ / kPixelsPerStep));
    const int change = next - steps_;
    steps_ = next;
    return change;
}

QPointF StepDrag::offset() const {
    const double length = steps_ * stepLength();
    return QPointF(direction_.x() * length, direction_.y() * length);
}

namespace {

TapFeedbackOutput& output() {
    static TapFeedbackOutput current;
    return current;
}

}  // namespace

void setTapFeedbackOutput(TapFeedbackOutput next) {
    output() = std::move(next);
}

void hapticFeedback() {
    // The desktop has no haptic actuator: only an installed output receives the impact.
    if (const TapFeedbackOutput& out = output(); out.haptic) out.haptic();
}

void tapFeedback() {
    const TapFeedbackOutput& out = output();
    // The desktop has no haptic actuator: only an installed output receives the impact.
    if (out.haptic) out.haptic();
    if (!appMeasurePreferences().value().cutFineSound) return;
    if (out.click) {
        out.click();
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::beep();
    }
}

}  // namespace quillmark
