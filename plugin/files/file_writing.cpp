/*
 * Writes files mainly through a uniquely named part file: the bytes are written, flushed and
 * checked for size, and only then renamed to the final name, so a reader does not meet half a file
 * there. writeViaPartFile and PartFileWriter replace a target; writeIntoFolder and copyIntoFolder
 * end in moveToUniqueName, which looks for a free name instead. overwriteInPlace is the exception,
 * used by writeViaPartFile when the rename over an existing file fails. The state shared between
 * calls is the counter in uniquePartFileName.
 */
#include "plugin/files/file_writing.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "plugin/core/channel_arguments.h"
#include "plugin/files/file_paths.h"
#include "plugin/files/file_primitives.h"

namespace quillmark {

namespace {

void pauseBeforeRetry() {
    std::this_thread::sleep_for(std::chrono::milliseconds(kFileRetryPauseMs));
}

// rename(2) that fails with EEXIST instead of replacing. Falls back to link and unlink on file
// systems without the no-replace flag.
int renameNoReplace(const std::string& from, const std::string& to) {
    // The test for an existing name and the rename are one step in the kernel, so no other process
    // can take the name in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These errors say that the flag or the call is not supported. Others, EEXIST among them, are
    // real answers and reach the caller through errno.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    // link also refuses a taken name with EEXIST, so both ways look the same to moveToUniqueName.
    // For a moment the file has both names.
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    ::unlink(from.c_str());
    return 0;
}

// n = 0 gives "map.pdf", n = 2 gives "map (2).pdf". Digits are ASCII, so copying them one by one
// into UTF-16 is right.
std::u16string candidateName(const std::u16string& stem, const std::u16string& extension, int n) {
    if (n == 0) return stem + extension;
    const std::string number = std::to_string(n);
    return stem + u" (" + std::u16string(number.begin(), number.end()) + u")" + extension;
}

// Holds at most 1 MiB at a time whatever the file's size, and reads to the end of `from` rather
// than to a known size; copyIntoFolder compares sizes afterwards.
bool copyBytes(int from, int to) {
    std::vector<uint8_t> buffer(1u << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!writeAllBytes(to, buffer.data(), static_cast<size_t>(got))) return false;
    }
}

}  // namespace

// A second call does nothing and returns true, so a close error shows only in the first.
bool FileDescriptor::close() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    // Dropped even when close failed: on Linux the number is released all the same and may soon
    // belong to another file.
    fd_ = -1;
    return ok;
}

