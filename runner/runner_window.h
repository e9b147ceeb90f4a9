#pragma once
// The main window: creates the engine and its view, registers the plug-ins, opens the
// title-bar channel, shows itself at the engine's first frame, remembers its restored
// rectangle and saves the placement when it closes or the session ends.

#include <QMetaObject>
#include <functional>
#include <memory>
#include <string>

#include "embedding/engine.h"
#include "embedding/method_channel.h"
#include "runner/plugin_registration.h"
#include "runner/runner_window_base.h"
#include "runner/window_placement.h"

class QScreen;

namespace quillmark::runner {

class RunnerWindow : public RunnerWindowBase {
    Q_OBJECT
  public:
    RunnerWindow(embedding::EngineProject project, ProgramPluginRegistration programPlugin);
    ~RunnerWindow() override;

    bool createWithPlacement(const std::string& title, const InitialPlacement& placement);

    embedding::Engine* engine() const { return engine_.get(); }
    const Rect& restoredRect() const { return restoredRect_; }
    bool startMaximized() const { return startMaximized_; }
    // Called once after the window was shown at the engine's first frame.
    void setFirstFrameObserver(std::function<void()> observer) {
        firstFrameObserver_ = std::move(observer);
    }
    // The desktop session ends (log-out, shut-down, termination): save the placement as a
    // close does. The caller ends the event loop.
    void endSession();

  protected:
    bool event(QEvent* event) override;
    bool onCreate() override;
    void onDestroy() override;

  private:
    void followScreen(QScreen* screen);
    void updateMinimumSize();
    void release();

    embedding::EngineProject project_;
    ProgramPluginRegistration programPlugin_;
    std::unique_ptr<embedding::Engine> engine_;
    std::unique_ptr<embedding::MethodChannel> titleBarChannel_;
    QObject* delegateFilter_ = nullptr;
    QMetaObject::Connection workAreaWatch_;
    bool startMaximized_ = false;
    Rect restoredRect_;
    std::function<void()> firstFrameObserver_;
};

}  // namespace quillmark::runner
