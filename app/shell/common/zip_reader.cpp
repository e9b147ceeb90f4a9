/*
 * Finds a ZIP archive's entries through its central directory and unpacks them with zlib, checking
 * sizes, ranges and CRC-32 on the way. The ZipReader constructor locates the end record, walks the
 * directory and settles where each entry's data starts, all without inflating. From then on unpack
 * pushes an entry's chunks into a sink, which read and verify supply, while ZipEntryReader runs
 * the same steps as a pull loop that keeps its state between calls. Chunks are handed out before
 * the final size and CRC-32 checks, so they count as sound only once the unpacking has ended
 * without an exception.
 */
#include "shell/common/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

namespace quillmark {

namespace {

// Signatures as read32 returns them: the stored bytes run the other way, 50 4b 05 06 for the end
// record.
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
// Lengths of the fixed parts only; names, extra fields and comments follow them and are added from
// the record's own length fields.
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kEncrypted = 0x0001;
constexpr std::uint16_t kStrongEncryption = 0x0040;

// Little-endian, so the bytes 34 12 give 0x1234. Neither this nor read32 checks the range: the
// caller must have shown that the bytes exist.
std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Each byte is widened before its shift, as a byte of 0x80 or more shifted by 24 would not fit
    // a signed int.
    return static_cast<std::uint32_t>(bytes[at]) |
           (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// True when [offset, offset + length) lies inside a range of `size` bytes.
bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    // Subtracting instead of adding offset and length keeps huge values from wrapping round. With
    // size 100, offset 90 and length 20, 20 is compared with the 10 bytes left and refused.
    return offset <= size && length <= size - offset;
}

std::string unsupportedMethodMessage(std::uint16_t method) {
    return "ZIP entry uses an unsupported compression method " + std::to_string(method);
}

}  // namespace

ZipReader::ZipReader(std::span<const std::uint8_t> archive, std::size_t maxEntries,
                     OtherMethods otherMethods, ShortDirectory shortDirectory, EndRecord endRecord,
                     DamagedEntries damagedEntries)
    : archive_(archive) {
    // This test must come first, since the subtractions below would wrap for an archive shorter
    // than one end record.
    const std::size_t size = archive.size();
    if (size < kEndRecordSize) throw ZipFormatError("ZIP archive is damaged: no end record");
    // The end record sits in the last 22 bytes plus at most 65,535 bytes of comment.
    const std::size_t lowest = size - kEndRecordSize > 0xFFFF ? size - kEndRecordSize - 0xFFFF : 0;
    // One past the first candidate, because the loop condition decrements before the body runs. An
    // archive of 100 bytes starts at 79 and tests offset 78 first; one of 22 bytes tests offset 0
    // only.
    std::size_t end = size - kEndRecordSize + 1;
    bool found = false;
    while (end-- > lowest) {
        // In exact mode the record's comment length must lead precisely to the archive's end,
        // which passes over signature bytes that merely occur within a comment. The 22 bytes from
        // any tested offset exist, so the read at end + 20 stays inside.
        if (read32(archive, end) == kEndOfDirectory &&
            (endRecord == EndRecord::lastFound ||
             end + kEndRecordSize + read16(archive, end + 20) == size)) {
            found = true;
            break;
        }
    }
    if (!found) throw ZipFormatError("ZIP archive is damaged: no end record");

    const std::uint16_t disk = read16(archive, end + 4);
    const std::uint16_t directoryDisk = read16(archive, end + 6);
    const std::uint16_t entriesHere = read16(archive, end + 8);
    const std::uint16_t entryCount = read16(archive, end + 10);
    const std::uint32_t directorySize = read32(archive, end + 12);
    const std::uint32_t directoryOffset = read32(archive, end + 16);
    // Found from the end, the record is not trusted beyond the fields that find the directory:
    // its size field and its count of entries on this disk may be damaged, and the directory,
    // the headers and the data are bounded by the archive's end only.
    const bool lenient = endRecord == EndRecord::lastFound;
    if (disk != 0 || directoryDisk != 0 || (!lenient && entriesHere != entryCount)) {
        throw ZipFormatError("ZIP archive spans several disks");
    }
    // A field with all bits set is ZIP64's mark that the real value is stored elsewhere. Tested
    // before the entry limit, so a count of 65,535 is reported as ZIP64 and not as too many
    // entries.
    if (entryCount == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        throw ZipFormatError("ZIP64 archives are not supported");
    }
    if (entryCount > maxEntries) {
        throw ZipTooManyEntriesError("ZIP archive holds too many entries");
    }
    // Strictly, the whole directory must end at or before the end record. Leniently the size field
    // is ignored and only the start must lie within the archive; the loop then bounds each record
    // by itself.
    if (!fits(directoryOffset, lenient ? 0 : directorySize, lenient ? size : end)) {
        throw ZipFormatError("ZIP archive is damaged: central directory out of range");
    }

    std::size_t at = directoryOffset;
    const std::size_t directoryEnd =
        lenient ? size : static_cast<std::size_t>(directoryOffset) + directorySize;
    // Where an entry's local header and data must end.
    const std::size_t dataEnd = lenient ? size : directoryOffset;
    entries_.reserve(entryCount);
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        // The range test comes first, so that the signature is read only where 46 bytes remain.
        if (!fits(at, kDirectoryEntrySize, directoryEnd) ||
            read32(archive, at) != kDirectoryEntry) {
            // keepRead covers only a header that is absent or has another signature. A record
            // whose header is there but whose name runs past the end still throws below, whatever
            // this option says.
            if (shortDirectory == ShortDirectory::keepRead) break;
            throw ZipFormatError("ZIP archive is damaged: bad central directory entry");
        }
        ZipEntry entry;
        entry.flags = read16(archive, at + 8);
        entry.method = read16(archive, at + 10);
        entry.crc32 = read32(archive, at + 16);
        entry.compressedSize = read32(archive, at + 20);
        entry.size = read32(archive, at + 24);
        const std::uint16_t nameLength = read16(archive, at + 28);
        const std::uint16_t extraLength = read16(archive, at + 30);
        const std::uint16_t commentLength = read16(archive, at + 32);
        const std::uint16_t startDisk = read16(archive, at + 34);
        const std::uint32_t localOffset = read32(archive, at + 42);
        entry.localHeaderOffset = localOffset;
        // The name, extra field and comment follow the 46 fixed bytes in that order. A name of 9
        // bytes with an extra field of 4 and no comment makes a record of 59.
        const std::size_t recordLength =
            kDirectoryEntrySize + nameLength + extraLength + commentLength;
        // Leniently only the name must be there; an extra field or comment cut off by the end
        // of the archive ends the directory after this entry.
        if (!fits(at, lenient ? kDirectoryEntrySize + nameLength : recordLength, directoryEnd)) {
            throw ZipFormatError("ZIP archive is damaged: bad central directory entry");
        }
        entry.name.assign(reinterpret_cast<const char*>(archive.data() + at + kDirectoryEntrySize),
                          nameLength);
        // Leniently this may step past the directory's end; the range test at the top of the next
        // turn then fails without reading there.
        at += recordLength;
        // The first damage of the entry's own parts, if any: it refuses the archive or, when
        // damaged entries are listed, only this entry's unpacking.
        const auto damage = [&]() -> std::string {
            if (startDisk != 0) return "ZIP archive spans several disks";
            // Tested before the ranges, as these values are marks and not real sizes or offsets.
            if (entry.compressedSize == 0xFFFFFFFF || entry.size == 0xFFFFFFFF ||
                localOffset == 0xFFFFFFFF) {
                return "ZIP64 archives are not supported";
            }
            if (entry.flags & (kEncrypted | kStrongEncryption)) {
                return "encrypted ZIP entries are not supported";
            }
            // The entry's data follows its local header, before the central directory.
            if (!fits(localOffset, kLocalHeaderSize, dataEnd) ||
                read32(archive, localOffset) != kLocalHeader) {
                return "ZIP archive is damaged: bad local header";
            }
            // The lengths come from the local header, because its extra field may differ in length
            // from the directory's. A header at 100 with a name of 9 and an extra field of 4 puts
            // the data at 143. The sum is 64 bits wide, so it cannot wrap.
            const std::uint64_t dataOffset = static_cast<std::uint64_t>(localOffset) +
                                             kLocalHeaderSize + read16(archive, localOffset + 26) +
                                             read16(archive, localOffset + 28);
            if (!fits(dataOffset, entry.compressedSize, dataEnd)) {
                return "ZIP archive is damaged: entry data out of range";
            }
            // Set only once the range is proven. An entry refused earlier keeps 0 here, which is
            // why the unpacking code looks at the damage before it uses the offset.
            entry.dataOffset = dataOffset;
            // Stored data is later read by its declared size, while the range above was proven for
            // the compressed size. Only their equality keeps those reads inside the archive.
            if (entry.method == 0 && entry.compressedSize != entry.size) {
                return "ZIP archive is damaged: stored entry sizes differ";
            }
            return {};
        }();
        if (!damage.empty()) {
            if (damagedEntries == DamagedEntries::refuse) throw ZipFormatError(damage);
            entry.damage = damage;
        }
        // Independent of the damage option: with OtherMethods::refuse a foreign method rejects the
        // archive even if the entry was just listed as damaged.
        if (entry.method != 0 && entry.method != 8 && otherMethods == OtherMethods::refuse) {
            throw ZipFormatError(unsupportedMethodMessage(entry.method));
        }
        entries_.push_back(std::move(entry));
    }
}

