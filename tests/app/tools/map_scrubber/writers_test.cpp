// The streaming image writers: each file read back by its outside checker and by a decoder, the
// header bytes the formats fix, the PDF container, the size limits and the output file names.
#include <gtest/gtest.h>
#include <tiffio.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <random>

#include "engine_test_support.h"
#include "export/drawing/scr_jpeg_writer.h"
#include "export/drawing/scr_pdf_writer.h"
#include "export/drawing/streaming_image_writer.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::drawing_export;

namespace {

// A picture with every channel varying and some noise, so that compression and filtering matter.
std::vector<std::uint8_t> patternRgba(int width, int height, bool alpha, unsigned seed = 7) {
    // The C++ standard fixes this generator's sequence, so a seed gives the same picture in each
    // run and a failure can be repeated.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            // The cast wraps at 256, so column 37 of row 0 holds 259 - 256 = 3. The ramp therefore
            // has sharp jumps as well as smooth stretches.
            pixels[at] = static_cast<std::uint8_t>(x * 7 + y);
            pixels[at + 1] = static_cast<std::uint8_t>(y * 5);
            pixels[at + 2] = static_cast<std::uint8_t>((x ^ y) + random() % 8);
            // With alpha a second number is drawn for each pixel, so the blue noise also differs
            // from that of an opaque picture with the same seed.
            pixels[at + 3] = alpha ? static_cast<std::uint8_t>(random() % 256) : 255;
        }
    }
    return pixels;
}

// Appends the pixels in bands of `band` rows, then finishes.
void writeAll(StreamingImageWriter& writer, const std::vector<std::uint8_t>& pixels, int band) {
    const std::size_t row = static_cast<std::size_t>(writer.width()) * 4;
    for (int y = 0; y < writer.height(); y += band) {
        // The last band may be shorter: 45 rows in bands of 16 go over as 16, 16 and 13. The sizes
        // come from the writer, so the pixels must hold at least width * height * 4 bytes.
        const int rows = std::min(band, writer.height() - y);
        writer.appendRows(std::span<const std::uint8_t>(pixels).subspan(y * row, rows * row), rows);
    }
    writer.finish();
}

