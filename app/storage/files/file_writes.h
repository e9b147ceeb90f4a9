#pragma once
// Whole-file writes for the app's own files. Both replace the content in one step through a
// temporary file beside the target ("<target>.tmp") that is flushed to the disk first; the target
// never goes missing and never holds half a write. Writes of one target run one after another in
// the order they were started, so overlapping saves (an autosave timer and a named save) never
// share the temporary file and the last one started is what stays in the file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"

namespace quillmark::storage {

// Completes on the UI thread once `bytes` are in place; fails with the std::system_error of the
// step that failed (creating the folder, writing or flushing the temporary file, the rename).
framework::Future<void> writeFileAtomically(const std::string& target, std::string bytes);
// The same through a temporary file of the caller's naming (beside the target).
framework::Future<void> writeFileAtomically(const std::string& target, std::string bytes,
                                            std::string tempPath);

// The writer of the tool work folders and the measuring settings. It used to delete the target
// before the rename, which lost the file when the program died in between; it now replaces the
// target in the same single step as writeFileAtomically.
framework::Future<void> writeFileReplacing(const std::string& target, std::string bytes);

// The bytes of a file, read whole; none when no regular file is there. A file that is there but
// cannot be read throws std::runtime_error, so callers never mistake it for a missing one.
std::optional<std::vector<std::uint8_t>> readFileIfPresent(const std::string& path);

}  // namespace quillmark::storage
