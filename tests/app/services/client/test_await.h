#pragma once
// Waiting for a service future in a test: turns the event loop (which also serves the fake web
// service) until it completes.

#include <gtest/gtest.h>

#include <exception>
#include <optional>

#include "framework/future.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

template <class T>
bool awaitFuture(const framework::Future<T>& future, int timeoutMs = 10000) {
    return pumpUntil([&] { return future.isCompleted(); }, timeoutMs);
}

// The error a completed future failed with, as E; none when it succeeded or failed otherwise.
template <class E, class T>
std::optional<E> failureOf(const framework::Future<T>& future) {
    if (!future.hasError()) return std::nullopt;
    try {
        std::rethrow_exception(future.error());
    } catch (const E& error) {
        return error;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace quillmark::testing
