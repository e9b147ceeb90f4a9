/*
 * Finds the app's folders through the native side, creates private folders and measures free
 * space. Folder lookups are handed out as resolvers, functions that give a future path; failures
 * come back as an empty optional or false, so callers test the result.
 */
#include "storage/files/app_folders.h"

#include <sys/stat.h>

#include <QFile>
#include <QStorageInfo>
#include <QString>
#include <memory>

namespace quillmark {

namespace {

// Copies of the returned resolver share `known`, so a path found through one serves them all. Only
// a found path is kept: after an error or an unusable reply the next call asks the native side
// again.
FolderResolver nativeFolder(NativeCall native, std::string method) {
    auto known = std::make_shared<std::optional<std::string>>();
    return [native = std::move(native), method = std::move(method), known]() {
        if (*known) return framework::readyFuture(std::optional<std::string>(**known));
        if (!native) return framework::readyFuture(std::optional<std::string>());
        return native("quillmark/app_dir", method, embedding::EncodableValue())
            .then([known](const NativeReply& reply) -> std::optional<std::string> {
                if (!reply || !reply->is<std::string>()) return std::nullopt;
                // Trailing separators are cut so that callers can append "/name"; a lone "/" stays
                // as it is.
                std::string path = reply->as<std::string>();
                while (path.size() > 1 && path.back() == '/') path.pop_back();
                if (path.empty()) return std::nullopt;
                *known = path;
                return path;
            })
            .catchError([](std::exception_ptr) { return std::optional<std::string>(); });
    };
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool isFolder(const std::string& native) {
    struct stat info {};
    return ::stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool ensurePrivateFolder(const std::string& path) {
    if (path.empty()) return false;
    const std::string native = QFile::encodeName(QString::fromStdString(path)).toStdString();
    if (isFolder(native)) return true;
    // Each step is the prefix before a separator; the root itself is never a step.
    for (std::size_t slash = native.find('/', 1); slash != std::string::npos;
         slash = native.find('/', slash + 1)) {
        // For "/a/b/c" the steps are "/a" and "/a/b"; the full path is made after the loop. Mode
        // 0700 applies to new folders only, existing ones keep their rights.
        const std::string prefix = native.substr(0, slash);
        if (!isFolder(prefix)) ::mkdir(prefix.c_str(), 0700);
    }
    ::mkdir(native.c_str(), 0700);
    // The mkdir results are not looked at, because a folder may have been made by someone else
    // meanwhile; what exists now decides.
    return isFolder(native);
}

FolderResolver nativeAppDataFolder(NativeCall native) {
    return nativeFolder(std::move(native), "getFilesDir");
}

FolderResolver nativeNoBackupFolder(NativeCall native) {
    return nativeFolder(std::move(native), "getNoBackupFilesDir");
}

FolderResolver fixedFolder(std::string path) {
    return [path = std::move(path)] {
        return framework::readyFuture(std::optional<std::string>(path));
    };
}

std::optional<std::int64_t> freeDiskBytes(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const QStorageInfo info(QString::fromStdString(path));
    if (!info.isValid() || !info.isReady()) return std::nullopt;
    // Counts the space this user may fill, which can be less than all free space on the volume.
    const qint64 free = info.bytesAvailable();
    if (free < 0) return std::nullopt;
    return static_cast<std::int64_t>(free);
}

}  // namespace quillmark
