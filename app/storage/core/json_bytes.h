#pragma once
// JSON objects read from bytes that nobody vouches for.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

namespace quillmark::storage {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
bool isStrictUtf8(std::span<const std::uint8_t> bytes);

// The bytes decoded as strict UTF-8 JSON whose value is an object; none for anything else,
// including a leading byte-order mark (which is not JSON white space).
std::optional<nlohmann::ordered_json> decodeStrictJsonObject(std::span<const std::uint8_t> bytes);

}  // namespace quillmark::storage
