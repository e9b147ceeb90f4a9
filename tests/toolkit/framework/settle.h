#pragma once
// Waiting for a future in tests that turn the event loop themselves.

#include "framework/future.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

// Waits until the future completed (turning the event loop); answers whether it did.
template <class T>
bool settle(const framework::Future<T>& future, int timeoutMs = 5000) {
    return pumpUntil([&] { return future.isCompleted(); }, timeoutMs);
}

}  // namespace quillmark::testing
