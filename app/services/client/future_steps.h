#pragma once
// Chaining service steps whose failures are ignored.

#include <cstdint>
#include <functional>
#include <optional>

#include "framework/future.h"

namespace quillmark {

// Runs `step` once `previous` has completed, whatever its outcome. The result completes when the
// step's future does; a failure of either (or a step that throws) is dropped.
framework::Future<void> afterEither(framework::Future<void> previous,
                                    std::function<framework::Future<void>()> step);

// The same future with its failure dropped.
framework::Future<void> ignoringFailure(framework::Future<void> work);

// One run of a refresh at a time: a caller that comes while a run is under way shares it; once
// it ends, the next caller starts a new one. Failures of a run are dropped.
class SharedRun {
  public:
    framework::Future<void> run(const std::function<framework::Future<void>()>& start);
    bool running() const { return running_.has_value(); }

  private:
    std::optional<framework::Future<void>> running_;
    std::uint64_t runs_ = 0;
};

}  // namespace quillmark
