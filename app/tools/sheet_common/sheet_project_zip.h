#pragma once
// The project ZIP of both sheet tools: "sources/map<id>.<ext>" with the bytes of every sheet's
// source file, in the order of the document's "maps", then "project.json". Each tool opens its
// own projects; Map Splice also opens Rescaler projects and projects of the older web version.
// The archive is handled in memory and is at most 512 MiB both ways.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/sheet_common/sheet_open_result.h"
#include "tools/sheet_common/web_project_import.h"

namespace quillmark::sheets {

inline constexpr std::uint64_t kSheetZipMaxBytes = 536'870'912;
// Limits of what an archive may unpack to, checked on the sizes its directory declares before
// anything is inflated, against archives made to exhaust memory: no more entries than a project
// has any use for, and no more than the 512 MiB that bound the archive itself, as the program's
// other bundles are bounded ("project.json", which is parsed whole, far less).
inline constexpr std::size_t kSheetZipMaxEntries = 4096;
inline constexpr std::uint64_t kSheetZipMaxEntryBytes = kSheetZipMaxBytes;
inline constexpr std::uint64_t kSheetZipMaxUnpackedBytes = kSheetZipMaxBytes;
inline constexpr std::uint64_t kSheetZipMaxDocumentBytes = 64ull << 20;

// A ZIP archive of the named entries in this order, Deflate at the fastest level (a later entry
// of a name replaces an earlier one); none when the archive cannot be built.
struct ZipEntryData {
    std::string name;
    std::span<const std::uint8_t> bytes;
};
std::optional<std::vector<std::uint8_t>> packZipEntries(const std::vector<ZipEntryData>& entries);

// The entry name of a sheet's source: "sources/map" + id + "." + extension.
std::string sheetSourceEntryName(std::int64_t sheetId, const SheetSourceFile& source);

// Fails with "প্রজেক্ট সেভ করতে সমস্যা হয়েছে!" when the archive cannot be built and with
// "প্রজেক্ট ফাইল অতিরিক্ত বড়" when it is larger than 512 MiB or would unpack beyond the
// reader's limits.
std::vector<std::uint8_t> writeSheetProjectZip(const SheetProject& project);
std::vector<std::uint8_t> writeSheetProjectZip(const SpliceProject& project);

// The opened archive: its file entries by name (a later entry of a name replaces an earlier one)
// and the decoded "project.json".
class SheetProjectArchive {
  public:
    // "প্রজেক্ট ZIP ফাইল নয়" (too short, not "PK", or no readable archive), "প্রজেক্ট ফাইল
    // অতিরিক্ত বড়" (above the limits), "অবৈধ প্রজেক্ট ডেটা" (damaged entry, unsafe entry name,
    // "project.json" not UTF-8 JSON or not an object), "project.json পাওয়া যায়নি".
    explicit SheetProjectArchive(std::span<const std::uint8_t> bytes);

    const Json& document() const { return document_; }
    // The bytes of an entry, or null.
    SourceBytes zipEntryBytes(const std::string& name) const;
    // The source resolver of a project ZIP: the entry named by the source's "file" (text or
    // absent), read by SheetSourceFile::fromJson; "ম্যাপের মূল ফাইল প্রজেক্টে নেই" without one.
    std::optional<SheetSourceFile> resolveZipSource(std::int64_t sheetId, const Json& source) const;

  private:
    std::map<std::string, SourceBytes> entries_;
    Json document_;
};

// The Rescaler's reader; Map Splice's uses it for everything that is not a Map Splice document.
SheetOpenResult readProjectZip(std::span<const std::uint8_t> bytes);
// Map Splice's reader.
SpliceOpenResult openSheetProjectZip(std::span<const std::uint8_t> bytes);

}  // namespace quillmark::sheets
