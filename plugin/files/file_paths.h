#pragma once
// Paths on this platform: POSIX, "/" as separator, handed to the application library as
// file URIs.

#include <string>

namespace quillmark {

// Absolute form of a path against the current folder, with "." and ".." resolved textually,
// repeated separators folded and trailing separators dropped (the root stays "/"). Symbolic
// links are not followed. An empty path stays empty.
std::u16string fullPath(const std::u16string& path);

// "file://" URI of a path, percent-encoded as Qt writes local-file URLs (UTF-8 bytes of
// non-ASCII characters in upper-case escapes). The path is not made absolute first.
std::string pathToFileUri(const std::u16string& path);

}  // namespace quillmark
