#pragma once
// Future<T> and Promise<T>: a value (or an error) that arrives later.
//
// Continuations always run on the UI thread, queued after completion, never inline: code after
// `then` runs before its continuation even when the future is already complete. A promise may be
// completed from any thread. Errors travel as std::exception_ptr.

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "framework/ui_thread.h"

namespace quillmark::framework {

template <class T>
class Future;
template <class T>
class Promise;

namespace detail {

template <class T>
struct StoredValue {
    using type = T;
};
template <>
struct StoredValue<void> {
    using type = std::monostate;
};

template <class T>
struct IsFuture : std::false_type {};
template <class U>
struct IsFuture<Future<U>> : std::true_type {
    using inner = U;
};

template <class T>
struct FutureState {
    using Value = typename StoredValue<T>::type;
    std::mutex mutex;
    bool done = false;
    std::optional<Value> value;
    std::exception_ptr error;
    std::vector<std::function<void()>> continuations;
};

// Calls `fn` with the value, or without arguments when it takes none (or T is void).
template <class T, class F>
decltype(auto) invokeWithValue(F& fn, const typename StoredValue<T>::type& value) {
    if constexpr (std::is_void_v<T>) {
        (void)value;
        return fn();
    } else if constexpr (std::is_invocable_v<F&, const T&>) {
        return fn(value);
    } else {
        (void)value;
        return fn();
    }
}

template <class T, class F>
struct ThenResult {
    using type = decltype(invokeWithValue<T>(std::declval<F&>(),
                                             std::declval<const typename StoredValue<T>::type&>()));
};

}  // namespace detail

template <class T>
class Future {
  public:
    using Value = typename detail::StoredValue<T>::type;

    // An invalid future: it never completes.
    Future() = default;

    bool valid() const { return static_cast<bool>(state_); }
    bool isCompleted() const {
        if (!state_) return false;
        std::lock_guard lock(state_->mutex);
        return state_->done;
    }
    bool hasError() const {
        if (!state_) return false;
        std::lock_guard lock(state_->mutex);
        return state_->done && state_->error;
    }
    std::exception_ptr error() const {
        if (!state_) return nullptr;
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }
    // The value once completed without error; rethrows the error, throws std::logic_error
    // while not completed.
    const Value& value() const {
        if (!state_) throw std::logic_error("invalid future");
        std::lock_guard lock(state_->mutex);
        if (!state_->done) throw std::logic_error("future not completed");
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }

