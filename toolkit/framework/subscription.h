#pragma once
// A registration that ends when its handle goes away: listeners, guards, observers.

#include <functional>
#include <utility>

namespace quillmark::framework {

class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    // Ends the registration now; later calls do nothing.
    void reset() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    // Keeps the registration for good: the handle no longer ends it.
    void release() { cancel_ = nullptr; }
    bool active() const { return static_cast<bool>(cancel_); }

  private:
    std::function<void()> cancel_;
};

}  // namespace quillmark::framework
