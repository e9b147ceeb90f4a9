/*
 * Finds the horizontal pixel density a map file declares in its leading bytes and returns it in
 * pixels per inch with a note of where it was found. sniffRasterDpi picks a parser by media type;
 * declaredImageDpi first derives that type from the leading bytes and afterwards drops implausible
 * densities. The parsers share ByteReader, whose bounds check throws ReadPastEnd, caught in
 * sniffRasterDpi and readTiffResolution. The TIFF parser takes a base offset, so the JPEG parser
 * can reuse it for an EXIF block inside the file.
 */
#include "maps/sources/raster_dpi.h"

#include <algorithm>
#include <initializer_list>

namespace quillmark::mapsources {

namespace {

// Thrown by a read past the end; the sniffer turns it into "unreadable".
struct ReadPastEnd {};

// Holds a view, not a copy, so the bytes must outlive the reader. Offsets are 64-bit: a 32-bit
// offset from the file plus a base cannot wrap round and pass the bounds check.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    std::uint8_t u8(std::uint64_t at) const {
        if (at >= bytes_.size()) throw ReadPastEnd{};
        return bytes_[static_cast<std::size_t>(at)];
    }
    std::uint32_t u16(std::uint64_t at, bool bigEndian) const {
        const std::uint32_t a = u8(at);
        const std::uint32_t b = u8(at + 1);
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    }
    // The half read first is the high one in big-endian order: 00 00 01 2C gives 300 there, and 2C
    // 01 00 00 gives 300 in little-endian order.
    std::uint32_t u32(std::uint64_t at, bool bigEndian) const {
        const std::uint32_t lo = u16(at, bigEndian);
        const std::uint32_t hi = u16(at + 2, bigEndian);
        return bigEndian ? (lo << 16) | hi : (hi << 16) | lo;
    }
    bool matches(std::uint64_t at, const char* text, std::size_t length) const {
        for (std::size_t i = 0; i < length; ++i) {
            if (u8(at + i) != static_cast<std::uint8_t>(text[i])) return false;
        }
        return true;
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

std::optional<double> tiffResolution(const ByteReader& in, std::uint64_t base) {
    const std::uint64_t size = in.size();
    if (base + 8 > size) return std::nullopt;
    bool bigEndian = false;
    if (in.u8(base) == 'I' && in.u8(base + 1) == 'I') {
        bigEndian = false;
    } else if (in.u8(base) == 'M' && in.u8(base + 1) == 'M') {
        bigEndian = true;
    } else {
        return std::nullopt;
    }
    if (in.u16(base + 2, bigEndian) != 42) return std::nullopt;
    // Offsets inside a TIFF block count from its own header, hence the added base here and for the
    // rational below.
    const std::uint64_t directory = base + in.u32(base + 4, bigEndian);
    if (directory + 2 > size) return std::nullopt;
    const std::uint32_t count = in.u16(directory, bigEndian);
    std::optional<double> resolution;
    // Inches are the TIFF default when the unit tag is absent; 3 means centimetres.
    std::uint32_t unit = 2;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t entry = directory + 2 + 12ULL * i;
        // A directory cut short keeps what its complete entries gave.
        if (entry + 12 > size) break;
        const std::uint32_t tag = in.u16(entry, bigEndian);
        const std::uint32_t type = in.u16(entry + 2, bigEndian);
        const std::uint32_t valueCount = in.u32(entry + 4, bigEndian);
        if (tag == 282 && type == 5 && valueCount != 0) {
            // A rational takes 8 bytes and does not fit the 4-byte value field, so the field holds
            // its offset. The 16-bit unit of tag 296 sits in the field itself.
            const std::uint64_t at = base + in.u32(entry + 8, bigEndian);
            if (at + 8 <= size) {
                const std::uint32_t numerator = in.u32(at, bigEndian);
                const std::uint32_t denominator = in.u32(at + 4, bigEndian);
                if (denominator != 0) {
                    resolution = static_cast<double>(numerator) / static_cast<double>(denominator);
                }
            }
        } else if (tag == 296 && type == 3 && valueCount != 0) {
            unit = in.u16(entry + 8, bigEndian);
        }
    }
    if (!resolution || *resolution <= 0) return std::nullopt;
    return unit == 3 ? *resolution * 2.54 : *resolution;
}

std::optional<RasterDpi> pngDpi(const ByteReader& in) {
    const std::uint64_t size = in.size();
    if (size < 24) return std::nullopt;
    std::uint64_t offset = 8;
    // 21 bytes are the length and type (8), the 9 data bytes of a pHYs chunk and its checksum (4).
    while (offset + 21 <= size) {
        // A length with the top bit set turns negative here and advances by 12 below, so the loop
        // moves forward even on damaged lengths.
        const auto length = static_cast<std::int32_t>(in.u32(offset, true));
        if (in.matches(offset + 4, "pHYs", 4) && length > 8) {
            const std::uint32_t perUnit = in.u32(offset + 8, true);
            const std::uint8_t unit = in.u8(offset + 16);
            // Unit 1 is the metre: 11811 pixels per metre times 0.0254 gives about 300 dpi.
            if (unit == 1 && perUnit != 0) return RasterDpi{perUnit * 0.0254, "PNG pHYs"};
        }
        offset += length < 1 ? 12 : 12 + static_cast<std::uint64_t>(length);
    }
    return std::nullopt;
}

std::optional<RasterDpi> jpegDpi(const ByteReader& in) {
    const std::uint64_t size = in.size();
    if (size < 2 || in.u8(0) != 0xFF || in.u8(1) != 0xD8) return std::nullopt;
    std::uint64_t position = 2;
    while (position + 15 < size) {
        if (in.u8(position) != 0xFF) {
            position += 1;
            continue;
        }
        const std::uint8_t marker = in.u8(position + 1);
        if (marker == 0xD9 || marker == 0xDA) break;
        const std::uint32_t length = in.u16(position + 2, true);
        // The length is passed explicitly because the zero byte after the name is compared too.
        if (marker == 0xE0 && length > 15 && in.matches(position + 4, "JFIF\0", 5)) {
            const std::uint8_t units = in.u8(position + 11);
            const std::uint32_t density = in.u16(position + 12, true);
            if (units == 1 && density != 0) return RasterDpi{double(density), "JPEG JFIF"};
            if (units == 2 && density != 0) return RasterDpi{density * 2.54, "JPEG JFIF (dpcm)"};
        } else if (marker == 0xE1 && length > 15 && in.matches(position + 4, "Exif\0\0", 6)) {
            const std::optional<double> dpi = tiffResolution(in, position + 10);
            if (dpi && *dpi != 0) return RasterDpi{*dpi, "JPEG EXIF"};
        }
        if (length < 2) break;
        // A segment's length counts its own two bytes but not the two marker bytes.
        position += length + 2;
    }
    return std::nullopt;
}

}  // namespace

