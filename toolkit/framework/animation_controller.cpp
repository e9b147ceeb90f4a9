/*
 * Moves a value between two bounds by reading a millisecond clock on each timer tick, so the value
 * depends on elapsed time and not on how many ticks arrived. The run methods work out a start, a
 * target and a length and hand them to Impl::start, which ends the previous run, publishes the new
 * status and starts the timer; tick then computes the value, tells listeners, and either begins
 * another lap or settles the status and completes the run's promise. Running controllers are also
 * listed in a process-wide set, through which a held clock can tick them or shift their start
 * times.
 */
#include "framework/animation_controller.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <set>

#include "framework/media_settings.h"

namespace quillmark::framework {

namespace {

constexpr const char* kTickersOff = "qm_tickersOff";

// Where a held clock stands, in milliseconds of the steady clock: a property of the application,
// so that a test which reaches the program only through its windows can hold it as well.
constexpr const char* kHeldClock = "qm_heldAnimationClockMs";

// Empty when there is no application object or the property is unset; an invalid QVariant counts
// as unset, which is how the hold is released.
std::optional<qint64> heldClockMs() {
    const QVariant held = qApp ? qApp->property(kHeldClock) : QVariant();
    if (!held.isValid()) return std::nullopt;
    return held.toLongLong();
}

// The controllers with a run going, for a held clock to move when it is advanced.
std::set<AnimationController*>& runningControllers() {
    // Never destroyed: a controller may go after the statics, at the program's exit.
    static auto* running = new std::set<AnimationController*>();
    return *running;
}

// Steady rather than wall time, so a change of the system time cannot make a run jump or go
// backwards.
qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The time runs are measured by: the held clock's while one is held, else the steady clock.
qint64 clockMs() {
    return heldClockMs().value_or(steadyMs());
}

}  // namespace

// Stores the "off" sense, so an object that never had the property reads as false and its tickers
// run.
void setTickersEnabled(QObject* subtree, bool enabled) {
    if (subtree) subtree->setProperty(kTickersOff, !enabled);
}

// Walks up to the root, so turning a parent back on does not revive a child that was turned off
// itself.
bool tickersEnabledFor(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        if (o->property(kTickersOff).toBool()) return false;
    }
    return true;
}

// The state of a controller and of its current run. The set of running controllers holds raw
// pointers, so whatever ends a run has to pass through finishRun, which takes the pointer out
// again.
struct AnimationController::Impl {
    AnimationController* self;
    QPointer<QObject> host;
    // Tells a controller that never had a host from one whose host was destroyed, since the
    // QPointer is null in both cases.
    bool hasHost = false;
    double lower, upper;
    double value;
    std::chrono::milliseconds duration;
    std::optional<std::chrono::milliseconds> reverseDuration;
    AnimationStatus status = AnimationStatus::dismissed;
    ValueNotifier<AnimationStatus> statusNotifier{AnimationStatus::dismissed};

    // The current run.
    QTimer ticker;
    // Progress is the clock minus this, so moving it shifts a run in time without touching its
    // value.
    qint64 runStartedMs = 0;
    bool running = false;
    double from = 0, to = 0;
    qint64 runMs = 0;
    Curve curve;
    bool forwardDirection = true;
    bool repeating = false;
    bool repeatReverse = false;
    // Holds a value from start until finishRun completes it, so a run's future is completed once.
    std::optional<Promise<void>> runPromise;