// write may take only part of a chunk, so `done` moves by what it reports. A report of 0 counts as
// failure, since repeating it could loop forever. Size 0 succeeds without a call.
bool writeAllBytes(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const size_t chunk = std::min(size - done, kWriteChunkBytes);
        const ssize_t wrote = ::write(fd, data + done, chunk);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// A new name is an entry in the folder, which needs its own flush for the name to outlast a power
// cut. Failures are ignored, because the rename has already taken effect.
void syncParentFolder(const std::u16string& path) {
    const int fd =
        ::open(nativePathBytes(parentDirectory(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Both paths must lie on one file system: a rename across two fails with EXDEV, which is not
// retried.
bool renameIntoPlace(const std::u16string& from, const std::u16string& to) {
    const std::string fromBytes = nativePathBytes(from);
    const std::string toBytes = nativePathBytes(to);
    for (int attempt = 1;; ++attempt) {
        if (::rename(fromBytes.c_str(), toBytes.c_str()) == 0) {
            syncParentFolder(to);
            return true;
        }
        if (!isTransientFileError(errno) || attempt >= kFileRetryAttempts) return false;
        pauseBeforeRetry();
    }
}

// The process id keeps processes apart and the counter keeps threads apart; it grows with each
// call even if the clock has not moved.
std::u16string uniquePartFileName() {
    static std::atomic<int64_t> last{0};
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    int64_t previous = last.load();
    // If `last` and the clock both say 100, the result is 101. A failed exchange loads the value
    // another thread stored into `previous`, and the counter is worked out again from it.
    int64_t counter = std::max(now, previous + 1);
    while (!last.compare_exchange_weak(previous, counter)) counter = std::max(now, previous + 1);
    const std::string name =
        ".quillmark-" + std::to_string(::getpid()) + "-" + std::to_string(counter) + ".part";
    return std::u16string(name.begin(), name.end());
}

// O_EXCL makes this fail where the name is taken. A failure later on can leave a partial file,
// which writeViaPartFile and writeIntoFolder delete.
bool writeNewFileChecked(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    const int fd = openFileRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    FileDescriptor file(fd);
    if (!writeAllBytes(fd, bytes.data(), bytes.size())) return false;
    if (::fsync(fd) != 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || static_cast<uint64_t>(info.st_size) != bytes.size()) {
        return false;
    }
    return file.close();
}

// Not atomic: a failure midway leaves new bytes followed by old ones, hence its place after a
// failed rename. Without O_CREAT a missing file is not made.
bool overwriteInPlace(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    const int fd = openFileRetrying(path, O_WRONLY);
    if (fd < 0) return false;
    FileDescriptor file(fd);
    if (!writeAllBytes(fd, bytes.data(), bytes.size())) return false;
    // Cuts off the old tail: 4 new bytes over 10 old ones would otherwise leave 6 behind.
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return false;
    if (::fsync(fd) != 0) return false;
    return file.close();
}

bool writeViaPartFile(const std::u16string& target, const std::vector<uint8_t>& bytes) {
    // Made beside the target so that the final rename stays on one file system.
    const std::u16string part = joinPath(parentDirectory(target), uniquePartFileName());
    const std::string targetBytes = nativePathBytes(target);
    struct stat targetInfo {};
    const bool exists = ::stat(targetBytes.c_str(), &targetInfo) == 0;
    // A read-only file is neither replaced nor written into; nothing is written beside it.
    if (exists && isReadOnlyMode(targetInfo.st_mode)) return false;

    if (!writeNewFileChecked(part, bytes)) {
        deleteFileIfExists(part);
        return false;
    }
    // The mode is set before the rename, so the new file already has it when it appears under the
    // target's name. The mask drops the file-type bits: 0100644 becomes 0644.
    const std::string partBytes = nativePathBytes(part);
    // A replaced file keeps who may read and write it; failing to copy that is not fatal.
    if (exists) ::chmod(partBytes.c_str(), targetInfo.st_mode & 07777);

    if (renameIntoPlace(part, target)) return true;
    deleteFileIfExists(part);
    // Only an existing target is written in place; for a new one the failed rename is final.
    return exists && overwriteInPlace(target, bytes);
}

namespace {
constexpr size_t kPartWriteBytes = 1024u * 1024u;
}  // namespace

// An open that fails leaves fd_ negative; the constructor itself reports nothing.
PartFileWriter::PartFileWriter(std::u16string target) : target_(std::move(target)) {
    part_ = joinPath(parentDirectory(target_), uniquePartFileName());
    fd_ = openFileRetrying(part_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    // write keeps the buffer at or below this size, so it never has to grow.
    if (fd_ >= 0) buffer_.reserve(kPartWriteBytes);
}

PartFileWriter::~PartFileWriter() {
    if (!finished_) discard();
}

void PartFileWriter::discard() {
    // finish sets fd_ to -1 before it renames, so a later call here does not touch the finished
    // file.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        deleteFileIfExists(part_);
    }
    failed_ = true;
}

bool PartFileWriter::flushBuffer() {
    if (buffer_.empty()) return true;
    if (!writeAllBytes(fd_, buffer_.data(), buffer_.size())) {
        failed_ = true;
        return false;
    }
    // Counts bytes handed to the system, not bytes buffered; finish compares the sum with the
    // file's size.
    written_ += buffer_.size();
    buffer_.clear();
    return true;
}

bool PartFileWriter::write(const uint8_t* data, size_t size) {
    if (!ok() || finished_) return false;
    // Flushing first keeps the bytes in order. With 600 KiB held, 500 KiB more would make 1100,
    // past the limit of 1024, so the 600 go out and the 500 are buffered.
    if (buffer_.size() + size > kPartWriteBytes && !flushBuffer()) return false;
    // The buffer is empty here: a block this large either forced the flush above or found nothing
    // held.
    if (size >= kPartWriteBytes) {
        if (!writeAllBytes(fd_, data, size)) {
            failed_ = true;
            return false;
        }
        written_ += size;
        return true;
    }
    buffer_.insert(buffer_.end(), data, data + size);
    return true;
}

bool PartFileWriter::finish() {
    if (!ok() || finished_) return false;
    struct stat info {};
    // The flush must come first, or the last bytes would be missing from the file and its size.
    // The chain stops at the first failure, so `info` is compared only after fstat has filled it.
    const bool whole = flushBuffer() && ::fsync(fd_) == 0 && ::fstat(fd_, &info) == 0 &&
                       static_cast<uint64_t>(info.st_size) == written_;
    const int fd = fd_;
    // Cleared before closing, so that discard cannot close the same number again.
    fd_ = -1;
    const bool closed = ::close(fd) == 0;
    if (!whole || !closed) {
        deleteFileIfExists(part_);
        failed_ = true;
        return false;
    }
    if (renameIntoPlace(part_, target_)) {
        finished_ = true;
        return true;
    }
    // No attempt in place, unlike writeViaPartFile: bytes already flushed are no longer held in
    // memory.
    deleteFileIfExists(part_);
    failed_ = true;
    return false;
}

// Takes over `part`, which ends up renamed or, on failure, deleted. It must lie on the same file
// system as `folder`.
std::optional<std::u16string> moveToUniqueName(const std::u16string& part,
                                               const std::u16string& folder,
                                               const std::u16string& name) {
    const size_t dot = name.rfind(u'.');
    // A dot at the start makes no extension: ".notes" becomes ".notes (1)", while "a.tar.gz"
    // becomes "a.tar (1).gz".
    const bool split = dot != std::u16string::npos && dot != 0;
    const std::u16string stem = split ? name.substr(0, dot) : name;
    const std::u16string extension = split ? name.substr(dot) : std::u16string();
    const std::string from = nativePathBytes(part);

    for (int n = 0; n <= 9999; ++n) {
        const std::u16string candidate = candidateName(stem, extension, n);
        const std::string to = nativePathBytes(joinPath(folder, candidate));
        bool nextCandidate = false;
        // A taken name moves on to the next number and a transient failure repeats the same one.
        // Any other error, or twenty transient ones, ends the search, since a different number
        // would not help.
        for (int attempt = 1; attempt <= kFileRetryAttempts; ++attempt) {
            if (renameNoReplace(from, to) == 0) {
                syncParentFolder(joinPath(folder, candidate));
                return candidate;
            }
            if (errno == EEXIST) {
                nextCandidate = true;
                break;
            }
            if (!isTransientFileError(errno)) break;
            if (attempt < kFileRetryAttempts) pauseBeforeRetry();
        }
        if (!nextCandidate) break;
    }
    deleteFileIfExists(part);
    return std::nullopt;
}

// Returns the name finally given, without the folder, because it may differ from `name`.
std::optional<std::u16string> writeIntoFolder(const std::u16string& folder,
                                              const std::u16string& name,
                                              const std::vector<uint8_t>& bytes) {
    const std::u16string part = joinPath(folder, uniquePartFileName());
    if (!writeNewFileChecked(part, bytes)) {
        deleteFileIfExists(part);
        return std::nullopt;
    }
    return moveToUniqueName(part, folder, name);
}

std::optional<std::u16string> copyIntoFolder(const std::u16string& folder,
                                             const std::u16string& name,
                                             const std::u16string& source) {
    // The source is opened and checked before the part file is made, so an unusable one leaves
    // nothing to clean up.
    const int in = openFileRetrying(source, O_RDONLY | O_NONBLOCK);
    if (in < 0) return std::nullopt;
    FileDescriptor sourceFile(in);
    struct stat sourceInfo {};
    if (::fstat(in, &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) return std::nullopt;

    const std::u16string part = joinPath(folder, uniquePartFileName());
    const int out = openFileRetrying(part, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (out < 0) return std::nullopt;
    bool copied = false;
    {
        FileDescriptor partFile(out);
        struct stat partInfo {};
        // The source's size was taken before copying, so a file that grew or shrank meanwhile
        // fails here instead of passing as a whole copy.
        copied = copyBytes(in, out) && ::fsync(out) == 0 && ::fstat(out, &partInfo) == 0 &&
                 partInfo.st_size == sourceInfo.st_size;
        copied = partFile.close() && copied;
    }
    if (!copied) {
        deleteFileIfExists(part);
        return std::nullopt;
    }
    return moveToUniqueName(part, folder, name);
}

}  // namespace quillmark
