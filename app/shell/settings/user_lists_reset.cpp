/*
 * Resets a list by deleting its file from a folder that is resolved asynchronously on each call;
 * the public resets differ only in the file name they pass to one shared helper.
 */
#include "shell/settings/user_lists_reset.h"

#include <cstdio>
#include <string>

namespace quillmark {

UserListFilesReset::UserListFilesReset(FolderResolver appDataFolder)
    : appDataFolder_(std::move(appDataFolder)) {}

framework::Future<void> UserListFilesReset::removeFile(const char* name) {
    if (!appDataFolder_) return framework::readyFuture();
    // Copied so that the continuation does not depend on the caller's pointer.
    std::string file = name;
    return appDataFolder_()
        .then([file](const std::optional<std::string>& folder) {
            // The names start with a slash because folder and name are joined without a separator.
            // A file that does not exist counts as already reset, since the result is ignored.
            if (folder) std::remove((*folder + file).c_str());
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> UserListFilesReset::resetMouzaFavorites() {
    return removeFile("/mouza-favorites.json");
}

framework::Future<void> UserListFilesReset::resetPinnedTools() {
    return removeFile("/tool-favorites.json");
}

framework::Future<void> UserListFilesReset::resetRecentTools() {
    return removeFile("/recent-tabs.json");
}

}  // namespace quillmark