    Impl(AnimationController* s, QObject* h, double lo, double hi, std::chrono::milliseconds d)
        : self(s), host(h), hasHost(h != nullptr), lower(lo), upper(hi), value(lo), duration(d) {
        // About 60 ticks a second; a late tick makes a larger step but does not lengthen the run.
        ticker.setInterval(16);
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [this] { tick(); });
    }

    void setStatus(AnimationStatus s) {
        if (status == s) return;
        // Set before the notifier fires, because the listeners wrapped by listenStatus read this
        // field and not the notifier's value.
        status = s;
        statusNotifier.setValue(s);
    }

    // Ends the current run without touching value or status. With no run going it does nothing
    // harmful, so callers need not check first.
    void finishRun() {
        runningControllers().erase(self);
        running = false;
        ticker.stop();
        if (runPromise) {
            runPromise->complete();
            runPromise.reset();
        }
    }

    // Picks the resting status once a run has reached its target. Between the bounds the direction
    // decides: with bounds 0 and 1, a run from 0 to 0.5 ends as completed, and one from 1 to 0.5
    // as dismissed.
    void settleStatus() {
        if (value <= lower) {
            setStatus(AnimationStatus::dismissed);
        } else if (value >= upper) {
            setStatus(AnimationStatus::completed);
        } else {
            setStatus(forwardDirection ? AnimationStatus::completed : AnimationStatus::dismissed);
        }
    }

    Future<void> start(double start, double target, std::chrono::milliseconds length, Curve c) {
        // Completes the future of the run being replaced before its promise is overwritten, so
        // nobody is left waiting on it.
        finishRun();
        Promise<void> promise;
        runPromise = promise;
        from = start;
        to = std::clamp(target, lower, upper);
        curve = c;
        forwardDirection = to >= from;
        if (value != start) {
            value = start;
            self->notifyListeners();
        }
        setStatus(forwardDirection ? AnimationStatus::forward : AnimationStatus::reverse);
        // Fixed here for the whole run: later laps of a repeat use the same length and do not ask
        // the host again.
        runMs = self->effectiveDuration(length).count();
        // A run without length or distance jumps to its target within this call, with no timer
        // involved; it also keeps a zero runMs away from the division in tick.
        if (runMs <= 0 || from == to) {
            value = to;
            self->notifyListeners();
            if (repeating && runMs > 0) return promise.future();
            repeating = false;
            settleStatus();
            finishRun();
            return promise.future();
        }
        running = true;
        runningControllers().insert(self);
        runStartedMs = clockMs();
        ticker.start();
        return promise.future();
    }

    void tick() {
        if (!running) return;
        // Returns without touching runStartedMs, so hidden time still counts: a 200 ms run hidden
        // from 50 ms to 150 ms resumes at t = 0.75.
        if (hasHost && host && !tickersEnabledFor(host)) return;
        // Capped at 1 because a tick can come late. For a 200 ms run from 0 to 1, 50 ms of elapsed
        // time gives t = 0.25 and, with a linear curve, a value of 0.25.
        const double t = std::min(1.0, static_cast<double>(clockMs() - runStartedMs) / runMs);
        value = from + (to - from) * curve.transform(t);
        // Lands exactly on the target, free of rounding, so that settleStatus can compare it with
        // the bounds.
        if (t >= 1.0) value = to;
        self->notifyListeners();
        if (t < 1.0) return;
        if (repeating) {
            if (repeatReverse) {
                std::swap(from, to);
                forwardDirection = !forwardDirection;
                setStatus(forwardDirection ? AnimationStatus::forward : AnimationStatus::reverse);
            } else {
                value = from;
            }
            // The next lap starts from now; time by which this tick overshot the end is dropped,
            // not carried over.
            runStartedMs = clockMs();
            return;
        }
        settleStatus();
        finishRun();
    }

    std::chrono::milliseconds fullDuration(bool reverseRun) const {
        if (reverseRun && reverseDuration) return *reverseDuration;
        return duration;
    }
};

AnimationController::AnimationController(std::chrono::milliseconds duration, QObject* host,
                                         double lowerBound, double upperBound)
    : impl_(std::make_unique<Impl>(this, host, lowerBound, std::max(lowerBound, upperBound),
                                   duration)) {}

AnimationController::~AnimationController() {
    // Takes this controller out of the running set before its memory goes, and releases anyone
    // waiting on the run.
    if (impl_) impl_->finishRun();
}

std::chrono::milliseconds AnimationController::duration() const {
    return impl_->duration;
}

void AnimationController::setDuration(std::chrono::milliseconds duration) {
    // Used by the next run; one already going keeps the length it started with.
    impl_->duration = duration;
}

void AnimationController::setReverseDuration(std::optional<std::chrono::milliseconds> duration) {
    impl_->reverseDuration = duration;
}

double AnimationController::value() const {
    return impl_->value;
}

void AnimationController::setValue(double value) {
    impl_->repeating = false;
    impl_->finishRun();
    const double v = std::clamp(value, impl_->lower, impl_->upper);
    const bool changed = v != impl_->value;
    impl_->value = v;
    if (v <= impl_->lower) {
        impl_->setStatus(AnimationStatus::dismissed);
    } else if (v >= impl_->upper) {
        impl_->setStatus(AnimationStatus::completed);
    } else {
        // Between the bounds the status takes the direction of the last run, so it can read
        // forward or reverse while isAnimating() is false.
        impl_->setStatus(impl_->forwardDirection ? AnimationStatus::forward
                                                 : AnimationStatus::reverse);
    }
    if (changed) notifyListeners();
}

double AnimationController::lowerBound() const {
    return impl_->lower;
}
double AnimationController::upperBound() const {
    return impl_->upper;
}

AnimationStatus AnimationController::status() const {
    return impl_->status;
}

bool AnimationController::isAnimating() const {
    return impl_->running;
}

