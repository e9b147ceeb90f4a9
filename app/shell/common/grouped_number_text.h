#pragma once
// Fixed-point number texts: grouped by three with "," (ASCII or Bengali digits) and trimmed of
// trailing zeros.

#include <string>

namespace quillmark {

// "—" for a value that is not finite; otherwise the value with exactly `decimals` decimals (0 to
// 20; others are clamped), "-" kept in front, "," between groups of three digits of the whole
// part (from the right) and the fraction unchanged, trailing zeros kept. ASCII digits.
// 12345.678 with 2 decimals gives "12,345.68".
std::string formatGroupedNumber(int decimals, double value);

// `formatGroupedNumber` with every digit a Bengali digit: "১২,৩৪৫.৬৮".
std::string formatGroupedBengali(int decimals, double value);

// "—" for a value that is not finite; otherwise the value with exactly `decimals` decimals (0 to
// 20; others are clamped), then, when it has a decimal point, its trailing zeros and then a
// trailing point removed. ASCII digits, no groups: 2.5 with 3 decimals gives "2.5", 2.0 gives "2".
std::string formatTrimmedNumber(double value, int decimals);
// `formatTrimmedNumber` with every digit a Bengali digit: 2.5 gives "২.৫".
std::string formatNumberBengali(double value, int decimals);

}  // namespace quillmark
