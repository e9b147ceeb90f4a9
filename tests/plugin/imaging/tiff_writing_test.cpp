// Writing RGBA TIFF files band by band, read back with libtiff itself and with the layer.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "plugin/core/channel_arguments.h"
#include "plugin/imaging/tiff_io.h"
#include "plugin/imaging/tiff_reading.h"
#include "tests/plugin/imaging/tiff_fixtures.h"

namespace quillmark {
namespace {

using tifftest::argb;

// One message covers wrong row counts and wrong word counts; a null pointer is reported with a
// text of its own.
constexpr const char* kBand = "Invalid TIFF output band";
constexpr const char* kIncomplete = "TIFF output is incomplete";

// Returns the message of a std::runtime_error, or "(no error)" when nothing is thrown, so that a
// missing refusal fails the comparison of texts.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

// Distinct straight-alpha pixels, with partial and zero alpha among them.
uint32_t pixelAt(int x, int y) {
    // Alpha changes along the diagonals, so neighbours in a row and in a column differ. Pixel (1,
    // 0) has alpha 128, red 3, green 0 and blue 1.
    const uint32_t alphas[4] = {255, 128, 0, 7};
    return argb(alphas[(x + y) % 4], uint32_t(x * 3) & 255, uint32_t(y) & 255,
                uint32_t(x + y * 5) & 255);
}

// Builds rows firstRow to firstRow + rows - 1 in page coordinates. However the page is cut into
// bands, the file must therefore come out with the same pixels.
std::vector<uint32_t> band(int width, int firstRow, int rows) {
    std::vector<uint32_t> words;
    for (int y = firstRow; y < firstRow + rows; ++y) {
        for (int x = 0; x < width; ++x) words.push_back(pixelAt(x, y));
    }
    return words;
}

struct Closer {
    // No null check is needed, because unique_ptr does not call its deleter for a null handle.
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using Handle = std::unique_ptr<TIFF, Closer>;

class TiffWritingTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    static std::u16string wide(const std::string& text) { return utf8ToWide(text); }
    static int64_t sizeOf(const std::string& file) {
        // A new QFileInfo for each call, since one object may keep the size it read earlier.
        return QFileInfo(QString::fromStdString(file)).size();
    }

    // Writes width x height in the given bands of rows and finishes.
    void writeInBands(const std::string& file, int width, int height, double dpi,
                      const std::vector<int>& bands) {
        TiffWriterPtr writer = beginTiffWriter(wide(file), width, height, dpi);
        int row = 0;
        for (int rows : bands) {
            // The words live for one pass of the loop, so the writer must be done with them, or
            // hold its own copy, when writeTiffRows returns.
            const std::vector<uint32_t> words = band(width, row, rows);
            writeTiffRows(*writer, words.data(), words.size(), rows);
            row += rows;
        }
        // Throws when the bands add up to fewer rows than the height; the test for incomplete
        // files relies on that.
        finishTiffWriter(std::move(writer));
    }

