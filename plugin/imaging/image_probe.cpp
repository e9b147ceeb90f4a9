// Orientation and scan resolution read straight from the file bytes: the EXIF block of a JPEG
// (APP1), PNG (eXIf) or WebP (EXIF chunk), and a PNG's pHYs chunk when EXIF gives no usable
// resolution. Every read is bounds-checked; damaged data contributes nothing.
#include <zlib.h>

#include <cstring>
#include <map>
#include <vector>

#include "plugin/imaging/image_ops.h"

namespace quillmark {

namespace {

// The first three tags are stored for probeImage; the last four only lead to further directories.
// readEntry drops any other tag.
enum : uint16_t {
    kTagOrientation = 274,
    kTagXResolution = 282,
    kTagResolutionUnit = 296,
    kTagSubIfds = 330,
    kTagExifIfd = 34665,
    kTagGpsIfd = 34853,
    kTagInteropIfd = 40965,
};

// TIFF value type numbers, as they stand in bytes 2 and 3 of a directory entry.
enum : uint16_t {
    kByte = 1,
    kShort = 3,
    kLong = 4,
    kRational = 5,
    kUndefined = 7,
    kSShort = 8,
    kSLong = 9,
    kSRational = 10,
};

// Directory kinds: the primary IFD, the Exif, GPS and Interoperability IFDs, the next IFD of
// the chain (IFD1), and a SubIFD or a further chained IFD.
enum Kind { kPrimary = 0, kExif = 1, kGps = 2, kInterop = 3, kNext = 4, kOther = 5 };
// Sizes ExifReader's tags_, which is indexed by Kind, so it must grow with that enum.
constexpr int kKinds = 6;
// The primary directory is depth 0, so a chain of pointers reaches at most nine directories deep.
// This bounds the recursion between walkIfd and readEntry.
constexpr int kMaxDepth = 8;
// Directories walked per block. Real EXIF has a handful; without a bound, a crafted block of a
// few hundred kilobytes whose overlapping directories point at one another is walked for hours.
constexpr size_t kMaxDirectories = 64;

// Bytes taken by one value of a TIFF type; 0 for a type outside 1 to 13, which also keeps the
// index inside the table.
int typeSize(uint16_t type) {
    static const int sizes[14] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type >= 1 && type <= 13 ? sizes[type] : 0;
}

// A copy of one tag's value bytes, still in file order. It keeps its own byte order because a
// later block may switch the reader to the other one.
struct StoredTag {
    uint16_t type = 0;
    uint32_t count = 0;
    bool littleEndian = true;  // byte order of the block it came from
    std::vector<uint8_t> value;

    // Puts together `size` bytes (at most 4) from the most significant down, with bytes past the
    // end read as 0. The stored bytes 06 00 give 6 when little-endian, and so do 00 06 when
    // big-endian.
    uint32_t number(size_t at, int size) const {
        uint32_t result = 0;
        for (int i = 0; i < size; ++i) {
            const size_t pos = at + size_t(littleEndian ? size - 1 - i : i);
            result = (result << 8) | (pos < value.size() ? value[pos] : 0u);
        }
        return result;
    }
    uint16_t u16(size_t at) const { return uint16_t(number(at, 2)); }
    uint32_t u32(size_t at) const { return number(at, 4); }
};

// Walks the directories of a TIFF block recursively: walkIfd goes through the entries, and
// readEntry either stores a tag under its directory kind or calls walkIfd for the directory it
// points to. Offsets count from the block's start. data_ is only borrowed during readBlock, while
// stored tags are copies that outlive it.
class ExifReader {
  public:
    // Reads one TIFF-structured block; tags found join those of earlier blocks, a later value
    // replacing an earlier one of the same tag in the same kind of directory.
    void readBlock(const uint8_t* data, size_t length) {
        data_ = data;
        length_ = length;
        if (length < 8) return;
        if (data[0] != data[1] || (data[0] != 'I' && data[0] != 'M')) return;
        // Must be set before the first u16 or u32, which read in this byte order.
        littleEndian_ = data[0] == 'I';
        if (u16(2) != 42) return;
        const uint32_t ifd0 = u32(4);
        // The header fills bytes 0 to 7, so a directory cannot start before 8.
        if (ifd0 <= 7 || ifd0 >= length) return;
        // Offsets belong to one block, so the same number in the next block is a different
        // directory; tags_ is kept on purpose.
        visited_.clear();
        walkIfd(ifd0, kPrimary, 0);
    }

