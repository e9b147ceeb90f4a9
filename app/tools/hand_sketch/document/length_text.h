#pragma once
// Lengths as they are written on a paper sketch ("৪৫′-৬″", "12 ft 6 in", "১০ লিংক", "3.5 মিটার",
// "2 chains", or a bare number in the drawing's unit), read as feet.

#include <optional>
#include <string_view>

namespace quillmark::sketch {

// Feet (> 0, finite) or none when the text is not a length. `unit` is the document's drawing
// unit ("feet", "meter", "inch") for lengths written without a unit.
std::optional<double> parseLengthText(std::string_view text, std::string_view unit);
// The factor of a unit word found in the prepared text: link 0.66, metre 3.28084, yard 3,
// chain 66; the earlier in that order wins.
std::optional<double> lengthUnitFactor(std::string_view preparedText);
// One matched number ("12", "12.5", "12,5", "1,234"), Bengali digits allowed.
std::optional<double> parseNumberToken(std::string_view token);

}  // namespace quillmark::sketch
