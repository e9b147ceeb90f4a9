#pragma once
// The easy workspace's project file as bytes: the name it is saved under, the ZIP of one
// "<stem>.qme" entry, and the project text read back out of such a ZIP or a bare file. The file
// comes from outside: the archive is read by the shell's checked ZIP reader under the limits of
// the older project imports.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmark::easy {

inline constexpr const char* kEasyDefaultProjectName = "Primer Measure Project";

// Runs of \ / : * ? " < > | become "_", runs of white space one space; trimmed, cut to 80
// characters; "Primer Measure Project" when nothing remains.
std::string sanitizeProjectFileName(const std::string& typed);

// The ZIP of one "<stem>.qme" entry holding the text (Deflate, fastest level, mode 0644). Throws
// std::runtime_error when the archive cannot be built.
std::vector<std::uint8_t> packQmeZip(const std::string& stem, const std::string& jsonText);

// The archive or the file is damaged, too large, or not UTF-8.
class EasyProjectZipError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Bytes shorter than 4 or not starting "PK" are the JSON text itself; otherwise the first file
// entry whose lower-cased name ends ".qme". None when the archive has no such entry. Throws
// EasyProjectZipError for a damaged or oversized archive and for text that is not strict UTF-8.
std::optional<std::string> readQmeText(std::span<const std::uint8_t> bytes);

}  // namespace quillmark::easy
