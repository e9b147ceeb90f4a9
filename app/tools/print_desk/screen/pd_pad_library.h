#pragma once
// The pad library as the recent-work screen sees it: the pads saved on this computer, newest
// first, with their previews, the autosaved last work beside them, and the operations on a pad
// (open into the editor, rename, copy, delete). It is a handle on the Print Desk data folder and
// keeps no state: every call reads and writes the pad files.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_pads.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// The id of the last-work entry; never a pad id.
inline constexpr const char* kPdLastWorkId = "__state__";

class PdPadLibrary {
  public:
    // The library of a Print Desk data folder; an empty folder is a library without pads.
    explicit PdPadLibrary(std::string printDeskFolder);
    static PdPadLibrary of(const PdController& controller);

    bool available() const { return !folder_.empty(); }
    // The "pads" folder, created when missing. Throws when it cannot be made.
    std::string padsFolder() const;

    // Every listed pad, newest first. Throws when the folder itself cannot be read.
    std::vector<PdPad> list() const;
    // The last work built from "state.json", or none.
    std::optional<PdPad> lastWork() const;
    // The bytes of the pad's preview picture, or none.
    std::optional<std::string> loadPreview(std::string_view id) const;
    // The object in the pad's layout file, or none.
    std::optional<PdJson> readPadJson(std::string_view id) const;
    // The pad as a page ready for the editor: its padId and name set, on the first guided step,
    // with its frame built; none when it cannot be read.
    std::optional<PdDocument> loadDocument(std::string_view id) const;
    // False when the record is missing or the trimmed name is empty. Throws when a write fails.
    bool rename(std::string_view id, std::string_view newName) const;
    // The new copy's record, or none. Throws when a write fails.
    std::optional<PdPad> copy(std::string_view id) const;
    // True when at least one file of the pad was deleted.
    bool remove(std::string_view id) const;

  private:
    std::string folder_;
};

// Makes the entry (a pad or the last work) the editor's page, keeping the current zoom, and
// writes the last work at once. On any failure shows "প্যাড খোলা যায়নি" and answers false with
// the page unchanged.
bool openPadEntry(PdController& controller, const PdPad& entry);

}  // namespace quillmark::printdesk
