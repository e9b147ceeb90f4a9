#pragma once
// Older measuring projects ("qme", "qme-v1", "qme-v2"): a JSON text, or a ZIP whose one file
// entry is the ".qme" document, turned into a current "qmk-measure-v1" project map. The input comes
// from outside: the file's size, the archive's entry count and the entry's stated size are checked
// before anything is inflated, the entry's content against its recorded size and CRC-32, the text
// as strict UTF-8.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

namespace quillmark::cad {

// The largest file, and the largest document inside a ZIP, that the import takes; the most
// entries such a ZIP may hold.
inline constexpr std::uint64_t kLegacyQmeMaxBytes = 134'217'728;
inline constexpr std::size_t kLegacyQmeMaxZipEntries = 64;

// The bounds of the simple workspace's own project archives, which carry a document of this kind.
inline constexpr std::uint64_t kLegacyMaxInputBytes = 134'217'728;    // the file as handed in
inline constexpr std::uint64_t kLegacyMaxProjectBytes = 167'772'160;  // the unpacked ".qme" entry
inline constexpr std::size_t kLegacyMaxZipEntries = 1'002;

// Converts the bytes. `makeId` gives the new project's id (newProjectId when empty). Throws
// StorageFormatError with the Bengali message of the first check that fails ("পুরনো প্রজেক্ট
// অতিরিক্ত বড়", "পুরনো প্রজেক্টে অতিরিক্ত ফাইল", "ZIP-এ একটি Primer Measure QME ফাইল থাকতে হবে",
// "পুরনো ZIP ফাইল ক্ষতিগ্রস্ত", "পুরনো প্রজেক্টে নকশা নেই", "Primer Measure QME প্রজেক্ট নয়"), or
// with the text decoder's or the JSON parser's own.
nlohmann::ordered_json importLegacyQmeBytes(std::span<const std::uint8_t> bytes,
                                            const std::function<std::string()>& makeId = {});

}  // namespace quillmark::cad