    // The straight R, G, B, A bytes of every row as libtiff reads them back.
    static void expectStoredPixels(const std::string& file, int width, int height) {
        Handle tif(TIFFOpen(file.c_str(), "r"));
        ASSERT_TRUE(tif);
        std::vector<uint8_t> row(size_t(TIFFScanlineSize(tif.get())));
        // Four bytes per pixel are needed by the indexing below; a file with another layout stops
        // here instead of being read past its row.
        ASSERT_EQ(row.size(), size_t(width) * 4);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            ASSERT_EQ(TIFFReadScanline(tif.get(), row.data(), uint32_t(y), 0), 1);
            for (int x = 0; x < width; ++x) {
                const uint32_t p = pixelAt(x, y);
                const uint8_t* b = row.data() + size_t(x) * 4;
                // The words hold alpha in the top byte, while the file holds R, G, B, A. The cast
                // to uint8_t cuts off the higher bytes, so 0x80030001 is stored as 3, 0, 1, 128.
                if (b[0] != uint8_t(p >> 16) || b[1] != uint8_t(p >> 8) || b[2] != uint8_t(p) ||
                    b[3] != uint8_t(p >> 24)) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    QTemporaryDir dir_;
};

TEST_F(TiffWritingTest, BandsOf32RowsMakeACompleteFile) {
    const std::string file = path("bands.tif");
    ASSERT_NO_THROW(writeInBands(file, 37, 100, 300, {32, 32, 32, 4}));

    Handle tif(TIFFOpen(file.c_str(), "r"));
    ASSERT_TRUE(tif);
    // TIFFGetField takes variable arguments and writes through the pointers unchecked, so each
    // variable must have exactly the type libtiff uses for its tag: 32 bits for the sizes, 16 for
    // most of the others, float for the resolutions.
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t samples = 0, bits = 0, photometric = 0, planar = 0, orientation = 0, compression = 0,
             predictor = 0, unit = 0, extraCount = 0;
    // Set to point at memory that belongs to the open handle, so it has to be read before tif is
    // reset.
    uint16_t* extra = nullptr;
    float xRes = 0, yRes = 0;
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_PLANARCONFIG, &planar));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_ORIENTATION, &orientation));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_COMPRESSION, &compression));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_PREDICTOR, &predictor));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &xRes));
    EXPECT_TRUE(TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &yRes));
    EXPECT_EQ(width, 37u);
    EXPECT_EQ(height, 100u);
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(planar, PLANARCONFIG_CONTIG);
    EXPECT_EQ(orientation, ORIENTATION_TOPLEFT);
    ASSERT_EQ(extraCount, 1);
    // Unassociated alpha tells readers that the colours are stored straight, not multiplied by
    // alpha.
    EXPECT_EQ(extra[0], EXTRASAMPLE_UNASSALPHA);
    EXPECT_EQ(compression, COMPRESSION_LZW);
    EXPECT_EQ(predictor, PREDICTOR_HORIZONTAL);
    EXPECT_EQ(rowsPerStrip, 32u);
    // Three full strips of 32 rows and one of 4.
    EXPECT_EQ(TIFFNumberOfStrips(tif.get()), 4u);
    EXPECT_EQ(unit, RESUNIT_INCH);
    EXPECT_EQ(xRes, 300.f);
    EXPECT_EQ(yRes, 300.f);
    EXPECT_EQ(TIFFNumberOfDirectories(tif.get()), 1u);
    // Closes this handle before the file is opened again by the helper and by the layer.
    tif.reset();

    expectStoredPixels(file, 37, 100);

    // Read back through the layer: opaque pixels exactly, transparent ones as 0.
    const TiffInfo info = inspectTiff(wide(file), 0);
    EXPECT_EQ(info.width, 37);
    EXPECT_EQ(info.height, 100);
    EXPECT_EQ(info.xDpi, 300);
    EXPECT_EQ(info.compression, COMPRESSION_LZW);
    const std::vector<uint32_t> words = readTiffRegionOnce(wide(file), 0, 0, 0, 37, 100, 37, 100);
    int wrong = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 37; ++x) {
            const uint32_t p = pixelAt(x, y);
            const uint32_t alpha = p >> 24;
            const uint32_t got = words[size_t(y) * 37 + size_t(x)];
            // Just the alpha is checked for pixels of alpha 128 and 7. Their colours do not
            // survive a trip through premultiplied form: at alpha 7 a channel has eight levels
            // left, 0 to 7.
            if (alpha == 255 && got != p) ++wrong;
            // The file itself keeps the colours under zero alpha, as the check of the stored bytes
            // shows, but the layer answers such pixels as 0.
            if (alpha == 0 && got != 0) ++wrong;
            if (got >> 24 != alpha) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(TiffWritingTest, UnevenBandsAndNoisyWideStripsReadBackExactly) {
    // Noise fills the LZW table many times over in each strip; the bands cut across strips and
    // the last strip is short.
    const int width = 3001, height = 70;
    // A function of the position alone, so the read-back can compute each pixel again without
    // keeping the picture.
    const auto noisy = [](int x, int y) {
        uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        return h ^ (h >> 16);
    };
    const std::string file = path("noisy.tif");
    TiffWriterPtr writer = beginTiffWriter(wide(file), width, height, 0);
    int row = 0;
    // Strips end after rows 32 and 64. The second band covers rows 5 to 36 and the last one rows
    // 55 to 69, so both cross a strip edge and the writer has to carry rows over between calls.
    for (int rows : {5, 32, 1, 17, 15}) {
        std::vector<uint32_t> words;
        for (int y = row; y < row + rows; ++y) {
            for (int x = 0; x < width; ++x) words.push_back(noisy(x, y));
        }
        writeTiffRows(*writer, words.data(), words.size(), rows);
        row += rows;
    }
    // Guards the list of bands: it must add up to 70, or the finish would fail for a reason this
    // test is not about.
    ASSERT_EQ(row, height);
    finishTiffWriter(std::move(writer));

    Handle tif(TIFFOpen(file.c_str(), "r"));
    ASSERT_TRUE(tif);
    EXPECT_EQ(TIFFNumberOfStrips(tif.get()), 3u);
    std::vector<uint8_t> bytes(size_t(width) * 4);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        ASSERT_EQ(TIFFReadScanline(tif.get(), bytes.data(), uint32_t(y), 0), 1) << y;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = noisy(x, y);
            const uint8_t* b = bytes.data() + size_t(x) * 4;
            if (b[0] != uint8_t(p >> 16) || b[1] != uint8_t(p >> 8) || b[2] != uint8_t(p) ||
                b[3] != uint8_t(p >> 24)) {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The LZW code of `bytes` by the rules the writer follows, with a plain map for its table: a
// clear code first, 9 to 12 bit codes most significant bit first, one bit more as soon as the
// next entry would not fit, the table started again after entry 4093, the end code last.
std::vector<uint8_t> referenceLzw(const std::vector<uint8_t>& bytes) {
    // Codes 0 to 255 stand for single bytes and 258 is the first free entry. Restarting when next
    // reaches 4094 keeps every code within 12 bits.
    constexpr uint32_t kClear = 256, kEnd = 257, kFirst = 258, kRestart = 4094;
    std::vector<uint8_t> out;
    std::unordered_map<uint32_t, uint32_t> table;
    uint64_t bits = 0;
    int pending = 0, width = 9;
    uint32_t widerAt = 512, next = kFirst;
    const auto put = [&](uint32_t code) {
        // Appends the code below the bits still waiting. Fewer than 8 bits wait between calls, so
        // at most 19 are in use; older bits stay above them and are cut off by the cast to uint8_t
        // below.
        bits = (bits << width) | code;
        pending += width;
        while (pending >= 8) {
            pending -= 8;
            out.push_back(uint8_t(bits >> pending));
        }
    };
    const auto counted = [&] {
        // next is raised once for each data code. When it becomes 512 after entry 511 is added,
        // the following code takes 10 bits; the same happens at 1024 and 2048.
        if (++next == kRestart) {
            // The clear code goes out in the old width, since a reader still expects 12 bits at
            // this point; the width returns to 9 afterwards.
            put(kClear);
            table.clear();
            next = kFirst;
            width = 9;
            widerAt = 512;
        } else if (next == widerAt) {
            ++width;
            widerAt <<= 1;
        }
    };
    put(kClear);
    // at() throws for empty input: the coding starts from a first byte and has no form here for
    // zero bytes.
    uint32_t entry = bytes.at(0);
    for (size_t i = 1; i < bytes.size(); ++i) {
        // The code of the string matched so far and the next byte together name a longer string.
        // No two strings share a key, because the byte fills the low 8 bits by itself.
        const uint32_t key = entry << 8 | bytes[i];
        const auto found = table.find(key);
        if (found != table.end()) {
            // The longer string is known, so nothing is written and the match goes on. The bytes 7
            // 7 7 become clear, 7, 258, end: entry 258 is made from the first two and matched by
            // the last two.
            entry = found->second;
            continue;
        }
        put(entry);
        table.emplace(key, next);
        counted();
        entry = bytes[i];
    }
    put(entry);
    // The last code adds no entry, but it is counted all the same, because a reader counts it too.
    // The width of the end code depends on this, and a clear code may even come before it.
    counted();
    put(kEnd);
    // Fills the last byte with zero bits on the right. Four codes of 9 bits make 36 bits, so the
    // fifth byte carries 4 bits of code and 4 of filling.
    if (pending > 0) out.push_back(uint8_t(bits << (8 - pending)));
    return out;
}

// Compares the raw bytes of the strips, which is stricter than decoding them: a writer that
// restarts its table elsewhere could still give the right pixels but fails here. A change of the
// coding rules has to be made in referenceLzw as well.
TEST_F(TiffWritingTest, EachStripIsTheLzwCodeOfItsDifferencedRows) {
    // Pictures that set the table in different ways: grain that starts it again many times in a
    // strip, a flat sheet whose runs grow the longest entries, a gradient, colours from a few
    // values (entries that share prefixes), and a one pixel wide picture.
    const auto grain = [](int x, int y) {
        uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        return h ^ (h >> 16);
    };
    struct Case {
        const char* name;
        int width, height;
        std::function<uint32_t(int, int)> pixel;
    };
    const std::vector<Case> cases = {
        {"grain", 2500, 70, grain},
        {"flat", 4000, 40, [](int, int) { return argb(255, 200, 180, 160); }},
        {"gradient", 1200, 33,
         [](int x, int y) { return argb(255, uint32_t(x) & 255, uint32_t(y * 3) & 255, 90); }},
        {"few values", 777, 64,
         [&grain](int x, int y) { return (grain(x, y) & 0x03030303u) | 0xFF000000u; }},
        {"one column", 1, 100, [&grain](int x, int y) { return grain(x, y); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(std::string(c.name) + ".tif");
        TiffWriterPtr writer = beginTiffWriter(wide(file), c.width, c.height, 0);
        for (int top = 0; top < c.height; top += 32) {
            const int rows = std::min(32, c.height - top);
            std::vector<uint32_t> words;
            for (int y = top; y < top + rows; ++y) {
                for (int x = 0; x < c.width; ++x) words.push_back(c.pixel(x, y));
            }
            writeTiffRows(*writer, words.data(), words.size(), rows);
        }
        finishTiffWriter(std::move(writer));

        Handle tif(TIFFOpen(file.c_str(), "r"));
        ASSERT_TRUE(tif);
        const uint32_t strips = TIFFNumberOfStrips(tif.get());
        // Division rounded up: 70 rows give 3 strips, 33 give 2 and 100 give 4.
        ASSERT_EQ(strips, uint32_t((c.height + 31) / 32));
        for (uint32_t strip = 0; strip < strips; ++strip) {
            // The strip's rows as the predictor leaves them: R, G, B, A of each pixel less those
            // of the pixel before it in its row.
            std::vector<uint8_t> differenced;
            for (int y = int(strip) * 32; y < std::min(c.height, int(strip) * 32 + 32); ++y) {
                // Differencing starts anew in each row, so the first pixel is stored as it is. In
                // the picture one pixel wide this holds for every pixel.
                uint32_t before = 0;
                for (int x = 0; x < c.width; ++x) {
                    const uint32_t p = c.pixel(x, y);
                    for (int shift : {16, 8, 0, 24}) {
                        // The difference is taken modulo 256: going from 10 to 5 stores 251. Bits
                        // of higher channels left by the shifts vanish in the cast to uint8_t.
                        differenced.push_back(uint8_t((p >> shift) - (before >> shift)));
                    }
                    before = p;
                }
            }
            const std::vector<uint8_t> expected = referenceLzw(differenced);
            std::vector<uint8_t> stored(size_t(TIFFRawStripSize(tif.get(), strip)));
            // Reads the bytes as they lie in the file, without LZW decoding and without undoing
            // the predictor.
            ASSERT_EQ(TIFFReadRawStrip(tif.get(), strip, stored.data(), tmsize_t(stored.size())),
                      tmsize_t(stored.size()));
            // The vectors are compared with == inside EXPECT_TRUE, so that a failure prints the
            // two sizes and not all the bytes.
            EXPECT_TRUE(stored == expected) << "strip " << strip << ": " << stored.size()
                                            << " bytes stored, " << expected.size() << " coded";
        }
    }
}

TEST_F(TiffWritingTest, RowsMissingAtTheFinishLeaveAnIncompleteFileWithoutDirectory) {
    const std::string file = path("short.tif");
    // The bands make 96 of 100 rows. All of them are accepted, and the shortage is reported at the
    // finish.
    EXPECT_EQ(errorOf([&] { writeInBands(file, 20, 100, 0, {32, 32, 32}); }), kIncomplete);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(file)));
    // The strips written so far are on disk; no reader takes the file for a finished picture.
    EXPECT_GT(sizeOf(file), 8);
    EXPECT_EQ(errorOf([&] { inspectTiff(wide(file), 0); }), "TIFF file is damaged or unsupported");

    // Dropping an unfinished writer leaves the same kind of file.
    const std::string dropped = path("dropped.tif");
    {
        // The block ends the life of the writer before the file is inspected, so the check sees
        // what its destruction leaves on disk.
        TiffWriterPtr writer = beginTiffWriter(wide(dropped), 20, 10, 0);
        const std::vector<uint32_t> words = band(20, 0, 4);
        writeTiffRows(*writer, words.data(), words.size(), 4);
    }
    EXPECT_EQ(errorOf([&] { inspectTiff(wide(dropped), 0); }),
              "TIFF file is damaged or unsupported");

    // Nothing written at all.
    const std::string empty = path("empty.tif");
    EXPECT_EQ(errorOf([&] { finishTiffWriter(beginTiffWriter(wide(empty), 5, 5, 0)); }),
              kIncomplete);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(empty)));
    // Finishing a null writer does nothing and is no error.
    EXPECT_NO_THROW(finishTiffWriter(nullptr));
}

TEST_F(TiffWritingTest, AWrongBandIsRefusedWithoutTouchingTheFile) {
    const std::string file = path("refused.tif");
    // Ten pixels per row and 40 rows. After the first band 8 rows remain, so a valid next band has
    // 10 words per row and at most 8 rows.
    TiffWriterPtr writer = beginTiffWriter(wide(file), 10, 40, 0);
    const std::vector<uint32_t> first = band(10, 0, 32);
    writeTiffRows(*writer, first.data(), first.size(), 32);
    const int64_t before = sizeOf(file);

    struct Case {
        size_t words;
        int rows;
    };
    // In the first and fourth rows the word count fits the row count, so the refusal must come
    // from the number of rows. With 8 rows exactly 80 words are right, which 79 and 81 miss by one
    // on either side.
    const std::vector<Case> refused = {
        {330, 33},  // more than 32 rows
        {79, 8},    // one word short
        {81, 8},    // one word too many
        {90, 9},    // more rows than remain (8)
        {0, 0},    {10, -1},
    };
    // 400 words cover the largest count claimed below, 330, so even a writer that read the band
    // before refusing it would stay inside the buffer.
    const std::vector<uint32_t> spare(400, 0xFF123456u);
    for (const Case& c : refused) {
        EXPECT_EQ(errorOf([&] { writeTiffRows(*writer, spare.data(), c.words, c.rows); }), kBand)
            << c.words << " words, " << c.rows << " rows";
    }
    // The counts are valid here (80 words for 8 rows), so the pointer alone is at fault and the
    // text differs from the one for a wrong band.
    EXPECT_EQ(errorOf([&] { writeTiffRows(*writer, nullptr, 80, 8); }),
              "TIFF band allocation failed");
    EXPECT_EQ(sizeOf(file), before);

    // The refused bands counted nothing: the last 8 rows still complete the file.
    const std::vector<uint32_t> last = band(10, 32, 8);
    writeTiffRows(*writer, last.data(), last.size(), 8);
    // The picture is full, so even a well-formed band of one row is refused, and the refusal must
    // not spoil the finish that follows.
    EXPECT_EQ(errorOf([&] { writeTiffRows(*writer, last.data(), 10, 1); }), kBand);
    EXPECT_NO_THROW(finishTiffWriter(std::move(writer)));
    expectStoredPixels(file, 10, 40);
}

TEST_F(TiffWritingTest, ResolutionIsWrittenOnlyForAPositiveFiniteDpi) {
    struct Case {
        double dpi;
        bool written;
    };
    // NaN and positive infinity need a test of their own in the writer: infinity passes a check
    // for "greater than 0", and NaN makes every ordered comparison false.
    const std::vector<Case> cases = {
        {300, true},
        {72.5, true},
        {0, false},
        {-1, false},
        {std::numeric_limits<double>::infinity(), false},
        {-std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const std::string file = path("dpi" + std::to_string(n++) + ".tif");
        ASSERT_NO_THROW(writeInBands(file, 4, 3, c.dpi, {3}));
        Handle tif(TIFFOpen(file.c_str(), "r"));
        ASSERT_TRUE(tif);
        float x = 0, y = 0;
        uint16_t unit = 0;
        EXPECT_EQ(TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &x) == 1, c.written);
        EXPECT_EQ(TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &y) == 1, c.written);
        // Plain TIFFGetField reports a tag only when the file has it, without filling in defaults,
        // so the unit must be absent together with the two values.
        EXPECT_EQ(TIFFGetField(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit) == 1, c.written);
        if (c.written) {
            // 300 and 72.5 are exact in float, so plain equality holds.
            EXPECT_EQ(x, float(c.dpi));
            EXPECT_EQ(y, float(c.dpi));
            EXPECT_EQ(unit, RESUNIT_INCH);
        }
    }
}

