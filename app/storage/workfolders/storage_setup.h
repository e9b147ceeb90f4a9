#pragma once
// The storage folder and the save location as the native side keeps them: the calls on
// "quillmark/native_files" that read and change them, and the readers of their answers.
// Failures of the native side pass to the caller as storage::NativeCallError (a refusal with its
// code and message) or storage::MissingNativeMethodError (nobody answers the method).

#include <optional>
#include <string>

#include "embedding/encodable_value.h"
#include "framework/future.h"
#include "shell/enums/storage_enums.h"

namespace quillmark::workfolders {

inline constexpr const char* kNativeFilesChannel = "quillmark/native_files";
// Where exports go while no storage folder is in use.
inline constexpr const char* kDefaultSavePath = "Downloads/Quillmark";
// The folder the set-up dialog names when the native side names none.
inline constexpr const char* kFallbackStorageFolder = "Documents/Quillmark";

// The answer of "storageSetupStatus" (its "uri" is of no use to the app and not kept).
struct StorageSetupInfo {
    bool configured = false;  // a storage folder is stored and still exists
    bool seen = false;        // the set-up prompt was shown before
    std::optional<std::string> folder;
    std::optional<std::string> defaultFolder;

    bool operator==(const StorageSetupInfo&) const = default;
};

// Reads a "storageSetupStatus" answer; nothing when it is not a map. Only the boolean true counts
// as true; only texts count as folders.
std::optional<StorageSetupInfo> readStorageSetupInfo(const embedding::EncodableValue& reply);

// Where the next export goes.
struct SaveLocationInfo {
    SaveLocationKind mode = SaveLocationKind::downloads;
    bool granted = false;  // a storage folder is stored and exists
    std::optional<std::string> folder;
    std::string path = kDefaultSavePath;

    bool operator==(const SaveLocationInfo&) const = default;
};

SaveLocationInfo defaultSaveLocation();

// Reads a "saveLocationStatus" or "setSaveLocation" answer: no map gives the default location;
// the path is trimmed and falls back to the default path when blank; the mode is `folder` only for
// exactly "folder"; granted only for the boolean true; the folder only when it is a text.
SaveLocationInfo readSaveLocationInfo(const embedding::EncodableValue& reply);

// "storageSetupStatus": the stored state, or nothing when the answer is not a map.
framework::Future<std::optional<StorageSetupInfo>> fetchStorageSetupStatus();

// "markStorageSetupShown": remembers that the set-up prompt was shown.
framework::Future<void> markStorageSetupShown();

// "requestProjectFolder" with {"force"}: true when a storage folder was answered, false when the
// user closed the folder picker. Without force a stored folder is confirmed without a picker.
framework::Future<bool> askProjectFolder(bool force = false);

// "requestProjectFolder" with {"force": true, "useDefault": true}: makes the Documents
// "Quillmark" folder the storage folder without a picker. True when it was set.
framework::Future<bool> useDefaultProjectFolder();

// "saveLocationStatus", read with readSaveLocationInfo.
framework::Future<SaveLocationInfo> fetchSaveLocationStatus();

// "setSaveLocation" with {"mode": the kind's name}; answers the location after the change.
framework::Future<SaveLocationInfo> setSaveLocationMode(SaveLocationKind mode);

// Shows the folder picker (always) and, once a folder was chosen, switches the saves to it.
// Nothing when the picker was closed without a choice.
framework::Future<std::optional<SaveLocationInfo>> chooseSaveFolder();

}  // namespace quillmark::workfolders
