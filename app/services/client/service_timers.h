#pragma once
// Timers of the app-wide services and of the root gate, created through a factory so that tests
// fire them by hand instead of waiting for an hour.

#include <chrono>
#include <functional>
#include <memory>

namespace quillmark {

// One running timer. Destroying it cancels it.
class ServiceTimer {
  public:
    virtual ~ServiceTimer() = default;
    virtual void cancel() = 0;
    // True until a one-shot timer fired or the timer was cancelled.
    virtual bool isActive() const = 0;
};

class TimerFactory {
  public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<ServiceTimer> once(std::chrono::milliseconds delay,
                                               std::function<void()> callback) = 0;
    virtual std::unique_ptr<ServiceTimer> periodic(std::chrono::milliseconds period,
                                                   std::function<void()> callback) = 0;
};

// Timers of the UI thread's event loop (the framework's timers).
TimerFactory& uiTimers();

}  // namespace quillmark
