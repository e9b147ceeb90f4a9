/*
 * Drives small animations that follow the motion level and the state of a host widget. MotionAware
 * listens to the host's motion source, media settings, parent changes, showing and hiding, and
 * passes them through dependenciesChanged(): first the subclass's onDependenciesChanged() adjusts
 * its animation, then listeners are notified. Controllers report their own ticks to the same
 * listeners, which read the current value back. HomeEntrance adds a process-wide flag so that it
 * plays once until reset.
 */
#include "shell/frame/motion_elements.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

#include "framework/curves.h"
#include "framework/media_settings.h"
#include "framework/motion.h"
#include "shell/frame/motion_level.h"
#include "shell/frame/window_class.h"

namespace quillmark {

using std::chrono::milliseconds;

// ---- MotionAware ----

MotionAware::MotionAware(QWidget* host) : QObject(host), host_(host) {
    if (host_) host_->installEventFilter(this);
    // The hook is not called from here: a virtual call in a base constructor would miss the
    // subclass, so several subclasses call dependenciesChanged() in their own constructors.
    subscribe();
}

MotionAware::~MotionAware() = default;

MotionLevel MotionAware::level() const {
    return host_ ? motionLevelOf(host_) : MotionLevel::off;
}

bool MotionAware::tickersEnabled() const {
    return host_ && host_->isVisible();
}

void MotionAware::subscribe() {
    framework::MotionSource* motion = host_ ? framework::motionSourceOf(host_) : nullptr;
    // Both sources are looked up from the host, so a new parent can mean new ones and this runs
    // again on ParentChange.
    motionListener_ =
        motion ? motion->listen([this] { dependenciesChanged(); }) : framework::ListenerHandle();
    framework::MediaSettingsHost* media = host_ ? framework::mediaSettingsHostOf(host_) : nullptr;
    mediaListener_ =
        media ? media->listen([this] { dependenciesChanged(); }) : framework::ListenerHandle();
}

void MotionAware::dependenciesChanged() {
    // The subclass settles first, so listeners read a value that fits the new state.
    onDependenciesChanged();
    notifyListeners();
}

bool MotionAware::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_) {
        switch (event->type()) {
            case QEvent::ParentChange:
                subscribe();
                dependenciesChanged();
                break;
            case QEvent::Show:
            case QEvent::Hide:
                dependenciesChanged();
                break;
            default:
                break;
        }
    }
    return false;
}

// ---- BreathingPulse ----

BreathingPulse::BreathingPulse(QWidget* host)
    : MotionAware(host), controller_(milliseconds(1500), host) {
    controller_.setValue(1.0);
    listener_ = controller_.listen([this] { notifyListeners(); });
    dependenciesChanged();
}

double BreathingPulse::value() const {
    // Runs from 0.35 to 1; at controller value 0.5 it is 0.675. The resting controller value 1
    // gives 1.
    return 0.35 + (1.0 - 0.35) * controller_.value();
}

void BreathingPulse::onDependenciesChanged() {
    if (level() == MotionLevel::full && tickersEnabled()) {
        // Notices also come for unrelated changes; a running pulse must not start over at each.
        if (!controller_.isAnimating()) controller_.repeat(true);
        return;
    }
    controller_.stop();
    controller_.setValue(1.0);
}

// ---- AnimatedNumber ----

AnimatedNumber::AnimatedNumber(QWidget* host, double initial)
    : MotionAware(host), controller_(milliseconds(620), host), begin_(initial), target_(initial) {
    controller_.setValue(1.0);
    listener_ = controller_.listen([this] { notifyListeners(); });
}

double AnimatedNumber::shown() const {
    const double t = framework::Curves::easeOutCubic.transform(controller_.value());
    // From 10 to 20, a curved t of 0.8 shows 18.
    return begin_ + (target_ - begin_) * t;
}

void AnimatedNumber::setNumber(double number) {
    if (number == target_) return;
    if (level() == MotionLevel::full) {
        // Read before target_ changes, because shown() uses both ends; a number set in mid-run
        // thus carries on from the one shown.
        begin_ = shown();
        target_ = number;
        controller_.forward(0.0);
        return;
    }
    controller_.stop();
    begin_ = target_ = number;
    controller_.setValue(1.0);
    notifyListeners();
}

// ---- BlinkFlag ----