    // Searches the kinds in enum order, so the primary directory's value wins over that of IFD1,
    // which is used only when the primary has none. Returns null when no directory held the tag.
    const StoredTag* find(uint16_t tag) const {
        for (const auto& map : tags_) {
            auto it = map.find(tag);
            if (it != map.end()) return &it->second;
        }
        return nullptr;
    }

  private:
    // `count` bytes at `at` in the block's byte order; bytes beyond the end read as 0.
    uint64_t bytesAt(const uint8_t* data, size_t length, uint64_t at, int count) const {
        uint64_t value = 0;
        for (int i = 0; i < count; ++i) {
            const uint64_t pos = at + uint64_t(littleEndian_ ? count - 1 - i : i);
            value = (value << 8) | (pos < length ? data[pos] : 0u);
        }
        return value;
    }
    uint16_t u16(uint64_t at) const { return uint16_t(bytesAt(data_, length_, at, 2)); }
    uint32_t u32(uint64_t at) const { return uint32_t(bytesAt(data_, length_, at, 4)); }

    bool wasVisited(uint64_t offset) const {
        for (uint64_t seen : visited_) {
            if (seen == offset) return true;
        }
        return false;
    }

    void walkIfd(uint64_t offset, int kind, int depth) {
        if (depth > kMaxDepth || visited_.size() >= kMaxDirectories) return;
        // Recorded before the entries are read, so that an entry pointing back to this directory
        // is not followed.
        visited_.push_back(offset);
        // Read as signed: a count above 32767 turns negative and the directory is dropped.
        const int16_t count = int16_t(u16(offset));
        if (count <= 0) return;
        // Two bytes of count, then 12 per entry: two entries at offset 8 end at 34, where the
        // 4-byte offset of the next directory follows. A directory that does not fit whole is not
        // read at all.
        const uint64_t entriesEnd = offset + 2 + uint64_t(count) * 12;
        if (entriesEnd > length_) return;
        for (int i = 0; i < count; ++i) readEntry(offset + 2 + uint64_t(i) * 12, kind, depth);
        if (entriesEnd + 4 > length_) return;
        const int32_t next = int32_t(u32(entriesEnd));
        if (next <= 0 || uint64_t(next) >= length_ || wasVisited(uint64_t(next))) return;
        if (depth + 1 > kMaxDepth) return;
        // A chained directory is filed under the first of these two kinds that holds no tag yet,
        // counting tags from earlier blocks. When both hold some, the chain is not followed
        // further, so earlier values are not overwritten from here.
        if (tags_[kNext].empty()) {
            walkIfd(uint64_t(next), kNext, depth + 1);
        } else if (tags_[kOther].empty()) {
            walkIfd(uint64_t(next), kOther, depth + 1);
        }
    }

    // An entry is a 2-byte tag, a 2-byte type, a 4-byte count and a 4-byte field with the value or
    // its offset. walkIfd has already checked that all 12 bytes lie in the block.
    void readEntry(uint64_t at, int kind, int depth) {
        const uint16_t tag = u16(at);
        const uint16_t type = u16(at + 2);
        const uint32_t count = u32(at + 4);
        const uint64_t valueField = at + 8;

        uint16_t expected = 0;
        int childKind = -1;
        // Exif, GPS and Interoperability directories store no tags of their own here. They are
        // walked for the directories they lead to, and still count towards kMaxDirectories.
        const bool primaryChainOrSub = kind == kPrimary || kind == kNext || kind == kOther;
        switch (tag) {
            case kTagOrientation:
            case kTagResolutionUnit:
                if (!primaryChainOrSub) return;
                expected = kShort;
                break;
            case kTagXResolution:
                if (!primaryChainOrSub) return;
                expected = kRational;
                break;
            case kTagSubIfds:
                if (kind != kPrimary && kind != kOther) return;
                expected = kLong;
                childKind = kOther;
                break;
            case kTagExifIfd:
                if (!primaryChainOrSub) return;
                expected = kLong;
                childKind = kExif;
                break;
            case kTagGpsIfd:
                if (!primaryChainOrSub) return;
                expected = kLong;
                childKind = kGps;
                break;
            case kTagInteropIfd:
                if (kind != kExif) return;
                expected = kLong;
                childKind = kInterop;
                break;
            default:
                return;
        }
        if (type < 1 || type > 13) return;
        uint16_t taken;
        // An undefined type is read as the expected one, its count then counting values of that
        // type. A short also passes where a long is expected; any other mismatch drops the entry.
        if (type == expected || type == kUndefined) {
            taken = expected;
        } else if (type == kShort && expected == kLong) {
            taken = kShort;
        } else {
            return;
        }
        // Computed in 64 bits, because a 32-bit count times 8 can exceed 32 bits.
        const uint64_t size = uint64_t(count) * uint64_t(typeSize(taken));
        if (size > 2147483647u) return;
        uint64_t valueAt = valueField;
        // Up to 4 bytes sit in the field itself; a longer value lies elsewhere and the field holds
        // its offset. One rational takes 8 bytes, so it is always reached through the offset.
        if (size > 4) {
            valueAt = u32(valueField);
            if (valueAt + size > length_) return;
        }
        // A count of 0 is stored too, with an empty value; probeImage then sees a tag that is
        // present but not a single value.
        if (childKind < 0) {
            StoredTag stored;
            stored.type = taken;
            stored.count = count;
            stored.littleEndian = littleEndian_;
            stored.value.resize(size_t(size));
            for (uint64_t b = 0; b < size; ++b) {
                const uint64_t pos = valueAt + b;
                stored.value[size_t(b)] = pos < length_ ? data_[pos] : 0;
            }
            tags_[kind][tag] = std::move(stored);
            return;
        }
        if (count == 0) return;
        // Only the first offset is followed, even when the entry lists several.
        const uint64_t child = taken == kShort ? u16(valueAt) : u32(valueAt);
        // The visited check is made here and for chained directories, not in walkIfd itself, so a
        // new caller of walkIfd needs it as well.
        if (child > 0 && child < length_ && !wasVisited(child))
            walkIfd(child, childKind, depth + 1);
    }