// Reads the big-endian numbers of PNG chunks. The caller has to make sure that four bytes follow
// the position.
std::uint32_t big32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// GoogleTest makes a new fixture for each test, so each one writes into its own temporary
// directory, which is removed with the fixture.
class WriterFiles : public ::testing::Test {
  protected:
    QString path(const char* name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(WriterFiles, PngWithAndWithoutAlphaDecodesToTheSamePixels) {
    for (bool alpha : {true, false}) {
        const int w = 97, h = 45;
        const auto pixels = patternRgba(w, h, alpha);
        const QString file = path(alpha ? "a.png" : "b.png");
        {
            FileByteSink sink(file.toStdString());
            auto writer = createStreamingImageWriter(
                sink, alpha ? ScrOutput::pngTransparent : ScrOutput::png, w, h, 300);
            writeAll(*writer, pixels, 16);
            // The sink is closed before an outside program or decoder opens the file, so that they
            // read the finished file. The block also ends the writer before the sink it writes to.
            sink.close();
        }
        // An empty result means the program could not be run. That fails the test, so a machine
        // without the checker does not pass by skipping the check.
        if (auto check = runProgram("pngcheck", {file})) {
            EXPECT_EQ(check->exitCode, 0) << check->output;
        } else {
            ADD_FAILURE() << "pngcheck is missing";
        }
        const QImage image(file);
        ASSERT_EQ(image.size(), QSize(w, h));
        EXPECT_EQ(image.hasAlphaChannel(), alpha);
        // The opaque picture has 255 in each alpha byte, which is also what a decoder gives for a
        // file without alpha, so one comparison serves both kinds.
        EXPECT_EQ(rgbaBytes(image), pixels);
        // 300 DPI: 11,811 pixels a metre on both axes.
        EXPECT_EQ(image.dotsPerMeterX(), 11811);
        EXPECT_EQ(image.dotsPerMeterY(), 11811);
    }
}

TEST(PngWriter, HeaderChunksAndIdatSizes) {
    struct Case {
        double dpi;
        std::optional<std::uint32_t> perMetre;
    };
    // A DPI of 0 means unknown and leaves the chunk out. 300 / 0.0254 is 11811.02, written as
    // 11811. 0.01 / 0.0254 is 0.39, which would round to 0 and is raised to 1.
    for (const Case& c : {Case{0, std::nullopt}, Case{300, 11811u}, Case{0.01, 1u}}) {
        MemoryByteSink sink(16);
        ScrPngWriter writer(sink, 3, 1, c.dpi, false);
        writeAll(writer, patternRgba(3, 1, false), 1);
        const auto bytes = sink.bytes();
        const std::string text(bytes.begin(), bytes.end());
        // The signature takes 8 bytes and the chunk's length and type 4 each, so the width is at
        // 16, the height at 20, the bit depth at 24 and the colour type at 25.
        EXPECT_EQ(big32(bytes, 16), 3u);  // IHDR width
        EXPECT_EQ(bytes[25], 2);          // colour type RGB
        EXPECT_EQ(countOf(text, "pHYs"), c.perMetre ? 1 : 0);
        if (c.perMetre) {
            // The chunk's data follow its four-letter type: pixels per metre across, then down,
            // four bytes each.
            const std::size_t at = text.find("pHYs") + 4;
            EXPECT_EQ(big32(bytes, at), *c.perMetre);
            EXPECT_EQ(big32(bytes, at + 4), *c.perMetre);
        }
        EXPECT_EQ(countOf(text, "IDAT"), 1);
        // The closing chunk is 12 bytes long: a zero length, its type and a checksum. The type
        // therefore starts 8 bytes before the end.
        EXPECT_EQ(text.substr(text.size() - 8, 4), "IEND");
    }
    // Noise that does not compress: every IDAT but the last holds at least 65,536 bytes.
    MemoryByteSink sink;
    // 400 * 200 * 4 = 320,000 bytes of noise, nearly five times 65,536, so the data have to be
    // split over several chunks.
    const int w = 400, h = 200;
    std::vector<std::uint8_t> noise(static_cast<std::size_t>(w) * h * 4);
    std::mt19937 random(3);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    ScrPngWriter writer(sink, w, h, 72, true);
    writeAll(writer, noise, 50);
    const auto bytes = sink.bytes();
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::uint32_t> lengths;
    for (auto at = text.find("IDAT"); at != std::string::npos; at = text.find("IDAT", at + 1)) {
        // A chunk's length stands in the four bytes before its type.
        lengths.push_back(big32(bytes, at - 4));
    }
    ASSERT_GE(lengths.size(), 3u);
    for (std::size_t i = 0; i + 1 < lengths.size(); ++i) EXPECT_GE(lengths[i], 65536u);
    EXPECT_GT(sink.capacity(), 65536u);
}

TEST_F(WriterFiles, TiffStripsDecodeExactlyInEveryLayout) {
    // 20 rows: one strip whose offset and count sit in the entries; 70 rows: three strips; the
    // noise picture makes the code table fill and start again.
    struct Case {
        int width;
        int height;
        bool alpha;
        bool noise;
    };
    for (const Case& c :
         {Case{13, 20, false, false}, Case{61, 70, true, false}, Case{300, 40, false, true}}) {
        auto pixels = patternRgba(c.width, c.height, c.alpha);
        if (c.noise) {
            std::mt19937 random(11);
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                // Alpha stays at 255, because this case is written without it and must still be a
                // truly opaque picture.
                if (i % 4 != 3) pixels[i] = static_cast<std::uint8_t>(random());
            }
        }
        const QString file = path("t.tif");
        {
            FileByteSink sink(file.toStdString());
            ScrTiffWriter writer(sink, c.width, c.height, 300, c.alpha);
            writeAll(writer, pixels, 9);
            sink.close();
        }
        // With -D the program also decompresses the strips, so damaged pixel data is found as well
        // as a bad directory.
        if (auto check = runProgram("tiffinfo", {"-D", file})) {
            EXPECT_EQ(check->exitCode, 0) << check->output;
            // Without its first letter the word matches both "Error" and "error".
            EXPECT_EQ(check->output.find("rror"), std::string::npos) << check->output;
            EXPECT_NE(check->output.find("Quillmark Map Scrubber"), std::string::npos);
            EXPECT_NE(check->output.find("Rows/Strip: 32"), std::string::npos) << check->output;
        } else {
            ADD_FAILURE() << "tiffinfo is missing";
        }
        // This handler is global to libtiff, so its warnings stay silent for the rest of the test
        // process too.
        TIFFSetWarningHandler(nullptr);
        TIFF* tiff = TIFFOpen(file.toStdString().c_str(), "r");
        ASSERT_NE(tiff, nullptr);
        std::uint16_t samples = 0;
        std::uint32_t strips = TIFFNumberOfStrips(tiff);
        TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        EXPECT_EQ(samples, c.alpha ? 4 : 3);
        // Rounded up to whole strips of 32 rows: 20 rows give 1, 70 give 3 and 40 give 2.
        EXPECT_EQ(strips, static_cast<std::uint32_t>((c.height + 31) / 32));
        std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
        for (int y = 0; y < c.height; ++y) {
            // Rows are read from top to bottom, because libtiff cannot jump back freely inside a
            // compressed strip.
            ASSERT_EQ(TIFFReadScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0), 1);
            for (int x = 0; x < c.width; ++x) {
                for (int k = 0; k < samples; ++k) {
                    // The file holds 3 or 4 samples a pixel but the source picture always 4, so
                    // the two positions advance by different steps.
                    ASSERT_EQ(row[static_cast<std::size_t>(x) * samples + k],
                              pixels[(static_cast<std::size_t>(y) * c.width + x) * 4 + k])
                        << "row " << y << " column " << x;
                }
            }
        }
        TIFFClose(tiff);
    }
}

// The opening operations take the alpha flag, the DPI, the height and the width in this order and
// write the file's header at once; a side below 1 writes nothing.
TEST(StreamingOpen, PngAndTiffWriteTheirHeadersWhenOpened) {
    MemoryByteSink png;
    // Height 2 and width 3 differ on purpose, so swapped arguments would show in the header.
    const auto pngWriter = openStreamingPng(png, true, 300, 2, 3);
    EXPECT_EQ(pngWriter->width(), 3);
    EXPECT_EQ(pngWriter->height(), 2);
    auto bytes = png.bytes();
    const std::string text(bytes.begin(), bytes.end());
    // 8 bytes of signature and 25 of the header chunk, which is 4 for the length, 4 for the type,
    // 13 of data and 4 of checksum. No row has been handed over yet.
    ASSERT_GE(bytes.size(), 33u);
    EXPECT_EQ(text.substr(1, 3), "PNG");
    EXPECT_EQ(big32(bytes, 16), 3u);
    EXPECT_EQ(big32(bytes, 20), 2u);
    EXPECT_EQ(bytes[25], 6);  // RGBA
    EXPECT_EQ(countOf(text, "pHYs"), 1);

    MemoryByteSink tiff;
    const auto tiffWriter = openStreamingTiff(tiff, false, 96.5, 1, 2, "Quillmark Map Splice");
    // "II" for little-endian, the number 42, and the directory's offset. The offset is still zero
    // here, because the directory comes after the pixels and its place is known only when the
    // writer finishes.
    EXPECT_EQ(std::vector<std::uint8_t>(tiff.bytes().begin(), tiff.bytes().end()),
              (std::vector<std::uint8_t>{73, 73, 42, 0, 0, 0, 0, 0}));
    writeAll(*tiffWriter, patternRgba(2, 1, false), 1);
    bytes = tiff.bytes();
    const std::string written(bytes.begin(), bytes.end());
    // The search text is a std::string with the zero byte added, since a plain C string would end
    // before that byte and the terminator would go unchecked.
    EXPECT_NE(written.find(std::string("Quillmark Map Splice") + '\0'), std::string::npos);

    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, 0}}) {
        MemoryByteSink empty;
        EXPECT_THROW(openStreamingPng(empty, false, 300, h, w), std::invalid_argument);
        EXPECT_THROW(openStreamingTiff(empty, false, 300, h, w), std::invalid_argument);
        EXPECT_EQ(empty.bytes().size(), 0u);
    }
}

