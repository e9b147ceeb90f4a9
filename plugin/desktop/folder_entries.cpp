#include "plugin/desktop/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "plugin/core/channel_arguments.h"
#include "plugin/files/file_primitives.h"

namespace quillmark {

namespace {

int64_t millisOf(const struct timespec& time) {
    const int64_t millis = static_cast<int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
    return millis < 0 ? 0 : millis;
}

}  // namespace

std::vector<FolderEntry> listFolderEntries(const std::u16string& folder, size_t limit) {
    std::vector<FolderEntry> entries;
    DIR* dir = ::opendir(nativePathBytes(folder).c_str());
    if (dir == nullptr) return entries;
    const int fd = ::dirfd(dir);
    while (entries.size() < limit) {
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        struct stat info {};
        // An entry that went away between reading the folder and looking at it is skipped.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        FolderEntry item;
        item.name = utf8ToWide(entry->d_name);
        item.nameIsText = wideToUtf8(item.name) == entry->d_name;
        item.isFolder = S_ISDIR(info.st_mode);
        item.isLink = S_ISLNK(info.st_mode);
        item.modifiedMillis = millisOf(info.st_mtim);
        item.size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    return entries;
}

}  // namespace quillmark
