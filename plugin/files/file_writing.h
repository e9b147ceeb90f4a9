#pragma once
// Whole-file writes that never leave a half-written file under its final name: the bytes go to a
// part file created exclusively in the target's own folder, are flushed and checked against the
// data's size, and the part file is then renamed into place. Every operation may run on any
// thread; nothing here keeps state.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmark {

// Owns a file descriptor; closes it once.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // False when closing reported an error (the data may not have reached the disk).
    bool close();

  private:
    int fd_;
};

// Largest single write; the data is written in one pass in chunks of at most this size.
inline constexpr size_t kWriteChunkBytes = 16u * 1024u * 1024u;

// Writes all bytes from the current position; false on the first failed write.
bool writeAllBytes(int fd, const uint8_t* data, size_t size);
// Flushes the folder that holds `path`, so that a rename into it survives a power cut.
void syncParentFolder(const std::u16string& path);
// Renames `from` over `to`, trying again while the failure may pass, and flushes the folder's
// entry to disk; false when the file stays under its old name.
bool renameIntoPlace(const std::u16string& from, const std::u16string& to);

// ".quillmark-<process id>-<counter>.part"; the counter is a high-resolution clock reading that
// never repeats within the process.
std::u16string uniquePartFileName();
// Creates `path` (failing when it exists), writes, flushes and compares the size on disk with the
// data. On failure the file stays where it is: the caller removes it.
bool writeNewFileChecked(const std::u16string& path, const std::vector<uint8_t>& bytes);
// Last resort: writes into the existing file itself, truncating it to the data's size.
bool overwriteInPlace(const std::u16string& path, const std::vector<uint8_t>& bytes);
// Replaces (or creates) `target` in one step through a part file beside it. A replaced file keeps
// its permission bits. When every replacing attempt fails on an existing target, the target is
// overwritten in place.
bool writeViaPartFile(const std::u16string& target, const std::vector<uint8_t>& bytes);
// Moves the part file into `folder` under `name`, or "stem (n).ext" for the first n from 1 to
// 9999 that is free; never replaces a file. Answers the name used; on failure the part file is
// removed.
std::optional<std::u16string> moveToUniqueName(const std::u16string& part,
                                               const std::u16string& folder,
                                               const std::u16string& name);
// A file made piece by piece that never shows half-written under its name: the pieces go to a part
// file created exclusively beside `target`, and `finish` flushes it, checks its size on disk
// against what was written and renames it over the target. A writer that is not finished (a
// failed write, an error of its caller) removes its part file and leaves the target as it was.
class PartFileWriter {
  public:
    explicit PartFileWriter(std::u16string target);
    ~PartFileWriter();
    PartFileWriter(const PartFileWriter&) = delete;
    PartFileWriter& operator=(const PartFileWriter&) = delete;

    // False once the part file could not be made or a write failed.
    bool ok() const { return fd_ >= 0 && !failed_; }
    // Appends the bytes; false when they could not be written (the disk is full, say).
    bool write(const uint8_t* data, size_t size);
    // True when the target now holds every byte written.
    bool finish();

  private:
    bool flushBuffer();
    void discard();

    std::u16string target_;
    std::u16string part_;
    int fd_ = -1;
    bool failed_ = false;
    bool finished_ = false;
    uint64_t written_ = 0;
    // Pieces are gathered into writes of this buffer's size rather than made one by one.
    std::vector<uint8_t> buffer_;
};

// Stores the bytes in `folder` under a free variant of `name` (already made safe by the caller).
std::optional<std::u16string> writeIntoFolder(const std::u16string& folder,
                                              const std::u16string& name,
                                              const std::vector<uint8_t>& bytes);
// Copies a regular file into `folder` under a free variant of `name`.
std::optional<std::u16string> copyIntoFolder(const std::u16string& folder,
                                             const std::u16string& name,
                                             const std::u16string& source);

}  // namespace quillmark