TEST(TiffWriter, OneStripLayoutAndDirectoryEntries) {
    for (bool alpha : {false, true}) {
        MemoryByteSink sink;
        ScrTiffWriter writer(sink, 4, 20, 300, alpha);
        writeAll(writer, patternRgba(4, 20, alpha), 20);
        const auto bytes = sink.bytes();
        const auto little32 = [&](std::size_t at) {
            return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) |
                   (std::uint32_t(bytes[at + 2]) << 16) | (std::uint32_t(bytes[at + 3]) << 24);
        };
        // Bytes 4 to 7 of the header now hold the directory's offset, filled in by finish.
        const std::uint32_t directory = little32(4);
        const int entries = bytes[directory] | (bytes[directory + 1] << 8);
        EXPECT_EQ(entries, alpha ? 15 : 14);
        // The directory starts with a two-byte count. Each entry then takes 12 bytes: tag 2, type
        // 2, count 4, and the value or its offset 4. The value therefore sits at entry + 8.
        const auto entry = [&](int i) { return directory + 2 + static_cast<std::size_t>(i) * 12; };
        // A single strip's offset fits in the entry's own four value bytes, so the entry holds the
        // offset itself and not a pointer to a list.
        EXPECT_EQ(little32(entry(5) + 8), 8u);   // StripOffsets: the one strip starts at 8
        EXPECT_EQ(little32(entry(7) + 8), 32u);  // RowsPerStrip
        if (alpha) {
            // Entries are sorted by tag, and ExtraSamples (338) is the highest one used, so alpha
            // adds it at the end as number 14.
            EXPECT_EQ(bytes[entry(14)] | (bytes[entry(14) + 1] << 8), 338);
        }
    }
}

// The Software entry holds the text in ASCII: one "_" for each character outside the printable
// range, whatever its length in UTF-8, and a closing zero byte.
TEST(TiffWriter, SoftwareTextIsAsciiWithOneUnderscorePerCharacter) {
    // The Bengali word is nine bytes long but three characters, so it becomes three underscores.
    // Tab and 0x7F lie just outside the printable range.
    const struct {
        std::string given;
        std::string written;
    } cases[] = {
        {"Quillmark Map Scrubber", "Quillmark Map Scrubber"},
        {"Quillmark \xE0\xA6\xAE\xE0\xA6\xBE\xE0\xA6\xAA", "Quillmark ___"},  // মাপ
        {"a\tb\x7F", "a_b_"},
    };
    for (const auto& c : cases) {
        MemoryByteSink sink;
        ScrTiffWriter writer(sink, 2, 2, 300, false, c.given);
        writeAll(writer, patternRgba(2, 2, false), 2);
        const auto bytes = sink.bytes();
        const auto little32 = [&](std::size_t at) {
            return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) |
                   (std::uint32_t(bytes[at + 2]) << 16) | (std::uint32_t(bytes[at + 3]) << 24);
        };
        const std::uint32_t directory = little32(4);
        // Without alpha there are 14 entries, and Software (305) is the last of them, number 13.
        const std::size_t entry = directory + 2 + 13 * 12;
        ASSERT_EQ(bytes[entry] | (bytes[entry + 1] << 8), 305) << c.given;
        const std::uint32_t count = little32(entry + 4);
        // Even the shortest text here, "a_b_" with its zero, takes five bytes. That is more than
        // the entry's four, so the field holds the offset of the text.
        const std::uint32_t at = little32(entry + 8);
        ASSERT_EQ(count, c.written.size() + 1) << c.given;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at]), c.written.size()),
                  c.written);
        EXPECT_EQ(bytes[at + c.written.size()], 0);
    }
}

TEST_F(WriterFiles, JpegDecodesCloseToThePixelsAndPassesDjpeg) {
    // Neither side is a multiple of 8, so the blocks at the right and bottom edges are only partly
    // covered by the picture.
    const int w = 37, h = 21;
    auto pixels = patternRgba(w, h, false);
    const QString file = path("j.jpg");
    {
        FileByteSink sink(file.toStdString());
        auto writer = createStreamingImageWriter(sink, ScrOutput::jpg, w, h, 200, 1.0);
        writeAll(*writer, pixels, 5);
        sink.close();
    }
    if (auto check = runProgram("djpeg", {"-outfile", path("j.ppm"), file})) {
        EXPECT_EQ(check->exitCode, 0) << check->output;
        EXPECT_TRUE(check->output.empty()) << check->output;  // no warning of corrupt data
    } else {
        ADD_FAILURE() << "djpeg is missing";
    }
    const QImage image(file);
    ASSERT_EQ(image.size(), QSize(w, h));
    EXPECT_EQ(image.dotsPerMeterX(), qRound(200 / 0.0254));
    const auto decoded = rgbaBytes(image);
    int worst = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        // JPEG stores no alpha, so only the three colour channels are compared.
        if (i % 4 == 3) continue;
        worst = std::max(worst, std::abs(int(decoded[i]) - int(pixels[i])));
    }
    EXPECT_LE(worst, 12);  // quality 100 without chroma subsampling
}