void ZipReader::unpack(const ZipEntry& entry,
                       const std::function<void(const std::uint8_t*, std::size_t)>& sink) const {
    // Must precede any use of dataOffset, which may never have been set for a damaged entry.
    if (!entry.damage.empty()) throw ZipFormatError(entry.damage);
    // An entry listed although its method is not ours is never taken for Deflate data.
    if (entry.method != 0 && entry.method != 8) {
        throw ZipFormatError(unsupportedMethodMessage(entry.method));
    }
    const std::uint8_t* data = archive_.data() + entry.dataOffset;
    // This call returns zlib's starting value; each chunk then carries the checksum on.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    std::uint64_t produced = 0;
    if (entry.method == 0) {
        std::uint64_t left = entry.size;
        // Stored bytes go to the sink straight from the archive, uncopied, in pieces of at most 1
        // MiB, so the length fits zlib's uInt. An entry of 2.5 MiB makes three calls, an empty one
        // none.
        while (left > 0) {
            const std::size_t piece =
                static_cast<std::size_t>(std::min<std::uint64_t>(left, 1 << 20));
            crc = ::crc32(crc, data, static_cast<uInt>(piece));
            sink(data, piece);
            data += piece;
            left -= piece;
        }
        produced = entry.size;
    } else {
        z_stream stream{};
        // Negative window bits select raw Deflate, since ZIP data carries no zlib header or
        // trailer.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            throw ZipFormatError("ZIP reader cannot start inflating");
        }
        std::array<std::uint8_t, 64 * 1024> buffer{};
        std::uint64_t inputLeft = entry.compressedSize;
        const std::uint8_t* input = data;
        int status = Z_OK;
        try {
            while (status != Z_STREAM_END) {
                // Input is refilled only when zlib has used up the last piece. It is split because
                // avail_in is a uInt, which may be narrower than the 64-bit size; inputLeft counts
                // bytes not yet handed over.
                if (stream.avail_in == 0 && inputLeft > 0) {
                    const auto piece = static_cast<uInt>(
                        std::min<std::uint64_t>(inputLeft, std::numeric_limits<uInt>::max() / 2));
                    stream.next_in = const_cast<Bytef*>(input);
                    stream.avail_in = piece;
                    input += piece;
                    inputLeft -= piece;
                }
                stream.next_out = buffer.data();
                stream.avail_out = static_cast<uInt>(buffer.size());
                status = ::inflate(&stream, Z_NO_FLUSH);
                // This also catches Z_BUF_ERROR: the output buffer is empty at each call, so no
                // progress means the input has run out.
                if (status != Z_OK && status != Z_STREAM_END) {
                    throw ZipFormatError("ZIP archive is damaged: bad Deflate data");
                }
                // produced never exceeds entry.size, so the subtraction below cannot wrap. With
                // 100 declared and 90 produced, a chunk of 11 is refused before the sink sees it.
                const std::size_t got = buffer.size() - stream.avail_out;
                // Never unpack past the declared size: the caller's limits were checked on it.
                if (got > entry.size - produced) {
                    throw ZipFormatError("ZIP entry unpacks to more than its declared size");
                }
                if (got > 0) {
                    crc = ::crc32(crc, buffer.data(), static_cast<uInt>(got));
                    sink(buffer.data(), got);
                    produced += got;
                }
                if (status == Z_OK && got == 0 && stream.avail_in == 0 && inputLeft == 0) {
                    throw ZipFormatError("ZIP archive is damaged: Deflate data ends early");
                }
            }
        } catch (...) {
            // The sink may throw as well as the checks, and zlib's state has to be freed on that
            // path too.
            inflateEnd(&stream);
            throw;
        }
        inflateEnd(&stream);
    }
    if (produced != entry.size) {
        throw ZipFormatError("ZIP entry unpacks to fewer bytes than declared");
    }
    // uLong may be 64 bits wide, so it is narrowed to match the stored 32-bit value.
    if (static_cast<std::uint32_t>(crc) != entry.crc32) {
        throw ZipFormatError("ZIP archive is damaged: CRC-32 mismatch in " + entry.name);
    }
}

