#pragma once
// Projects of the older QME generation: a JSON document, bare or as the one file of a ZIP,
// turned into a project map of the current measuring format. Input nobody vouches for: sizes
// and counts are checked before anything large is unpacked, and the one entry used is checked
// against its recorded size and CRC-32.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "cad/legacy_qme.h"
#include "framework/future.h"

namespace quillmark::primer {

inline constexpr std::uint64_t kLegacyQmeMaxBytes = cad::kLegacyQmeMaxBytes;
inline constexpr std::size_t kLegacyQmeMaxZipEntries = cad::kLegacyQmeMaxZipEntries;

// The project map of a legacy document (throws storage::StorageFormatError with the user's
// message). The server and device identities of the old copy are dropped, "version" becomes
// "qmk-measure-v1", "nativeLegacyFormat" keeps the old version and "qmkProjectId" is new
// (`makeId`, else a fresh project id).
nlohmann::ordered_json importLegacyQme(std::span<const std::uint8_t> bytes,
                                       const std::function<std::string()>& makeId = {});

// An imported map as the editor's project loader reads it: the legacy document's drawing lists
// ("plots", "savedLines", "textObjects", "markers", "dimensions") read by the measuring
// document's reader and written beside them as "nativeItems", the form every current project
// holds. Every other key stays as it was. Throws the document reader's errors.
nlohmann::ordered_json withCurrentItems(nlohmann::ordered_json projectMap);

// The import and withCurrentItems in a background worker: what the editor's openings take.
framework::Future<nlohmann::ordered_json> importLegacyQmeForEditor(std::vector<std::uint8_t> bytes);

// Makes importLegacyQmeForEditor the import of legacy files opened from outside the program.
// The start panel's project import takes it as its services' `convertLegacy`.
void installLegacyQmeImport();

}  // namespace quillmark::primer
