/*
 * Chains service steps so that a failure does not stop the chain: afterEither joins two futures
 * through a promise, while SharedRun hands out the future of the run under way until it completes.
 */
#include "services/client/future_steps.h"

namespace quillmark {

framework::Future<void> afterEither(framework::Future<void> previous,
                                    std::function<framework::Future<void>()> step) {
    framework::Promise<void> done;
    previous.onComplete([done, step = std::move(step)](const framework::Future<void>&) {
        framework::Future<void> next;
        try {
            next = step ? step() : framework::readyFuture();
        } catch (...) {
            done.complete();
            return;
        }
        // The promise must be completed on this path too, or the caller's future would stay open
        // for ever.
        if (!next.valid()) {
            done.complete();
            return;
        }
        next.onComplete([done](const framework::Future<void>&) { done.complete(); });
    });
    return done.future();
}

framework::Future<void> ignoringFailure(framework::Future<void> work) {
    return work.catchError([](std::exception_ptr) {});
}

framework::Future<void> SharedRun::run(const std::function<framework::Future<void>()>& start) {
    if (running_ && !running_->isCompleted()) return *running_;
    const std::uint64_t id = ++runs_;
    framework::Future<void> task = ignoringFailure(start());
    running_ = task;
    // Forgotten when it ends, so that the next caller starts a new one.
    task.onComplete([this, id](const framework::Future<void>&) {
        // The number guards a later run: if run 1 reports its end when runs_ is already 2,
        // running_ is left alone.
        if (runs_ == id) running_.reset();
    });
    return task;
}

}  // namespace quillmark
