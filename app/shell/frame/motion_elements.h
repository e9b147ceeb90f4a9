#pragma once
// The program's small motion-aware animated values. Each lives on a host widget (and dies with
// it), owns its controllers and re-reads the motion level whenever the motion settings or the
// media settings above the host notify, and when the host is shown or hidden. The visual form
// (opacity, scale, colour, offset) is the using screen's.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/animation_controller.h"
#include "framework/listenable.h"
#include "framework/timer.h"
#include "framework/tween.h"
#include "shell/enums/frame_enums.h"
#include "shell/frame/arm_timer.h"

class QWidget;

namespace quillmark {

class MotionAware : public QObject, public framework::ChangeNotifier {
    Q_OBJECT
  public:
    explicit MotionAware(QWidget* host);
    ~MotionAware() override;

    QWidget* host() const { return host_; }
    // The motion level at the host.
    MotionLevel level() const;
    // The host's place lets things tick: it is shown.
    bool tickersEnabled() const;
    // Re-reads what the element depends on (also after the host moved in the tree).
    void dependenciesChanged();

  protected:
    virtual void onDependenciesChanged() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void subscribe();
    QPointer<QWidget> host_;
    framework::ListenerHandle motionListener_;
    framework::ListenerHandle mediaListener_;
};

// A value between 0.35 and 1.0 running up and down, 1.5 s each way, at level full with tickers
// enabled; otherwise it stands at 1.0.
class BreathingPulse : public MotionAware {
    Q_OBJECT
  public:
    explicit BreathingPulse(QWidget* host);
    double value() const;
    bool isRunning() const { return controller_.isAnimating(); }

  protected:
    void onDependenciesChanged() override;

  private:
    framework::AnimationController controller_;
    framework::ListenerHandle listener_;
};

// A number that counts from the shown value to each new one over 620 ms (ease-out cubic) at level
// full, and shows it at once below full.
class AnimatedNumber : public MotionAware {
    Q_OBJECT
  public:
    AnimatedNumber(QWidget* host, double initial);
    void setNumber(double number);
    double number() const { return target_; }
    double shown() const;
    bool isAnimating() const { return controller_.isAnimating(); }

  protected:
    void onDependenciesChanged() override {}

  private:
    framework::AnimationController controller_;
    framework::ListenerHandle listener_;
    double begin_;
    double target_;
};

// At level full a boolean that flips every 3.2 s; below full it rests at false.
class BlinkFlag : public MotionAware {
    Q_OBJECT
  public:
    explicit BlinkFlag(QWidget* host);
    bool value() const { return value_; }
    bool isTicking() const { return static_cast<bool>(timer_); }
    // What the timer does at each tick.
    void flip();

  protected:
    void onDependenciesChanged() override;

  private:
    std::unique_ptr<framework::Timer> timer_;
    bool value_ = false;
};

// A hint that shows when triggered: with animations allowed it fades in over 320 ms and starts
// fading out 1.52 s after the trigger; where the platform disables animations it shows at once and
// hides after 2.4 s. A trigger while showing does nothing.
class TimedHint : public MotionAware {
    Q_OBJECT
  public:
    explicit TimedHint(QWidget* host, ArmTimer arm = uiThreadTimers());
    void trigger();
    // Stops the timer and hides the hint.
    void cancel();
    bool showing() const { return showing_; }
    bool isStatic() const { return static_; }
    double opacity() const;

  protected:
    void onDependenciesChanged() override {}

  private:
    void hide();
    ArmTimer arm_;
    framework::AnimationController fade_;
    framework::ListenerHandle listener_;
    framework::Subscription timer_;
    bool showing_ = false;
    bool static_ = false;
    std::uint64_t run_ = 0;
};

// A 650 ms pulse back and forth while the element has a target; at rest on 0 without one.
class AttentionPulse : public MotionAware {
    Q_OBJECT
  public:
    explicit AttentionPulse(QWidget* host);
    void setTarget(bool hasTarget);
    bool hasTarget() const { return target_; }
    double value() const { return controller_.value(); }
    bool isRunning() const { return controller_.isAnimating(); }

  protected:
    void onDependenciesChanged() override;

  private:
    framework::AnimationController controller_;
    framework::ListenerHandle listener_;
    bool target_ = false;
};

// A 1.8 s pulse repeating while the level is not off; stopped (at 0) at level off.
class RepeatingPulse : public MotionAware {
    Q_OBJECT
  public:
    explicit RepeatingPulse(QWidget* host);
    double value() const { return controller_.value(); }
    bool isRunning() const { return controller_.isAnimating(); }

  protected:
    void onDependenciesChanged() override;

  private:
    framework::AnimationController controller_;
    framework::ListenerHandle listener_;
};

// A controller of 1,200 ms at level full and 600 ms at light; at level off it rests at its end.
class ScaledPulse : public MotionAware {
    Q_OBJECT
  public:
    explicit ScaledPulse(QWidget* host);
    // Runs back and forth (at level off it stays at its end).
    void start();
    void stop();
    framework::AnimationController& controller() { return controller_; }
    double value() const { return controller_.value(); }
    bool isRunning() const { return controller_.isAnimating(); }

  protected:
    void onDependenciesChanged() override;

  private:
    framework::AnimationController controller_;
    framework::ListenerHandle listener_;
    bool wanted_ = false;
};

// A highlight that follows the pointer: at level full it eases to each new position over 280 ms
// (ease-out cubic), fades in while a position is given and out when not, and a 6 s sweep runs
// once each time the resting flag clears (and once at start when it is clear); below full it is
// hidden at position zero with the sweep at its end.
class PointerGlow : public MotionAware {
    Q_OBJECT
  public:
    explicit PointerGlow(QWidget* host, bool resting = false);
    void setPointer(std::optional<QPointF> position);
    void setResting(bool resting);
    QPointF position() const { return position_.value(); }
    double opacity() const { return opacity_.value(); }
    double sweep() const { return sweep_.value(); }
    bool sweeping() const { return sweep_.isAnimating(); }
    bool resting() const { return resting_; }

  protected:
    void onDependenciesChanged() override;

  private:
    framework::ImplicitValue<QPointF> position_;
    framework::ImplicitValue<double> opacity_;
    framework::AnimationController sweep_;
    framework::ListenerHandle positionListener_, opacityListener_, sweepListener_;
    bool resting_;
    bool full_ = false;
};

// The entrance of the home screen's items, played at most once per process: on the first
// dependency change of a home screen whose level is not off in a window that is not compact. At
// level full 12 items are staggered by 30 ms, 280 ms each, lifted by 8 px; at level light all
// fade together over 120 ms.
class HomeEntrance : public MotionAware {
    Q_OBJECT
  public:
    static constexpr int kItems = 12;

    // The process's entrance when this call created it; null when one was created before or the
    // home screen's state does not allow it now.
    static HomeEntrance* maybeStart(QWidget* homeScreen);
    static bool played();
    // Forgets that the entrance played (tests only).
    static void resetForTests();

    MotionLevel playedLevel() const { return level_; }
    double itemOpacity(int index) const;
    double itemLift(int index) const;
    std::chrono::milliseconds totalDuration() const;
    bool isAnimating() const { return controller_.isAnimating(); }

  protected:
    void onDependenciesChanged() override {}

  private:
    HomeEntrance(QWidget* host, MotionLevel level);
    double progress(int index) const;
    framework::AnimationController controller_;
    framework::ListenerHandle listener_;
    MotionLevel level_;
};

}  // namespace quillmark
