// The resolution a map file declares: PNG pHYs, JPEG JFIF and EXIF, TIFF tags, the PDF basis,
// and the files that declare none or hide it past the examined part.

#include "maps/sources/raster_dpi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::mapsources {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds test files byte by byte; each call returns the writer so that fields can be chained in
// file order. Big-endian is the default because PNG and JPEG store their numbers that way; only
// the TIFF builder changes it.
struct Writer {
    Bytes bytes;
    bool bigEndian = true;

    Writer& u8(std::uint32_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // u8 keeps just the low 8 bits, so the low byte needs no mask: 0x012C is written as 01 2C in
    // big-endian order and as 2C 01 in little-endian.
    Writer& u16(std::uint32_t v) { return bigEndian ? u8(v >> 8).u8(v) : u8(v).u8(v >> 8); }
    Writer& u32(std::uint32_t v) {
        return bigEndian ? u16(v >> 16).u16(v & 0xFFFF) : u16(v & 0xFFFF).u16(v >> 16);
    }
    Writer& text(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Writer& zeros(std::size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    Writer& append(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

Writer pngStart() {
    Writer w;
    w.u8(0x89).text("PNG\r\n\x1a\n");
    // IHDR: 13 data bytes.
    w.u32(13).text("IHDR").u32(100).u32(80).u8(8).u8(6).u8(0).u8(0).u8(0).u32(0);
    return w;
}

// The length field counts the data alone, so a chunk takes dataLength + 12 bytes with its length,
// type and checksum. The checksum is written as 0, so the cases that expect a resolution also rely
// on the reader not verifying it.
void pngChunk(Writer& w, const std::string& type, std::size_t dataLength) {
    w.u32(static_cast<std::uint32_t>(dataLength)).text(type).zeros(dataLength).u32(0);
}

// The 9 data bytes are two 4-byte densities, the same for both axes, and one unit byte: 1 means
// per metre, 0 means that only the aspect ratio is known.
void pngPhys(Writer& w, std::uint32_t perUnit, std::uint8_t unit) {
    w.u32(9).text("pHYs").u32(perUnit).u32(perUnit).u8(unit).u32(0);
}

// idatBefore moves the pHYs chunk deeper into the file. The signature and IHDR take 33 bytes, so
// pHYs starts at byte 33 by default and at 33 + 12 + idatBefore otherwise.
Bytes pngWithPhys(std::uint32_t perUnit, std::uint8_t unit, std::size_t idatBefore = 0) {
    Writer w = pngStart();
    if (idatBefore > 0) pngChunk(w, "IDAT", idatBefore);
    pngPhys(w, perUnit, unit);
    pngChunk(w, "IDAT", 20);
    w.u32(0).text("IEND").u32(0);
    return w.bytes;
}

struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;  // for SHORT: the value; for RATIONAL: filled in
};

// A TIFF header with one directory; XResolution (when given) as numerator/denominator after it.
Bytes tiff(bool bigEndian, std::optional<std::pair<std::uint32_t, std::uint32_t>> xResolution,
           std::optional<std::uint16_t> unit, std::uint32_t directoryOffset = 8) {
    Writer w;
    w.bigEndian = bigEndian;
    // Only the offset field follows directoryOffset; the directory itself is written straight
    // after the 8-byte header. Any value other than 8 therefore makes a header that points to the
    // wrong place.
    w.text(bigEndian ? "MM" : "II").u16(42).u32(directoryOffset);
    // The image width (tag 256) keeps the directory from being empty when neither resolution nor
    // unit is given. Entries are added in ascending tag order, as TIFF requires.
    std::vector<TiffEntry> entries{{256, 3, 1, 100}};
    const std::uint32_t count = 1 + (xResolution ? 1 : 0) + (unit ? 1 : 0);
    // Header, entry count, 12 bytes per entry and the next-directory offset come before the
    // rational. With all three entries that is 8 + 2 + 36 + 4 = 50, counted from the start of the
    // TIFF data and not of the file around it.
    const std::uint32_t rationalAt = 8 + 2 + 12 * count + 4;
    if (xResolution) entries.push_back({282, 5, 1, rationalAt});
    if (unit) entries.push_back({296, 3, 1, *unit});
    w.u16(count);
    for (const TiffEntry& e : entries) {
        w.u16(e.tag).u16(e.type).u32(e.count);
        // A SHORT sits in the first two bytes of the 4-byte value field, with padding after it.
        // Written as one 32-bit number, a big-endian value would land in the last two bytes and be
        // read as 0.
        if (e.type == 3) {
            w.u16(e.value).u16(0);
        } else {
            w.u32(e.value);
        }
    }
    w.u32(0);
    if (xResolution) w.u32(xResolution->first).u32(xResolution->second);
    return w.bytes;
}

// Either segment can be left out: no density means no JFIF segment, and empty TIFF bytes mean no
// EXIF segment. Segment lengths stay big-endian even when the embedded TIFF is little-endian.
Bytes jpeg(std::optional<std::pair<int, int>> jfifUnitsDensity, const Bytes& exifTiff) {
    Writer w;
    w.u8(0xFF).u8(0xD8);
    if (jfifUnitsDensity) {
        // The length 16 counts its own 2 bytes, the 5-byte identifier, version, unit, two
        // densities and thumbnail size. The identifier needs an explicit length because a plain C
        // string would stop before its zero byte.
        w.u8(0xFF).u8(0xE0).u16(16).text(std::string("JFIF\0", 5)).u8(1).u8(1);
        w.u8(jfifUnitsDensity->first).u16(jfifUnitsDensity->second).u16(jfifUnitsDensity->second);
        w.u8(0).u8(0);
    }
    if (!exifTiff.empty()) {
        w.u8(0xFF).u8(0xE1).u16(static_cast<std::uint32_t>(2 + 6 + exifTiff.size()));
        w.text(std::string("Exif\0\0", 6)).append(exifTiff);
    }
    // A quantisation table, then the scan.
    w.u8(0xFF).u8(0xDB).u16(67).zeros(65);
    w.u8(0xFF).u8(0xDA).u16(8).zeros(6).zeros(40).u8(0xFF).u8(0xD9);
    return w.bytes;
}

struct DpiCase {
    const char* name;
    Bytes bytes;
    std::string mediaType;
    std::optional<double> dpi;
    std::string source;
};

TEST(RasterDpi, DeclaredResolutionsOfEachKind) {
    // Expected values are converted to dots per inch: 3780 per metre * 0.0254 = 96.012, and 118
    // per cm * 2.54 = 299.72. A TIFF without a unit counts as inches. The media type picks the
    // reader, so PNG bytes announced as WebP yield nothing, and a PDF gets its 72 without any
    // bytes.
    const std::vector<DpiCase> cases{
        {"pdf without reading", {}, "application/pdf", 72.0, "PDF point basis"},
        {"png pHYs per metre", pngWithPhys(3780, 1), "image/png", 96.012, "PNG pHYs"},
        {"png pHYs aspect only", pngWithPhys(3780, 0), "image/png", std::nullopt, "not-found"},
        {"png pHYs zero", pngWithPhys(0, 1), "image/png", std::nullopt, "not-found"},
        {"png pHYs within the examined part", pngWithPhys(3780, 1, 250000), "image/png", 96.012,
         "PNG pHYs"},
        {"png pHYs past 256 KiB", pngWithPhys(3780, 1, 270000), "image/png", std::nullopt,
         "not-found"},
        {"png too short", Bytes(20, 0), "image/png", std::nullopt, "not-found"},
        {"jfif dots per inch", jpeg(std::pair{1, 300}, {}), "image/jpeg", 300.0, "JPEG JFIF"},
        {"jfif dots per cm", jpeg(std::pair{2, 118}, {}), "image/jpeg", 299.72, "JPEG JFIF (dpcm)"},
        {"jfif zero then exif", jpeg(std::pair{0, 0}, tiff(false, std::pair{300u, 1u}, 2)),
         "image/jpeg", 300.0, "JPEG EXIF"},
        {"jpeg without jfif or exif", jpeg(std::nullopt, {}), "image/jpeg", std::nullopt,
         "not-found"},
        {"not a jpeg", Bytes{0x00, 0xD8, 0xFF, 0xE0}, "image/jpeg", std::nullopt, "not-found"},
        {"big-endian tiff in cm", tiff(true, std::pair{118u, 1u}, 3), "image/tiff", 299.72,
         "TIFF tags"},
        {"little-endian tiff without unit", tiff(false, std::pair{72u, 1u}, std::nullopt),
         "image/tiff", 72.0, "TIFF tags"},
        {"tiff directory past the end", tiff(true, std::pair{118u, 1u}, 3, 5000), "image/tiff",
         std::nullopt, "not-found"},
        {"tiff without resolution", tiff(true, std::nullopt, 2), "image/tiff", std::nullopt,
         "not-found"},
        {"other media type", pngWithPhys(3780, 1), "image/webp", std::nullopt, "not-found"},
    };
    for (const DpiCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RasterDpi found = sniffRasterDpi(c.bytes, c.mediaType);
        EXPECT_EQ(found.source, c.source);
        // A mismatch has to end the test here, because the comparison below dereferences
        // found.dpi.
        ASSERT_EQ(found.dpi.has_value(), c.dpi.has_value());
        if (c.dpi) {
            EXPECT_NEAR(*found.dpi, *c.dpi, 1e-9);
        }
    }
}

TEST(RasterDpi, PngPastTheExaminedPartIsLongerThanTheLimit) {
    // The case above only means something when the pHYs chunk really lies past the limit.
    const Bytes png = pngWithPhys(3780, 1, 270000);
    // pHYs starts at byte 33 + 12 + 270,000 = 270,045, and just 65 bytes run from there to the end
    // of the file.
    EXPECT_GT(png.size(), kRasterDpiScanLimit);
    EXPECT_GE(png.size(), 270000u);
}

// Unlike sniffRasterDpi, declaredImageDpi takes no media type and returns an empty optional when
// there is no usable density. PDF bytes give nothing here, since 72 is a page unit and not a scan
// resolution. Of the JFIF densities per inch, 600 is accepted while 1 and 4800 are refused.
TEST(RasterDpi, AnImageTellsItsTypeByItsBytesAndAScanResolutionOnly) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<double> dpi;
        std::string source;
    };
    const std::vector<Case> cases{
        {"jfif at 600", jpeg(std::pair{1, 600}, {}), 600.0, "JPEG JFIF"},
        {"jfif in dots per cm", jpeg(std::pair{2, 118}, {}), 299.72, "JPEG JFIF (dpcm)"},
        {"exif after an aspect-only jfif",
         jpeg(std::pair{0, 1}, tiff(true, std::pair{400u, 1u}, 2)), 400.0, "JPEG EXIF"},
        // A density of 1 dot per inch is an aspect ratio, not a scan.
        {"jfif of one dot per inch", jpeg(std::pair{1, 1}, {}), std::nullopt, ""},
        {"jfif beyond any scanner", jpeg(std::pair{1, 4800}, {}), std::nullopt, ""},
        {"jpeg that declares nothing", jpeg(std::nullopt, {}), std::nullopt, ""},
        {"png pHYs", pngWithPhys(11811, 1), 299.9994, "PNG pHYs"},
        {"tiff", tiff(false, std::pair{300u, 1u}, 2), 300.0, "TIFF tags"},
        {"pdf bytes", Bytes{'%', 'P', 'D', 'F', '-', '1', '.', '4'}, std::nullopt, ""},
        {"nothing", Bytes{}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RasterDpi> found = declaredImageDpi(c.bytes);
        ASSERT_EQ(found.has_value(), c.dpi.has_value());
        // Cases without a resolution end here, so their source column is never compared.
        if (!found) continue;
        EXPECT_NEAR(*found->dpi, *c.dpi, 1e-9);
        EXPECT_EQ(found->source, c.source);
    }
}

TEST(RasterDpi, TiffHeaderRules) {
    const Bytes good = tiff(true, std::pair{300u, 1u}, 2);
    EXPECT_EQ(readTiffResolution(good, 0), std::optional<double>(300.0));

    Bytes badOrder = good;
    badOrder[0] = 'X';
    EXPECT_EQ(readTiffResolution(badOrder, 0), std::nullopt);

    Bytes badMagic = good;
    // In big-endian order the magic number 42 occupies bytes 2 and 3, so index 3 is its low byte.
    badMagic[3] = 43;
    EXPECT_EQ(readTiffResolution(badMagic, 0), std::nullopt);

    // A zero denominator must give no resolution instead of a division by zero. The next check
    // leaves 7 bytes, one fewer than the header needs.
    EXPECT_EQ(readTiffResolution(tiff(false, std::pair{300u, 0u}, 2), 0), std::nullopt);
    EXPECT_EQ(readTiffResolution(Bytes(good.begin(), good.begin() + 7), 0), std::nullopt);

    // A header inside other bytes is read from its own start.
    Bytes shifted(10, 0xAA);
    // Offsets inside the TIFF data count from its own header: the rational at 50 now lies at byte
    // 60 of the buffer, and a reader that forgot to add the start would look at the wrong bytes.
    shifted.insert(shifted.end(), good.begin(), good.end());
    EXPECT_EQ(readTiffResolution(shifted, 10), std::optional<double>(300.0));

    // The rational itself cut off: no resolution.
    EXPECT_EQ(readTiffResolution(Bytes(good.begin(), good.end() - 4), 0), std::nullopt);
}

}  // namespace
}  // namespace quillmark::mapsources
