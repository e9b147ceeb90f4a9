#pragma once
// The release status polling that the root element starts and stops: it first puts a stored
// disable verdict back in force, then runs one status check at once and one every 60 seconds.
// The status check itself (asking the service and publishing its answer) belongs to the updates
// service, which plugs it in with setCheck; until then only the stored verdict is restored.

#include <chrono>
#include <functional>
#include <memory>

#include "framework/future.h"
#include "shell/root_app_services.h"

namespace quillmark::framework {
class Timer;
}

namespace quillmark {

class AppReleaseStatusPolling : public ReleaseStatusPolling {
  public:
    using Restore = std::function<framework::Future<void>()>;
    using Check = std::function<void()>;
    using WarmUp = std::function<void()>;

    // `restore` defaults to restoreReleaseControl.
    explicit AppReleaseStatusPolling(Restore restore = Restore(),
                                     std::chrono::milliseconds period = std::chrono::seconds(60));
    ~AppReleaseStatusPolling() override;

    // One check with the service; an empty function checks nothing.
    void setCheck(Check check);
    // Started at every start, not awaited: loads what later service calls need (the common
    // request headers) while the stored verdict is read, so they find it cached.
    void setWarmUp(WarmUp warmUp);

    // Stops first, starts the warm-up, restores the stored verdict and, when no stop came meanwhile, checks once
    // (not awaited) and arms the periodic check.
    void start() override;
    // Moves the generation on (a start still restoring never arms its timer) and cancels the
    // periodic check.
    void stop() override;

    unsigned generation() const { return generation_; }
    bool timerActive() const;

  private:
    void runCheck();

    Restore restore_;
    Check check_;
    WarmUp warmUp_;
    std::chrono::milliseconds period_;
    unsigned generation_ = 0;
    std::unique_ptr<framework::Timer> timer_;
    std::shared_ptr<bool> alive_;
};

// The process-wide polling.
AppReleaseStatusPolling& appReleaseStatusPolling();

}  // namespace quillmark
