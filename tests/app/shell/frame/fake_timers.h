#pragma once
// One-shot timers on a clock the test moves by hand.

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "shell/frame/arm_timer.h"

namespace quillmark::testing {

class FakeTimers {
  public:
    ArmTimer arm() {
        return [this](std::chrono::milliseconds delay, std::function<void()> callback) {
            auto timer = std::make_shared<Pending>(Pending{now_ + delay, std::move(callback)});
            pending_.push_back(timer);
            std::weak_ptr<Pending> weak = timer;
            return framework::Subscription([weak] {
                if (auto t = weak.lock()) t->callback = nullptr;
            });
        };
    }

    // Moves the clock forward, firing what falls due on the way, in order.
    void advance(std::chrono::milliseconds by) {
        const auto until = now_ + by;
        for (;;) {
            auto due = std::min_element(pending_.begin(), pending_.end(),
                                        [](const auto& a, const auto& b) { return a->at < b->at; });
            if (due == pending_.end() || (*due)->at > until) break;
            auto timer = *due;
            pending_.erase(due);
            now_ = timer->at;
            if (timer->callback) timer->callback();
        }
        now_ = until;
    }

    std::chrono::milliseconds now() const { return now_; }
    // Timers still armed (not fired, not cancelled).
    int armed() const {
        return static_cast<int>(std::count_if(pending_.begin(), pending_.end(),
                                              [](const auto& t) { return bool(t->callback); }));
    }

  private:
    struct Pending {
        std::chrono::milliseconds at;
        std::function<void()> callback;
    };
    std::chrono::milliseconds now_{0};
    std::vector<std::shared_ptr<Pending>> pending_;
};

}  // namespace quillmark::testing
