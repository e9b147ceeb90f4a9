#pragma once
// Number texts of the quadrilateral tool. Every number it shows is written with Bengali digits;
// every number the user types may use Bengali or ASCII digits. Typed lengths use the feet.inches
// notation, where the digits after the point are whole inches (12.6 is 12 ft 6 in).
//
// Texts are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmark::tetrawise {

// A number as text without a needless ".0": whole doubles below 1e21 in fixed notation
// ("12", negative zero "0"), others as the shortest text that reads back ("12.5", "1.5e-7",
// "1e+21"); "NaN", "Infinity", "-Infinity" by name.
std::string plainNumberText(double value);
std::string plainNumberText(std::int64_t value);
inline std::string plainNumberText(int value) {
    return plainNumberText(static_cast<std::int64_t>(value));
}

// The value's text with every ASCII digit replaced by the Bengali digit of the same value.
// Numbers are written by plainNumberText; a text is converted as it stands.
std::string formatBengaliNumber(double value);
std::string formatBengaliNumber(std::int64_t value);
inline std::string formatBengaliNumber(int value) {
    return formatBengaliNumber(static_cast<std::int64_t>(value));
}
std::string formatBengaliNumber(std::string_view text);
inline std::string formatBengaliNumber(const char* text) {
    return formatBengaliNumber(std::string_view(text));
}
inline std::string formatBengaliNumber(const std::string& text) {
    return formatBengaliNumber(std::string_view(text));
}

// Exactly `decimals` digits after the point (held to 0..20), Bengali digits; NaN gives "০".
std::string formatBengaliFixed(int decimals, double value);

// At most two decimals, trailing zeros and a trailing point removed, Bengali digits.
std::string trimmedNumberText(double value);

// Every Bengali digit replaced by the ASCII digit of the same value.
std::string bengaliDigitsToAscii(std::string_view text);

// The text without the white space at its start and/or its end (tab to carriage return, space,
// no-break space, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF).
std::string_view trimTwWhiteSpace(std::string_view text, bool leading = true,
                                  bool trailing = true);

// The decimal value of an ASCII number text that is already known to be well formed
// ("12", "-3.5e2", ".5", "5."), independent of the process locale; overflow gives an infinity.
double asciiDecimalValue(std::string_view text);

// Reads a whole text as a decimal floating-point number: optional surrounding white space, an
// optional sign, then digits with an optional point and exponent, or "NaN" / "Infinity".
// Anything else gives false.
bool parseFullDouble(std::string_view text, double& out);

// The whole number at the start of the text (after leading white space and an optional sign),
// or NaN when there is none. "3.9" gives 3.
double parseLeadingInt(std::string_view text);

// The number at the start of the text (after leading white space), or NaN when it does not
// start with one; the rest is ignored ("12.5 ফুট" gives 12.5). "-Infinity" gives minus infinity.
double parseLeadingNumber(std::string_view text);

// A length typed as feet, a point and up to two digits of whole inches, in feet; 0 when the
// text is not of that form. "10.5" is 10 ft 5 in, "10.50" is 14 ft 2 in, ".5" is 5 in.
double parseFeetInches(std::string_view text);

}  // namespace quillmark::tetrawise
