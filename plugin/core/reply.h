#pragma once
// One pending method call. Copies share one state; the first send answers, later sends are
// dropped. Sends from other threads travel to the UI thread through the platform thread queue,
// so the embedder's result object is only ever touched there.

#include <atomic>
#include <memory>
#include <string>

#include "plugin/core/outcome.h"
#include "plugin/core/platform_thread_queue.h"

namespace quillmark {

namespace embedding {
class MethodResult;
}

class Reply {
  public:
    struct State {
        State(std::unique_ptr<embedding::MethodResult> result, std::string failureCode,
              std::string badArgsCode);
        ~State();
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        std::unique_ptr<embedding::MethodResult> result;
        std::string failureCode;
        std::string badArgsCode;
        std::atomic<bool> answered{false};

        // Writes the answer, using up its value (a map's preview is not held twice while it
        // is encoded); UI thread only.
        void answer(Outcome& outcome);
    };

    Reply(std::shared_ptr<State> state, const PlatformThreadQueue& queue);

    // Answers the call unless it has been answered already; callable from any thread.
    void send(Outcome outcome) const;
    bool answered() const { return state_->answered.load(); }

  private:
    std::shared_ptr<State> state_;
    std::shared_ptr<PlatformThreadQueue::Core> queue_;
};

}  // namespace quillmark
