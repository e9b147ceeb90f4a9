#pragma once
// Bengali digits in shown numbers, and the tolerant reading of typed numbers.
//
// Texts are UTF-8. Every number shown to the user is written with the Bengali digits
// U+09E6..U+09EF; typed numbers may use Bengali or Latin digits and the danda "।" or "." as the
// decimal mark.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace quillmark {

// Each ASCII digit replaced by the Bengali digit of the same value; everything else is kept.
// (The const char* forms keep literals unambiguous next to the QString forms.)
std::string formatBengaliDigits(std::string_view text);
inline std::string formatBengaliDigits(const char* text) {
    return formatBengaliDigits(std::string_view(text));
}
// A double in its ordinary text form ("2.0", "1e+21", "NaN") with Bengali digits.
std::string formatBengaliDigits(double value);
// "true" / "false", as a flag prints.
std::string formatBengaliDigits(bool value);

template <typename T>
concept PlainInteger =
    std::integral<T> && !std::same_as<std::remove_cv_t<T>, bool> &&
    !std::same_as<std::remove_cv_t<T>, char> && !std::same_as<std::remove_cv_t<T>, char8_t> &&
    !std::same_as<std::remove_cv_t<T>, char16_t> && !std::same_as<std::remove_cv_t<T>, char32_t> &&
    !std::same_as<std::remove_cv_t<T>, wchar_t>;

// An integer in plain decimal with Bengali digits; the minus sign is kept.
template <PlainInteger T>
std::string formatBengaliDigits(T value) {
    return formatBengaliDigits(std::string_view(std::to_string(value)));
}
template <std::floating_point T>
std::string formatBengaliDigits(T value) {
    return formatBengaliDigits(static_cast<double>(value));
}

// The same operation under its second name; both are in use.
template <typename T>
std::string bengaliDigitsOf(const T& value) {
    return formatBengaliDigits(value);
}

// An integer's decimal text with Bengali digits ("-৭").
std::string bengaliIntegerText(std::int64_t value);

// Each Bengali digit replaced by the ASCII digit of the same value; everything else is kept.
std::string bengaliToAsciiDigits(std::string_view text);
inline std::string bengaliToAsciiDigits(const char* text) {
    return bengaliToAsciiDigits(std::string_view(text));
}

// Every danda "।" replaced by "."; everything else is kept.
std::string normaliseDecimalMark(std::string_view text);
inline std::string normaliseDecimalMark(const char* text) {
    return normaliseDecimalMark(std::string_view(text));
}

// Reads a typed number: danda to point, Bengali digits to ASCII, every "," dropped, white space
// trimmed at both ends, then an optional sign and a decimal number with an optional exponent, or
// "NaN" / "Infinity". Empty or unreadable text gives no value.
std::optional<double> parseBengaliDecimal(std::string_view text);

// Fixed notation with `decimals` (0..20) digits, rounded as toStringAsFixed, then trailing zeros
// and a trailing point removed (2.50 -> "2.5", -0.00001 -> "-0"). ASCII digits.
// Throws std::out_of_range for decimals outside 0..20.
std::string trimNumberText(double value, int decimals = 4);

// A byte count with Bengali digits and the unit " B", " KB" (no decimals) or " MB" (2 decimals).
std::string formatByteSize(std::int64_t bytes);

}  // namespace quillmark
