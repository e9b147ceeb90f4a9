#pragma once
// A finished map record of the object list held in a few bytes a key instead of a map: a text of
// twenty keys takes about 1.4 KB as a map and a few hundred bytes packed. Every value keeps its
// kind (an integer stays an integer, a real a real, keys keep their order), so unpacking gives the
// record back exactly. The keys the DXF reader writes most are one byte each; others are written
// out. Only the reader's own records are packed, so unpacking never sees bytes from a file; it
// still checks every length against what is left and refuses anything else.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillmark::cad {

std::vector<std::uint8_t> packCadRecord(const nlohmann::ordered_json& record);
// Throws std::invalid_argument for bytes that packCadRecord did not make.
nlohmann::ordered_json unpackCadRecord(const std::vector<std::uint8_t>& packed);

struct CadPackedText;

// What packCadRecord gives of cadTextMap(text), written without the map made.
std::vector<std::uint8_t> packedCadTextMap(const CadPackedText& text);

// One entry of a packed map as it lies in the packed bytes: its key, and its value's packed bytes
// (the value's tag first), which packing the value alone gives.
struct CadPackedEntry {
    std::string_view key;
    std::span<const std::uint8_t> value;
};
// The entries of a packed map, in their order, read without unpacking a value; none for bytes
// that unpackCadRecord would not give a map of. The views look into `packed` (a key the packing
// holds as its place looks into a table of its own).
std::optional<std::vector<CadPackedEntry>> cadPackedEntries(std::span<const std::uint8_t> packed);
// The text a packed value holds, when it is a text.
std::optional<std::string_view> cadPackedTextOf(std::span<const std::uint8_t> value);
// Whether a packed value is null.
bool isCadPackedNull(std::span<const std::uint8_t> value);
// The packed map of `entries` entries (as cadPackedEntries reads it) with `more` appended after
// them: what packing its map gives once the keys are appended to it, in their order.
std::vector<std::uint8_t> cadPackedWithEntries(std::span<const std::uint8_t> packed,
                                               std::size_t entries,
                                               std::span<const CadPackedEntry> more);

}  // namespace quillmark::cad
