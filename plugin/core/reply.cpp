#include "plugin/core/reply.h"

#include <utility>

#include "embedding/method_channel.h"

namespace quillmark {

Reply::State::State(std::unique_ptr<embedding::MethodResult> result, std::string failureCode,
                    std::string badArgsCode)
    : result(std::move(result)),
      failureCode(std::move(failureCode)),
      badArgsCode(std::move(badArgsCode)) {}

// Out of line so that the result's type is complete where it is destroyed.
Reply::State::~State() = default;

void Reply::State::answer(Outcome& outcome) {
    if (!result) return;
    switch (outcome.kind) {
        case Outcome::kSuccess:
            result->success(std::move(outcome.value));
            break;
        case Outcome::kWithCode:
            result->error(outcome.code, outcome.message);
            break;
        case Outcome::kBadArgs:
            result->error(badArgsCode, outcome.message);
            break;
        default:
            result->error(failureCode, outcome.message);
            break;
    }
}

Reply::Reply(std::shared_ptr<State> state, const PlatformThreadQueue& queue)
    : state_(std::move(state)), queue_(queue.core()) {}

void Reply::send(Outcome outcome) const {
    if (state_->answered.exchange(true)) return;
    if (PlatformThreadQueue::onUiThread(*queue_)) {
        state_->answer(outcome);
        return;
    }
    PlatformThreadQueue::post(queue_, [state = state_, outcome = std::move(outcome)]() mutable {
        state->answer(outcome);
    });
}

}  // namespace quillmark
