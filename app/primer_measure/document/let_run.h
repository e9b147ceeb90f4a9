#pragma once
// Starting an editor command whose future nobody waits for.

#include <exception>
#include <type_traits>

#include "framework/future.h"

namespace quillmark::primer {

// Lets `future` run to its end and drops its failure: the editor's flows tell the user about
// their own failures, so nothing is left to report here.
template <class T>
void letRun(const framework::Future<T>& future) {
    if constexpr (std::is_void_v<T>) {
        future.catchError([](std::exception_ptr) {});
    } else {
        future.catchError([](std::exception_ptr) { return T{}; });
    }
}

}  // namespace quillmark::primer