RasterDpi sniffRasterDpi(std::span<const std::uint8_t> bytes, const std::string& mediaType) {
    if (mediaType == "application/pdf") return RasterDpi{72.0, "PDF point basis"};
    // Cutting the view here makes the scan limit hold for each parser: a declaration beyond it is
    // not found.
    const ByteReader in(bytes.first(std::min(bytes.size(), kRasterDpiScanLimit)));
    try {
        std::optional<RasterDpi> found;
        if (mediaType == "image/png") {
            found = pngDpi(in);
        } else if (mediaType == "image/jpeg") {
            found = jpegDpi(in);
        } else if (mediaType == "image/tiff") {
            const std::optional<double> dpi = tiffResolution(in, 0);
            if (dpi && *dpi != 0) found = RasterDpi{*dpi, "TIFF tags"};
        }
        if (found) return *found;
    } catch (const ReadPastEnd&) {
        return RasterDpi{std::nullopt, "unreadable"};
    }
    return RasterDpi{std::nullopt, "not-found"};
}

std::optional<RasterDpi> declaredImageDpi(std::span<const std::uint8_t> bytes) {
    const auto starts = [&bytes](std::initializer_list<std::uint8_t> lead) {
        return bytes.size() >= lead.size() && std::equal(lead.begin(), lead.end(), bytes.begin());
    };
    std::string type;
    if (starts({0xFF, 0xD8})) {
        type = "image/jpeg";
    } else if (starts({0x89, 'P', 'N', 'G'})) {
        type = "image/png";
    } else if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42})) {
        type = "image/tiff";
    } else {
        return std::nullopt;
    }
    RasterDpi found = sniffRasterDpi(bytes, type);
    if (!found.dpi || !(*found.dpi >= 30 && *found.dpi <= 2400)) return std::nullopt;
    return found;
}

std::optional<double> readTiffResolution(std::span<const std::uint8_t> bytes, std::size_t base) {
    try {
        // Unlike sniffRasterDpi, this reads the whole span without the scan limit.
        return tiffResolution(ByteReader(bytes), base);
    } catch (const ReadPastEnd&) {
        return std::nullopt;
    }
}

}  // namespace quillmark::mapsources
