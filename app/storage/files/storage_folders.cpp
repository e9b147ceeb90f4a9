/*
 * Looks up two folders through native calls, trims their paths and builds the update-state reader
 * and the error-free resolvers on top. Both lookups go through askFolder, but just the app data
 * path is cached, in a mutex-guarded slot that forgetAppDataFolder clears. Lookups fail with
 * exceptions, while readUpdateState and the resolvers turn failures into empty results.
 */
#include "storage/files/storage_folders.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "framework/background.h"
#include "shell/common/json_limits.h"
#include "storage/core/storage_errors.h"
#include "storage/files/native_method.h"

namespace quillmark::storage {

namespace {

constexpr const char* kAppDirChannel = "quillmark/app_dir";

struct KeptFolder {
    std::mutex mutex;
    std::optional<std::string> path;
};

KeptFolder& keptAppDataFolder() {
    static KeptFolder kept;
    return kept;
}

// Keeps the last character, so the root "/" survives: "/data/app//" becomes "/data/app", "/" stays
// "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// An empty text is refused like a non-text reply, since joining a file name to it would give a
// path at the file system root.
framework::Future<std::string> askFolder(const char* method, std::string nullMessage) {
    return invokeNativeMethod(kAppDirChannel, method)
        .then([nullMessage = std::move(nullMessage)](const embedding::EncodableValue& reply) {
            if (!reply.is<std::string>() || reply.as<std::string>().empty()) {
                throw StorageStateError(nullMessage);
            }
            return withoutTrailingSlash(reply.as<std::string>());
        });
}

// Wraps a throwing lookup for callers that expect an empty optional on failure. Each call of the
// resolver runs `source` again, so a failed lookup can succeed later.
template <class Source>
FolderResolver resolverOf(Source source) {
    return [source] {
        return source()
            .then([](const std::string& path) { return std::optional<std::string>(path); })
            .catchError([](std::exception_ptr) { return std::optional<std::string>(); });
    };
}

// Every failure ends as an empty object. Exceptions are turned off for the parse, so malformed
// text is caught by the is_object test, as arrays and plain values are.
nlohmann::ordered_json readJsonObjectFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nlohmann::ordered_json::object();
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return nlohmann::ordered_json::object();
    nlohmann::ordered_json value =
        parseJsonLimited<nlohmann::ordered_json>(text, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) return nlohmann::ordered_json::object();
    return value;
}

}  // namespace

framework::Future<std::string> appDataFolder() {
    KeptFolder& kept = keptAppDataFolder();
    {
        std::lock_guard lock(kept.mutex);
        if (kept.path) return framework::readyFuture(*kept.path);
    }
    // The lock has ended before the native call, so the continuation can take the same mutex. It
    // runs only on success, so a failure leaves the slot empty.
    return askFolder("getFilesDir", "quillmark/app_dir.getFilesDir returned null")
        .then([](const std::string& path) {
            KeptFolder& keep = keptAppDataFolder();
            std::lock_guard lock(keep.mutex);
            keep.path = path;
            return path;
        });
}

framework::Future<std::string> noBackupFolder() {
    return askFolder("getNoBackupFilesDir", "Native installation storage unavailable");
}

framework::Future<std::string> updateStateFile() {
    return appDataFolder().then(
        [](const std::string& folder) { return folder + "/update_state.json"; });
}

framework::Future<nlohmann::ordered_json> readUpdateState() {
    return updateStateFile()
        .then([](const std::string& path) {
            // File reading and parsing are handed to the background. The inner catch covers that
            // work; the outer catchError covers a failed folder lookup.
            return framework::runInBackground(path, [](std::string& file) {
                try {
                    return readJsonObjectFile(file);
                } catch (...) {
                    return nlohmann::ordered_json::object();
                }
            });
        })
        .catchError([](std::exception_ptr) { return nlohmann::ordered_json::object(); });
}

FolderResolver appDataFolderResolver() {
    return resolverOf([] { return appDataFolder(); });
}

FolderResolver noBackupFolderResolver() {
    return resolverOf([] { return noBackupFolder(); });
}

void forgetAppDataFolder() {
    {
        KeptFolder& kept = keptAppDataFolder();
        std::lock_guard lock(kept.mutex);
        kept.path.reset();
    }
    // Called after the lock is released, so the slot's mutex is never held during outside code.
    forgetNativeAppFolders();
}

}  // namespace quillmark::storage