    // Runs `callback` on the UI thread once this future has completed (queued, never inline).
    void onComplete(std::function<void(const Future<T>&)> callback) const {
        if (!state_ || !callback) return;
        Future<T> self = *this;
        auto run = [self, callback = std::move(callback)] { callback(self); };
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->done) {
                state_->continuations.push_back(std::move(run));
                return;
            }
        }
        postToUiThread(std::move(run));
    }

    // Continues with the value: `fn` takes the value (or nothing) and answers a plain value,
    // nothing, or another future (which is waited for). Errors skip `fn` and pass through;
    // an exception thrown by `fn` becomes the error of the returned future.
    template <class F>
    auto then(F fn) const {
        using R = typename detail::ThenResult<T, F>::type;
        if constexpr (detail::IsFuture<std::decay_t<R>>::value) {
            using U = typename detail::IsFuture<std::decay_t<R>>::inner;
            Promise<U> promise;
            onComplete([promise, fn = std::move(fn)](const Future<T>& f) mutable {
                if (f.hasError()) {
                    promise.completeError(f.error());
                    return;
                }
                try {
                    Future<U> inner = detail::invokeWithValue<T>(fn, f.value());
                    promise.completeFrom(inner);
                } catch (...) {
                    promise.completeError(std::current_exception());
                }
            });
            return promise.future();
        } else {
            using U = std::decay_t<R>;
            Promise<U> promise;
            onComplete([promise, fn = std::move(fn)](const Future<T>& f) mutable {
                if (f.hasError()) {
                    promise.completeError(f.error());
                    return;
                }
                try {
                    if constexpr (std::is_void_v<U>) {
                        detail::invokeWithValue<T>(fn, f.value());
                        promise.complete();
                    } else {
                        promise.complete(detail::invokeWithValue<T>(fn, f.value()));
                    }
                } catch (...) {
                    promise.completeError(std::current_exception());
                }
            });
            return promise.future();
        }
    }

    // Recovers from an error: `fn` takes the error and answers a value (nothing for void).
    template <class F>
    Future<T> catchError(F fn) const {
        Promise<T> promise;
        onComplete([promise, fn = std::move(fn)](const Future<T>& f) mutable {
            if (!f.hasError()) {
                promise.completeFrom(f);
                return;
            }
            try {
                if constexpr (std::is_void_v<T>) {
                    fn(f.error());
                    promise.complete();
                } else {
                    promise.complete(fn(f.error()));
                }
            } catch (...) {
                promise.completeError(std::current_exception());
            }
        });
        return promise.future();
    }

    // Runs `fn` after completion either way, then passes the outcome on.
    Future<T> whenComplete(std::function<void()> fn) const {
        Promise<T> promise;
        onComplete([promise, fn = std::move(fn)](const Future<T>& f) mutable {
            try {
                if (fn) fn();
            } catch (...) {
                promise.completeError(std::current_exception());
                return;
            }
            promise.completeFrom(f);
        });
        return promise.future();
    }

    static Future<T> failed(std::exception_ptr error) {
        Promise<T> promise;
        promise.completeError(std::move(error));
        return promise.future();
    }

  private:
    friend class Promise<T>;
    explicit Future(std::shared_ptr<detail::FutureState<T>> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::FutureState<T>> state_;
};

template <class T>
class Promise {
  public:
    using Value = typename detail::StoredValue<T>::type;

    Promise() : state_(std::make_shared<detail::FutureState<T>>()) {}

    Future<T> future() const { return Future<T>(state_); }
    bool isCompleted() const {
        std::lock_guard lock(state_->mutex);
        return state_->done;
    }

    // Completes with a value; answers false (and changes nothing) when already completed.
    template <class U = T, std::enable_if_t<!std::is_void_v<U>, int> = 0>
    bool complete(U value) const {
        return finish(Value(std::move(value)), nullptr);
    }
    template <class U = T, std::enable_if_t<std::is_void_v<U>, int> = 0>
    bool complete() const {
        return finish(Value(), nullptr);
    }
    bool completeError(std::exception_ptr error) const {
        if (!error) error = std::make_exception_ptr(std::logic_error("empty error"));
        return finish(std::nullopt, std::move(error));
    }
    // Completes with the outcome of another future once that one completes.
    void completeFrom(const Future<T>& other) const {
        Promise self = *this;
        auto copy = [self](const Future<T>& f) {
            if (f.hasError()) {
                self.completeError(f.error());
            } else {
                self.finish(f.value(), nullptr);
            }
        };
        if (other.isCompleted()) {
            copy(other);
        } else {
            other.onComplete(copy);
        }
    }

  private:
    bool finish(std::optional<Value> value, std::exception_ptr error) const {
        std::vector<std::function<void()>> continuations;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->done) return false;
            state_->done = true;
            state_->value = std::move(value);
            state_->error = std::move(error);
            continuations.swap(state_->continuations);
        }
        for (auto& c : continuations) postToUiThread(std::move(c));
        return true;
    }

    std::shared_ptr<detail::FutureState<T>> state_;
};

// A future that is already complete.
template <class T>
Future<T> readyFuture(T value) {
    Promise<T> p;
    p.complete(std::move(value));
    return p.future();
}
inline Future<void> readyFuture() {
    Promise<void> p;
    p.complete();
    return p.future();
}

}  // namespace quillmark::framework