// The JPEG opener takes the height before the width, as the other openers do, and has the
// header written when it gives the writer; a side it cannot hold writes nothing.
TEST(JpegWriter, TheOpenerWritesTheHeaderForItsHeightAndWidth) {
    MemoryByteSink sink;
    // The arguments are DPI, height, width and quality, so this opens a picture 3 wide and 2 high.
    const auto writer = openStreamingJpeg(sink, 200, 2, 3, 90);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->width(), 3);
    EXPECT_EQ(writer->height(), 2);
    const auto head = sink.bytes();
    ASSERT_GE(head.size(), 16u);
    EXPECT_EQ(head[0], 0xFF);
    EXPECT_EQ(head[1], 0xD8);
    // The density follows the start marker (2 bytes), the APP0 marker and length (4), "JFIF" with
    // its zero (5), the version (2) and the unit (1), which puts it at byte 14.
    EXPECT_EQ((head[14] << 8) | head[15], 200) << "the density in dots per inch";
    const auto rows = patternRgba(3, 2, false, 5);
    writer->appendRows(rows, 2);
    writer->finish();
    // The bytes are asked for again, because the earlier span covers only the header.
    const auto bytes = sink.bytes();
    const QImage image = QImage::fromData(bytes.data(), int(bytes.size()), "JPG");
    EXPECT_EQ(image.size(), QSize(3, 2));
    // A frame header stores each side in 16 bits, so 65,535 is the largest side that can be
    // written.
    for (const auto& [height, width] : {std::pair{0, 3}, std::pair{2, 65536}}) {
        MemoryByteSink refused;
        try {
            openStreamingJpeg(refused, 300, height, width, 90);
            ADD_FAILURE() << "opened " << width << " x " << height;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "CANVAS_LIMIT");
        }
        EXPECT_EQ(refused.position(), 0);
    }
}

TEST(JpegWriter, QuantisationDensityAndLimits) {
    struct Case {
        int quality;
        int firstLuminance;
        int lastChrominance;
    };
    // Quality 50 leaves the standard tables as they are, with 16 first for luminance and 99 last
    // for chrominance. Quality 80 scales them to 40 percent: (16 * 40 + 50) / 100 = 6 and (99 * 40
    // + 50) / 100 = 40. Quality 100 scales to nothing and is raised to 1, while 0 is held at 255,
    // the largest 8-bit entry.
    for (const Case& c : {Case{100, 1, 1}, Case{50, 16, 99}, Case{80, 6, 40}, Case{0, 255, 255}}) {
        MemoryByteSink sink;
        ScrJpegWriter writer(sink, 8, 8, 300, c.quality);
        EXPECT_EQ(writer.luminanceTable()[0], c.firstLuminance) << c.quality;
        EXPECT_EQ(writer.chrominanceTable()[63], c.lastChrominance) << c.quality;
    }
    // The density field has 16 bits. 0.4 would round to 0 and is raised to 1, and 70,000 is held
    // at 65,535.
    for (const auto& [dpi, density] : {std::pair{0.4, 1}, std::pair{70000.0, 65535}}) {
        MemoryByteSink sink;
        ScrJpegWriter writer(sink, 8, 8, dpi, 90);
        const auto bytes = sink.bytes();
        EXPECT_EQ((bytes[14] << 8) | bytes[15], density);
    }
    MemoryByteSink wide;
    EXPECT_NO_THROW(ScrJpegWriter(wide, 65535, 1, 300, 90));
    MemoryByteSink tooWide;
    try {
        ScrJpegWriter(tooWide, 65536, 1, 300, 90);
        ADD_FAILURE() << "opened";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "CANVAS_LIMIT");
    }
    EXPECT_EQ(tooWide.position(), 0);
}

// The segments of a JPEG file up to its scan: marker and body.
std::vector<std::pair<int, std::vector<std::uint8_t>>> jpegSegments(
    std::span<const std::uint8_t> bytes) {
    std::vector<std::pair<int, std::vector<std::uint8_t>>> segments;
    // Starts behind the two bytes of the start marker, which has no length.
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const int marker = bytes[at + 1];
        // The length counts its own two bytes but not the marker. The body therefore runs from at
        // + 4 to at + 2 + length, where the next marker begins.
        const std::size_t length = (std::size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (at + 2 + length > bytes.size()) break;
        segments.emplace_back(marker, std::vector<std::uint8_t>(bytes.begin() + at + 4,
                                                                bytes.begin() + at + 2 + length));
        // Coded data without a length follow the scan header, so walking from segment to segment
        // has to end here.
        if (marker == 0xDA) break;
        at += 2 + length;
    }
    return segments;
}

