/*
 * Resolves the private folders in steps, from Qt's generic data location to a root and from there
 * to a named subfolder made on demand, and hands them to the channel as UTF-8 strings. A value
 * missing at one step travels up as an empty optional, and the outcome builders turn it into a
 * failure text. The free-space query stands apart from this and takes its path from the caller.
 */
#include "plugin/files/app_folders.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/files/file_paths.h"
#include "plugin/files/file_primitives.h"

namespace quillmark {

using embedding::EncodableValue;

std::optional<std::u16string> storageRoot() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return std::nullopt;
    return fullPath(data.toStdU16String()) + u"/Quillmark";
}

// `name` is appended as it is, so it has to be a plain folder name; the callers here pass the
// constants "app" and "nobackup".
std::optional<std::u16string> storageSubfolder(const std::u16string& name) {
    const std::optional<std::u16string> root = storageRoot();
    if (!root) return std::nullopt;
    const std::u16string folder = *root + u"/" + name;
    // The folders hold the login file and the user's own data: no other user may look in.
    if (!ensureDirectoryTree(folder, 0700)) return std::nullopt;
    return folder;
}

std::optional<std::u16string> appStorageFolder() {
    return storageSubfolder(u"app");
}

std::optional<std::u16string> noBackupStorageFolder() {
    return storageSubfolder(u"nobackup");
}

Outcome folderPathResult(const std::optional<std::u16string>& path) {
    if (!path) return Outcome::failure("app storage folder unavailable");
    return Outcome::success(EncodableValue(wideToUtf8(*path)));
}

std::optional<int64_t> freeBytesAt(const std::u16string& path) {
    const QString text = QString::fromStdU16String(path);
    if (text.isEmpty() || !QFileInfo::exists(text)) return std::nullopt;
    const QStorageInfo storage(text);
    // For an invalid volume bytesAvailable() gives -1, which would otherwise go out as a
    // successful answer.
    if (!storage.isValid() || !storage.isReady()) return std::nullopt;
    return storage.bytesAvailable();
}

Outcome handleGetFreeBytes(const EncodableValue& arguments) {
    const std::optional<std::string> path =
        optionalStringArgument(asArgumentMap(arguments), "path");
    if (!path) return Outcome::badArgs("getFreeBytes needs String path");
    // An empty string is still a String, so it passes the check above and ends as the failure
    // below, not as bad arguments.
    const std::optional<int64_t> bytes = freeBytesAt(utf8ToWide(*path));
    if (!bytes) return Outcome::failure("free space unavailable");
    return Outcome::success(EncodableValue(*bytes));
}

void registerAppDirMethods(ChannelRegistry& registry) {
    registry.bindValueHandler(kAppDirChannel, "getFilesDir", [](const EncodableValue&) {
        return folderPathResult(appStorageFolder());
    });
    registry.bindValueHandler(kAppDirChannel, "getNoBackupFilesDir", [](const EncodableValue&) {
        return folderPathResult(noBackupStorageFolder());
    });
    registry.bindValueHandler(kAppDirChannel, "getFreeBytes", handleGetFreeBytes);
}

}  // namespace quillmark
