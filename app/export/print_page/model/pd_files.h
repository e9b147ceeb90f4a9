#pragma once
// Print Desk's data folder ("print_desk" inside the app's private data folder) and the JSON files
// kept in it, written whole through the program's atomic writer.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_json_names.h"

namespace quillmark::print_page {

inline constexpr const char* kPrintDeskStateFile = "state.json";

// The Print Desk folder under `appDataFolder`, created with its parents when missing. Throws
// std::filesystem::filesystem_error when it cannot be made.
std::string printDeskFolder(const std::string& appDataFolder);

// Replaces the target's content in one step: the bytes go to target + ".tmp", are flushed to the
// disk, and the temporary file is renamed over the target, in turn with every other write of the
// same target. Throws std::system_error (the temporary file is deleted, the target keeps its old
// content) when a step fails. A temporary file that an interrupted save left is overwritten by
// the next save of its target.
void writePrintDeskFile(const std::string& target, std::string_view bytes);

// Deletes the temporary files that interrupted saves left in the Print Desk folder and its pads
// folder (every name ending in ".tmp", also the time-stamped ones of earlier versions). Print
// Desk writes its files one at a time and waits for each, so none is being written when it opens.
// Never fails; answers how many were deleted.
int removeInterruptedPrintDeskWrites(const std::string& folder);

// The value decoded from a file of the folder, or none when it is missing or cannot be read or
// decoded; never fails.
std::optional<PdJson> readPrintDeskJson(const std::string& folder, std::string_view fileName);
// Writes the value as compact JSON (UTF-8) to a file of the folder; throws as writePrintDeskFile.
void writePrintDeskJson(const std::string& folder, std::string_view fileName, const PdJson& value);

// The page of "state.json", or none when it is missing, unreadable or not a page document.
std::optional<PdDocument> loadPrintDeskState(const std::string& folder);

// The width and height of the body area of the page Print Desk would open with (the last work or
// a new page, with the saved template choice applied), or none when either is below 160 or
// anything fails. Nothing is written and no open page is touched. `applySavedTemplate`, when
// given, applies the saved template choice to the measured page.
struct PdBodySize {
    double width = 0;
    double height = 0;
};
std::optional<PdBodySize> printDeskBodySize(
    const std::string& printDeskFolder,
    const std::function<void(PdDocument&)>& applySavedTemplate = {});

}  // namespace quillmark::print_page
