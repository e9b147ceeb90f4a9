#pragma once
// A finished map record of the object list held in a few bytes a key instead of a map: a text of
// twenty keys takes about 1.4 KB as a map and a few hundred bytes packed. Every value keeps its
// kind (an integer stays an integer, a real a real, keys keep their order), so unpacking gives the
// record back exactly. The keys the DXF reader writes most are one byte each; others are written
// out. Only the reader's own records are packed, so unpacking never sees bytes from a file; it
// still checks every length against what is left and refuses anything else.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace quillmark::cad {

std::vector<std::uint8_t> packCadRecord(const nlohmann::ordered_json& record);
// Throws std::invalid_argument for bytes that packCadRecord did not make.
nlohmann::ordered_json unpackCadRecord(const std::vector<std::uint8_t>& packed);

}  // namespace quillmark::cad
