#pragma once
// A hand-driven clock and timer list for the Print Desk controller, a scratch folder, and the keys
// of a JSON object in the order the file keeps them.

#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "export/print_page/model/pd_controller.h"

namespace pdtest {

using namespace quillmark::print_page;

class ManualScheduler : public PdScheduler {
  public:
    struct Entry {
        std::int64_t due = 0;
        std::function<void()> callback;
        bool active = true;
    };

    class Call : public PdPendingCall {
      public:
        explicit Call(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        ~Call() override { entry_->active = false; }
        void cancel() override { entry_->active = false; }
        bool isActive() const override { return entry_->active; }

      private:
        std::shared_ptr<Entry> entry_;
    };

    std::int64_t nowMs() override { return now; }
    std::unique_ptr<PdPendingCall> after(std::chrono::milliseconds delay,
                                         std::function<void()> callback) override {
        auto entry = std::make_shared<Entry>(Entry{now + delay.count(), std::move(callback), true});
        entries.push_back(entry);
        return std::make_unique<Call>(entry);
    }

    // Moves the clock on and runs every call that has come due, in due order.
    void advance(std::int64_t ms) {
        now += ms;
        for (;;) {
            std::shared_ptr<Entry> next;
            for (const auto& e : entries) {
                if (e->active && e->due <= now && (!next || e->due < next->due)) next = e;
            }
            if (!next) break;
            next->active = false;
            next->callback();
        }
    }

    int activeCount() const {
        return static_cast<int>(
            std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e->active; }));
    }

    std::int64_t now = 1'000'000;
    std::vector<std::shared_ptr<Entry>> entries;
};

// The keys of a JSON object in their written order (the files keep the order the page gave them).
inline std::vector<std::string> keysOf(const PdJson& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace pdtest
