#pragma once

// Whole-file writes that never leave a half-written file behind, and the one write queue per
// target path through which every such write of the program runs.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace quillmark {

/// Replaces the content of `path` with `bytes` now, on the calling thread: creates the missing
/// folders, writes `path` + ".tmp", flushes it to the disk and renames it over `path`, so a reader
/// (or a crash) sees either the old content or the new, never a mix and never no file. Throws
/// std::system_error naming the step that failed; the target then keeps its old content.
/// Callers should go through the queue below instead, so two writes of one target never share
/// the temporary file.
/// `tempPath` names another temporary file beside the target (empty: `path` + ".tmp").
void replaceFileWhole(const std::string& path, std::string_view bytes,
                      const std::string& tempPath = std::string());

/// Called on a writer thread once a queued write has finished: null on success, else the error.
using FileWriteDone = std::function<void(std::exception_ptr error)>;

/// Queues a whole-file write of `path`. Writes of one target run one at a time, in the order they
/// were queued, so the newest queued content is what stays in the file; writes of different
/// targets run side by side. `done` (may be empty) runs on the writer thread and must not throw.
/// `tempPath`, when given, is the temporary file the write goes through instead of `path` + ".tmp".
void queueFileWrite(std::string path, std::string bytes, FileWriteDone done,
                    std::string tempPath = std::string());

/// Waits until every write queued so far (and every write those writers take up meanwhile) has
/// finished. The program calls it on its way out, so that an autosave queued while a window
/// closed is on the disk before the process ends; writer threads do not outlive the process.
void waitForQueuedFileWrites();

/// Waits until every write of `path` queued so far has finished, so that a read right after a
/// save (a tool closed and opened again at once) sees what was saved, not the file before it.
void waitForQueuedWritesOf(const std::string& path);

/// Queues the write and waits for it. Throws the std::system_error of the step that failed; the
/// target then keeps its old content.
void writeFileNow(const std::string& path, std::string_view bytes);

/// Queues the write and waits for it. Returns false (leaving any existing file untouched) on
/// failure.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace quillmark