std::vector<std::uint8_t> ZipReader::read(const ZipEntry& entry) const {
    std::vector<std::uint8_t> bytes;
    // The declared size at once (it is never unpacked past): grown a chunk at a time, a project's
    // text of 150 MB would be held twice over as it doubled. No more than Deflate can make of the
    // entry's stored bytes (1032 to 1), so a size nobody vouches for reserves no more than that.
    constexpr std::uint64_t kMostDeflateRatio = 1032;
    const std::uint64_t most = entry.compressedSize > UINT64_MAX / kMostDeflateRatio
                                   ? entry.size
                                   : std::max<std::uint64_t>(entry.compressedSize, 1) *
                                         kMostDeflateRatio;
    // Stored bytes of 10 with a declared size of 1,000,000 reserve 10,320. The vector still grows
    // if needed; the reservation sets no limit on the result.
    bytes.reserve(static_cast<std::size_t>(std::min(entry.size, most)));
    unpack(entry, [&bytes](const std::uint8_t* data, std::size_t length) {
        bytes.insert(bytes.end(), data, data + length);
    });
    return bytes;
}

void ZipReader::verify(const ZipEntry& entry) const {
    // The empty sink drops the bytes, yet every size and CRC-32 check still runs.
    unpack(entry, [](const std::uint8_t*, std::size_t) {});
}

