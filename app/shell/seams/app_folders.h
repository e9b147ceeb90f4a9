#pragma once
// The app's own folders, as the native side names them, and the free space of a disk.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"
#include "shell/seams/native_call.h"

namespace quillmark {

// Answers a folder path without a trailing separator, or nothing when it cannot be had.
using FolderResolver = std::function<framework::Future<std::optional<std::string>>()>;

// The app's private data folder ("getFilesDir" on "quillmark/app_dir"); a path once found is kept
// for the rest of the process, a failure is asked again next time.
FolderResolver nativeAppDataFolder(NativeCall native);
// The app's local, not backed-up folder ("getNoBackupFilesDir" on "quillmark/app_dir").
FolderResolver nativeNoBackupFolder(NativeCall native);
// Makes every native resolver ask again on its next use. The program's folders never change; a
// test whose app folder goes at its end calls it (through `storage::forgetAppDataFolder`), so
// that nothing later writes into a folder that is gone and makes it again.
void forgetNativeAppFolders();

// A resolver that always answers `path` (for a folder chosen by the caller).
FolderResolver fixedFolder(std::string path);

// Makes `path` and every missing parent for this user only (mode 0700), as the native side makes
// the app's own folders; false when it is not a folder afterwards. A folder that exists keeps its
// mode. For the program's private folders inside the app folders (caches, work files).
bool ensurePrivateFolder(const std::string& path);

// Bytes free to this user on the disk that holds `path`; nothing on failure.
std::optional<std::int64_t> freeDiskBytes(const std::string& path);

}  // namespace quillmark
