#pragma once
// One-shot and periodic timers on the UI thread. Destroying a timer cancels it, so a timer held by
// a screen state never fires after the state is gone.

#include <chrono>
#include <functional>
#include <memory>

namespace quillmark::framework {

class Timer {
  public:
    using Callback = std::function<void()>;

    // Fires `callback` once after `delay`.
    static std::unique_ptr<Timer> once(std::chrono::milliseconds delay, Callback callback);
    // Fires `callback` every `period` until cancelled.
    static std::unique_ptr<Timer> periodic(std::chrono::milliseconds period, Callback callback);

    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void cancel();
    // True until a one-shot timer fired or the timer was cancelled.
    bool isActive() const;
    // How many times the timer has fired.
    int tick() const;

  private:
    struct Impl;
    explicit Timer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace quillmark::framework
