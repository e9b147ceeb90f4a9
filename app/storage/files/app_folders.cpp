#include "storage/files/app_folders.h"

#include <QStorageInfo>
#include <QString>
#include <memory>

namespace quillmark {

namespace {

FolderResolver nativeFolder(NativeCall native, std::string method) {
    auto known = std::make_shared<std::optional<std::string>>();
    return [native = std::move(native), method = std::move(method), known]() {
        if (*known) return framework::readyFuture(std::optional<std::string>(**known));
        if (!native) return framework::readyFuture(std::optional<std::string>());
        return native("quillmark/app_dir", method, embedding::EncodableValue())
            .then([known](const NativeReply& reply) -> std::optional<std::string> {
                if (!reply || !reply->is<std::string>()) return std::nullopt;
                std::string path = reply->as<std::string>();
                while (path.size() > 1 && path.back() == '/') path.pop_back();
                if (path.empty()) return std::nullopt;
                *known = path;
                return path;
            })
            .catchError([](std::exception_ptr) { return std::optional<std::string>(); });
    };
}

}  // namespace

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
    const qint64 free = info.bytesAvailable();
    if (free < 0) return std::nullopt;
    return static_cast<std::int64_t>(free);
}

}  // namespace quillmark
