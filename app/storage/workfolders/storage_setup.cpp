/*
 * Talks to the native side about folders over one channel and turns its loosely typed replies into
 * plain structs. Each request goes through callNativeFiles, and a continuation reads the answer
 * with isTrue and textAt, which treat a missing key and a wrong type alike. Choosing a save folder
 * chains two requests, first the folder and then the mode. Failed calls are not caught here and
 * reach the caller through the future.
 */
#include "storage/workfolders/storage_setup.h"

#include <QString>

#include "shell/enums/enum_names.h"
#include "storage/files/native_method.h"

namespace quillmark::workfolders {

using embedding::EncodableMap;
using embedding::EncodableValue;
using embedding::findStringKey;

namespace {

// Strict about the type: a missing key, the number 1 or the text "true" all read as false.
bool isTrue(const EncodableValue& map, const char* key) {
    const EncodableValue* value = findStringKey(map, key);
    return value && value->is<bool>() && value->as<bool>();
}

std::optional<std::string> textAt(const EncodableValue& map, const char* key) {
    const EncodableValue* value = findStringKey(map, key);
    if (value && value->is<std::string>()) return value->as<std::string>();
    return std::nullopt;
}

framework::Future<EncodableValue> callNativeFiles(const char* method,
                                                  const EncodableValue& arguments = {}) {
    return storage::invokeNativeMethod(kNativeFilesChannel, method, arguments);
}

}  // namespace

// A reply that is not a map gives nothing, so callers can tell no answer from a setup with all
// flags false.
std::optional<StorageSetupInfo> readStorageSetupInfo(const EncodableValue& reply) {
    if (!reply.is<EncodableMap>()) return std::nullopt;
    StorageSetupInfo info;
    info.configured = isTrue(reply, "configured");
    info.seen = isTrue(reply, "seen");
    info.folder = textAt(reply, "folder");
    info.defaultFolder = textAt(reply, "defaultFolder");
    return info;
}

SaveLocationInfo defaultSaveLocation() {
    return SaveLocationInfo{};
}

// Always yields a location that can be shown, falling back to the default one when the reply is
// not a map.
SaveLocationInfo readSaveLocationInfo(const EncodableValue& reply) {
    if (!reply.is<EncodableMap>()) return defaultSaveLocation();
    SaveLocationInfo info;
    const std::optional<std::string> mode = textAt(reply, "mode");
    // Only the exact text "folder" selects the folder; "Folder", another word or a missing mode
    // means Downloads.
    info.mode = mode && *mode == "folder" ? SaveLocationKind::folder : SaveLocationKind::downloads;
    info.granted = isTrue(reply, "granted");
    info.folder = textAt(reply, "folder");
    const QString path = QString::fromStdString(textAt(reply, "path").value_or("")).trimmed();
    // A path that is missing or only blanks becomes kDefaultSavePath, so the path is not empty
    // because of the reply.
    info.path = path.isEmpty() ? std::string(kDefaultSavePath) : path.toStdString();
    return info;
}

framework::Future<std::optional<StorageSetupInfo>> fetchStorageSetupStatus() {
    return callNativeFiles("storageSetupStatus").then([](const EncodableValue& reply) {
        return readStorageSetupInfo(reply);
    });
}

framework::Future<void> markStorageSetupShown() {
    return callNativeFiles("markStorageSetupShown").then([](const EncodableValue&) {});
}

framework::Future<bool> askProjectFolder(bool force) {
    // A map as reply counts as a folder chosen; any other reply is false.
    return callNativeFiles("requestProjectFolder", EncodableValue(EncodableMap{{"force", force}}))
        .then([](const EncodableValue& reply) { return reply.is<EncodableMap>(); });
}

framework::Future<bool> useDefaultProjectFolder() {
    return callNativeFiles("requestProjectFolder",
                           EncodableValue(EncodableMap{{"force", true}, {"useDefault", true}}))
        .then([](const EncodableValue& reply) { return reply.is<EncodableMap>(); });
}

framework::Future<SaveLocationInfo> fetchSaveLocationStatus() {
    return callNativeFiles("saveLocationStatus").then([](const EncodableValue& reply) {
        return readSaveLocationInfo(reply);
    });
}

framework::Future<SaveLocationInfo> setSaveLocationMode(SaveLocationKind mode) {
    return callNativeFiles("setSaveLocation",
                           EncodableValue(EncodableMap{{"mode", std::string(enumName(mode))}}))
        .then([](const EncodableValue& reply) { return readSaveLocationInfo(reply); });
}

framework::Future<std::optional<SaveLocationInfo>> chooseSaveFolder() {
    return askProjectFolder(true).then([](bool chosen)
                                           -> framework::Future<std::optional<SaveLocationInfo>> {
        // Without a chosen folder the mode request is not sent, so the earlier save location stays
        // in force and the answer is empty.
        if (!chosen) return framework::readyFuture(std::optional<SaveLocationInfo>());
        return setSaveLocationMode(SaveLocationKind::folder).then([](const SaveLocationInfo& info) {
            return std::optional(info);
        });
    });
}

}  // namespace quillmark::workfolders
