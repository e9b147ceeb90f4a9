#pragma once
// Chaining service steps whose failures are ignored.

#include <functional>

#include "framework/future.h"

namespace quillmark {

// Runs `step` once `previous` has completed, whatever its outcome. The result completes when the
// step's future does; a failure of either (or a step that throws) is dropped.
framework::Future<void> afterEither(framework::Future<void> previous,
                                    std::function<framework::Future<void>()> step);

// The same future with its failure dropped.
framework::Future<void> ignoringFailure(framework::Future<void> work);

}  // namespace quillmark
