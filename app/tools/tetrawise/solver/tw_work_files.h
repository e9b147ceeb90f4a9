#pragma once
// The files of the quadrilateral tool's work folder ("tetrawise" in the app data folder): the
// autosaved work state and the display settings. Reads are tolerant: a missing, unreadable or
// broken file gives no work (or the default settings), never an error. Writes replace the whole
// file in one step, so a crash never leaves half a document behind.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/future.h"
#include "tools/tetrawise/solver/tw_display_settings.h"
#include "tools/tetrawise/solver/tw_work_state.h"

namespace quillmark::tetrawise {

inline constexpr const char* kTwAutosaveFileName = "autosave.json";
inline constexpr const char* kTwSavesFileName = "saves.json";

// The tool's work folder inside the app data folder.
std::string twWorkFolder(const std::string& appData);

// The work folder as the tool writes it: every write goes through a temporary file of its own,
// the file's path + "." + the folder's write count + ".tmp" (0 for the first write of the
// folder), flushed and then renamed over the file, so two writes never share a temporary file.
// Copies share one count; the page makes one folder when it starts.
class TetrawiseFolder {
  public:
    TetrawiseFolder(std::string directory);  // NOLINT: a folder path reads as its folder

    const std::string& directory() const { return directory_; }
    std::string fileNamed(const std::string& name) const;
    // Creates the folder with its parents; completes once the file is in place and fails with
    // the error of the step that failed (the previous file then stays as it was).
    framework::Future<void> writeText(const std::string& name, std::string text) const;

  private:
    std::string directory_;
    std::shared_ptr<std::atomic<long long>> writes_;
};

// The document as the program's JSON text (one line; equal content gives equal text).
std::string twWorkStateText(const TwWorkState& state);
// The document of a JSON text; none when the text does not decode to an object or the object
// is broken (a non-finite whole number).
std::optional<TwWorkState> twWorkStateFromText(std::string_view text);

// "autosave.json" of the folder read as a document; none when absent, unreadable or broken.
std::optional<TwWorkState> readTwAutosave(const std::string& folder);
// "settings.json" of the folder; the defaults when absent, unreadable or not an object.
TwDisplaySettings readTwSettings(const std::string& folder);

// Replace the file whole; the future fails with the error of the step that failed, and the
// previous file then stays as it was.
framework::Future<void> writeTwAutosave(const TetrawiseFolder& folder, const TwWorkState& state);
framework::Future<void> saveTwSettingsFile(const TetrawiseFolder& folder,
                                           const TwDisplaySettings& settings);

}  // namespace quillmark::tetrawise
