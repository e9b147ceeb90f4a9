#pragma once
// Older measuring projects ("qme", "qme-v1", "qme-v2"): a JSON text, or a ZIP holding exactly one
// ".qme" entry, turned into a current "qmk-measure-v1" project map. The input comes from outside
// and is checked as the QMK bundle is: sizes and counts before anything is inflated, the entry's
// CRC-32, strict UTF-8.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

namespace quillmark::cad {

inline constexpr std::uint64_t kLegacyMaxInputBytes = 134'217'728;    // the file as handed in
inline constexpr std::uint64_t kLegacyMaxProjectBytes = 167'772'160;  // the unpacked ".qme" entry
inline constexpr std::size_t kLegacyMaxZipEntries = 1'002;

// Converts the bytes. `makeId` gives the new project's id (newProjectId when empty). Throws
// StorageFormatError with the Bengali message of the first check that fails.
nlohmann::ordered_json importLegacyQmeBytes(std::span<const std::uint8_t> bytes,
                                            const std::function<std::string()>& makeId = {});

}  // namespace quillmark::cad
