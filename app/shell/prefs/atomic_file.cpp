/*
 * Fills a temporary file beside the target, syncs and closes it, then renames it onto the target;
 * a failure after the temporary file exists removes it again.
 */
#include "shell/prefs/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace quillmark {

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may take fewer bytes than offered: after 4096 of 10000, the loop goes on with
        // the remaining 5904.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is not an error.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target(path);
    if (!target.has_filename()) return false;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;

    // The temporary file shares the target's folder because rename() cannot move a file across
    // file systems.
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> tempName(pattern.begin(), pattern.end());
    // mkostemp() writes the chosen name into this buffer, so it must be writable and end in a
    // null.
    tempName.push_back('\0');
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) return false;

    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close() stands first in the expression so that the descriptor is closed even when writing or
    // syncing failed.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tempName.data(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempName.data());
        return false;
    }
    syncFolder(folder);
    return true;
}

}  // namespace quillmark