TEST(JpegWriter, BaselineFourFourFourWithTheTablesItReports) {
    for (int quality : {1, 50, 85, 100}) {
        SCOPED_TRACE(quality);
        const int w = 45, h = 19;
        MemoryByteSink sink;
        ScrJpegWriter writer(sink, w, h, 300, quality);
        EXPECT_TRUE(writer.usesLibjpeg());
        // The picture has varying alpha, which must not disturb the coding of the colours.
        writeAll(writer, patternRgba(w, h, true), 7);
        const auto bytes = sink.bytes();
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);
        EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
        EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
        std::vector<int> luminance, chrominance;
        bool baseline = false;
        for (const auto& [marker, body] : jpegSegments(bytes)) {
            if (marker == 0xDB) {
                // One or more 8-bit tables: id byte, then 64 entries in zigzag order.
                for (std::size_t t = 0; t + 65 <= body.size(); t += 65) {
                    // The low half of the id byte is the table number, 0 for luminance. Stepping
                    // by 65 handles both tables in one segment as well as one segment for each.
                    auto& table = (body[t] & 0x0F) == 0 ? luminance : chrominance;
                    table.assign(body.begin() + t + 1, body.begin() + t + 65);
                }
            }
            if (marker == 0xC0) {
                baseline = true;
                // One byte of precision, two each for height and width, one for the component
                // count, and three for each of the three components: 6 + 9 = 15.
                ASSERT_EQ(body.size(), 15u);
                EXPECT_EQ((body[1] << 8) | body[2], h);
                EXPECT_EQ((body[3] << 8) | body[4], w);
                EXPECT_EQ(body[5], 3);
                // Each component has an id, its sampling factors and a table number. 0x11 means
                // one by one, so no channel is stored at reduced resolution.
                for (int c = 0; c < 3; ++c) EXPECT_EQ(body[7 + c * 3], 0x11) << c;  // 1 x 1
            }
        }
        EXPECT_TRUE(baseline);
        EXPECT_EQ(luminance,
                  std::vector<int>(writer.luminanceTable().begin(), writer.luminanceTable().end()));
        EXPECT_EQ(chrominance, std::vector<int>(writer.chrominanceTable().begin(),
                                                writer.chrominanceTable().end()));
        const QImage image = QImage::fromData(bytes.data(), int(bytes.size()), "JPG");
        EXPECT_EQ(image.size(), QSize(w, h));
    }
}

TEST(JpegWriter, TheFileDoesNotDependOnHowTheRowsAreBanded) {
    // Bands of one row, of less than, exactly and more than libjpeg's eight, and the whole
    // image in one call.
    const int w = 37, h = 203;
    const auto pixels = patternRgba(w, h, false, 11);
    std::vector<std::uint8_t> first;
    for (int band : {1, 5, 8, 64, h}) {
        SCOPED_TRACE(band);
        MemoryByteSink sink;
        ScrJpegWriter writer(sink, w, h, 300, 90);
        writeAll(writer, pixels, band);
        EXPECT_EQ(writer.rowsWritten(), h);
        const auto bytes = sink.bytes();
        // The first round, with bands of a single row, sets the bytes that the later rounds must
        // repeat. Only this file is decoded, since the others have to be identical to it.
        if (first.empty()) {
            first.assign(bytes.begin(), bytes.end());
            const QImage image = QImage::fromData(bytes.data(), int(bytes.size()), "JPG");
            ASSERT_EQ(image.size(), QSize(w, h));
            // Near the source: the coding is lossy, not wrong.
            const QRgb centre = image.pixel(w / 2, h / 2);
            const std::size_t at = (std::size_t(h / 2) * w + w / 2) * 4;
            EXPECT_NEAR(qRed(centre), pixels[at], 24);
            EXPECT_NEAR(qGreen(centre), pixels[at + 1], 24);
        } else {
            // With both ends given, files of different length compare as unequal.
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), first.begin(), first.end()));
        }
    }
}

TEST(JpegWriter, SidesBeyondLibjpegAreCodedByTheWriterItself) {
    MemoryByteSink sink;
    // libjpeg takes sides up to 65,500, while the format allows 65,535. The widths between them
    // need the writer's own coder, and one pixel over the limit must already choose it.
    ScrJpegWriter wide(sink, 65501, 1, 300, 90);
    EXPECT_FALSE(wide.usesLibjpeg());
    std::vector<std::uint8_t> row(65501 * 4, 200);
    wide.appendRows(row, 1);
    wide.finish();
    const auto bytes = sink.bytes();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
    MemoryByteSink other;
    EXPECT_TRUE(ScrJpegWriter(other, 65500, 1, 300, 90).usesLibjpeg());
}

// The pixels as one libjpeg compressor codes the whole image with the writer's settings: the
// file the writer made before it coded tall images in bands.
std::vector<std::uint8_t> oneCompressorJpeg(const std::vector<std::uint8_t>& rgba, int width,
                                            int height, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before the compressor is created, because creating it
    // can already report an error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null pointer and a zero size make libjpeg allocate the buffer itself. It may move the
    // buffer while it grows, so both values are read only after the compressor has finished.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    // Set before jpeg_set_defaults, which chooses the stored colour space from the input's.
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // The defaults store colour at half resolution in both directions. One by one for each
    // component matches what the writer does.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    info.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = std::size_t(width) * 4;
    while (info.next_scanline < info.image_height) {
        // The interface takes rows that are not const, although the compressor only reads them.
        // next_scanline moves on by itself as rows are written.
        JSAMPROW row = const_cast<std::uint8_t*>(rgba.data()) + info.next_scanline * rowBytes;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(out, out + size);
    // Destroying the compressor does not release the output buffer. It belongs to the caller, who
    // frees it after copying.
    std::free(out);
    return bytes;
}

// The restart markers (RST0 to RST7) in a file's coded data, and whether it declares an interval.
std::pair<int, bool> restartMarkers(std::span<const std::uint8_t> bytes) {
    int markers = 0;
    bool interval = false;
    // In coded data an FF byte that belongs to the picture is followed by 00, so FF with D0 to D7
    // is a real restart marker. FF DD is the segment that declares the interval.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != 0xFF) continue;
        if (bytes[i + 1] >= 0xD0 && bytes[i + 1] <= 0xD7) ++markers;
        if (bytes[i + 1] == 0xDD) interval = true;
    }
    return {markers, interval};
}

