#pragma once

// Whole-file writes that never leave a half-written file behind.

#include <string>
#include <string_view>

namespace quillmark {

/// Writes `bytes` to a new temporary file in the target's folder, flushes it to disk and renames
/// it over `path`, so readers see either the old content or the new, never a mix. Creates the
/// folder when it is missing. Returns false (leaving any existing file untouched) on failure.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace quillmark
