#pragma once
// Project files as users import them: a ZIP archive (the program's own export, one "project.json"
// inside) or a plain JSON file, holding either the export's wrapper object or a bare project
// document. The result is a name and the drawing-only copy of the document, ready for decoding.
//
// Archives go through the shared in-memory ZIP reader, which checks every header and the sizes
// before anything is used and the CRC-32 of what it unpacks. Only the chosen entry is unpacked, so
// entries of a method the reader does not know are listed but never refused unless chosen, and a
// directory that ends before the count of its end record keeps the entries it holds. This layer
// adds a cap on the unpacked size of the chosen entry and reports every refusal with one of the
// messages below.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shell/common/json_field_reader.h"
#include "shell/common/zip_reader.h"

namespace quillmark::freeform {

// Every failure of reading a project file. The import shows one message for all of them; the
// texts are for logs and tests.
class ProjectFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The archive is not a ZIP this reader takes, or is damaged.
class ZipFormatException : public ProjectFileError {
  public:
    explicit ZipFormatException(const std::string& message);
    const std::string& message() const { return message_; }
    // "ZipFormatException: " + message.
    std::string toString() const;

  private:
    std::string message_;
};

// The text is not JSON, or the JSON is not a project file.
class ProjectFormatError : public ProjectFileError {
  public:
    using ProjectFileError::ProjectFileError;
};

inline constexpr const char* kZipNoEndRecordMessage = "zip: end-of-central-directory not found";
inline constexpr const char* kZipNoEntriesMessage = "zip: no entries found";
inline constexpr const char* kZipBadLocalHeaderMessage = "zip: bad local file header";
inline constexpr const char* kZipTruncatedEntryMessage = "zip: truncated entry";
// Followed by the method number in decimal when it is known.
inline constexpr const char* kZipUnsupportedMethodMessage = "zip: unsupported compression method";
inline constexpr const char* kZipEntryTooLargeMessage = "zip: entry too large";
inline constexpr const char* kProjectNotObjectMessage = "project file is not an object";
inline constexpr const char* kProjectDataNotObjectMessage = "project data is not an object";
inline constexpr const char* kProjectTooLargeMessage = "project file is too large";
inline constexpr const char* kProjectTooDeepMessage = "project file is nested too deeply";

// The largest project text read, packed or not. Real projects (map images are not part of them)
// stay far below it; the cap keeps a crafted archive from unpacking gigabytes.
inline constexpr std::size_t kMaxProjectTextBytes = std::size_t{64} << 20;

struct ProjectFileContent {
    std::string name;
    Json document;  // the drawing-only copy: no map layers, "storageMode" "drawing-only"
};

struct ZipEntryInfo {
    std::string name;  // UTF-8, malformed sequences replaced by U+FFFD
    std::uint16_t method = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;  // the declared unpacked size
    std::uint32_t localHeaderOffset = 0;
    ZipEntry entry;          // as the shared reader found it
};

// A ZIP (the data starts with "PK") or JSON text; the first entry whose name ends in ".json" (any
// letter case) is read, else the first entry. Throws ProjectFileError.
ProjectFileContent parseProjectFile(std::span<const std::uint8_t> bytes,
                                    const std::string& fileName);
ProjectFileContent parseProjectFile(std::string_view bytes, const std::string& fileName);

// The archive's entries in central-directory order, never empty. Throws ZipFormatException.
std::vector<ZipEntryInfo> findZipEntries(std::span<const std::uint8_t> bytes);
// One entry unpacked and checked: its local header and data range first, then its method; an
// entry declared larger than kMaxProjectTextBytes is refused before anything is unpacked. Throws
// ZipFormatException.
std::vector<std::uint8_t> readZipEntry(std::span<const std::uint8_t> bytes,
                                       const ZipEntryInfo& entry);

// UTF-8 with every malformed sequence replaced by U+FFFD, then one leading U+FEFF removed.
std::string decodeProjectText(std::span<const std::uint8_t> bytes);
// The same replacement without the byte-order-mark rule.
std::string sanitiseUtf8(std::string_view bytes);

// The text form of a wrapper's "name" value: texts as they are, numbers as the program prints
// them (12 -> "12", 2.5 -> "2.5"), lists and maps item by item ("[a, 1]", "{k: v}").
std::string projectNameText(const Json& value);

// The file name without its last extension ("plot7_divider.zip" -> "plot7_divider").
std::string fileNameWithoutExtension(const std::string& fileName);

}  // namespace quillmark::freeform
