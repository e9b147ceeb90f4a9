#pragma once
// The two folders that only the native side can name: the app data folder (settings, autosaves,
// tool work folders, caches, project stores) and the no-backup folder (machine-local data), and
// the update-state file of the app data folder. Paths have no trailing "/"; a file inside is the
// folder path, "/" and its relative name.

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "framework/future.h"
#include "shell/seams/app_folders.h"

namespace quillmark::storage {

// "getFilesDir" on "quillmark/app_dir". The first successful answer is kept for the life of the
// process and answered at once from then on; a failure is asked again next time. A null (or
// non-text) answer fails with StorageStateError "quillmark/app_dir.getFilesDir returned null";
// a channel error passes through unchanged.
framework::Future<std::string> appDataFolder();

// "getNoBackupFilesDir" on "quillmark/app_dir", asked on every use. A null answer fails with
// StorageStateError "Native installation storage unavailable".
framework::Future<std::string> noBackupFolder();

// The path of "update_state.json" in the app data folder (the file is not opened).
framework::Future<std::string> updateStateFile();

// The JSON object held by "update_state.json", keys in file order; an empty object for a missing,
// unreadable, empty or non-JSON file, a JSON value that is no object, or no app data folder.
// Never fails.
framework::Future<nlohmann::ordered_json> readUpdateState();

// The folder lookups in the shape the app services keep (nothing instead of an error), backed by
// the same cache, so the whole app asks the native side once.
FolderResolver appDataFolderResolver();
FolderResolver noBackupFolderResolver();

// Forgets the kept app data folder and the paths the native resolvers keep (tests start each
// case from a fresh process state).
void forgetAppDataFolder();

}  // namespace quillmark::storage
