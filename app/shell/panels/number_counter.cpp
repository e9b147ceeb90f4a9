/*
 * Moves a shown number to its target and notifies listeners at each step; setValue() either jumps
 * there or restarts a single controller, whose tick blends from_ and target_.
 */
#include "shell/panels/number_counter.h"

#include <chrono>
#include <cmath>

#include "framework/animation_controller.h"
#include "framework/curves.h"
#include "framework/motion.h"

namespace quillmark {

using std::chrono::milliseconds;

NumberCounter::NumberCounter(double value, QObject* host)
    : host_(host), target_(value), shown_(value) {}

NumberCounter::~NumberCounter() {
    tick_.reset();
}

bool NumberCounter::isCounting() const {
    return controller_ && controller_->isAnimating();
}

void NumberCounter::setValue(double value) {
    // NaN is unequal to itself, so a repeated NaN needs its own test.
    if (value == target_ || (std::isnan(value) && std::isnan(target_))) return;
    // A count from 0 to 100 redirected at 40 goes on from 40.
    from_ = shown_;
    target_ = value;
    const bool full = framework::motionLevelOf(host_) == framework::MotionLevel::full;
    // Infinity and NaN cannot be blended.
    if (!full || !std::isfinite(from_) || !std::isfinite(value)) {
        if (controller_) controller_->stop();
        shown_ = value;
        notifyListeners();
        return;
    }
    if (!controller_) {
        controller_ = std::make_unique<framework::AnimationController>(milliseconds(620), host_);
        tick_ = controller_->listen([this] {
            const double t = framework::Curves::easeOutCubic.transform(controller_->value());
            // At t = 0.5, 10 to 20 shows 15; the end takes the target itself, free of rounding.
            shown_ = controller_->value() >= 1.0 ? target_ : from_ + (target_ - from_) * t;
            notifyListeners();
        });
    }
    controller_->forward(0.0);
}

void NumberCounter::dispose() {
    tick_.reset();
    if (controller_) controller_->dispose();
    ChangeNotifier::dispose();
}

}  // namespace quillmark
