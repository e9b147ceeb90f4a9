#pragma once
// The grouped number text of the calculator cards.

#include <string>

namespace quillmark {

// "—" for a value that is not finite; otherwise the value with exactly `decimals` decimals (0 to
// 20; others are clamped), "-" kept in front, "," between groups of three digits of the whole
// part (from the right), the fraction unchanged, and every digit a Bengali digit.
// 12345.678 with 2 decimals gives "১২,৩৪৫.৬৮".
std::string formatGroupedBengali(int decimals, double value);

}  // namespace quillmark
