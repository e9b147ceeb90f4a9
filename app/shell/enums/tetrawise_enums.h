#pragma once

// Enumerations of Tetrawise.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// How owners' shares are given.
enum class TwShareMode { equal, ratio, percent, area };
QM_ENUM_NAMES(TwShareMode, "TwShareMode", "equal", "ratio", "percent", "area")

/// How the division lines are laid.
enum class TwCutMode { rails, parallel, perpendicular, corner, angle, sideLength };
QM_ENUM_NAMES(TwCutMode, "TwCutMode", "rails", "parallel", "perpendicular", "corner", "angle",
              "sideLength")

/// Where division roads run.
enum class TwRoadMode { none, side, between };
QM_ENUM_NAMES(TwRoadMode, "TwRoadMode", "none", "side", "between")

}  // namespace quillmark
