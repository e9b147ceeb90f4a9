#pragma once
// The files of the quadrilateral tool's work folder ("tetrawise" in the app data folder): the
// autosaved work state and the display settings. Reads are tolerant: a missing, unreadable or
// broken file gives no work (or the default settings), never an error. Writes replace the whole
// file in one step, so a crash never leaves half a document behind.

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
framework::Future<void> writeTwAutosave(const std::string& folder, const TwWorkState& state);
framework::Future<void> saveTwSettingsFile(const std::string& folder,
                                           const TwDisplaySettings& settings);

}  // namespace quillmark::tetrawise
