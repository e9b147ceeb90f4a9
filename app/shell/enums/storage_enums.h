#pragma once

// Enumerations of project storage, autosave and hand-offs.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// Where exported files are saved: the downloads folder or the chosen project folder.
enum class SaveLocationKind { downloads, folder };
QM_ENUM_NAMES(SaveLocationKind, "SaveLocationKind", "downloads", "folder")

namespace storage {
/// Answer of the storage-location dialog.
/// Its text form keeps the leading underscore: _Choice.later.
enum class Choice { later, pick, keep };
}  // namespace storage
QM_ENUM_NAMES(storage::Choice, "_Choice", "later", "pick", "keep")

/// What showing a saved file opened: the reply "folder" or "downloads" of the native call, the file
/// itself, or nothing.
enum class SaveOpenResult { folder, downloads, file, none };
QM_ENUM_NAMES(SaveOpenResult, "SaveOpenResult", "folder", "downloads", "file", "none")

/// Outcome of saving a named project.
enum class SaveProjectStatus { saved, noContent, emptyName, storageError };
QM_ENUM_NAMES(SaveProjectStatus, "SaveProjectStatus", "saved", "noContent", "emptyName",
              "storageError")

/// Outcome of renaming a saved project.
enum class RenameProjectStatus { renamed, notFound, emptyName, duplicate, storageError };
QM_ENUM_NAMES(RenameProjectStatus, "RenameProjectStatus", "renamed", "notFound", "emptyName",
              "duplicate", "storageError")

}  // namespace quillmark
