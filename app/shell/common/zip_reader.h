#pragma once
// A small reader of ZIP archives held in memory (stored and Deflate entries), written for input
// that nobody vouches for: the central directory is read and checked without inflating anything,
// and an entry is only unpacked up to its declared size, which the caller checks against its own
// limits first. Plain C++ over zlib.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmark {

// The archive is damaged or uses what this reader does not take (encryption, ZIP64, methods other
// than stored and Deflate, spanning).
class ZipFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The archive's end record counts more entries than the reader was allowed to take; told apart
// so that a caller can say "too many files" rather than "damaged".
class ZipTooManyEntriesError : public ZipFormatError {
  public:
    using ZipFormatError::ZipFormatError;
};

struct ZipEntry {
    std::string name;  // as stored; folder entries end in "/"
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;  // the declared uncompressed size
    std::uint64_t dataOffset = 0;
    std::uint64_t localHeaderOffset = 0;
    // Why the entry cannot be unpacked (damaged local header, data out of range, encryption,
    // ZIP64 sizes...), for an entry listed although damaged; empty for a sound entry.
    std::string damage;

    bool isFolder() const { return !name.empty() && name.back() == '/'; }
};

// What a reader lets an archive unpack to, by the sizes its directory declares: no file entry
// above `maxEntryBytes` and not above `maxTotalBytes` all together. Every reader of archives from
// outside checks this before it inflates anything; ZipReader never unpacks past a declared size,
// so an archive that passes cannot unpack to more.
struct ZipUnpackLimits {
    std::uint64_t maxEntryBytes = UINT64_MAX;
    std::uint64_t maxTotalBytes = UINT64_MAX;
};

enum class ZipLimitBreach { none, entryTooLarge, totalTooLarge };

// The first limit the declared sizes break, going through the file entries in order (folder
// entries count nothing).
ZipLimitBreach checkDeclaredSizes(std::span<const ZipEntry> entries, const ZipUnpackLimits& limits);

class ZipReader {
  public:
    // What the reader does with an entry whose compression method is neither stored nor Deflate.
    enum class OtherMethods {
        refuse,  // the whole archive is refused while its directory is read
        list,    // the entry is listed with its method; only unpacking it is refused
    };

    // What the reader does when the central directory ends (a record that is not an entry
    // header, or the directory's end) before it has held as many entries as the end record counts.
    enum class ShortDirectory {
        refuse,    // the archive is refused as damaged
        keepRead,  // the entries read up to there are the archive's entries
    };

    // Where the end record may stand.
    enum class EndRecord {
        exact,     // it ends the archive, after its own comment
        lastFound  // the last end-record signature within the last 22 + 65,535 bytes, whatever
                   // follows it (bytes appended after the archive); only its entry count and
                   // directory offset are read, and the directory, headers and data are bounded
                   // by the archive's end alone
    };

    // What the reader does with an entry whose own parts are damaged or not for this reader
    // (local header, data range, encryption, ZIP64 sizes, disks).
    enum class DamagedEntries {
        refuse,  // the whole archive is refused
        list,    // the entry is listed with its damage; only unpacking it is refused
    };

    // Reads the central directory of `archive` (which must outlive the reader). Refuses archives
    // with more than `maxEntries` entries before reading any of them.
    ZipReader(std::span<const std::uint8_t> archive, std::size_t maxEntries,
              OtherMethods otherMethods = OtherMethods::refuse,
              ShortDirectory shortDirectory = ShortDirectory::refuse,
              EndRecord endRecord = EndRecord::exact,
              DamagedEntries damagedEntries = DamagedEntries::refuse);

    const std::vector<ZipEntry>& entries() const { return entries_; }

    // Unpacks the entry whole; throws ZipFormatError when the entry was listed with a damage,
    // when its data is damaged, when it unpacks to more or fewer bytes than declared, when the
    // CRC-32 does not match, or when its method is neither stored nor Deflate.
    std::vector<std::uint8_t> read(const ZipEntry& entry) const;

    // Unpacks and checks the entry as `read` does without keeping its bytes (for entries whose
    // content is checked but not needed).
    void verify(const ZipEntry& entry) const;

  private:
    friend class ZipEntryReader;

    void unpack(const ZipEntry& entry,
                const std::function<void(const std::uint8_t*, std::size_t)>& sink) const;

    std::span<const std::uint8_t> archive_;
    std::vector<ZipEntry> entries_;
};

// An entry unpacked a chunk at a time, for a reader that takes its bytes as they come instead of
// holding them whole: the same checks as ZipReader::read, the size and CRC-32 checked once the
// last chunk is given. The reader and its archive must outlive it.
class ZipEntryReader {
  public:
    // Throws ZipFormatError for an entry listed with a damage or of a method that is neither
    // stored nor Deflate.
    ZipEntryReader(const ZipReader& zip, const ZipEntry& entry);
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    // The next chunk of the entry's bytes (valid until the next call); empty once every byte has
    // been given and the entry's size and CRC-32 found right. Throws ZipFormatError as
    // ZipReader::read does.
    std::span<const std::uint8_t> next();

  private:
    struct Inflating;
    std::span<const std::uint8_t> finish();

    const ZipEntry& entry_;
    const std::uint8_t* input_ = nullptr;
    std::uint64_t inputLeft_ = 0;
    std::uint64_t produced_ = 0;
    unsigned long crc_ = 0;
    bool done_ = false;
    std::unique_ptr<Inflating> inflating_;
};

}  // namespace quillmark
