#pragma once
// Small file primitives every native handler uses: folder creation, deletion and opening that
// retry transient failures, whole-file reading with a size limit, and replacing a file through a
// temporary file beside it. Paths are POSIX paths in UTF-16; they reach the system as UTF-8.
// Stateless; callable from the UI thread and from pool threads alike.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmark {

// Transient failures are retried at most this many times, pausing after each failed attempt.
inline constexpr int kFileRetryAttempts = 20;
inline constexpr int kFileRetryPauseMs = 10;

enum class ReadFileResult { read, notFound, tooLarge, failed };

// The bytes the system takes for a path (UTF-8).
std::string nativePathBytes(const std::u16string& path);
// Failures that may go away when tried again a moment later (interrupted, busy, would block).
bool isTransientFileError(int error);

bool isDirectoryPath(const std::u16string& path);
// A file nobody may write to (no write permission bit at all) is read-only: the program neither
// offers to write it back nor replaces it, even where the system would let this process do so
// (the superuser, or a rename within a writable folder).
inline bool isReadOnlyMode(unsigned mode) {
    return (mode & 0222u) == 0;
}
// True when the folder exists afterwards; missing parents are created top first with `mode`
// (before the umask).
bool ensureDirectoryTree(const std::u16string& path, unsigned mode = 0777);
// True when no file is left under the path (also when there was none). Folders are not removed.
bool deleteFileIfExists(const std::u16string& path);
// open(2) with close-on-exec, retrying transient failures; -1 with errno set when it fails.
int openFileRetrying(const std::u16string& path, int flags, unsigned mode = 0666);
// A folder only this user may use inside a folder that every user of the machine shares (the
// temporary folder): `parent`/`name`-<user id>, made with mode 0700 when missing and narrowed to
// 0700 when wider. None when it cannot be made, or when what stands there is a link, not a
// folder, or belongs to someone else: nobody else can then swap a file in it.
std::optional<std::u16string> userPrivateFolder(const std::u16string& parent,
                                                const std::u16string& name);
// Reads a regular file whole when it is at most `maximumSize` bytes. Every result other than
// `read` leaves `buffer` empty. Anything but a regular file (folder, pipe, device) is `failed`,
// so that a reader can never block on a pipe or read an endless device.
ReadFileResult readWholeFile(const std::u16string& path, std::vector<uint8_t>& buffer,
                             uint64_t maximumSize);
// Writes `path` + ".tmp", flushes it to disk and renames it over `path`. On failure the temporary
// file is removed and the old target stays as it was. The new file is readable only by the user:
// these are the application's private files.
bool writeFileThroughTemp(const std::u16string& path, const std::vector<uint8_t>& bytes);

}  // namespace quillmark
