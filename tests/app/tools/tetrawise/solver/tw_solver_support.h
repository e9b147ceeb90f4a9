#pragma once
// What the tests of the Tetrawise solver and of its page operations share: a side not measured
// yet, and the message the solver gave last.

#include <limits>
#include <string>

#include "tools/tetrawise/solver/tw_solver.h"

namespace quillmark::tetrawise::tw_testing {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline std::string lastMessage(const TwSolver& solver) {
    return solver.messages.empty() ? std::string() : solver.messages.back();
}

}  // namespace quillmark::tetrawise::tw_testing
