#include "plugin/desktop/tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "plugin/files/file_paths.h"
#include "plugin/files/file_primitives.h"

namespace quillmark {

namespace {

// Gone already, or a component of the path is not a folder: nothing left to remove.
bool isGone(int error) {
    return error == ENOENT || error == ENOTDIR;
}

// Failures that another program (a viewer, a scanner, a sync client) may end in a moment.
bool isWorthRetrying(int error) {
    return error == EACCES || error == EBUSY || error == ETXTBSY || error == ENOTEMPTY ||
           error == EEXIST || isTransientFileError(error);
}

// unlinkat(2) with the retry rule; `flags` is 0 or AT_REMOVEDIR. Never follows a link.
bool unlinkAtRetrying(int folderFd, const char* name, int flags) {
    for (int attempt = 1; attempt <= kFileRetryAttempts; ++attempt) {
        if (::unlinkat(folderFd, name, flags) == 0) return true;
        const int error = errno;
        if (isGone(error)) return true;
        if (!isWorthRetrying(error) || attempt == kFileRetryAttempts) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kFileRetryPauseMs));
    }
    return false;
}

std::vector<std::string> entryNames(int folderFd) {
    std::vector<std::string> names;
    const int listFd = ::dup(folderFd);
    if (listFd < 0) return names;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

bool removeEntryAt(int folderFd, const char* name, int depth) {
    struct stat info {};
    if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return isGone(errno);
    if (!S_ISDIR(info.st_mode)) return unlinkAtRetrying(folderFd, name, 0);
    if (depth > kRemovalDepthLimit) return false;

    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(folderFd, name, flags);
    if (fd < 0 && errno == EACCES) {
        // A folder of ours that was made unreadable: give it back to its owner first.
        ::fchmodat(folderFd, name, (info.st_mode & 07777) | S_IRWXU, 0);
        fd = ::openat(folderFd, name, flags);
    }
    bool removed = fd >= 0;
    if (fd >= 0) {
        // Entries of a folder without write permission cannot be removed.
        if ((info.st_mode & S_IRWXU) != S_IRWXU) ::fchmod(fd, (info.st_mode & 07777) | S_IRWXU);
        for (const std::string& child : entryNames(fd)) {
            removed = removeEntryAt(fd, child.c_str(), depth + 1) && removed;
        }
        ::close(fd);
    }
    return unlinkAtRetrying(folderFd, name, AT_REMOVEDIR) && removed;
}

}  // namespace

bool removePathWithRetry(const std::u16string& path, bool isFolder) {
    return unlinkAtRetrying(AT_FDCWD, nativePathBytes(path).c_str(), isFolder ? AT_REMOVEDIR : 0);
}

bool removeFolderTree(const std::u16string& folder) {
    const std::u16string full = fullPath(folder);
    const std::u16string name = baseName(full);
    if (name.empty()) return false;  // the root folder
    const int parentFd =
        ::open(nativePathBytes(parentDirectory(full)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return isGone(errno);
    const bool removed = removeEntryAt(parentFd, nativePathBytes(name).c_str(), 0);
    ::close(parentFd);
    return removed;
}

}  // namespace quillmark
