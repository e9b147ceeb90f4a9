#pragma once
// The pulsing hint around the drawing-style button of the two measuring workspaces. While the
// hint is on, the wrapped button's opacity swings between 1 and 0.72 for at most 6 seconds each
// time its workspace opens, during the first three days after the hint was first shown, until the
// user presses the button once. Each hint keeps its state in one small text file of the app data
// folder: "seen" once pressed, else the moment it was first shown.

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "framework/animation_controller.h"
#include "framework/subscription.h"
#include "shell/frame/arm_timer.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/clock.h"

namespace quillmark {

// "measure-style-hint-" + id + ".txt" inside `folder`.
std::string styleHintFilePath(const std::string& folder, const std::string& hintId);

// Whether a hint first shown at `firstShown` is still shown at `now`: not when `now` lies before
// it, and only while the two, taken in whole microseconds since the epoch, are less than 72 hours
// apart.
bool isStyleHintWindowOpen(SystemTime firstShown, SystemTime now);

// Decides whether the hint of the file at `path` is on at `now`: off when the file says "seen",
// when its moment cannot be read, lies after `now` or is three days or more before it. When on
// and the file did not exist, the moment `now` is written to it. Any failure leaves it off.
bool checkMeasureStyleHint(const std::string& path, SystemTime now);

// Writes "seen" to the file; a failure is ignored.
void markStyleHintSeen(const std::string& path);

// The moment as the hint file stores it (ISO 8601, local time, milliseconds).
std::string styleHintMomentText(SystemTime moment);

class StyleHint : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        // The app data folder (the services' resolver when not given).
        FolderResolver appFolder;
        Clock clock = systemNow;
        // Arms the 6-second stop timer.
        ArmTimer timers;
    };

    static constexpr std::chrono::milliseconds kPulseLength{6000};

    // Wraps `child` (the wrapper takes it); keyed "measure-style-hint-" + `hintId`. The load
    // starts at once.
    StyleHint(std::string hintId, QWidget* child, Options options, QWidget* parent = nullptr);
    ~StyleHint() override;

    const std::string& hintId() const { return hintId_; }
    QWidget* child() const { return child_; }
    bool showing() const { return showing_; }
    bool finished() const { return finished_; }
    bool pulsing() const;
    // 1 − 0.28 × pulse.
    double childOpacity() const;
    // The file once the load has found the folder.
    const std::optional<std::string>& hintFile() const { return hintFile_; }

    // A press on the wrapped button: ends the hint for good (the press goes on to the button).
    void press();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void loadStyleHint();
    void refreshPulse();
    void applyOpacity();

    std::string hintId_;
    QWidget* child_;
    Options options_;
    std::optional<std::string> hintFile_;
    bool showing_ = false;
    bool finished_ = false;
    bool disposed_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    framework::AnimationController pulse_;
    framework::ListenerHandle pulseListener_;
    framework::ListenerHandle motionListener_;
    framework::ListenerHandle mediaListener_;
    framework::Subscription stopTimer_;
    // Laid over the child while it pulses.
    QWidget* veil_ = nullptr;
};

}  // namespace quillmark
