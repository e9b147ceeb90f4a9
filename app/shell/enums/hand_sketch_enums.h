#pragma once

// Enumerations of the hand sketch.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// Where a sketch plot's area comes from.
enum class HsAreaSource { measured, scaled, none };
QM_ENUM_NAMES(HsAreaSource, "HsAreaSource", "measured", "scaled", "none")

}  // namespace quillmark
