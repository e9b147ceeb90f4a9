#pragma once
// Paths on this platform: POSIX, "/" as separator, handed to the application library as
// "file://" URIs and shown to the user in short forms. Plain functions without state; they run
// on the UI thread and on the pools alike. Paths are UTF-16, URIs UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace quillmark {

// Absolute form of a path against the current folder, with "." and ".." resolved textually,
// repeated separators folded and trailing separators dropped (the root stays "/"). Symbolic
// links are not followed. An empty path stays empty.
std::u16string fullPath(const std::u16string& path);

// Keeps ASCII letters, digits and -._~!$&'()*+,;=:@/ ; every other byte becomes "%XX" with
// upper-case hexadecimal digits.
std::string percentEncode(std::string_view utf8);
// "%XX" becomes one byte (an escaped 00 gives a NUL byte); a "%" without two hexadecimal digits
// after it makes the whole result none.
std::optional<std::string> percentDecode(std::string_view text);

// "file://" followed by the percent-encoded absolute path ("file:///maps/a%20b.pdf"). A relative
// path is made absolute first.
std::string pathToFileUri(const std::u16string& path);
// Accepts "file:" URIs (any letter case) with an empty host or "localhost", the one-slash form
// "file:/maps/a.pdf" and plain absolute paths; query and fragment are dropped. None for relative
// paths, URIs naming another host, bad escapes and paths holding a NUL character.
std::optional<std::u16string> fileUriToPath(std::string_view text);

// The folder of fullPath(path); the root's parent is the root.
std::u16string parentDirectory(const std::u16string& path);
// `name` inside `folder`, with one "/" between them.
std::u16string joinPath(const std::u16string& folder, const std::u16string& name);
// The text after the last "/"; the whole text without one; empty when it ends with one.
std::u16string baseName(const std::u16string& path);
// fullPath of both equal. File names differ by letter case here, so the comparison is exact.
bool samePath(const std::u16string& a, const std::u16string& b);

enum class KnownFolder { documents, desktop, downloads, profile };
// The user's folder of that kind (not created); empty when the system names none.
std::u16string knownFolderPath(KnownFolder folder);
// The path as shown to the user: a leading Documents, Desktop or Downloads folder becomes that
// word, else a leading home folder becomes its own last component ("user1/Other/a.pdf").
std::u16string friendlyPath(const std::u16string& path);

// A file name safe on every common file system: control characters and \ / : * ? " < > | become
// "_", leading spaces and trailing spaces and dots go, device names (con, COM1...) get a leading
// "_", and long names are cut to 180 units and 240 UTF-8 bytes, keeping an extension of at most
// 16 units. An empty result becomes `fallback` (used as given).
std::u16string sanitizeFileName(const std::u16string& name, const std::u16string& fallback);

}  // namespace quillmark
