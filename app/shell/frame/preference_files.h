#pragma once
// The frame's one-word settings files in the app data folder ("appearance.txt",
// "motion-preference.txt"): read and written whole, off the UI thread, answered on it.

#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"
#include "shell/seams/store_saves.h"

namespace quillmark {

// Answers the app data folder (no trailing separator), or fails.
using AppFolderSource = std::function<framework::Future<std::string>()>;

// A fixed folder (tests, and callers that know it already).
AppFolderSource fixedAppFolder(std::string folder);

// The program's app data folder ("getFilesDir" on "quillmark/app_dir", kept once found); fails
// while it is not known, and is asked again next time.
AppFolderSource channelAppFolder();

// The text of `fileName` (which begins with "/") in the folder: none when the file does not
// exist; fails when the folder is not known or the file exists but cannot be read.
framework::Future<std::optional<std::string>> readPreferenceText(const AppFolderSource& folder,
                                                                 std::string fileName);

// Replaces the file with exactly `text` (no line end added), flushed to disk before the rename
// that puts it in place; fails when that is not possible, leaving the old file whole.
// Each write counts among the saves of `preferenceFileSaves` until it ends.
framework::Future<void> writePreferenceText(const AppFolderSource& folder, std::string fileName,
                                            std::string text);

// The writes of these files under way; `done()` completes when all have ended.
StoreSaves& preferenceFileSaves();

}  // namespace quillmark
