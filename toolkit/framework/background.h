#pragma once
// Background workers: heavy work off the UI thread, answered by a future on the UI thread.

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "framework/future.h"

namespace quillmark::framework {

namespace detail {
// Starts `job` on a worker of the shared thread pool.
void startOnWorker(std::function<void()> job);
}  // namespace detail

// Runs `fn(input)` on a worker thread. The input is copied (or moved) into the job, so the worker
// never shares it with the UI thread; the answer (or the exception thrown) completes the returned
// future, whose continuations run on the UI thread.
template <class In, class F>
auto runInBackground(In input, F fn) -> Future<std::invoke_result_t<F&, In&>> {
    using R = std::invoke_result_t<F&, In&>;
    Promise<R> promise;
    detail::startOnWorker([promise, input = std::move(input), fn = std::move(fn)]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                fn(input);
                promise.complete();
            } else {
                promise.complete(fn(input));
            }
        } catch (...) {
            promise.completeError(std::current_exception());
        }
    });
    return promise.future();
}

// Runs `fn()` on a worker thread; `fn` and what it captured are its copied input.
template <class F>
auto runInBackground(F fn) -> Future<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    Promise<R> promise;
    detail::startOnWorker([promise, fn = std::move(fn)]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                fn();
                promise.complete();
            } else {
                promise.complete(fn());
            }
        } catch (...) {
            promise.completeError(std::current_exception());
        }
    });
    return promise.future();
}

}  // namespace quillmark::framework
