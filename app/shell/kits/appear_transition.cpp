#include "shell/kits/appear_transition.h"

#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/frame_scheduler.h"
#include "framework/motion.h"
#include "shell/kits/surface_effect.h"

namespace quillmark {

namespace {
constexpr std::chrono::milliseconds kAppear{280};
constexpr double kStartShift = 0.05;
}  // namespace

std::chrono::milliseconds appearDelay(int index) {
    return std::chrono::milliseconds(30 * std::clamp(index, 0, 4));
}

AppearTransition::AppearTransition(QWidget* child, int index, int staggerLimit, QWidget* parent)
    : QWidget(parent), child_(child), index_(index) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child_) {
        layout->addWidget(child_);
        // A child that casts shadows would have them cut at this wrapper's edges, which are its
        // own: the wrapper casts them instead, into the list around it, and fades and moves
        // with them.
        if (auto* own = qobject_cast<kit::SurfaceEffect*>(child_->graphicsEffect());
            own && !own->shadows().empty()) {
            const std::vector<kit::SoftShadow> shadows = own->shadows();
            child_->setGraphicsEffect(nullptr);
            kit::surfaceEffectOf(this)->setShadows(shadows);
            castsShadows_ = true;
        }
    }
    progress_ = std::make_unique<framework::ImplicitValue<double>>(
        0.0, kAppear, framework::Curves::easeOutCubic, this);
    progressListener_ = progress_->listen([this] { apply(); });

    if (index_ >= staggerLimit) {
        shown_ = true;
        progress_->jumpTo(1.0);
    }
    apply();
}

void AppearTransition::startWaiting() {
    if (shown_ || waitStarted_) return;
    waitStarted_ = true;
    // Destroying the item cancels the wait: an item gone before its time is left alone.
    QPointer<AppearTransition> self(this);
    framework::afterThisFrame([self] {
        if (!self) return;
        self->wait_ = framework::Timer::once(appearDelay(self->index_), [self] {
            if (self) self->reveal();
        });
    });
}

AppearTransition::~AppearTransition() {
    wait_.reset();
    progressListener_.reset();
    motionListener_.reset();
    progress_->dispose();
}

void AppearTransition::reveal() {
    if (shown_) return;
    shown_ = true;
    if (framework::motionLevelOf(this) == framework::MotionLevel::full) {
        progress_->setTarget(1.0);
    } else {
        progress_->jumpTo(1.0);
    }
}

void AppearTransition::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The entrance counts from the item's first showing: a list built before its screen is up
    // still comes in one item after another.
    startWaiting();
    // The motion source is found once the item sits in its screen.
    if (!motionListener_.active()) {
        if (framework::MotionSource* source = framework::motionSourceOf(this)) {
            motionListener_ = source->listen([this] { apply(); });
        }
    }
    apply();
}

void AppearTransition::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    apply();
}

double AppearTransition::opacity() const {
    if (framework::motionLevelOf(this) != framework::MotionLevel::full) return 1.0;
    return progress_->value();
}

double AppearTransition::shiftFraction() const {
    if (framework::motionLevelOf(this) != framework::MotionLevel::full) return 0.0;
    return kStartShift * (1.0 - progress_->value());
}

void AppearTransition::apply() {
    if (!child_) return;
    const double o = opacity();
    const double shift = shiftFraction();
    // With the child's shadows the wrapper draws the entrance too, so they come in with it.
    QWidget* drawn = castsShadows_ ? static_cast<QWidget*>(this) : child_;
    if (o >= 1.0 && shift == 0.0) {
        if (auto* effect = qobject_cast<kit::SurfaceEffect*>(drawn->graphicsEffect())) {
            effect->setOpacity(1.0);
            effect->setShiftY(0.0);
            // The shadows stay; an effect left with nothing to do goes.
            if (effect->isNeutral()) drawn->setGraphicsEffect(nullptr);
        }
        return;
    }
    kit::SurfaceEffect* effect = kit::surfaceEffectOf(drawn);
    effect->setOpacity(o);
    effect->setShiftY(shift * child_->height());
}

}  // namespace quillmark