    const uint8_t* data_ = nullptr;
    size_t length_ = 0;
    bool littleEndian_ = true;
    std::vector<uint64_t> visited_;
    std::map<uint16_t, StoredTag> tags_[kKinds];
};

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t le32(const uint8_t* p) {
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// An EXIF payload that may carry the "Exif\0\0" prefix of a JPEG APP1 segment.
void readPrefixedBlock(ExifReader& reader, const uint8_t* data, size_t length) {
    // The length test comes first because memcmp reads six bytes.
    if (length > 5 && std::memcmp(data, "Exif\0\0", 6) == 0) {
        data += 6;
        length -= 6;
    }
    reader.readBlock(data, length);
}

void readJpegSegments(ExifReader& reader, const uint8_t* bytes, size_t length) {
    // Skips the two-byte start-of-image marker. Each step is checked against the bytes left, so
    // pos never passes length and the unsigned `length - pos` cannot wrap.
    size_t pos = 2;
    while (length - pos >= 4) {
        if (bytes[pos] != 0xFF) return;
        const uint8_t marker = bytes[pos + 1];
        // Stops at the end of the image or the start of a scan, after which compressed data
        // follows instead of segments with lengths.
        if (marker == 0xD9 || marker == 0xDA) return;
        // The length counts its own two bytes but not the two of the marker, hence the `+ 2` when
        // stepping on.
        const size_t segmentLength = (size_t(bytes[pos + 2]) << 8) | bytes[pos + 3];
        if (segmentLength < 2 || segmentLength + 2 > length - pos) return;
        if (marker == 0xE1 && segmentLength >= 8 && std::memcmp(bytes + pos + 4, "Exif", 4) == 0 &&
            bytes[pos + 8] == 0 && bytes[pos + 9] == 0) {
            // The 8 taken off are the length field and the six-byte prefix. The loop goes on
            // afterwards, so several Exif segments are merged.
            reader.readBlock(bytes + pos + 10, segmentLength - 8);
        }
        pos += segmentLength + 2;
    }
}

void readPngExif(ExifReader& reader, const uint8_t* bytes, size_t length) {
    size_t pos = 8;
    bool first = true;
    while (length - pos >= 8) {
        const uint64_t chunkLength = be32(bytes + pos);
        const uint8_t* type = bytes + pos + 4;
        if (first && std::memcmp(type, "IHDR", 4) != 0) return;
        first = false;
        if (std::memcmp(type, "IEND", 4) == 0) return;
        if (std::memcmp(type, "eXIf", 4) == 0) {
            // A chunk has 12 bytes around its data: length, type and checksum. This check must
            // precede reading the checksum, which lies behind the data.
            if (chunkLength + 12 > length - pos) return;
            const uint32_t stored = be32(bytes + pos + 8 + chunkLength);
            // The checksum covers the type and the data but not the length, hence `+ 4`. On a
            // mismatch the block is ignored and no later one is looked for.
            if (::crc32(0, type, static_cast<uInt>(chunkLength + 4)) != stored) return;
            readPrefixedBlock(reader, bytes + pos + 8, size_t(chunkLength));
            return;
        }
        if (chunkLength + 12 > length - pos) return;
        pos += size_t(chunkLength) + 12;
    }
}

void readWebpExif(ExifReader& reader, const uint8_t* bytes, size_t length) {
    // The RIFF size leaves out the first 8 bytes of the file.
    const uint64_t riffEnd = uint64_t(le32(bytes + 4)) + 8;
    uint64_t pos = 12;
    while (pos + 8 <= length) {
        const uint64_t size = le32(bytes + pos + 4);
        if (std::memcmp(bytes + pos, "EXIF", 4) == 0) {
            if (pos + 8 + size <= length) readPrefixedBlock(reader, bytes + pos + 8, size_t(size));
            return;
        }
        // Chunks are padded to an even size: 5 bytes of data move pos on by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
        if (pos >= riffEnd) return;
    }
}

// A pHYs chunk in pixels per metre.
bool pngPhysDpi(const uint8_t* bytes, size_t length, double& dpi) {
    size_t pos = 8;
    while (length - pos >= 12) {
        const uint32_t chunkLength = be32(bytes + pos);
        if ((chunkLength & 0x80000000u) != 0) return false;
        if (uint64_t(chunkLength) + 12 > length - pos) return false;
        // The data is two 4-byte densities and a unit byte at pos + 16. Only the horizontal
        // density is used: 11811 per metre gives 299.9994 DPI.
        if (std::memcmp(bytes + pos + 4, "pHYs", 4) == 0 && chunkLength == 9 &&
            bytes[pos + 16] == 1) {
            dpi = double(be32(bytes + pos + 8)) * 0.0254;
            return true;
        }
        pos += size_t(chunkLength) + 12;
        // 21 bytes is a whole pHYs chunk (9 of data and 12 around it), so with fewer left none can
        // follow.
        if (length - pos < 21) return false;
    }
    return false;
}

}  // namespace

ImageProbe probeImage(const uint8_t* bytes, size_t length) {
    ImageProbe probe;
    if (bytes == nullptr) return probe;
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ExifReader reader;
    if (length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        readJpegSegments(reader, bytes, length);
    } else if (length >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0) {
        readPngExif(reader, bytes, length);
    } else if (length >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 &&
               std::memcmp(bytes + 8, "WEBP", 4) == 0) {
        readWebpExif(reader, bytes, length);
    }

    if (const StoredTag* tag = reader.find(kTagOrientation)) {
        // Stays 1 when the tag holds no value or several.
        probe.orientation = 1;
        if (tag->count == 1) {
            switch (tag->type) {
                case kShort:
                    probe.orientation = tag->u16(0);
                    break;
                case kSShort:
                    probe.orientation = int16_t(tag->u16(0));
                    break;
                case kLong:
                case kSLong:
                    probe.orientation = int32_t(tag->u32(0));
                    break;
                default:
                    break;
            }
        }
    }

    double x = 0;
    if (const StoredTag* tag = reader.find(kTagXResolution)) {
        if (tag->count == 1) {
            switch (tag->type) {
                case kRational:
                    // A zero denominator gives infinity or NaN in floating point, and both fail
                    // the range test below.
                    x = double(tag->u32(0)) / double(tag->u32(4));
                    break;
                case kSRational:
                    x = double(int32_t(tag->u32(0))) / double(int32_t(tag->u32(4)));
                    break;
                case kShort:
                    x = tag->u16(0);
                    break;
                case kLong:
                    x = tag->u32(0);
                    break;
                default:
                    break;
            }
        }
        if (const StoredTag* unit = reader.find(kTagResolutionUnit)) {
            // Unit 3 means per centimetre: 118 becomes 299.72 DPI. Without a unit tag, or with
            // another unit, the value is taken as per inch.
            if (unit->count == 1 && unit->type == kShort && unit->u16(0) == 3) {
                x *= 2.54;
            }
        }
    }
    // Outside this range, x still being 0 included, the EXIF value is ignored and a PNG may still
    // give its pHYs value, which is not held to the range.
    if (x >= 30 && x <= 2400) {
        probe.dpi = x;
        probe.hasDpi = true;
        return probe;
    }
    // 33 bytes are the PNG signature (8) and the IHDR chunk (25).
    if (length >= 33 && bytes[0] == 0x89 && bytes[1] == 'P') {
        double dpi = 0;
        if (pngPhysDpi(bytes, length, dpi)) {
            probe.dpi = dpi;
            probe.hasDpi = true;
        }
    }
    return probe;
}

}  // namespace quillmark
