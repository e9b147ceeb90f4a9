#pragma once
// The saved pads on this computer: three files a pad in the folder "pads" of the Print Desk data
// folder (the layout document, an optional preview picture and the record), and the last
// autosaved work shown beside them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/print_page/model/pd_pads.h"

namespace quillmark::print_page {

// The "pads" folder inside the Print Desk folder, created when missing.
std::string printDeskPadsFolder(const std::string& printDeskFolder);
// The pad's file: the id followed by ".json", ".png" or ".meta.json".
std::string padFilePath(const std::string& padsFolder, std::string_view padId,
                        std::string_view suffix);

// The record of a valid pad id whose record file holds an object; none otherwise.
std::optional<PdPad> readPadMeta(const std::string& padsFolder, std::string_view padId);

// Paints the page for a preview of the given width; PNG bytes, or none when it cannot.
using PdPadPreviewRenderer =
    std::function<std::optional<std::string>(const PdDocument&, int width)>;

struct PdPadSaveOptions {
    std::optional<std::string> name;
    std::optional<std::string> sourceTool;
    bool previewWanted = true;
    PdPadPreviewRenderer renderPreview;  // none: no preview file
};

// Saves the page as a pad (a new one, or the one it belongs to), sets its padId and padTitle and
// answers the record. Throws std::system_error when a file cannot be written.
PdPad savePad(const std::string& padsFolder, PdDocument& page,
              const PdPadSaveOptions& options = {});
// Every listed pad whose layout file exists, newest first.
std::vector<PdPad> listPads(const std::string& padsFolder);
// The last autosaved work as a pad entry, or none when there is no readable "state.json".
std::optional<PdPad> loadLastWork(const std::string& printDeskFolder);
// Saves a copy under the name followed by " (কপি)", with the preview copied; none when the pad
// cannot be read.
std::optional<PdPad> copyPad(const std::string& padsFolder, std::string_view padId);
// Renames a pad; false when its record cannot be read or the trimmed name is empty.
bool renamePad(const std::string& padsFolder, std::string_view padId, std::string_view newName);
// Deletes the pad's files; whether any was deleted. Nothing is touched for an invalid id.
bool deletePad(const std::string& padsFolder, std::string_view padId);

}  // namespace quillmark::print_page