BlinkFlag::BlinkFlag(QWidget* host) : MotionAware(host) {
    dependenciesChanged();
}

void BlinkFlag::flip() {
    value_ = !value_;
    notifyListeners();
}

void BlinkFlag::onDependenciesChanged() {
    if (level() == MotionLevel::full) {
        // An existing timer is kept, so showing or hiding the host does not restart the 3200 ms
        // period.
        if (!timer_) timer_ = framework::Timer::periodic(milliseconds(3200), [this] { flip(); });
        return;
    }
    timer_.reset();
    value_ = false;
}

// ---- TimedHint ----

TimedHint::TimedHint(QWidget* host, ArmTimer arm)
    : MotionAware(host), arm_(std::move(arm)), fade_(milliseconds(320), host) {
    listener_ = fade_.listen([this] { notifyListeners(); });
}

double TimedHint::opacity() const {
    if (static_) return showing_ ? 1.0 : 0.0;
    return fade_.value();
}

void TimedHint::trigger() {
    // Still true during the fade-out, so a trigger then is ignored as well.
    if (showing_) return;
    showing_ = true;
    const std::uint64_t run = ++run_;
    const bool animated = host() && !framework::mediaSettingsOf(host()).disableAnimations;
    // Fixed for the whole showing: opacity() and hide() follow it even if the setting changes
    // meanwhile.
    static_ = !animated;
    if (animated) {
        fade_.forward(0.0);
    } else {
        fade_.setValue(1.0);
    }
    // The wait includes the fade-in: 320 ms in, 1200 ms at full, then 320 ms out. Without
    // animation the hint stands for 2400 ms. The run number keeps a timer from an earlier showing
    // from ending this one.
    timer_ = arm_(animated ? milliseconds(1520) : milliseconds(2400), [this, run] {
        if (run == run_) hide();
    });
    notifyListeners();
}

void TimedHint::hide() {
    if (!showing_) return;
    if (static_) {
        showing_ = false;
        fade_.setValue(0.0);
        notifyListeners();
        return;
    }
    const std::uint64_t run = run_;
    // showing_ stays set until the fade has ended. By then this object may be gone or another run
    // begun, hence the guarded pointer and the run number.
    fade_.reverse().then([self = QPointer<TimedHint>(this), run] {
        if (!self || self->run_ != run) return;
        self->showing_ = false;
        self->notifyListeners();
    });
}

void TimedHint::cancel() {
    timer_.reset();
    hide();
}

// ---- AttentionPulse ----

AttentionPulse::AttentionPulse(QWidget* host)
    : MotionAware(host), controller_(milliseconds(650), host) {
    listener_ = controller_.listen([this] { notifyListeners(); });
}

void AttentionPulse::setTarget(bool hasTarget) {
    if (hasTarget == target_) return;
    target_ = hasTarget;
    dependenciesChanged();
}

void AttentionPulse::onDependenciesChanged() {
    if (target_) {
        if (!controller_.isAnimating()) controller_.repeat(true);
        return;
    }
    controller_.stop();
    controller_.setValue(0.0);
}

// ---- RepeatingPulse ----

RepeatingPulse::RepeatingPulse(QWidget* host)
    : MotionAware(host), controller_(milliseconds(1800), host) {
    listener_ = controller_.listen([this] { notifyListeners(); });
    dependenciesChanged();
}

void RepeatingPulse::onDependenciesChanged() {
    // Runs at every level but off, unlike BreathingPulse, which needs full and a visible host.
    if (level() != MotionLevel::off) {
        if (!controller_.isAnimating()) controller_.repeat();
        return;
    }
    controller_.stop();
    controller_.setValue(0.0);
}

// ---- ScaledPulse ----

ScaledPulse::ScaledPulse(QWidget* host) : MotionAware(host), controller_(milliseconds(1200), host) {
    listener_ = controller_.listen([this] { notifyListeners(); });
    dependenciesChanged();
}

void ScaledPulse::start() {
    // Remembers the wish while the level is off, so the pulse begins when motion comes back.
    wanted_ = true;
    onDependenciesChanged();
}

void ScaledPulse::stop() {
    wanted_ = false;
    controller_.stop();
}

