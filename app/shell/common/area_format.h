#pragma once
// Area units and the one area text of the Freeform screens (three decimals, thousands grouped,
// Bengali digits, unit label), number helpers for loosely typed values, and the signed area of a
// polygon. Areas are held in square feet everywhere and converted only for display and input.

#include <concepts>
#include <cstddef>
#include <iterator>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>

#include "shell/enums/freeform_enums.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

// The unit's stored key ("decimal", "sqft", ...), its label ("শতক", ...) and its size.
std::string_view areaUnitKey(AreaUnit unit);
std::string_view areaUnitLabel(AreaUnit unit);
double squareFeetPerUnit(AreaUnit unit);

// The unit whose key equals `key` exactly; decimal when none does.
AreaUnit areaUnitFromKey(std::string_view key);

// No value gives 0; NaN gives 0; infinities pass.
double numberOrZero(std::optional<double> value);
double numberOrZero(double value);
// The same over a decoded value: a number as above, anything else 0.
double numberOrZero(const Json& value);

// numberFromAny of the value when `map` holds `key` (also when the value is null), else NaN.
double numberFromMap(const Json& map, const std::string& key);

// The integer and fraction digits of a decimal text of the form digits[.digits][e[+-]digits],
// the exponent applied; leading zeros of the integer part dropped (its last digit kept). A text
// of any other form gives "0" and no fraction.
struct DecimalDigits {
    std::string integer;
    std::string fraction;
    bool operator==(const DecimalDigits&) const = default;
};
DecimalDigits splitDecimalText(std::string_view text);

// Three decimals with the fourth digit of the shortest decimal text deciding the rounding (half
// up, later digits not looked at), the integer part grouped by "," in threes, "-" before every
// negative value and negative zero, also when the figure rounds to zero ("-0.000"); "NaN", "∞",
// "-∞". ASCII digits, any size.
std::string formatThreeDecimals(double value);

// The area in `unit`, by formatThreeDecimals, with Bengali digits. No area gives zero.
std::string formatAreaNumber(std::optional<double> squareFeet, AreaUnit unit = AreaUnit::decimal);
// formatAreaNumber + " " + the unit's label.
std::string formatAreaWithUnit(std::optional<double> squareFeet, AreaUnit unit = AreaUnit::decimal);
// formatAreaWithUnit in decimals (শতক).
std::string formatAreaDecimal(std::optional<double> squareFeet);

// Anything with numeric x and y members (BoundaryPoint, plain point structs).
template <typename P>
concept PlanarPoint = requires(const P& p) {
    { p.x } -> std::convertible_to<double>;
    { p.y } -> std::convertible_to<double>;
};

// Half the sum over i of (x[i] * y[i+1] - x[i+1] * y[i]), the index after the last wrapping to
// the first; 0 for no points. Positive when the points run counter-clockwise with y pointing up
// (clockwise on a y-down screen).
template <std::ranges::forward_range R>
requires PlanarPoint<std::ranges::range_value_t<R>>
double signedPolygonArea(const R& points) {
    auto it = std::ranges::begin(points);
    const auto end = std::ranges::end(points);
    if (it == end) return 0;
    const auto& first = *it;
    double sum = 0;
    while (it != end) {
        const auto& current = *it;
        ++it;
        const auto& next = it == end ? first : *it;
        const double cross = static_cast<double>(current.x) * static_cast<double>(next.y) -
                             static_cast<double>(next.x) * static_cast<double>(current.y);
        sum += cross;
    }
    return sum / 2;
}

}  // namespace quillmark