// Inflate state that outlives a single call of next. zlib keeps a pointer back to its z_stream, so
// the object must stay at one address; it lives on the heap and only its pointer moves. The zeroed
// stream lets the destructor run harmlessly even when initialising failed.
struct ZipEntryReader::Inflating {
    z_stream stream{};
    int status = Z_OK;
    std::array<std::uint8_t, 64 * 1024> buffer{};
    ~Inflating() { inflateEnd(&stream); }
};

// Only a reference to the entry is kept, so the entry must outlive this object, not just the
// archive's bytes.
ZipEntryReader::ZipEntryReader(const ZipReader& zip, const ZipEntry& entry) : entry_(entry) {
    if (!entry.damage.empty()) throw ZipFormatError(entry.damage);
    if (entry.method != 0 && entry.method != 8) {
        throw ZipFormatError(unsupportedMethodMessage(entry.method));
    }
    input_ = zip.archive_.data() + entry.dataOffset;
    inputLeft_ = entry.method == 0 ? entry.size : entry.compressedSize;
    crc_ = ::crc32(0L, Z_NULL, 0);
    if (entry.method == 8) {
        auto inflating = std::make_unique<Inflating>();
        if (inflateInit2(&inflating->stream, -MAX_WBITS) != Z_OK) {
            throw ZipFormatError("ZIP reader cannot start inflating");
        }
        inflating_ = std::move(inflating);
    }
}

