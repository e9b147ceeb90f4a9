/*
 * Adapts the framework's timers to the service timer interfaces. The factory starts a framework
 * timer and hands it out inside a wrapper that owns it, so the caller must keep the returned
 * object for as long as the callback is wanted.
 */
#include "services/client/service_timers.h"

#include "framework/timer.h"

namespace quillmark {

namespace {

class FrameworkServiceTimer final : public ServiceTimer {
  public:
    explicit FrameworkServiceTimer(std::unique_ptr<framework::Timer> timer)
        : timer_(std::move(timer)) {}
    void cancel() override { timer_->cancel(); }
    bool isActive() const override { return timer_->isActive(); }

  private:
    std::unique_ptr<framework::Timer> timer_;
};

class FrameworkTimerFactory final : public TimerFactory {
  public:
    std::unique_ptr<ServiceTimer> once(std::chrono::milliseconds delay,
                                       std::function<void()> callback) override {
        return std::make_unique<FrameworkServiceTimer>(
            framework::Timer::once(delay, std::move(callback)));
    }
    std::unique_ptr<ServiceTimer> periodic(std::chrono::milliseconds period,
                                           std::function<void()> callback) override {
        return std::make_unique<FrameworkServiceTimer>(
            framework::Timer::periodic(period, std::move(callback)));
    }
};

}  // namespace

TimerFactory& uiTimers() {
    // Allocated once and not freed, so the reference stays valid even while other static objects
    // are being destroyed at exit.
    static auto* factory = new FrameworkTimerFactory();
    return *factory;
}

}  // namespace quillmark
