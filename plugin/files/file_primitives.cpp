/*
 * Wraps the POSIX calls for opening, reading, deleting and creating in small functions with plain
 * results. nativePathBytes turns a path into the bytes passed to the system. openFileRetrying and
 * deleteFileIfExists repeat a failed call as long as isTransientFileError finds it worthwhile and
 * attempts remain. readWholeFile and writeFileThroughTemp open through openFileRetrying, and the
 * latter leaves its last step to renameIntoPlace.
 */
#include "plugin/files/file_primitives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "plugin/core/channel_arguments.h"
#include "plugin/files/file_paths.h"
#include "plugin/files/file_writing.h"

namespace quillmark {

namespace {

// Blocks the calling thread. Twenty attempts have at most 19 pauses between them, so a failing
// call sleeps about 190 ms before it gives up.
void pauseBeforeRetry() {
    std::this_thread::sleep_for(std::chrono::milliseconds(kFileRetryPauseMs));
}

}  // namespace

std::string nativePathBytes(const std::u16string& path) {
    return wideToUtf8(path);
}

bool isTransientFileError(int error) {
    return error == EINTR || error == EAGAIN || error == EBUSY || error == ETXTBSY;
}

// stat follows links, so a link to a folder counts as a folder; a stat that fails for whatever
// reason counts as none.
bool isDirectoryPath(const std::u16string& path) {
    if (path.empty()) return false;
    struct stat info {};
    return ::stat(nativePathBytes(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ensureDirectoryTree(const std::u16string& path, unsigned mode) {
    if (path.empty()) return false;
    if (isDirectoryPath(path)) return true;
    // Each step is the prefix before a separator; the root itself is never a step.
    for (size_t slash = path.find(u'/', 1); slash != std::u16string::npos;
         slash = path.find(u'/', slash + 1)) {
        // For "/a/b/c" the steps are "/a" and "/a/b". The result of mkdir is ignored and the final
        // check decides, because another process may make the same folder in between.
        const std::u16string prefix = path.substr(0, slash);
        if (!isDirectoryPath(prefix)) ::mkdir(nativePathBytes(prefix).c_str(), mode);
    }
    ::mkdir(nativePathBytes(path).c_str(), mode);
    return isDirectoryPath(path);
}

bool deleteFileIfExists(const std::u16string& path) {
    const std::string native = nativePathBytes(path);
    for (int attempt = 1;; ++attempt) {
        if (::unlink(native.c_str()) == 0) return true;
        const int error = errno;
        // ENOTDIR means that a parent in the path is not a folder, so no file can stand there.
        if (error == ENOENT || error == ENOTDIR) return true;
        if (!isTransientFileError(error) || attempt >= kFileRetryAttempts) return false;
        pauseBeforeRetry();
    }
}

int openFileRetrying(const std::u16string& path, int flags, unsigned mode) {
    const std::string native = nativePathBytes(path);
    for (int attempt = 1;; ++attempt) {
        const int fd = ::open(native.c_str(), flags | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        const int error = errno;
        if (!isTransientFileError(error) || attempt >= kFileRetryAttempts) {
            // Put back for the caller: readWholeFile tells a missing file from other failures by
            // it.
            errno = error;
            return -1;
        }
        pauseBeforeRetry();
    }
}

ReadFileResult readWholeFile(const std::u16string& path, std::vector<uint8_t>& buffer,
                             uint64_t maximumSize) {
    buffer.clear();
    // Non-blocking open: opening a pipe without a writer must not hang the reader.
    const int fd = openFileRetrying(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return (errno == ENOENT || errno == ENOTDIR) ? ReadFileResult::notFound
                                                     : ReadFileResult::failed;
    }
    FileDescriptor file(fd);
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return ReadFileResult::failed;
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    // Checked before the buffer grows, so an oversized file costs no memory.
    if (size > maximumSize) return ReadFileResult::tooLarge;
    buffer.resize(static_cast<size_t>(size));
    size_t done = 0;
    // read may return less than asked, so it repeats until the size seen by fstat is reached;
    // bytes appended later are left out. An empty file skips the loop and gives `read` with an
    // empty buffer.
    while (done < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // A read error, or the file shrank while it was read.
            buffer.clear();
            return ReadFileResult::failed;
        }
        done += static_cast<size_t>(got);
    }
    return ReadFileResult::read;
}

bool writeFileThroughTemp(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    // A leftover from an interrupted run is emptied by O_TRUNC and used again.
    const std::u16string temporary = path + u".tmp";
    // O_NOFOLLOW: a link planted under the temporary name must not redirect the write.
    const int fd = openFileRetrying(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool written = false;
    {
        FileDescriptor file(fd);
        // fsync comes before the rename: otherwise a crash could leave the target's name on a file
        // whose data never reached the disk.
        written = writeAllBytes(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
        // close stands first so that it runs even when writing failed.
        written = file.close() && written;
    }
    if (written && renameIntoPlace(temporary, path)) return true;
    ::unlink(nativePathBytes(temporary).c_str());
    return false;
}

std::optional<std::u16string> userPrivateFolder(const std::u16string& parent,
                                                const std::u16string& name) {
    const uid_t user = ::geteuid();
    const std::u16string folder = joinPath(parent, name + u"-" + utf8ToWide(std::to_string(user)));
    const std::string native = nativePathBytes(folder);
    if (::mkdir(native.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat info {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR. These checks also cover a
    // folder that mkdir found already there.
    if (::lstat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != user) {
        return std::nullopt;
    }
    // A folder with 0755 gives 055 here and is narrowed; 0700 gives 0 and needs no call.
    if ((info.st_mode & 077) != 0 && ::chmod(native.c_str(), 0700) != 0) return std::nullopt;
    return folder;
}

}  // namespace quillmark