void ScaledPulse::onDependenciesChanged() {
    const MotionLevel current = level();
    // Set before a repeat may start, so that it runs at the length for this level.
    controller_.setDuration(motionDuration(current, milliseconds(1200), milliseconds(600)));
    if (current == MotionLevel::off) {
        controller_.stop();
        controller_.setValue(controller_.upperBound());
        return;
    }
    if (wanted_ && !controller_.isAnimating()) controller_.repeat(true);
}

// ---- PointerGlow ----

PointerGlow::PointerGlow(QWidget* host, bool resting)
    : MotionAware(host),
      position_(QPointF(), milliseconds(280), framework::Curves::easeOutCubic, host),
      opacity_(0.0, milliseconds(280), framework::Curves::easeOutCubic, host),
      sweep_(milliseconds(6000), host),
      resting_(resting) {
    positionListener_ = position_.listen([this] { notifyListeners(); });
    opacityListener_ = opacity_.listen([this] { notifyListeners(); });
    sweepListener_ = sweep_.listen([this] { notifyListeners(); });
    // Read directly, as the base constructor cannot reach this class's hook.
    full_ = level() == MotionLevel::full;
    // The sweep stands at its end until it runs: a resting picture is drawn unscaled.
    sweep_.setValue(1.0);
    if (full_ && !resting_) sweep_.forward(0.0);
}

void PointerGlow::setPointer(std::optional<QPointF> position) {
    if (!full_) return;
    if (position) {
        position_.setTarget(*position);
        opacity_.setTarget(1.0);
    } else {
        // The position keeps its target, so the glow fades where the pointer last was.
        opacity_.setTarget(0.0);
    }
}

void PointerGlow::setResting(bool resting) {
    if (resting == resting_) return;
    resting_ = resting;
    // Only leaving rest starts a sweep here; coming to rest lets a running one finish.
    if (!resting_ && full_) sweep_.forward(0.0);
}

void PointerGlow::onDependenciesChanged() {
    full_ = level() == MotionLevel::full;
    if (full_) return;
    position_.jumpTo(QPointF());
    opacity_.jumpTo(0.0);
    sweep_.stop();
    sweep_.setValue(1.0);
}

// ---- HomeEntrance ----

namespace {
bool entrancePlayed = false;
}

HomeEntrance* HomeEntrance::maybeStart(QWidget* homeScreen) {
    if (entrancePlayed || !homeScreen) return nullptr;
    const MotionLevel level = motionLevelOf(homeScreen);
    if (level == MotionLevel::off || windowClassOf(homeScreen) == AppWindowClass::compact) {
        return nullptr;
    }
    // Set only once a start is certain, so a first visit in a compact window or with motion off
    // leaves the entrance for later.
    entrancePlayed = true;
    return new HomeEntrance(homeScreen, level);
}

bool HomeEntrance::played() {
    return entrancePlayed;
}

void HomeEntrance::resetForTests() {
    entrancePlayed = false;
}

HomeEntrance::HomeEntrance(QWidget* host, MotionLevel level)
    : MotionAware(host), controller_(milliseconds(0), host), level_(level) {
    // The length depends on level_, so it is set here and replaces the 0 given above.
    controller_.setDuration(totalDuration());
    listener_ = controller_.listen([this] { notifyListeners(); });
    controller_.forward(0.0);
}

std::chrono::milliseconds HomeEntrance::totalDuration() const {
    // The last slot starts at 30 * kItems and takes 280 ms, so it ends exactly with the whole.
    return level_ == MotionLevel::full ? milliseconds(30 * kItems + 280) : milliseconds(120);
}

double HomeEntrance::progress(int index) const {
    const double t = controller_.value();
    if (level_ != MotionLevel::full) return t;
    const int slot = std::clamp(index, 0, kItems);
    const double elapsed = t * static_cast<double>(totalDuration().count());
    // Slot 2 runs from 60 to 340 ms; at 200 ms it is half way, before the curve. Indexes past
    // kItems share the last slot.
    const double local = std::clamp((elapsed - 30.0 * slot) / 280.0, 0.0, 1.0);
    return framework::Curves::easeOutCubic.transform(local);
}

double HomeEntrance::itemOpacity(int index) const {
    return progress(index);
}

double HomeEntrance::itemLift(int index) const {
    if (level_ != MotionLevel::full) return 0;
    return 8.0 * (1.0 - progress(index));
}

}  // namespace quillmark
