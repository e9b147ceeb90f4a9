#pragma once
// The storage folder: the one "Quillmark" folder on the user's disk that holds the measuring
// projects and their exports. The user picks its parent once (or takes the Documents folder);
// the folder is found or created there, proven writable and remembered in the user's native
// settings ("ProjectFolder" and "StorageSetupSeen"). Three methods on "quillmark/native_files"
// serve the first-run prompt; two hooks on the diagnostics channel script the folder picker.

#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"

class QWidget;

namespace quillmark {

namespace embedding {
class PluginRegistrar;
}
class ChannelRegistry;

inline constexpr const char16_t* kStorageFolderName = u"Quillmark";
// Longest stored folder path that counts (in UTF-16 units, without the terminator).
inline constexpr std::size_t kStoredFolderMaxUnits = 2047;

// One scripted answer of the folder picker.
struct FolderDialogAnswer {
    enum class Kind {
        returnedPath,  // not shown; `text` is the picked folder
        cancelled,     // not shown; cancelled
        typed,         // shown; the driver types `text` and confirms
        dismissed,     // shown; the driver cancels it
    };
    Kind kind = Kind::cancelled;
    std::u16string text;
    std::u16string initialFolder;
};

// string -> returned path; null -> cancelled; map -> typed when "type" is a string, else
// dismissed ("folder", a string, is the initial folder); anything else -> none.
std::optional<FolderDialogAnswer> parseFolderDialogAnswer(const embedding::EncodableValue& value);

// Process-wide state of the folder picker. Everything but the Documents override is touched
// only on the UI thread; the override is also read by the status method on the worker pool.
struct StorageSetupState {
    std::deque<FolderDialogAnswer> script;
    embedding::EncodableValue report;  // null before the first picker after a reset
    bool pickerOpen = false;

    void setDocumentsOverride(std::u16string path);
    std::u16string documentsOverride() const;

  private:
    mutable std::mutex overrideMutex_;
    std::u16string documentsOverride_;
};
StorageSetupState& storageSetupState();

// The remembered storage folder when it is set, not empty, not too long and an existing folder.
std::optional<std::u16string> readProjectFolderSetting();
bool storeProjectFolderSetting(const std::u16string& path);
// The string value `name` of the native settings when it is one and fits; none otherwise.
std::optional<std::u16string> readNativeTextSetting(const char* name);

// The override when set, else the user's Documents folder (created when missing); none when
// neither is available.
std::optional<std::u16string> documentsFolder(const StorageSetupState& state);
// The name as stored on disk of the entry of `folder` whose name equals `name` ignoring case;
// an exact match wins over others.
std::optional<std::u16string> existingChildName(const std::u16string& folder,
                                                const std::u16string& name);
// True when a new file can be created in the folder; the probe file is removed again.
bool probeFolderWritable(const std::u16string& folder);
// Finds or creates the storage folder for a chosen folder, probes and remembers it; answers
// {"uri", "name"} or a "folder-access" failure.
Outcome adoptStorageFolder(const std::u16string& chosen);

struct FolderPickerResult {
    int status = 0;  // 0 picked, 1 cancelled, anything else failed
    std::u16string path;
};
FolderPickerResult showFolderPicker(QWidget* owner, const std::u16string& initialFolder);

// Method handlers.
Outcome handleRequestProjectFolder(StorageSetupState& state,
                                   const embedding::PluginRegistrar* registrar,
                                   const embedding::EncodableValue& arguments);
Outcome handleStorageSetupStatus(const StorageSetupState& state);
Outcome handleMarkStorageSetupShown();
Outcome handleFolderDialogTestMode(StorageSetupState& state,
                                   const embedding::EncodableValue& arguments);
Outcome handleLastFolderDialog(const StorageSetupState& state);

// Binds "folderDialogTestMode" and "lastFolderDialog" on the diagnostics channel, which must be
// registered already.
void registerFolderDialogTestMethods(ChannelRegistry& registry);

}  // namespace quillmark
