#pragma once
// Packs entries into a ZIP archive held in memory. Every tool that saves a project, a KMZ or a
// bundle of pages writes its archive through this one place, so the ZIP library's buffer, entry
// and read-back steps (and their clean-up on failure) exist once.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmark::storage {

// The ZIP library failed; the text says which step and carries the library's own detail.
class ZipWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ZipWriteEntry {
    std::string name;  // stored as UTF-8; a later entry of the same name replaces the earlier one
    std::span<const std::uint8_t> bytes;
    // False stores the bytes as they are (pictures and archives are compressed already).
    bool deflate = true;
    // The Deflate level, 1 to 9; 0 is the library's default.
    std::uint32_t level = 0;
    // Marks the entry a regular Unix file with permission 0644, as unzip tools show it.
    bool unixRegularFile = false;
    // The entry's modification time; none keeps the library's own.
    std::optional<std::time_t> modified;
    // Bytes made while the archive is written, instead of `bytes`: `streamedSize` bytes in all,
    // from a reader that `openStream` makes (the library may read an entry more than once, each
    // time from a new reader). A reader appends its next piece and returns false at the end; what
    // it throws is thrown by packZipArchive as it is. Nothing of the entry is held whole.
    std::function<std::function<bool(std::string&)>()> openStream;
    std::uint64_t streamedSize = 0;
};

// The archive's bytes, entries in the given order. Throws ZipWriteError.
std::vector<std::uint8_t> packZipArchive(const std::vector<ZipWriteEntry>& entries);

}  // namespace quillmark::storage
