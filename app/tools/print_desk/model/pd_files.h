#pragma once
// Print Desk's data folder ("print_desk" inside the app's private data folder) and the JSON files
// kept in it, written whole through a temporary file and a rename.

#include <optional>
#include <string>
#include <string_view>

#include "tools/print_desk/model/pd_document.h"

namespace quillmark::printdesk {

inline constexpr const char* kPrintDeskStateFile = "state.json";

// The Print Desk folder under `appDataFolder`, created with its parents when missing. Throws
// std::filesystem::filesystem_error when it cannot be made.
std::string printDeskFolder(const std::string& appDataFolder);

// Writes the bytes, flushed, to a temporary file beside the target (target + "." + the time in
// microseconds + "." + a running number + ".tmp") and renames it over the target, four renames
// at most. Throws std::system_error (the temporary file is deleted, the target keeps its old
// content) when that or any other step fails.
void writePrintDeskFile(const std::string& target, std::string_view bytes);

// The value decoded from a file of the folder, or none when it is missing or cannot be read or
// decoded; never fails.
std::optional<PdJson> readPrintDeskJson(const std::string& folder, std::string_view fileName);
// Writes the value as compact JSON (UTF-8) to a file of the folder; throws as writePrintDeskFile.
void writePrintDeskJson(const std::string& folder, std::string_view fileName, const PdJson& value);

// The page of "state.json", or none when it is missing, unreadable or not a page document.
std::optional<PdDocument> loadPrintDeskState(const std::string& folder);

}  // namespace quillmark::printdesk
