#pragma once
// Text and number forms shared by the DXF writers: numbers in fixed point with trailing zeros cut,
// texts folded to one line and escaped to ASCII (\U+XXXX for every character above 127), and the
// nearest AutoCAD colour index of an RGB colour.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmark::cad {

// Fixed point with `decimals` digits, trailing zeros and a trailing point removed; minus zero,
// NaN and infinities become "0".
std::string formatCadNumber(double value, int decimals);
// Runs of CR, LF and TAB become one blank, the ends are trimmed, and every code point above 127
// is written as a backslash, "U+" and at least four upper-case hexadecimal digits.
std::string cleanCadText(std::string_view utf8);
// The AutoCAD colour index (1..255) nearest to a 24-bit RGB colour.
int nearestAciColour(std::uint32_t rgb);

}  // namespace quillmark::cad
