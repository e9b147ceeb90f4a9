#pragma once
// Where exported files are saved: a "Quillmark" folder inside the user's Downloads folder, or the
// "Exports" folder inside the storage folder the user chose for projects, depending on the save
// mode kept in the native settings. Also shows a saved file in the file manager, with a dry-run
// switch for tests that records the request instead of opening anything.

#include <optional>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"

class QDBusConnection;

namespace quillmark {

class ChannelRegistry;

inline constexpr const char* kNativeFilesChannel = "quillmark/native_files";
inline constexpr const char* kSaveModeFolder = "folder";
inline constexpr const char* kSaveModeDownloads = "downloads";

// "folder" only when the stored value is exactly that text; anything else reads as "downloads".
std::string readSaveMode();

// "<Downloads>/Quillmark"; none when the system names no Downloads folder.
std::optional<std::u16string> downloadsSaveFolder();
// The display form of that folder, or "Downloads/Quillmark" when there is none.
std::u16string downloadsSaveLabel();

// The folder the next export goes to under the save mode (the storage folder's "Exports" in
// folder mode with a storage folder, else `downloadsSaveFolder`); none when there is none.
std::optional<std::u16string> exportSaveFolder();

// Where a PDF printed to a file is offered to go: a free name made from `jobName` with ".pdf" in
// `exportSaveFolder` (created when missing), as the exports go; none without such a folder.
std::optional<std::u16string> printToFileTarget(const std::u16string& jobName);

// The saved-file map of "saveToDownloads" for a file the PDF printer wrote at `path`.
embedding::EncodableValue printedFileReply(const std::u16string& path);

// Stores `bytes` in `folder` (created when missing) under a free variant of `name`; never
// replaces a file. Success is the saved-file map of "saveToDownloads".
Outcome saveBytesToFolder(const std::u16string& folder, const std::u16string& name,
                          const std::vector<uint8_t>& bytes, const std::string& kind,
                          bool fellBack);

Outcome handleSaveToDownloads(const embedding::EncodableValue& arguments);
Outcome handleSaveLocationStatus(const embedding::EncodableValue& arguments);
Outcome handleSetSaveLocation(const embedding::EncodableValue& arguments);
// UI thread only. Answers "folder", "downloads", "file" or "none".
Outcome handleOpenSavedLocation(const embedding::EncodableValue& arguments);

// Records {"action", "path"} as the last request; in dry-run mode opens nothing and answers true.
// "select" has the desktop's file manager show the file picked out in its folder (the folder
// alone where no file manager answers); any other action opens the path with its default
// program. UI thread only.
bool openInExplorer(const std::string& action, const std::u16string& path);
// Asks the file manager on `bus` ("org.freedesktop.FileManager1", "ShowItems") to show its folder
// with the file picked out; false when no file manager answers or it refuses.
bool showItemInFileManager(const QDBusConnection& bus, const std::u16string& path);
void setExplorerDryRun(bool dryRun);
// The last request map, or null.
embedding::EncodableValue lastExplorerRequest();

// Binds "explorerTestMode" and "lastExplorerOpen" on the diagnostics channel; call after that
// channel is registered.
void registerExplorerTestHooks(ChannelRegistry& registry);

}  // namespace quillmark
