#pragma once
// Animation controllers: a value that runs between two bounds over a duration, on the UI thread.
//
// A controller with a host reads the host's media settings at the start of each run: when they
// disable animations, the run completes at once (zero length). While the tickers of the host's
// part of the screen are off (a tool left in the background), a run keeps its clock but moves and
// tells nobody; it carries on from where its clock stands once they are on again.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "framework/curves.h"
#include "framework/future.h"
#include "framework/listenable.h"

class QObject;

namespace quillmark::framework {

enum class AnimationStatus { dismissed, forward, reverse, completed };

class AnimationController : public ChangeNotifier {
  public:
    explicit AnimationController(std::chrono::milliseconds duration = std::chrono::milliseconds(0),
                                 QObject* host = nullptr, double lowerBound = 0.0,
                                 double upperBound = 1.0);
    ~AnimationController() override;

    std::chrono::milliseconds duration() const;
    void setDuration(std::chrono::milliseconds duration);
    // Duration of reverse runs; the forward duration when not set.
    void setReverseDuration(std::optional<std::chrono::milliseconds> duration);

    double value() const;
    // Stops a run and jumps to `value` (clamped to the bounds).
    void setValue(double value);
    double lowerBound() const;
    double upperBound() const;

    AnimationStatus status() const;
    bool isAnimating() const;

    // Runs to the upper bound (from `from` when given). The future completes when the run ends,
    // is stopped or is replaced by another run.
    Future<void> forward(std::optional<double> from = std::nullopt);
    // Runs to the lower bound.
    Future<void> reverse(std::optional<double> from = std::nullopt);
    // Runs to `target` over the given duration (else the remaining share of the duration).
    Future<void> animateTo(double target,
                           std::optional<std::chrono::milliseconds> duration = std::nullopt,
                           Curve curve = Curves::linear);
    // Runs between the bounds until stopped, back and forth when `reverse`.
    void repeat(bool reverse = false);
    void stop();

    // Calls `listener` with every status change until the handle goes.
    [[nodiscard]] ListenerHandle listenStatus(std::function<void(AnimationStatus)> listener);

    // The duration a run of `wanted` length actually takes here (zero when animations are
    // disabled at the host).
    std::chrono::milliseconds effectiveDuration(std::chrono::milliseconds wanted) const;

    void dispose() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct Impl;
    friend class HeldAnimationClock;
};

// Holds the clock every run is measured by, so that a test can step through a run: while one
// lives, runs move only when it is advanced, and each run going is moved at once. One at a time,
// on the UI thread. The clock is the application's property "qm_heldAnimationClockMs" (the
// steady clock's milliseconds): a test outside the program's library sets it and moves it there,
// and the runs follow at their next frame.
class HeldAnimationClock {
  public:
    HeldAnimationClock();
    ~HeldAnimationClock();
    HeldAnimationClock(const HeldAnimationClock&) = delete;
    HeldAnimationClock& operator=(const HeldAnimationClock&) = delete;

    void advance(std::chrono::milliseconds by);
};

// Turns the tickers of everything under `subtree` off or back on.
void setTickersEnabled(QObject* subtree, bool enabled);
// Whether the tickers run for `object`: off when it or any parent has them turned off.
bool tickersEnabledFor(const QObject* object);

}  // namespace quillmark::framework
