#pragma once
// The lenient readers through which Print Desk reads every element, header, footer and hand-off
// value: numbers may come as texts, texts as any value, and a value of the wrong kind reads as the
// documented default. Maps taken from outside are kept as deep copies.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark::loose_json {

using PdJson = nlohmann::ordered_json;

// A finite number or none: numbers as they are (not-finite ones give none), true 1, false 0, a
// text trimmed and read as a decimal number (the empty text gives 0), anything else none.
std::optional<double> looseDouble(const PdJson& value);
// looseDouble, or `fallback` when that is none; 0 stays 0.
double looseDoubleOr(const PdJson& value, double fallback);
// looseDouble when it is a number other than 0, else `fallback`.
double looseDoubleNonZeroOr(const PdJson& value, double fallback);

// The value under `key` of an object; null when the value is no object or has no such key.
const PdJson& jsonAt(const PdJson& object, std::string_view key);

// The value as a text: null, false and any number equal to 0 give the empty text; a whole
// fractional number below 10^15 in magnitude gives its digits without a fraction; a text itself;
// other values their ordinary text (true, 2.5, the JSON text of a list or map).
std::string jsonText(const PdJson& value);
inline std::string jsonText(const PdJson& object, std::string_view key) {
    return jsonText(jsonAt(object, key));
}

// The value itself when it is a map, else a shared empty map (for reading only).
const PdJson& jsonMapOrEmpty(const PdJson& value);
// The value itself when it is a list, else a shared empty list (for reading only).
const PdJson& jsonListOrEmpty(const PdJson& value);

// A deep copy made by writing the value as JSON text and reading it back; numbers that JSON
// cannot hold (not finite) come back as null.
PdJson jsonRoundTripCopy(const PdJson& value);

// The decoded value of a JSON text, or none when the text is not valid JSON; never fails.
std::optional<PdJson> tryDecodeJson(std::string_view text);

// A text is decoded and kept when it gives an object; a map is taken as it is; anything else
// gives none.
std::optional<PdJson> jsonObjectOf(const PdJson& value);

// False for null, false, a number that is 0 or not a number, and the empty text; true otherwise
// (every other number and text, every list and map).
bool looseTruth(const PdJson& value);

// Deep equality: maps by their entries whatever their order, lists entry by entry, numbers by
// value (1 equals 1.0), everything else by ordinary equality.
bool deepEqualsJson(const PdJson& a, const PdJson& b);

// Puts `value` under `key`: an existing key keeps its place, a new one is appended.
void putKey(PdJson& object, std::string_view key, PdJson value);

}  // namespace quillmark::loose_json
