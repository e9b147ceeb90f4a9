#include "shell/seams/app_folders.h"

#include <sys/stat.h>

#include <QFile>
#include <QStorageInfo>
#include <QString>
#include <atomic>
#include <memory>

namespace quillmark {

namespace {

// Bumped when the kept paths are forgotten: a path kept under an older count is asked again.
std::atomic<std::uint64_t>& knownFoldersEpoch() {
    static std::atomic<std::uint64_t> epoch{0};
    return epoch;
}

struct KnownFolder {
    std::optional<std::string> path;
    std::uint64_t epoch = 0;
};

FolderResolver nativeFolder(NativeCall native, std::string method) {
    auto known = std::make_shared<KnownFolder>();
    return [native = std::move(native), method = std::move(method), known]() {
        if (known->path && known->epoch == knownFoldersEpoch().load()) {
            return framework::readyFuture(std::optional<std::string>(*known->path));
        }
        known->path.reset();
        if (!native) return framework::readyFuture(std::optional<std::string>());
        const std::uint64_t asked = knownFoldersEpoch().load();
        return native("quillmark/app_dir", method, embedding::EncodableValue())
            .then([known, asked](const NativeReply& reply) -> std::optional<std::string> {
                if (!reply || !reply->is<std::string>()) return std::nullopt;
                std::string path = reply->as<std::string>();
                while (path.size() > 1 && path.back() == '/') path.pop_back();
                if (path.empty()) return std::nullopt;
                known->path = path;
                known->epoch = asked;
                return path;
            })
            .catchError([](std::exception_ptr) { return std::optional<std::string>(); });
    };
}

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
        const std::string prefix = native.substr(0, slash);
        if (!isFolder(prefix)) ::mkdir(prefix.c_str(), 0700);
    }
    ::mkdir(native.c_str(), 0700);
    return isFolder(native);
}

FolderResolver nativeAppDataFolder(NativeCall native) {
    return nativeFolder(std::move(native), "getFilesDir");
}

FolderResolver nativeNoBackupFolder(NativeCall native) {
    return nativeFolder(std::move(native), "getNoBackupFilesDir");
}

void forgetNativeAppFolders() {
    knownFoldersEpoch().fetch_add(1);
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
    const qint64 free = info.bytesAvailable();
    if (free < 0) return std::nullopt;
    return static_cast<std::int64_t>(free);
}

}  // namespace quillmark
