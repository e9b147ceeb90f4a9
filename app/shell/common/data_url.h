#pragma once
// The bytes a data URL carries, as documents of every tool store pictures and map files inline.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace quillmark {

// The bytes of a data URL: the Base64 decoding of everything after the first "," of a text that
// starts with "data:"; none for anything else and when the decoding fails.
std::optional<std::vector<std::uint8_t>> decodeDataUrlBytes(const nlohmann::ordered_json& value);

}  // namespace quillmark
