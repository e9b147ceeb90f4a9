#pragma once
// The two ways this program writes a double as text, and fixed-decimal text.
//
// JSON text and the writers that follow it print numbers the way JavaScript does (2.0 is "2");
// every other text form of the program keeps a ".0" on whole values (2.0 is "2.0"). Both start
// from the shortest digit string that reads back to the same double.

#include <string>
#include <string_view>

namespace quillmark {

// JavaScript's Number-to-text: shortest digits, fixed notation for 1e-6 <= |x| < 1e21, else
// "1.5e-7" / "1e+21"; "NaN", "Infinity", "-Infinity"; both zeros print "0".
std::string jsNumberText(double value);

// Appends jsNumberText(value) to `out`, made in place without a text of its own: the JSON writer
// writes millions of coordinates this way.
void appendJsNumberText(std::string& out, double value);

// The program's ordinary double-to-text: as jsNumberText, but whole values in fixed notation
// end in ".0" ("2.0", "100000000000000000000.0"); both zeros print "0.0".
std::string runtimeDoubleText(double value);

// Fixed notation with exactly `fractionDigits` (0..20) digits after the point, rounded from the
// exact binary value of the double, ties away from zero (2.5 -> "3", 0.125 -> "0.13", while 1.005
// -> "1.00" because the double lies below 1.005). A value whose digits are all zero has no sign
// (-0.001 and -0.0 at 2 digits are "0.00"). NaN and the infinities print by name; |x| >= 1e21
// prints runtimeDoubleText. Throws std::out_of_range for fractionDigits outside 0..20.
std::string toStringAsFixed(double value, int fractionDigits);

// Whether `text` could read as a number that is not finite: it holds the letters of nan or inf,
// an exponent of three digits or more, or runs past 300 characters. Readers of outside files test
// every number field with this cheap look first and parse closely only the few that pass it, so
// that a plain coordinate is not parsed twice.
bool mayReadAsNonFinite(std::string_view text);

}  // namespace quillmark
