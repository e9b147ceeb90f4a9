#pragma once
// The files of the hissa calculator in the app data folder: the draft of the open calculation
// ("hissa-draft.json") and the saved calculations ("hissa-history.json"), both small JSON texts
// written whole.
//
// Writes are encoded at once and queued per file in the order they were asked for, so each file
// ends up holding the last state written, and an interrupted write never leaves a half file.
// Read and write failures are swallowed: the screen keeps working with what it holds.

#include <QDateTime>
#include <optional>
#include <string>
#include <vector>

#include "calculators/hissa/hissa_calculation.h"
#include "framework/future.h"
#include "shell/seams/app_folders.h"

namespace quillmark {

inline constexpr const char* kHissaDraftFile = "hissa-draft.json";
inline constexpr const char* kHissaHistoryFile = "hissa-history.json";

struct HissaStoredState {
    // The draft, when the file exists and holds a JSON object.
    std::optional<HissaDraft> draft;
    // The history file read, when it exists.
    std::optional<HissaHistoryRead> history;
};

class HissaStore {
  public:
    // `appDataFolder` empty: the app-wide app data folder.
    explicit HissaStore(FolderResolver appDataFolder = {});

    // Reads both files. Never fails: an unknown folder, a missing or unreadable file gives none
    // for that file. `now` dates saved entries whose date cannot be read.
    framework::Future<HissaStoredState> load(const QDateTime& now);

    void writeDraft(const HissaDraft& draft);
    void writeHistory(const std::vector<HissaCalculation>& history);

    // The paths of the two files, once the app data folder is known (none when it cannot be).
    framework::Future<std::optional<std::string>> draftFile();
    framework::Future<std::optional<std::string>> historyFile();

  private:
    framework::Future<std::optional<std::string>> folder();
    framework::Future<std::optional<std::string>> pathOf(const std::string& name);
    void write(const std::string& name, std::string bytes);

    FolderResolver resolver_;
    // Asked once and shared (until it answers that there is no folder), so that the
    // continuations of successive writes run in the order the writes were asked for.
    std::optional<framework::Future<std::optional<std::string>>> folder_;
};

}  // namespace quillmark
