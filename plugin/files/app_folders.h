#pragma once
// The application library's two private folders under the user's data folder, and the channel
// "quillmark/app_dir" that names them and tells the free space of a volume.

#include <cstdint>
#include <optional>
#include <string>

#include "plugin/core/outcome.h"

namespace quillmark {

class ChannelRegistry;

inline constexpr const char* kAppDirChannel = "quillmark/app_dir";

// "<user data folder>/Quillmark"; not created here. None when the system names no data folder.
std::optional<std::u16string> storageRoot();
// storageRoot()/name, created (private to the user) when missing; none when that fails. Nothing
// is cached: every call looks afresh.
std::optional<std::u16string> storageSubfolder(const std::u16string& name);
std::optional<std::u16string> appStorageFolder();
std::optional<std::u16string> noBackupStorageFolder();

// Success with the path as UTF-8, or failure "app storage folder unavailable".
Outcome folderPathResult(const std::optional<std::u16string>& path);
// Bytes the calling user may still write on the volume of an existing path (quotas respected).
std::optional<int64_t> freeBytesAt(const std::u16string& path);

// Handlers of "getFilesDir", "getNoBackupFilesDir" and "getFreeBytes".
Outcome handleGetFreeBytes(const embedding::EncodableValue& arguments);

}  // namespace quillmark
