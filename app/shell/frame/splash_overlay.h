#pragma once
// The start-up veil: a branded picture over the whole window until the first real screen is
// ready, shown at least 1.1 s and at most 8 s, then faded out; it runs once per process.

#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "framework/listenable.h"
#include "framework/subscription.h"
#include "shell/frame/arm_timer.h"

class QVBoxLayout;

namespace quillmark {

namespace framework {
class AnimationController;
}

// What the veil decides, apart from its drawing.
class SplashOverlayState : public framework::ChangeNotifier {
  public:
    static constexpr std::chrono::milliseconds kMinimum{1100};
    static constexpr std::chrono::milliseconds kMaximum{8000};

    // Follows `ready` (the app-ready flag when null).
    explicit SplashOverlayState(ArmTimer arm = uiThreadTimers(),
                                framework::ValueNotifier<bool>* ready = nullptr);
    ~SplashOverlayState() override;

    // Arms the two timers and starts following the ready flag; once.
    void start();
    bool started() const { return started_; }
    // The minimum display time has passed.
    bool minimumShown() const { return minimumShown_; }
    bool fading() const { return fading_; }
    bool removed() const { return removed_; }

    // The minimum display time has passed: the veil goes once the app is ready.
    void onMinimumShown();
    // Dismisses the veil when the minimum time has passed and the app is ready.
    void checkReady();
    // Asks the veil to go: it starts fading unless it already is or is gone.
    void dismiss();
    // The fade-out has ended.
    void markRemoved();
    // The veil widget goes away before its run ended (the window closes during start-up): stops
    // following the ready flag and cancels both timers. The run counts as over, so a veil built
    // later is an empty box; listeners are not told.
    void release();

  private:
    ArmTimer arm_;
    framework::ValueNotifier<bool>* appReady_;
    bool started_ = false;
    bool minimumShown_ = false;
    bool fading_ = false;
    bool removed_ = false;
    framework::Subscription minimumTimer_;
    framework::Subscription fallbackTimer_;
    framework::ListenerHandle readyListener_;
};

// The process's one veil run.
std::shared_ptr<SplashOverlayState> splashOverlayState();

class SplashOverlay : public QWidget {
    Q_OBJECT
  public:
    explicit SplashOverlay(std::shared_ptr<SplashOverlayState> model, QWidget* parent = nullptr);
    ~SplashOverlay() override;

    SplashOverlayState& model() const { return *model_; }
    // The veil's own opacity (1 until it fades) and its content's entrance progress (0 to 1).
    double opacity() const;
    double entrance() const;
    // True while the veil takes pointer input.
    bool blocksInput() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void follow();
    void startFade();
    void becomeEmpty();
    void applyEntrance();

    std::shared_ptr<SplashOverlayState> model_;
    framework::ListenerHandle modelListener_;
    std::unique_ptr<framework::AnimationController> fade_;
    std::unique_ptr<framework::AnimationController> entrance_;
    framework::ListenerHandle fadeListener_;
    framework::ListenerHandle entranceListener_;
    QWidget* content_ = nullptr;
    // The column around the content, whose top and bottom margins carry the entrance's rise.
    QVBoxLayout* column_ = nullptr;
    bool fadeStarted_ = false;
};

}  // namespace quillmark
