#pragma once

// The land units in which measuring results can be shown first. The settings page offers exactly
// these names, and the land unit converter of the calculators uses the same table.

#include <cstdint>
#include <span>
#include <string_view>

namespace quillmark {

struct ResultUnit {
    std::string_view name;  ///< the name stored as the primary unit
    double squareFeet;      ///< square feet per unit
    std::int64_t decimals;  ///< decimals the unit is usually shown with
};

/// The six result units, in the order they are offered.
std::span<const ResultUnit> resultUnits();

/// The unit with exactly this name, or null.
const ResultUnit* findResultUnit(std::string_view name);

}  // namespace quillmark