// Defined here because unique_ptr needs the complete Inflating type to destroy it.
ZipEntryReader::~ZipEntryReader() = default;

std::span<const std::uint8_t> ZipEntryReader::finish() {
    // Set before the checks, so a failure is thrown once and later calls return an empty span. The
    // caller must therefore treat an exception as the end and not call on.
    done_ = true;
    if (produced_ != entry_.size) {
        throw ZipFormatError("ZIP entry unpacks to fewer bytes than declared");
    }
    if (static_cast<std::uint32_t>(crc_) != entry_.crc32) {
        throw ZipFormatError("ZIP archive is damaged: CRC-32 mismatch in " + entry_.name);
    }
    return {};
}

std::span<const std::uint8_t> ZipEntryReader::next() {
    if (done_) return {};
    // No inflate state means a stored entry: each span views the archive itself, up to 1 MiB at a
    // time.
    if (!inflating_) {
        if (inputLeft_ == 0) return finish();
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(inputLeft_, 1 << 20));
        const std::span<const std::uint8_t> out(input_, chunk);
        crc_ = ::crc32(crc_, input_, static_cast<uInt>(chunk));
        input_ += chunk;
        inputLeft_ -= chunk;
        produced_ += chunk;
        return out;
    }
    Inflating& z = *inflating_;
    z_stream& stream = z.stream;
    // An inflate call can take input and yield nothing, so this goes on until there is output.
    // Returning an empty span early would tell the caller that the entry was complete.
    while (z.status != Z_STREAM_END) {
        if (stream.avail_in == 0 && inputLeft_ > 0) {
            const auto chunk = static_cast<uInt>(
                std::min<std::uint64_t>(inputLeft_, std::numeric_limits<uInt>::max() / 2));
            stream.next_in = const_cast<Bytef*>(input_);
            stream.avail_in = chunk;
            input_ += chunk;
            inputLeft_ -= chunk;
        }
        stream.next_out = z.buffer.data();
        stream.avail_out = static_cast<uInt>(z.buffer.size());
        z.status = ::inflate(&stream, Z_NO_FLUSH);
        if (z.status != Z_OK && z.status != Z_STREAM_END) {
            done_ = true;
            throw ZipFormatError("ZIP archive is damaged: bad Deflate data");
        }
        const std::size_t got = z.buffer.size() - stream.avail_out;
        // Never unpack past the declared size: the caller's limits were checked on it.
        if (got > entry_.size - produced_) {
            done_ = true;
            throw ZipFormatError("ZIP entry unpacks to more than its declared size");
        }
        if (got > 0) {
            crc_ = ::crc32(crc_, z.buffer.data(), static_cast<uInt>(got));
            produced_ += got;
            // The last chunk may come together with Z_STREAM_END. It is returned first, and the
            // next call skips the loop and runs the final checks.
            return {z.buffer.data(), got};
        }
        if (z.status == Z_OK && stream.avail_in == 0 && inputLeft_ == 0) {
            done_ = true;
            throw ZipFormatError("ZIP archive is damaged: Deflate data ends early");
        }
    }
    return finish();
}

ZipLimitBreach checkDeclaredSizes(std::span<const ZipEntry> entries,
                                  const ZipUnpackLimits& limits) {
    std::uint64_t total = 0;
    for (const ZipEntry& entry : entries) {
        if (entry.isFolder()) continue;
        // Strictly above, so an entry of exactly the limit passes.
        if (entry.size > limits.maxEntryBytes) return ZipLimitBreach::entryTooLarge;
        // Declared sizes are below 2^64 each; the sum is compared without overflowing.
        if (entry.size > limits.maxTotalBytes - total) return ZipLimitBreach::totalTooLarge;
        // Added only after the test, so total never exceeds the limit and the subtraction cannot
        // wrap. With a limit of 100 and a total of 70, an entry of 40 is refused against the 30
        // left.
        total += entry.size;
    }
    return ZipLimitBreach::none;
}

}  // namespace quillmark
