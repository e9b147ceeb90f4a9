#pragma once
// Runs a piece of a test on a thread with a small stack, so that a reader which recurses once
// per level of its input overflows it at a depth a hostile file easily reaches, and a reader that
// bounds its depth (or does not recurse) passes. Use it inside a death test: an overflow then
// kills only the child.

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace quillmark::test {

// Runs `body` on a thread of `stackBytes` and waits for it; false when the thread could not be
// made. `body` must not let an exception out.
inline bool runOnSmallStack(std::size_t stackBytes, const std::function<void()>& body) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    auto* work = new std::function<void()>(body);
    const int made = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            auto* run = static_cast<std::function<void()>*>(argument);
            (*run)();
            delete run;
            return nullptr;
        },
        work);
    pthread_attr_destroy(&attributes);
    if (made != 0) {
        delete work;
        return false;
    }
    pthread_join(thread, nullptr);
    return true;
}

}  // namespace quillmark::test
