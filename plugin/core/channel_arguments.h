#pragma once
// Readers for method arguments (strict about kinds, lenient about absence: a value of the wrong
// kind or null reads as absent), the answer-map builder, and UTF-8 <-> UTF-16 conversion.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "embedding/encodable_value.h"

namespace quillmark {

// The argument value when it is a map, else null.
const embedding::EncodableMap* asArgumentMap(const embedding::EncodableValue& arguments);
// The value under a string key; null when the map is absent, the key missing or the value null.
const embedding::EncodableValue* findArgument(const embedding::EncodableMap* map,
                                              std::string_view key);

std::optional<bool> optionalBoolArgument(const embedding::EncodableMap* map, std::string_view key);
const std::vector<uint8_t>* bytesArgument(const embedding::EncodableMap* map, std::string_view key);
// The bytes that bytesArgument reads, moved out of arguments the handler owns (left empty there),
// so that a file's bytes are kept without another copy; none when bytesArgument reads none.
std::optional<std::vector<uint8_t>> takeBytesArgument(embedding::EncodableValue& arguments,
                                                      std::string_view key);
// int32, int64 (converted) or double.
std::optional<double> optionalNumberArgument(const embedding::EncodableMap* map,
                                             std::string_view key);
// int32 or int64 only; a double does not count.
std::optional<int64_t> optionalIntArgument(const embedding::EncodableMap* map,
                                           std::string_view key);
// A list of codec values; typed lists do not count.
const embedding::EncodableList* listArgument(const embedding::EncodableMap* map,
                                             std::string_view key);
const embedding::EncodableMap* mapArgument(const embedding::EncodableMap* map,
                                           std::string_view key);
std::optional<std::string> optionalStringArgument(const embedding::EncodableMap* map,
                                                  std::string_view key);

// A map with string keys; a later pair replaces an earlier one with the same key.
embedding::EncodableValue buildResultMap(
    std::vector<std::pair<std::string, embedding::EncodableValue>> pairs);
embedding::EncodableValue stringListValue(const std::vector<std::string>& strings);

// Malformed input becomes U+FFFD replacement characters; it is never rejected.
std::u16string utf8ToWide(std::string_view utf8);
std::string wideToUtf8(std::u16string_view utf16);

}  // namespace quillmark
