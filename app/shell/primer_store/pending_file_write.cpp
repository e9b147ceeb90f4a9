/*
 * Replaces a file by writing a ".pending" neighbour, flushing it and renaming it over the ".qmk"
 * target, so the target holds either the old bytes or the new ones. A failure up to the rename
 * throws a system_error. Both names depend on the key alone, so writes of one key must not
 * overlap.
 */
#include "shell/primer_store/pending_file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "framework/background.h"

namespace quillmark::primer {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Makes a finished rename durable: the folder's entry is flushed too.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is not reported, as the rename has already taken effect.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void writeThroughPendingNow(const std::string& folder, const std::string& key,
                            const std::vector<std::uint8_t>& bytes) {
    const std::string pending = folder + "/" + key + ".pending";
    const std::string target = folder + "/" + key + ".qmk";
    const int fd = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot create " + pending);
    std::size_t written = 0;
    // write may take fewer bytes than asked: if 4 of 10 are taken, the next round sends 6 from
    // offset 4.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close and unlink can overwrite errno, from which `fail` builds the exception.
            const int saved = errno;
            ::close(fd);
            ::unlink(pending.c_str());
            errno = saved;
            fail("cannot write " + pending);
        }
        written += static_cast<std::size_t>(n);
    }
    // Flushing before the rename keeps the target name from pointing at data not yet on disk.
    if (::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(pending.c_str());
        errno = saved;
        fail("cannot flush " + pending);
    }
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(pending.c_str());
        errno = saved;
        fail("cannot close " + pending);
    }
    if (::rename(pending.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(pending.c_str());
        errno = saved;
        fail("cannot replace " + target);
    }
    syncFolder(folder);
}

framework::Future<void> writeThroughPending(std::string folder, std::string key,
                                            std::vector<std::uint8_t> bytes) {
    // The task owns its strings and bytes, so it does not depend on the caller's.
    return framework::runInBackground(
        [folder = std::move(folder), key = std::move(key), bytes = std::move(bytes)] {
            writeThroughPendingNow(folder, key, bytes);
        });
}

}  // namespace quillmark::primer