Future<void> AnimationController::forward(std::optional<double> from) {
    if (disposed()) return readyFuture();
    impl_->repeating = false;
    const double start = from ? std::clamp(*from, impl_->lower, impl_->upper) : impl_->value;
    const double span = impl_->upper - impl_->lower;
    // Scales the duration to the distance left, which keeps the speed constant: with bounds 0 and
    // 1 and 400 ms, starting at 0.25 leaves a share of 0.75, so 300 ms. A zero span gives zero
    // length.
    const double share = span > 0 ? (impl_->upper - start) / span : 0.0;
    const auto length = std::chrono::milliseconds(
        static_cast<long long>(std::llround(impl_->fullDuration(false).count() * share)));
    return impl_->start(start, impl_->upper, length, Curves::linear);
}

Future<void> AnimationController::reverse(std::optional<double> from) {
    if (disposed()) return readyFuture();
    impl_->repeating = false;
    const double start = from ? std::clamp(*from, impl_->lower, impl_->upper) : impl_->value;
    const double span = impl_->upper - impl_->lower;
    // The share is measured down to the lower bound here: from 0.25 a 400 ms duration gives 100
    // ms.
    const double share = span > 0 ? (start - impl_->lower) / span : 0.0;
    const auto length = std::chrono::milliseconds(
        static_cast<long long>(std::llround(impl_->fullDuration(true).count() * share)));
    return impl_->start(start, impl_->lower, length, Curves::linear);
}

Future<void> AnimationController::animateTo(double target,
                                            std::optional<std::chrono::milliseconds> duration,
                                            Curve curve) {
    if (disposed()) return readyFuture();
    impl_->repeating = false;
    const double start = impl_->value;
    std::chrono::milliseconds length;
    if (duration) {
        // An explicit duration is taken whole, however short the distance.
        length = *duration;
    } else {
        const double span = impl_->upper - impl_->lower;
        const double share = span > 0 ? std::abs(target - start) / span : 0.0;
        length = std::chrono::milliseconds(static_cast<long long>(
            std::llround(impl_->fullDuration(target < start).count() * share)));
    }
    return impl_->start(start, target, length, curve);
}

void AnimationController::repeat(bool reverse) {
    if (disposed()) return;
    impl_->repeating = true;
    impl_->repeatReverse = reverse;
    if (effectiveDuration(impl_->duration).count() <= 0) {
        // Nothing can move: rest at the lower bound.
        impl_->repeating = false;
        setValue(impl_->lower);
        return;
    }
    impl_->start(impl_->lower, impl_->upper, impl_->duration, Curves::linear);
    impl_->repeating = true;
}

// Leaves value and status where the last tick put them, and completes the run's future.
void AnimationController::stop() {
    impl_->repeating = false;
    impl_->finishRun();
}

ListenerHandle AnimationController::listenStatus(std::function<void(AnimationStatus)> listener) {
    Impl* d = impl_.get();
    return d->statusNotifier.listen([d, listener = std::move(listener)] { listener(d->status); });
}

std::chrono::milliseconds AnimationController::effectiveDuration(
    std::chrono::milliseconds wanted) const {
    if (impl_->hasHost) {
        // A host that is gone has no one left to animate for.
        if (!impl_->host || mediaSettingsOf(impl_->host).disableAnimations) {
            return std::chrono::milliseconds(0);
        }
    }
    return std::max(wanted, std::chrono::milliseconds(0));
}

void AnimationController::dispose() {
    impl_->repeating = false;
    impl_->finishRun();
    impl_->statusNotifier.dispose();
    ChangeNotifier::dispose();
}

HeldAnimationClock::HeldAnimationClock() {
    // Starts at the present steady time, so runs already going keep their progress.
    qApp->setProperty(kHeldClock, steadyMs());
}

HeldAnimationClock::~HeldAnimationClock() {
    // The steady clock has moved on meanwhile: runs still going carry on from where the held
    // clock left them.
    const qint64 shift = steadyMs() - *heldClockMs();
    qApp->setProperty(kHeldClock, QVariant());
    for (AnimationController* controller : runningControllers())
        controller->impl_->runStartedMs += shift;
}

void HeldAnimationClock::advance(std::chrono::milliseconds by) {
    qApp->setProperty(kHeldClock, *heldClockMs() + by.count());
    // A tick may end other runs or start new ones; those started now begin at the new time.
    const std::set<AnimationController*> going = runningControllers();
    for (AnimationController* controller : going) {
        // Looks the pointer up again before using it, because an earlier tick in this loop may
        // have ended or destroyed that controller.
        if (runningControllers().count(controller) != 0) controller->impl_->tick();
    }
}

}  // namespace quillmark::framework