TEST_F(TiffWritingTest, SizesOutsideTheLimitsAreRefusedBeforeAnyFileExists) {
    // 20000 x 20000 and 16001 x 16000 keep both sides within 65,536 and fail on the area: 16001 *
    // 16000 is 256,016,000, above 256,000,000.
    const std::vector<std::pair<int, int>> refused = {
        {0, 1}, {1, 0}, {-5, 3}, {65537, 1}, {1, 65537}, {20000, 20000}, {16001, 16000},
    };
    for (const auto& [width, height] : refused) {
        const std::string file = path("size.tif");
        // The names are captured by copies of their own, because C++17 does not let a lambda
        // capture structured bindings by reference.
        EXPECT_EQ(errorOf([&, width = width, height = height] {
                      beginTiffWriter(wide(file), width, height, 0);
                  }),
                  "TIFF output dimensions exceed limits")
            << width << " x " << height;
        // The size has to be checked before the file is created; otherwise a refused call would
        // leave an empty file or wipe an existing one.
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file)));
    }
    // The limits themselves are allowed.
    for (const auto& [width, height] :
         {std::pair{65536, 1}, std::pair{1, 65536}, std::pair{16000, 16000}}) {
        const std::string file = path("edge.tif");
        // The returned writer is dropped at the end of the statement, which closes the file, so
        // the next pass can create the same name again. 16000 x 16000 is exactly 256,000,000
        // pixels.
        EXPECT_NO_THROW(beginTiffWriter(wide(file), width, height, 0)) << width << " x " << height;
    }
}

