#pragma once
// The registry behind the frame's platform sources (frame timings, memory notices): callbacks
// registered until their handle goes, with a hook when the first one comes and when the last one
// goes, so the source only watches the platform while anyone listens.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/subscription.h"

namespace quillmark {

template <typename... Args>
class WatchedCallbacks {
  public:
    using Callback = std::function<void(Args...)>;

    // `start` runs when the first callback comes, `stop` when the last one goes (never after
    // the registry itself has gone).
    WatchedCallbacks(std::function<void()> start, std::function<void()> stop)
        : state_(std::make_shared<State>()) {
        state_->start = std::move(start);
        state_->stop = std::move(stop);
    }
    ~WatchedCallbacks() {
        state_->start = nullptr;
        state_->stop = nullptr;
    }
    WatchedCallbacks(const WatchedCallbacks&) = delete;
    WatchedCallbacks& operator=(const WatchedCallbacks&) = delete;

    // Registers `callback` until the handle goes; an empty callback registers nothing.
    [[nodiscard]] framework::Subscription add(Callback callback) {
        if (!callback) return {};
        const std::uint64_t id = state_->nextId++;
        const bool first = state_->callbacks.empty();
        state_->callbacks.emplace_back(id, std::move(callback));
        if (first && state_->start) state_->start();
        std::weak_ptr<State> weak = state_;
        return framework::Subscription([weak, id] {
            auto state = weak.lock();
            if (!state) return;
            auto& list = state->callbacks;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [id](const auto& entry) { return entry.first == id; }),
                       list.end());
            if (list.empty() && state->stop) state->stop();
        });
    }

    bool empty() const { return state_->callbacks.empty(); }

    // Calls every registered callback; one removed by an earlier call is skipped.
    void call(const Args&... args) {
        // A copy: a callback may remove itself or others.
        auto callbacks = state_->callbacks;
        for (auto& [id, callback] : callbacks) {
            const bool stillRegistered =
                std::any_of(state_->callbacks.begin(), state_->callbacks.end(),
                            [id = id](const auto& entry) { return entry.first == id; });
            if (stillRegistered) callback(args...);
        }
    }

  private:
    struct State {
        std::vector<std::pair<std::uint64_t, Callback>> callbacks;
        std::uint64_t nextId = 1;
        std::function<void()> start;
        std::function<void()> stop;
    };
    std::shared_ptr<State> state_;
};

}  // namespace quillmark
