#pragma once
// The program's own JSON text: exact indentation, separators, string escapes and number forms, so
// that equal content always gives equal text (the autosave skips a write whose text is unchanged).
// Values are nlohmann::ordered_json: key order is kept and integers stay apart from doubles.
// Records with a to_json conversion convert implicitly.

#include <concepts>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>

namespace quillmark {

// Appends the UTF-8 bytes of the Unicode scalar value `cp`.
void appendUtf8(std::string& out, char32_t cp);

// A copy sharing nothing with the input.
nlohmann::ordered_json deepCopyJson(const nlohmann::ordered_json& value);

// The value read as a flag: null, false, zero, NaN and the empty text are false; every other
// value (the text "false", empty lists and maps included) is true.
bool jsonTruthy(const nlohmann::ordered_json& value);

// The JSON text of `value`. An indent below 1 gives one compact line; otherwise entries go on
// their own lines, indent x depth spaces in, with ": " after keys. Doubles are written by
// jsonNumberText, NaN and the infinities as null. Texts are UTF-8; a lone surrogate carried in
// its three-byte form (see wtf8FromUtf16) is written as a \uXXXX escape, and bytes that are not
// UTF-8 as U+FFFD.
std::string encodeJsonText(const nlohmann::ordered_json& value, int indent = 0);

// Appends encodeJsonText(value) (one compact line) to `out`: a writer of many small values (a
// drawing's records one by one) then makes no text of its own for each.
void appendJsonText(std::string& out, const nlohmann::ordered_json& value);

// Appends the JSON text of the string `text`, as encodeJsonText writes a string value or a key.
void appendJsonStringText(std::string& out, std::string_view text);

// Numbers as the JSON writer prints them: integers in plain decimal; doubles the way JavaScript
// prints them (2.0 -> "2", 1e21 -> "1e+21"), with "NaN", "Infinity", "-Infinity" by name.
std::string jsonNumberText(double value);
std::string jsonNumberText(std::int64_t value);
std::string jsonNumberText(std::uint64_t value);
template <std::integral T>
requires(!std::same_as<T, bool>) std::string jsonNumberText(T value) {
    if constexpr (std::is_signed_v<T>) {
        return jsonNumberText(static_cast<std::int64_t>(value));
    } else {
        return jsonNumberText(static_cast<std::uint64_t>(value));
    }
}

// UTF-16 text as UTF-8, keeping an unpaired surrogate as its three-byte form instead of losing it,
// so encodeJsonText can write it as an escape.
std::string wtf8FromUtf16(std::u16string_view text);

}  // namespace quillmark
