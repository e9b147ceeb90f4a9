#pragma once
// Typed numbers and lengths of the Freeform measurement entry: Bengali or Latin digits, the danda
// "।" or a point as the decimal mark, feet and inches. Plain C++ (no Qt).

#include <optional>
#include <string_view>

#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

// The number at the start of the text: leading white space skipped, then an optional sign and a
// decimal with an optional exponent ("12.5 ft" 12.5, "5." 5, ".5" 0.5, "1e3x" 1000); otherwise a
// trimmed text starting with "Infinity", "+Infinity" or "-Infinity" gives that infinity. None
// when neither is there. ASCII digits only.
std::optional<double> parseNumberPrefix(std::string_view text);

// parseNumberPrefix after danda -> point and Bengali -> Latin digits; 0 when no number is found.
// Never NaN; infinities pass through.
double parseLocalNumber(std::string_view text);

// Feet per unit of a displayed length unit (ft 1, link 0.66, m 3.280839895; ftin 1).
double lengthUnitFactor(LengthInputUnit unit);

// parseLocalNumber(feet) + parseLocalNumber(inches) / 12.
double feetFromFeetInches(std::string_view feetText, std::string_view inchText);

struct FeetInches {
    double feet = 0;    // whole feet (may be negative)
    double inches = 0;  // whole inches, 0..11
    bool operator==(const FeetInches&) const = default;
};
// Whole inches = x * 12 rounded half up, split into whole feet and the remaining inches (never
// negative). A length that is not finite gives 0 and 0.
FeetInches splitFeetInches(double feet);

}  // namespace quillmark::freeform