TEST_F(WriterFiles, ATallImageCodedInBandsDecodesToTheSamePixelsAsOneCompressorsFile) {
    // Heights on both sides of the 64-row bands (one band, a band and a row, whole bands, a
    // short last band), widths of one pixel, of a part block and of whole blocks, handed over
    // in bands of one row, of a band and a part and all at once.
    struct Case {
        int width, height, handed, quality;
    };
    for (const Case& c :
         {Case{37, 64, 64, 90}, Case{37, 65, 1, 90}, Case{1, 203, 7, 75}, Case{120, 128, 128, 90},
          Case{333, 64 * 9 + 3, 100, 100}, Case{16, 64 * 16, 64 * 16, 50}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in " +
                     std::to_string(c.handed));
        const auto pixels = patternRgba(c.width, c.height, false, unsigned(c.height));
        MemoryByteSink sink;
        ScrJpegWriter writer(sink, c.width, c.height, 300, c.quality);
        EXPECT_EQ(writer.codesInBands(), c.height > 64);
        writeAll(writer, pixels, c.handed);
        const auto bands = sink.bytes();
        const auto [markers, interval] = restartMarkers(bands);
        // A marker stands between bands and none after the last: 64 rows give 0, 65 give 1, 203
        // rows make four bands and give 3, and 579 make ten and give 9.
        EXPECT_EQ(markers, (c.height + 63) / 64 - 1);
        EXPECT_EQ(interval, c.height > 64);

        // The two files differ as bytes, since only the banded one has restart markers. They are
        // therefore compared by the pixels that one decoder makes of both.
        const auto reference = oneCompressorJpeg(pixels, c.width, c.height, c.quality);
        QFile out(path("bands.jpg")), ref(path("one.jpg"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(bands.data()), qint64(bands.size()));
        out.close();
        ASSERT_TRUE(ref.open(QIODevice::WriteOnly));
        ref.write(reinterpret_cast<const char*>(reference.data()), qint64(reference.size()));
        ref.close();
        QByteArray decoded[2];
        const QString files[2] = {path("bands.jpg"), path("one.jpg")};
        for (int i = 0; i < 2; ++i) {
            const QString ppm = path(i == 0 ? "bands.ppm" : "one.ppm");
            if (auto check = runProgram("djpeg", {"-ppm", "-outfile", ppm, files[i]})) {
                EXPECT_EQ(check->exitCode, 0) << check->output;
                EXPECT_TRUE(check->output.empty()) << check->output;  // no corrupt data
            } else {
                ADD_FAILURE() << "djpeg is missing";
            }
            QFile read(ppm);
            ASSERT_TRUE(read.open(QIODevice::ReadOnly));
            decoded[i] = read.readAll();
        }
        // Two empty outputs would also compare equal, so the reference must hold something first.
        ASSERT_FALSE(decoded[1].isEmpty());
        EXPECT_TRUE(decoded[0] == decoded[1]) << "the banded file decodes to other pixels";
    }
}

// A sink that refuses everything after its first `room` bytes.
class FullSink final : public ByteSink {
  public:
    explicit FullSink(std::int64_t room) : room_(room) {}
    void add(std::span<const std::uint8_t> bytes) override {
        // The check comes before the count moves, so a refused piece adds nothing and the position
        // never passes the room.
        if (position_ + std::int64_t(bytes.size()) > room_) throw std::runtime_error("disk full");
        position_ += std::int64_t(bytes.size());
    }
    using ByteSink::add;
    void writeAt(std::int64_t, std::span<const std::uint8_t>) override {}
    std::int64_t position() const override { return position_; }

  private:
    std::int64_t room_;
    std::int64_t position_ = 0;
};

TEST(JpegWriter, TheSinksFailureComesThroughAndRowsBeyondTheHeightAreRefused) {
    // Noise does not compress: the first buffer of the encoder overflows the sink mid-image.
    const int w = 2000, h = 400;
    std::vector<std::uint8_t> noise(std::size_t(w) * h * 4);
    std::mt19937 random(3);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    // 2000 by 400 pixels of noise at quality 100 need far more than 100,000 bytes, so the refusal
    // comes before the picture is complete.
    FullSink sink(100000);
    ScrJpegWriter writer(sink, w, h, 300, 100);
    std::string error;
    try {
        writeAll(writer, noise, 16);
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "disk full");
    // After the sink's failure the file cannot be completed, so the writer refuses further rows
    // with its own state error and does not carry on with a gap.
    EXPECT_THROW(writer.appendRows(std::span<const std::uint8_t>(noise).first(w * 4), 1),
                 ImageWriterStateError);

    MemoryByteSink memory;
    ScrJpegWriter small(memory, 4, 2, 300, 90);
    const std::vector<std::uint8_t> rows(4 * 4 * 3, 9);
    try {
        small.appendRows(rows, 3);
        ADD_FAILURE() << "three rows taken";
    } catch (const ImageWriterStateError& e) {
        EXPECT_STREQ(e.what(), "too many rows");
    }
    // The two rows that fit were taken before the third was refused, so the picture is complete
    // and finish succeeds.
    EXPECT_EQ(small.rowsWritten(), 2);
    EXPECT_NO_THROW(small.finish());
}

TEST(ImageWriters, RefuseBadSizesAndRowCounts) {
    MemoryByteSink sink;
    EXPECT_THROW(ScrPngWriter(sink, 0, 5, 300, false), std::invalid_argument);
    EXPECT_THROW(ScrTiffWriter(sink, 5, 0, 300, false), std::invalid_argument);
    EXPECT_EQ(sink.position(), 0);
    // A PDF is built from pages by ScrPdfWriter, so it has no plain row writer to hand out.
    EXPECT_THROW(createStreamingImageWriter(sink, ScrOutput::pdf, 5, 5, 300),
                 std::invalid_argument);

    const auto row = patternRgba(2, 1, false);
    for (ScrOutput kind : {ScrOutput::png, ScrOutput::tiff, ScrOutput::jpg}) {
        MemoryByteSink out;
        auto writer = createStreamingImageWriter(out, kind, 2, 2, 300);
        writer->appendRows(row, 1);
        try {
            writer->finish();
            ADD_FAILURE() << "finished with a row missing";
        } catch (const ImageWriterStateError& error) {
            // The message tells how many rows came out of how many were due.
            EXPECT_NE(std::string(error.what()).find(" rows 1/2"), std::string::npos);
        }
        // A finish that came too early leaves the writer usable, so the missing row is still
        // taken. One row beyond the height is then refused.
        writer->appendRows(row, 1);
        EXPECT_THROW(writer->appendRows(row, 1), ImageWriterStateError);
    }
}

TEST_F(WriterFiles, PdfOfTwoPagesIsValidAndRendersItsImages) {
    const QString file = path("p.pdf");
    {
        FileByteSink sink(file.toStdString());
        ScrPdfWriter pdf(sink, "Quillmark Map Scrubber | 300.000 px/in", "a(b)\\c মৌজা");
        EXPECT_THROW(pdf.closeStreamingPdf(), ImageWriterStateError);  // no pages
        auto& first = pdf.beginStreamingPdfImagePage(30, 20, 72);
        // While a page is open, neither another page nor the closing of the document is allowed.
        // Both refusals leave the open page intact, and it is filled below.
        EXPECT_THROW(pdf.beginStreamingPdfImagePage(5, 5, 72), ImageWriterStateError);
        EXPECT_THROW(pdf.closeStreamingPdf(), ImageWriterStateError);
        std::vector<std::uint8_t> red(30 * 20 * 4);
        for (std::size_t i = 0; i < red.size(); i += 4) {
            red[i] = 220;
            red[i + 3] = 255;
        }
        writeAll(first, red, 7);
        // 16 pixels at 144 DPI make a page 8 points wide. This page is given a quality of 90, and
        // its colour is checked below with a wider tolerance than the first page's.
        auto& second = pdf.beginStreamingPdfImagePage(16, 16, 144, std::nullopt, std::nullopt, 90);
        std::vector<std::uint8_t> blue(16 * 16 * 4, 0);
        for (std::size_t i = 0; i < blue.size(); i += 4) {
            blue[i + 2] = 200;
            blue[i + 3] = 255;
        }
        writeAll(second, blue, 16);
        pdf.closeStreamingPdf();
        sink.close();
    }
    if (auto check = runProgram("qpdf", {"--check", file})) {
        EXPECT_EQ(check->exitCode, 0) << check->output;
        EXPECT_EQ(check->output.find("WARNING"), std::string::npos) << check->output;
    } else {
        ADD_FAILURE() << "qpdf is missing";
    }
    if (auto info = runProgram("pdfinfo", {file})) {
        EXPECT_EQ(reportField(info->output, "Pages"), "2") << info->output;
        EXPECT_EQ(reportField(info->output, "PDF version"), "1.6") << info->output;
        // The title reads as typed, Bengali letters and all.
        EXPECT_EQ(reportField(info->output, "Title"), "a(b)\\c মৌজা") << info->output;
        EXPECT_EQ(reportField(info->output, "Subject"), "Quillmark Map Scrubber | 300.000 px/in")
            << info->output;
    } else {
        ADD_FAILURE() << "pdfinfo is missing";
    }
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const std::string text = raw.readAll().toStdString();
    // At 72 DPI a pixel is exactly one point, so the box repeats the pixel size.
    EXPECT_NE(text.find("/MediaBox [0 0 30.0000 20.0000]"), std::string::npos);
    // UTF-16 big-endian with its byte-order mark: a(b)\c, a space, then ম ৌ জ া.
    EXPECT_NE(text.find("/Title <FEFF0061002800620029005C0063002009AE09CC099C09BE>"),
              std::string::npos);
    EXPECT_EQ(text.find("/Keywords"), std::string::npos);
    // Objects 1 and 2 are kept for the catalogue and the page tree. Each page then takes four
    // numbers, 3 to 6 and 7 to 10, and the page object is the last of them. The information object
    // is 11, and the size of 12 also counts object 0.
    EXPECT_NE(text.find("/Count 2 /Kids [6 0 R 10 0 R]"), std::string::npos);
    EXPECT_NE(text.find("trailer\n<< /Size 12 /Root 1 0 R /Info 11 0 R >>"), std::string::npos);

    QPdfDocument document;
    ASSERT_EQ(document.load(file), QPdfDocument::Error::None);
    ASSERT_EQ(document.pageCount(), 2);
    // Rendered at twice the page's size, so (30, 20) is the middle of the picture, away from
    // blended edges.
    const QImage page = document.render(0, QSize(60, 40)).convertToFormat(QImage::Format_RGB32);
    const QColor centre = page.pixelColor(30, 20);
    EXPECT_NEAR(centre.red(), 220, 3);
    EXPECT_NEAR(centre.green(), 0, 3);
    const QImage jpegPage = document.render(1, QSize(16, 16)).convertToFormat(QImage::Format_RGB32);
    EXPECT_NEAR(jpegPage.pixelColor(8, 8).blue(), 200, 8);
}

TEST(PdfWriter, OnePageObjectOrderAndUserUnit) {
    struct Case {
        int width;
        int height;
        double dpi;
        const char* mediaBox;
        bool userUnit;
    };
    // A side may be at most 14,400 units. 60,000 pixels at 300 DPI reach exactly that and need no
    // scaling. 60,005 pixels make 14,401.2, so both sides are halved, to 24 and 7200.6, and a user
    // unit of 2 restores the real size.
    for (const Case& c : {Case{200, 60000, 300, "[0 0 48.0000 14400.0000]", false},
                          Case{200, 60005, 300, "[0 0 24.0000 7200.6000]", true}}) {
        MemoryByteSink sink;
        ScrPdfWriter pdf(sink, "s", "t", "k w");
        auto& page = pdf.beginStreamingPdfImagePage(c.width, c.height, c.dpi);
        const std::vector<std::uint8_t> rows(static_cast<std::size_t>(c.width) * 4 * 1000, 255);
        // The buffer always holds 1000 rows, and the count says how many of them are used: 60,005
        // rows end with a band of 5.
        for (int y = 0; y < c.height; y += 1000)
            page.appendRows(rows, std::min(1000, c.height - y));
        page.finish();
        pdf.closeStreamingPdf();
        const std::string text(sink.bytes().begin(), sink.bytes().end());
        EXPECT_NE(text.find(c.mediaBox), std::string::npos)
            << text.substr(text.find("/MediaBox"), 60);
        EXPECT_EQ(text.find("/UserUnit 2.0000") != std::string::npos, c.userUnit);
        EXPECT_NE(text.find("/Keywords (k w)"), std::string::npos);
        std::vector<std::size_t> at;
        // The page's objects are written as the rows arrive. The catalogue and the page tree
        // follow despite their lower numbers, because the list of pages is complete only on
        // closing.
        for (const char* object :
             {"3 0 obj", "4 0 obj", "5 0 obj", "6 0 obj", "1 0 obj", "2 0 obj", "7 0 obj"}) {
            at.push_back(text.find(std::string("\n") + object));
        }
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
        EXPECT_NE(text.find("xref\n0 8\n"), std::string::npos);
    }
    // ASCII text is written between parentheses, so its own parentheses and backslashes need a
    // backslash in front. A Bengali letter or a tab switches the whole text to UTF-16 in
    // hexadecimal.
    EXPECT_EQ(pdfTextString("a(b)\\c"), "(a\\(b\\)\\\\c)");
    EXPECT_EQ(pdfTextString("ম"), "<FEFF09AE>");
    EXPECT_EQ(pdfTextString("tab\there"), "<FEFF00740061006200090068006500720065>");
    // Outside the basic plane: a surrogate pair.
    EXPECT_EQ(pdfTextString("\xF0\x9F\x93\x90"), "<FEFFD83DDCD0>");
    MemoryByteSink sink;
    ScrPdfWriter pdf(sink, "s", "t");
    EXPECT_THROW(pdf.beginStreamingPdfImagePage(0, 5, 300), std::invalid_argument);
    EXPECT_THROW(pdf.beginStreamingPdfImagePage(5, 5, 0), std::invalid_argument);
}

// Page numbers round half away from zero at the fourth decimal: a page of 5 pixels at 256 DPI is
// exactly 1.40625 points wide, written 1.4063 (a printf rounding would give 1.4062).
TEST(PdfWriter, PageNumbersRoundTiesAwayFromZero) {
    MemoryByteSink sink;
    ScrPdfWriter pdf(sink, "s", "t");
    auto& page = pdf.beginStreamingPdfImagePage(5, 3, 256);
    const std::vector<std::uint8_t> rows(5 * 4 * 3, 255);
    page.appendRows(rows, 3);
    page.finish();
    pdf.closeStreamingPdf();
    const std::string text(sink.bytes().begin(), sink.bytes().end());
    // 3 pixels at 256 DPI: 0.84375 points.
    EXPECT_NE(text.find("/MediaBox [0 0 1.4063 0.8438]"), std::string::npos)
        << text.substr(text.find("/MediaBox"), 40);
    // The image is scaled by the same rounded numbers as the page box, so it fills the page
    // exactly.
    EXPECT_NE(text.find("q 1.4063 0 0 0.8438 0.0000 0.0000 cm /Im0 Do Q"), std::string::npos);
    // A negative tie also moves away from zero, to -0.0313 and not -0.0312.
    EXPECT_EQ(pdfFixed4(-0.03125), "-0.0313");
}

TEST(ScrubOutputFileName, FollowsTheKindAndPage) {
    struct Case {
        ScrOutput kind;
        int dpi;
        double quality;
        std::optional<int> page;
        const char* name;
    };
    // A JPEG carries its quality, as Full for 1.0 or Q80 for 0.8, but a page number takes that
    // place. It also replaces Transparent for a PNG, while a TIFF keeps both. Page numbers are
    // padded to two digits, and longer ones such as 123 are written in full.
    const Case cases[] = {
        {ScrOutput::jpg, 300, 1.0, std::nullopt, "map_Full_300dpi.jpg"},
        {ScrOutput::jpg, 300, 0.8, std::nullopt, "map_Q80_300dpi.jpg"},
        {ScrOutput::jpg, 300, 0.8, 3, "map_page-03_300dpi.jpg"},
        {ScrOutput::pngTransparent, 600, 1.0, std::nullopt, "map_Transparent_600dpi.png"},
        {ScrOutput::pngTransparent, 600, 1.0, 12, "map_page-12_600dpi.png"},
        {ScrOutput::pdf, 150, 1.0, std::nullopt, "map_150dpi.pdf"},
        {ScrOutput::png, 300, 1.0, 123, "map_page-123_300dpi.png"},
        {ScrOutput::tiff, 400, 1.0, std::nullopt, "map_400dpi.tif"},
        {ScrOutput::tiffTransparent, 300, 1.0, std::nullopt, "map_Transparent_300dpi.tif"},
        {ScrOutput::tiffTransparent, 300, 1.0, 3, "map_page-03_Transparent_300dpi.tif"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scrubOutputFileName("map", c.kind, c.dpi, c.quality, c.page), c.name);
    }
}
