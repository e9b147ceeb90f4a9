#pragma once
// One step of a caption's font size, as the label size actions of the edit sheets take it.

#include <optional>

namespace quillmark::freeform {

inline constexpr double kDefaultLabelFontSize = 10;
inline constexpr double kMinLabelFontSize = 3;
inline constexpr double kMaxLabelFontSize = 72;

// The size after a step of `delta`: an absent, zero or not-a-number size counts as 10; the result
// is kept within 3 to 72.
double stepLabelSize(std::optional<double> fontSize, double delta);

}  // namespace quillmark::freeform