TEST_F(TiffWritingTest, AnUncreatableFileIsReported) {
    // A missing parent folder, an empty path, a path with an embedded NUL and the path of a folder
    // all give the same text.
    for (const std::u16string& file :
         {wide(path("no-such-folder/out.tif")), std::u16string(),
          wide(path("nul.tif")) + u'\0' + u"x", wide(dir_.path().toStdString())}) {
        EXPECT_EQ(errorOf([&] { beginTiffWriter(file, 4, 4, 0); }), "Cannot create TIFF output");
    }
    // If the path were cut at the NUL, the writer would have created this file.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("nul.tif"))));
}

TEST_F(TiffWritingTest, AnExistingFileIsReplaced) {
    const std::string file = path("again.tif");
    ASSERT_NO_THROW(writeInBands(file, 30, 30, 0, {30}));
    // The second picture is smaller and has another dpi, so anything left from the first would
    // show in the size or the page count. A count of 1 also shows that the file is replaced and no
    // page is appended.
    ASSERT_NO_THROW(writeInBands(file, 5, 2, 96, {1, 1}));
    const TiffInfo info = inspectTiff(wide(file), 0);
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.xDpi, 96);
    EXPECT_EQ(info.pageCount, 1);
}

}  // namespace
}  // namespace quillmark
