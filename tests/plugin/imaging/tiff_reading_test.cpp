// Recognising, inspecting and reading TIFF pages, on files the tests write with libtiff.
#include "plugin/imaging/tiff_reading.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "plugin/core/channel_arguments.h"
#include "plugin/imaging/tiff_io.h"
#include "tests/plugin/imaging/tiff_fixtures.h"

namespace quillmark {
namespace {

using tifftest::argb;
using tifftest::Fixture;
using tifftest::opaqueWord;
using tifftest::PixelFunction;
using tifftest::positionColour;

// Shared by the tests for rectangles outside the page, output sizes out of range and pages above
// the size limits.
constexpr const char* kBounds = "Invalid TIFF tile bounds";
constexpr const char* kBlockTooLarge =
    "TIFF block exceeds safe decoding memory; resave using smaller strips or tiles";

// Turns an exception into its message so that tests can compare exact texts. A missing throw gives
// "(no error)", which matches no expected message; exceptions not derived from std::runtime_error
// pass through and fail the test.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

// What the layer must answer for a rectangle: nearest-neighbour samples of the pixel function
// with the source position taken as floor(left + span * j / out).
std::vector<uint32_t> expectedRegion(const PixelFunction& pixels, int left, int top, int right,
                                     int bottom, int outW, int outH) {
    std::vector<uint32_t> words;
    for (int i = 0; i < outH; ++i) {
        // The division cuts toward zero, which equals the floor here because the offset is not
        // negative. The product is formed in 64 bits. Reducing 70 columns to 9 takes columns 0, 7,
        // 15 and so on up to 62 (70 * 8 / 9); enlarging columns 3 to 8 to 20 repeats each source
        // column four times.
        const int64_t sy = top + int64_t(bottom - top) * i / outH;
        for (int j = 0; j < outW; ++j) {
            const int64_t sx = left + int64_t(right - left) * j / outW;
            words.push_back(opaqueWord(pixels(uint32_t(sx), uint32_t(sy))));
        }
    }
    return words;
}

// Gives the largest difference found in a single channel of a single pixel, alpha included, over
// the words both vectors have. Lossy JPEG pages are held to a tolerance with it, where the other
// layouts must match exactly.
int maxChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int worst = 0;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
        for (int shift = 0; shift < 32; shift += 8) {
            // The channels are cast to int before the subtraction; unsigned values would wrap when
            // b is the brighter one.
            worst = std::max(worst, std::abs(int(a[k] >> shift & 255) - int(b[k] >> shift & 255)));
        }
    }
    return worst;
}

class TiffReadingTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    static std::u16string wide(const std::string& text) { return utf8ToWide(text); }
    // Writes a fixture file into the temporary folder and returns its path. EXPECT_TRUE is used
    // because the ASSERT macros need a function returning void, so after a failed write the test
    // goes on and fails again at its first read.
    std::string make(const std::string& name, const Fixture& fixture,
                     const PixelFunction& pixels = positionColour) {
        const std::string file = path(name);
        EXPECT_TRUE(tifftest::writeFixture(file, fixture, pixels));
        return file;
    }

    // Removes the folder and its files when the test object is destroyed, so each test starts with
    // an empty folder.
    QTemporaryDir dir_;
};

TEST(TiffIdentify, AcceptsClassicAndBigTiffHeadersInEitherByteOrder) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool tiff;
    };
    // The seven byte row is the first accepted header less its last byte, so it is refused for its
    // length alone. The rows with swapped version bytes show that the version has to be read in
    // the order the first two bytes announce.
    const std::vector<Case> cases = {
        {{0x49, 0x49, 0x2A, 0x00, 8, 0, 0, 0}, true},
        {{0x4D, 0x4D, 0x00, 0x2A, 0, 0, 0, 8}, true},
        {{0x49, 0x49, 0x2B, 0x00, 8, 0, 0, 0}, true},
        {{0x4D, 0x4D, 0x00, 0x2B, 0, 8, 0, 0}, true},
        {{0x49, 0x4D, 0x2A, 0x00, 8, 0, 0, 0}, false},  // mixed byte order marks
        {{0x49, 0x49, 0x00, 0x2A, 0, 0, 0, 8}, false},  // version read in the wrong order
        {{0x4D, 0x4D, 0x2A, 0x00, 8, 0, 0, 0}, false},
        {{0x49, 0x49, 0x2A, 0x01, 8, 0, 0, 0}, false},  // high byte of the version not 0
        {{0x49, 0x49, 0x2C, 0x00, 8, 0, 0, 0}, false},
        {{0x49, 0x49, 0x2A, 0x00, 8, 0, 0}, false},  // seven bytes
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isTiff(c.bytes.data(), c.bytes.size()), c.tiff)
            << ::testing::PrintToString(c.bytes);
    }
    // The length claims eight bytes, so the pointer itself has to be checked before anything is
    // read through it.
    EXPECT_FALSE(isTiff(nullptr, 8));
}

TEST_F(TiffReadingTest, InspectReportsTheFactsOfThePage) {
    struct Case {
        const char* name;
        Fixture fixture;
        TiffInfo expected;
    };
    Fixture striped;
    striped.width = 40;
    striped.height = 30;
    striped.rowsPerStrip = 7;
    // The variants are copied from the striped page, so they differ from it only in the fields set
    // here.
    Fixture tiled = striped;
    tiled.tiled = true;
    tiled.compression = COMPRESSION_LZW;
    Fixture deflate = striped;
    deflate.compression = COMPRESSION_ADOBE_DEFLATE;
    deflate.orientation = ORIENTATION_BOTRIGHT;
    Fixture grey = striped;
    grey.samples = 1;
    grey.compression = COMPRESSION_PACKBITS;
    // This orientation swaps the axes for display, yet the expected size stays 40 x 30: width and
    // height are reported as stored and the caller applies the orientation.
    grey.orientation = ORIENTATION_LEFTTOP;
    // The expected values run width, height, x dpi, y dpi, orientation, page count, compression,
    // tiled. In the deflate row, 3 is the bottom-right orientation and 8 the compression tag. The
    // dpi values are 0 because these fixtures carry no resolution.
    const std::vector<Case> cases = {
        {"striped", striped, {40, 30, 0, 0, 1, 1, 1, 0}},
        {"tiled", tiled, {40, 30, 0, 0, 1, 1, 5, 1}},
        {"deflate", deflate, {40, 30, 0, 0, 3, 1, 8, 0}},
        {"grey", grey, {40, 30, 0, 0, 5, 1, 32773, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TiffInfo info = inspectTiff(wide(make(std::string(c.name) + ".tif", c.fixture)), 0);
        EXPECT_EQ(info.width, c.expected.width);
        EXPECT_EQ(info.height, c.expected.height);
        EXPECT_EQ(info.xDpi, c.expected.xDpi);
        EXPECT_EQ(info.yDpi, c.expected.yDpi);
        EXPECT_EQ(info.orientation, c.expected.orientation);
        EXPECT_EQ(info.pageCount, c.expected.pageCount);
        EXPECT_EQ(info.compression, c.expected.compression);
        EXPECT_EQ(info.tiled, c.expected.tiled);
    }
}

// Resolution is reported per inch: 100 per centimetre becomes 100 * 2.54 = 254. A page without
// resolution, or with a unit of none, answers 0, which callers have to take as unknown.
TEST_F(TiffReadingTest, ResolutionFollowsTheUnit) {
    struct Case {
        // An empty optional leaves the tag out of the file, which differs from writing a zero.
        std::optional<float> x, y;
        std::optional<uint16_t> unit;
        double xDpi, yDpi;
    };
    const std::vector<Case> cases = {
        {100.f, 100.f, RESUNIT_CENTIMETER, 254, 254},
        {100.f, 100.f, RESUNIT_NONE, 0, 0},
        {300.f, 150.f, RESUNIT_INCH, 300, 150},
        {72.5f, 72.5f, std::nullopt, 72.5, 72.5},  // unit defaults to inch
        {std::nullopt, std::nullopt, RESUNIT_INCH, 0, 0},
        {118.11f, 118.11f, RESUNIT_CENTIMETER, double(118.11f) * 2.54, double(118.11f) * 2.54},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        Fixture f;
        f.xResolution = c.x;
        f.yResolution = c.y;
        f.resolutionUnit = c.unit;
        // The counter moves on here, after the trace above took its value, so the trace and the
        // file name carry the same number.
        const TiffInfo info = inspectTiff(wide(make("res" + std::to_string(n++) + ".tif", f)), 0);
        EXPECT_DOUBLE_EQ(info.xDpi, c.xDpi);
        EXPECT_DOUBLE_EQ(info.yDpi, c.yDpi);
    }
}

TEST_F(TiffReadingTest, PagesUpTo255OpenAndPage256NeverDoes) {
    Fixture f;
    f.width = 2;
    f.height = 2;
    // With 257 pages, index 256 really exists in the file. Its refusal below therefore comes from
    // the limit on page indexes and not from the end of the file.
    f.pages = 257;
    const std::u16string file = wide(make("pages.tif", f));

    // The count covers pages that cannot be opened: 257 is reported although 255 is the highest
    // index accepted.
    const TiffInfo last = inspectTiff(file, 255);
    EXPECT_EQ(last.pageCount, 257);
    // Page p carries p in its red channel.
    EXPECT_EQ(readTiffRegionOnce(file, 255, 0, 0, 1, 1, 1, 1),
              std::vector<uint32_t>{argb(255, 255, 0, 0)});
    // The rectangle is half open, so (1, 1) to (2, 2) is a single pixel. A low page besides the
    // last one shows that the requested directory is the one decoded.
    EXPECT_EQ(readTiffRegionOnce(file, 7, 1, 1, 2, 2, 1, 1),
              std::vector<uint32_t>{argb(255, 7, 1, 0)});
    EXPECT_EQ(errorOf([&] { inspectTiff(file, 256); }), "TIFF page is unavailable");
    EXPECT_EQ(errorOf([&] { inspectTiff(file, -1); }), "TIFF page is unavailable");

    Fixture three = f;
    three.pages = 3;
    const std::u16string small = wide(make("three.tif", three));
    // Indexes count from 0, so page 2 is the last of three and page 3 is refused, with the same
    // text as an index above the limit.
    EXPECT_EQ(inspectTiff(small, 2).pageCount, 3);
    EXPECT_EQ(errorOf([&] { inspectTiff(small, 3); }), "TIFF page is unavailable");
    EXPECT_EQ(errorOf([&] { readTiffRegionOnce(small, 3, 0, 0, 1, 1, 1, 1); }),
              "TIFF page is unavailable");
}

TEST_F(TiffReadingTest, FilesLibtiffCannotOpenAreDamaged) {
    const std::string garbage = path("garbage.tif");
    // These bytes open like a little-endian TIFF header, but the offset of the first directory
    // lies far beyond the eleven bytes of the file. Recognising a header is thus not enough to
    // open a file.
    tifftest::writeFile(garbage, {0x49, 0x49, 0x2A, 0x00, 0xF0, 0xFF, 0xFF, 0x0F, 1, 2, 3});
    const std::string text = path("text.tif");
    tifftest::writeFile(text, {'h', 'e', 'l', 'l', 'o', ' ', 't', 'i', 'f', 'f'});
    Fixture f;
    const std::string good = make("good.tif", f);
    // The part before the NUL names a readable file. A path handed on as a C string would be cut
    // there and open it, so the layer has to refuse the embedded NUL itself.
    const std::u16string withNul = wide(good) + u'\0' + u"x";

    // A missing file, a broken one, plain text, an empty path and a path with a NUL share one
    // message; callers cannot tell from the text which it was.
    for (const std::u16string& file :
         {wide(path("missing.tif")), wide(garbage), wide(text), std::u16string(), withNul}) {
        EXPECT_EQ(errorOf([&] { inspectTiff(file, 0); }), "TIFF file is damaged or unsupported");
        EXPECT_EQ(errorOf([&] { readTiffRegionOnce(file, 0, 0, 0, 1, 1, 1, 1); }),
                  "TIFF file is damaged or unsupported");
    }
}

TEST_F(TiffReadingTest, RelativePathsAreResolvedAgainstTheCurrentFolder) {
    Fixture f;
    make("relative.tif", f);
    const std::string folder = dir_.path().toStdString();
    // The folder "sub" is not created by this test, so the path must be folded as text before the
    // file is opened. Walking it step by step through a file system that checks each part would
    // fail at "sub".
    const std::u16string relative = wide(folder + "/./sub/../relative.tif");
    // 16 is the width a Fixture has when the test sets none.
    EXPECT_EQ(inspectTiff(relative, 0).width, 16);
}

TEST_F(TiffReadingTest, PagesBeyondTheSizeLimitsAreRefusedAtInspection) {
    // 70,000 pixels per row in strips of 2 rows.
    Fixture wideRows;
    // 70,000 is above the side limit of 65,536 while the page has just 280,000 pixels, so the
    // width alone causes the refusal.
    wideRows.width = 70000;
    wideRows.height = 4;
    wideRows.samples = 1;
    wideRows.rowsPerStrip = 2;
    wideRows.compression = COMPRESSION_LZW;
    const std::u16string tooWide = wide(make("wide.tif", wideRows, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{9, 9, 9, 255};
    }));
    // The two entry points refuse this page with different texts: inspection names the dimensions,
    // whereas the read reports invalid bounds even for a rectangle of one pixel inside the page.
    EXPECT_EQ(errorOf([&] { inspectTiff(tooWide, 0); }), "TIFF dimensions exceed supported limits");
    EXPECT_EQ(errorOf([&] { readTiffRegionOnce(tooWide, 0, 0, 0, 1, 1, 1, 1); }), kBounds);

    // 20,000 x 20,000 is within the side limit but above 256,000,000 pixels. libtiff would take
    // long to write it, so a small page is made to claim that height.
    Fixture tall;
    tall.width = 20000;
    tall.height = 2;
    tall.samples = 1;
    tall.compression = COMPRESSION_LZW;
    tall.rowsPerStrip = 20000;  // one strip, whatever the height claims
    const std::string tallFile = make("tall.tif", tall);
    // The claimed page has 400,000,000 pixels. Inspection must refuse it from the tags alone,
    // since the file holds data for two rows.
    ASSERT_TRUE(tifftest::patchTag(tallFile, TIFFTAG_IMAGELENGTH, 20000));
    EXPECT_EQ(errorOf([&] { inspectTiff(wide(tallFile), 0); }),
              "TIFF dimensions exceed supported limits");

    // The boundary itself is accepted.
    Fixture edge;
    // 65,536 is the longest side accepted, so the check on the side is "greater than" and not "at
    // least".
    edge.width = 65536;
    edge.height = 1;
    edge.samples = 1;
    edge.compression = COMPRESSION_LZW;
    EXPECT_EQ(inspectTiff(wide(make("edge.tif", edge)), 0).width, 65536);
}

TEST_F(TiffReadingTest, ACompressionWithoutCodecIsRefusedAtInspection) {
    Fixture f;
    const std::string file = make("codec.tif", f);
    // A precondition of the test: if libtiff had a codec under this number, the patched file would
    // not show the case meant here.
    ASSERT_EQ(TIFFIsCODECConfigured(65000), 0);
    // The file is written with a usable compression first and relabelled afterwards, because
    // libtiff cannot write with a codec it does not have.
    ASSERT_TRUE(tifftest::patchTag(file, TIFFTAG_COMPRESSION, 65000));
    EXPECT_EQ(errorOf([&] { inspectTiff(wide(file), 0); }),
              "This TIFF compression codec is not available");
}

TEST_F(TiffReadingTest, DownsamplingTakesEveryTenthPixelFromTheOrigin) {
    Fixture striped;
    striped.width = 4000;
    striped.height = 3000;
    striped.rowsPerStrip = 16;
    striped.compression = COMPRESSION_LZW;
    Fixture tiled = striped;
    tiled.tiled = true;
    // Neither 4000 nor 3000 is a multiple of 256, so the right column and the bottom row of tiles
    // are partly outside the page.
    tiled.tileWidth = 256;
    tiled.tileLength = 256;
    tiled.compression = COMPRESSION_ADOBE_DEFLATE;
    for (const auto& [name, fixture] :
         {std::pair{"big-striped.tif", striped}, std::pair{"big-tiled.tif", tiled}}) {
        SCOPED_TRACE(name);
        const std::u16string file = wide(make(name, fixture));
        const std::vector<uint32_t> words = readTiffRegionOnce(file, 0, 0, 0, 4000, 3000, 400, 300);
        // The size is asserted first because the loops below index the words without a check.
        ASSERT_EQ(words.size(), 400u * 300u);
        // Wrong pixels are counted and judged once; an expectation for each of the 120,000 pixels
        // would flood the log on a failure.
        int wrong = 0;
        for (uint32_t i = 0; i < 300; ++i) {
            for (uint32_t j = 0; j < 400; ++j) {
                // Output pixel (j, i) is source pixel (10 * j, 10 * i): the first pixel of each 10
                // x 10 square, neither its centre nor an average. The last one comes from (3990,
                // 2990).
                if (words[i * 400 + j] != opaqueWord(positionColour(10 * j, 10 * i))) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Runs each rectangle over each layout, once through the one-shot form and once through a cache
// that lives for the whole layout. All answers must equal the same formula, so neither the block
// layout nor the blocks already held may change a pixel.
TEST_F(TiffReadingTest, RegionsMatchNearestNeighbourSamplingInEveryLayout) {
    struct Layout {
        const char* name;
        Fixture fixture;
    };
    Fixture base;
    base.width = 70;
    base.height = 45;
    std::vector<Layout> layouts;
    {
        // f is changed step by step and copied into the list at each push. A setting therefore
        // carries over to the next layout until f is set back to base; the 32 x 16 tiles are still
        // tiled for that reason.
        Fixture f = base;  // libtiff's default strip size
        layouts.push_back({"default-strips", f});
        f.rowsPerStrip = 7;
        f.compression = COMPRESSION_LZW;
        layouts.push_back({"lzw-strips-of-7", f});
        f.rowsPerStrip = 1000;  // more rows per strip than the page has
        f.compression = COMPRESSION_ADOBE_DEFLATE;
        layouts.push_back({"one-long-strip", f});
        f = base;
        // Tiles of 16 cover 70 x 45 with 5 columns and 3 rows, or 80 x 48 pixels. The 10 columns
        // and 3 rows beyond the page must not reach the output.
        f.tiled = true;  // partial tiles on the right and at the bottom
        layouts.push_back({"tiles-16", f});
        f.tileWidth = 32;
        f.tileLength = 16;
        f.compression = COMPRESSION_LZW;
        layouts.push_back({"tiles-32x16-lzw", f});
        f = base;
        f.rowsPerStrip = 5;
        f.compression = COMPRESSION_PACKBITS;
        f.orientation = ORIENTATION_BOTLEFT;  // read as stored; the orientation travels apart
        layouts.push_back({"bottom-left-packbits", f});
        f = base;
        f.samples = 4;
        f.rowsPerStrip = 3;
        layouts.push_back({"opaque-rgba", f});
    }
    struct Rect {
        // Right and bottom are exclusive, so right - left is the width of the source rectangle.
        int left, top, right, bottom, outW, outH;
    };
    // The fifth rectangle steps two columns at a time across the tile edges at 16, 32 and 48. The
    // last takes columns 31 and 32, the two sides of one tile edge, over the full height.
    const std::vector<Rect> rects = {
        {0, 0, 70, 45, 70, 45},    // identity
        {0, 0, 70, 45, 9, 4},      // down
        {3, 2, 8, 5, 20, 12},      // up
        {69, 44, 70, 45, 1, 1},    // last pixel
        {15, 14, 49, 33, 17, 19},  // across block edges
        {0, 0, 70, 45, 200, 3},    // up in x, down in y
        {31, 0, 33, 45, 2, 45},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const std::u16string file = wide(make(std::string(layout.name) + ".tif", layout.fixture));
        // 1 MiB is far more than twice the bytes of any layout here (the largest, nine tiles of 32
        // x 16, takes 18,432). Decoded blocks are therefore kept, and later rectangles are
        // answered partly from blocks an earlier one left.
        TiffBlockCache cache(1 << 20);
        // The cache takes over the open page and lends it out through page(), so it has to outlive
        // the reads that use it.
        cache.setPage(openTiffPage(file, 0));
        for (const Rect& r : rects) {
            SCOPED_TRACE(::testing::Message() << r.left << "," << r.top << "," << r.right << ","
                                              << r.bottom << " -> " << r.outW << "x" << r.outH);
            const std::vector<uint32_t> expected =
                expectedRegion(positionColour, r.left, r.top, r.right, r.bottom, r.outW, r.outH);
            EXPECT_EQ(readTiffRegionOnce(file, 0, r.left, r.top, r.right, r.bottom, r.outW, r.outH),
                      expected);
            EXPECT_EQ(readTiffRegion(cache.page(), &cache, r.left, r.top, r.right, r.bottom, r.outW,
                                     r.outH),
                      expected);
        }
    }
}

TEST_F(TiffReadingTest, JpegPagesReadCloseToTheirPixels) {
    // JPEG support is optional when libtiff is built, so its absence skips the test instead of
    // failing it.
    if (TIFFIsCODECConfigured(COMPRESSION_JPEG) != 1) GTEST_SKIP() << "no JPEG codec in libtiff";
    // The ramps stay below 256 on this page (at most 190 and 158) and do not wrap. A jump from 255
    // to 0 would bring coding errors far above the tolerance.
    const PixelFunction smooth = [](uint32_t x, uint32_t y) {
        return std::array<uint8_t, 4>{uint8_t(x * 2), uint8_t(y * 2), 128, 255};
    };
    Fixture f;
    f.width = 96;
    f.height = 80;
    f.compression = COMPRESSION_JPEG;
    f.tiled = true;
    f.tileWidth = 32;
    f.tileLength = 32;
    Fixture strips = f;
    strips.tiled = false;
    // JPEG works in blocks of 8 or 16 rows, so libtiff wants strip heights that fit them; a height
    // such as 7 would not do here.
    strips.rowsPerStrip = 16;
    for (const auto& [name, fixture] :
         {std::pair{"jpeg-tiles.tif", f}, std::pair{"jpeg-strips.tif", strips}}) {
        SCOPED_TRACE(name);
        const std::u16string file = wide(make(name, fixture, smooth));
        EXPECT_EQ(inspectTiff(file, 0).compression, COMPRESSION_JPEG);
        // The rectangle crosses the block edges at 32 and 64 in both directions, so samples come
        // from several JPEG blocks streams.
        const std::vector<uint32_t> words = readTiffRegionOnce(file, 0, 5, 7, 90, 77, 40, 30);
        EXPECT_LE(maxChannelDifference(words, expectedRegion(smooth, 5, 7, 90, 77, 40, 30)), 8);
    }
}

// The layer answers straight alpha: each colour is multiplied by 255, divided by alpha, rounded to
// nearest and limited to 255. For 100 at alpha 128 that is 199.2, so 199; for 50 it is 99.6, so
// 100.
TEST_F(TiffReadingTest, PremultipliedRasterColoursAreAnsweredStraight) {
    struct Case {
        std::array<uint8_t, 4> stored;  // associated alpha: colours premultiplied in the file
        uint32_t answered;
    };
    const std::vector<Case> cases = {
        {{100, 50, 25, 128}, argb(128, 199, 100, 50)},
        {{100, 50, 25, 255}, argb(255, 100, 50, 25)},
        {{0, 0, 0, 0}, 0},
        {{10, 20, 30, 0}, argb(0, 10, 20, 30)},       // no alpha, nothing to divide by
        {{200, 50, 1, 100}, argb(100, 255, 128, 3)},  // over-bright colours are clamped
        {{1, 1, 1, 1}, argb(1, 255, 255, 255)},
        {{3, 7, 100, 200}, argb(200, 4, 9, 128)},  // rounded to nearest
        {{1, 0, 1, 2}, argb(2, 128, 0, 128)},
    };
    Fixture f;
    f.width = uint32_t(cases.size());
    f.height = 1;
    f.samples = 4;
    // Marks the fourth sample as associated alpha. As unassociated alpha the same bytes would be
    // read as straight colours and the expected values would not hold.
    f.alphaKind = EXTRASAMPLE_ASSOCALPHA;
    const std::u16string file =
        wide(make("alpha.tif", f, [&](uint32_t x, uint32_t) { return cases[x].stored; }));
    const std::vector<uint32_t> words =
        readTiffRegionOnce(file, 0, 0, 0, int(cases.size()), 1, int(cases.size()), 1);
    ASSERT_EQ(words.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(words[k], cases[k].answered) << "pixel " << k << ": " << std::hex << words[k];
    }
}

TEST_F(TiffReadingTest, ALongStripHoldsOnlyThePageRows) {
    Fixture f;
    f.width = 20;
    f.height = 10;
    // The strip declares 1000 rows while the page has 10. Space for a block has to follow the
    // page, or one short read would take 80,000 bytes instead of 800.
    f.rowsPerStrip = 1000;
    f.compression = COMPRESSION_LZW;
    const std::u16string file = wide(make("long.tif", f));
    TiffBlockCache cache(1 << 20);
    cache.setPage(openTiffPage(file, 0));
    // Asks for the last row alone, which still means decoding the strip from its beginning.
    EXPECT_EQ(readTiffRegion(cache.page(), &cache, 0, 9, 20, 10, 20, 1),
              expectedRegion(positionColour, 0, 9, 20, 10, 20, 1));
    ASSERT_EQ(cache.entries().size(), 1u);
    EXPECT_EQ(cache.entries()[0].size, 20u * 10u * 4u);
    // An entry is keyed by the page position of its top left pixel, so row 0 is reported although
    // row 9 was asked for.
    EXPECT_EQ(cache.entries()[0].row, 0);
}

TEST_F(TiffReadingTest, AStripAbove32MiBIsInspectedButNeverRead) {
    // 60,000 pixels x 200 rows per strip: 48,000,000 bytes as RGBA.
    Fixture f;
    f.width = 60000;
    f.height = 400;
    f.samples = 1;
    // A strip is decoded whole, so its full size counts even for a small rectangle. The limit is
    // 33,554,432 bytes, well below the 48,000,000 needed here.
    f.rowsPerStrip = 200;
    f.compression = COMPRESSION_LZW;
    const std::u16string file = wide(make("huge-strip.tif", f, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{40, 40, 40, 255};
    }));
    const TiffInfo info = inspectTiff(file, 0);
    EXPECT_EQ(info.width, 60000);
    EXPECT_EQ(info.height, 400);
    EXPECT_EQ(errorOf([&] { readTiffRegionOnce(file, 0, 0, 0, 10, 10, 10, 10); }), kBlockTooLarge);
    // The last row lies in the second strip, which is as large as the first and is refused in the
    // same way.
    EXPECT_EQ(errorOf([&] { readTiffRegionOnce(file, 0, 0, 399, 60000, 400, 2048, 1); }),
              kBlockTooLarge);
    // The budget of 128 MiB would hold the strip; the limit on a single block applies regardless
    // of the cache.
    TiffSource source(file, 0, 134217728);
    EXPECT_EQ(errorOf([&] { source.readRegion(0, 0, 1, 1, 1, 1); }), kBlockTooLarge);
    // The same call again: a refusal must not leave the source in a state where the next read
    // succeeds or reports something else.
    EXPECT_EQ(errorOf([&] { source.readRegion(0, 0, 1, 1, 1, 1); }), kBlockTooLarge);

    // 32 MiB exactly is allowed: 65,536 pixels x 128 rows.
    Fixture limit = f;
    // 65,536 * 128 * 4 is 33,554,432 bytes, so the comparison with the limit must let an equal
    // size through. The other settings come from the page above.
    limit.width = 65536;
    limit.height = 128;
    limit.rowsPerStrip = 128;
    const std::u16string atLimit = wide(make("limit-strip.tif", limit, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{40, 40, 40, 255};
    }));
    EXPECT_EQ(readTiffRegionOnce(atLimit, 0, 100, 100, 101, 101, 1, 1),
              std::vector<uint32_t>{argb(255, 40, 40, 40)});
}

TEST_F(TiffReadingTest, BoundsOutsideThePageOrOutputAreRefused) {
    Fixture f;
    f.width = 40;
    f.height = 30;
    const std::u16string file = wide(make("bounds.tif", f));
    struct Rect {
        int left, top, right, bottom, outW, outH;
    };
    // Each row breaks one condition: a negative edge, an empty or reversed span, an edge past the
    // 40 x 30 page, or an output side outside 1 to 2048.
    const std::vector<Rect> refused = {
        {-1, 0, 10, 10, 1, 1},   {10, 0, 10, 10, 1, 1},   {11, 0, 10, 10, 1, 1},
        {0, 0, 41, 10, 1, 1},    {0, -1, 10, 10, 1, 1},   {0, 5, 10, 5, 1, 1},
        {0, 0, 10, 31, 1, 1},    {0, 0, 10, 10, 0, 1},    {0, 0, 10, 10, 1, 0},
        {0, 0, 10, 10, 2049, 1}, {0, 0, 10, 10, 1, 2049}, {0, 0, 10, 10, -3, 4},
    };
    for (const Rect& r : refused) {
        EXPECT_EQ(errorOf([&] {
                      readTiffRegionOnce(file, 0, r.left, r.top, r.right, r.bottom, r.outW, r.outH);
                  }),
                  kBounds)
            << r.left << "," << r.top << "," << r.right << "," << r.bottom << " " << r.outW << "x"
            << r.outH;
    }
    // 2048 is the largest output side accepted. From 40 columns this repeats source pixels about
    // 51 times, so the output limit is independent of the page size.
    const std::vector<uint32_t> largest = readTiffRegionOnce(file, 0, 0, 0, 40, 30, 2048, 2048);
    EXPECT_EQ(largest, expectedRegion(positionColour, 0, 0, 40, 30, 2048, 2048));
}

TEST_F(TiffReadingTest, AnUnreadableStripFailsAndLeavesTheCacheAsItWas) {
    // One strip whose offset points far beyond the end of the file.
    Fixture one;
    one.width = 30;
    one.height = 20;
    // With a single strip the offsets tag has one value, which TIFF keeps in the directory entry
    // itself, so patching the tag changes the offset the reader follows.
    one.rowsPerStrip = 20;
    one.compression = COMPRESSION_LZW;
    const std::string single = make("broken.tif", one);
    ASSERT_TRUE(tifftest::patchTag(single, TIFFTAG_STRIPOFFSETS, 0x7FFFFFF0u));
    const std::u16string broken = wide(single);
    // Inspection works from the tags and still succeeds, so a page that can be inspected may yet
    // fail when its pixels are read.
    EXPECT_EQ(inspectTiff(broken, 0).width, 30);
    EXPECT_EQ(errorOf([&] { readTiffRegionOnce(broken, 0, 0, 0, 30, 20, 3, 2); }),
              "TIFF block decoding failed");

    TiffBlockCache cache(1 << 20);
    cache.setPage(openTiffPage(broken, 0));
    EXPECT_EQ(errorOf([&] { readTiffRegion(cache.page(), &cache, 0, 0, 30, 20, 3, 2); }),
              "TIFF block decoding failed");
    // The failed block must leave neither an entry nor a share in the byte count. A later read
    // would otherwise take unfinished pixels for a hit, or the budget would shrink for good.
    EXPECT_TRUE(cache.entries().empty());
    EXPECT_EQ(cache.bytesHeld(), 0);
}

class TiffCacheTest : public TiffReadingTest {
  protected:
    void SetUp() override {
        TiffReadingTest::SetUp();
        Fixture f;
        f.width = 64;
        f.height = 64;
        f.tiled = true;  // sixteen tiles of 16 x 16, 1024 bytes each as RGBA
        f.compression = COMPRESSION_LZW;
        file_ = wide(make("tiles.tif", f));
    }
    // Reads the tile at (column, row) whole and checks its pixels.
    void readTile(TiffBlockCache& cache, int column, int row) {
        // Column and row are page pixels, not tile numbers, and have to be multiples of 16. Any
        // other position would touch up to four tiles and upset the counts the tests check.
        EXPECT_EQ(readTiffRegion(cache.page(), &cache, column, row, column + 16, row + 16, 16, 16),
                  expectedRegion(positionColour, column, row, column + 16, row + 16, 16, 16));
    }
    // Lists the positions of the held blocks sorted by column and then row, so tests compare which
    // blocks are held and do not depend on the order of the entries.
    static std::vector<std::pair<int, int>> held(const TiffBlockCache& cache) {
        std::vector<std::pair<int, int>> blocks;
        for (const TiffBlockCache::Entry& e : cache.entries()) blocks.emplace_back(e.column, e.row);
        std::sort(blocks.begin(), blocks.end());
        return blocks;
    }
    std::u16string file_;
};

TEST_F(TiffCacheTest, LeastRecentlyUsedBlocksLeaveFirst) {
    // Room for three tiles of 1024 bytes, so the fourth different tile forces the first eviction.
    TiffBlockCache cache(3 * 1024);
    cache.setPage(openTiffPage(file_, 0));
    readTile(cache, 0, 0);   // A
    readTile(cache, 16, 0);  // B
    readTile(cache, 32, 0);  // C
    EXPECT_EQ(cache.bytesHeld(), 3 * 1024);
    readTile(cache, 0, 0);  // A again: a hit
    // The hit adds nothing to the count, but it must renew the age of A; otherwise A, the first
    // one read, would leave below instead of B.
    EXPECT_EQ(cache.blocksRead(), 3);
    readTile(cache, 48, 0);  // D pushes out B, the least recently used
    EXPECT_EQ(held(cache), (std::vector<std::pair<int, int>>{{0, 0}, {32, 0}, {48, 0}}));
    EXPECT_EQ(cache.bytesHeld(), 3 * 1024);
    readTile(cache, 16, 0);  // B again: now C is the oldest
    EXPECT_EQ(held(cache), (std::vector<std::pair<int, int>>{{0, 0}, {16, 0}, {48, 0}}));
    // Three first reads, D, and B decoded a second time after its eviction.
    EXPECT_EQ(cache.blocksRead(), 5);
}

TEST_F(TiffCacheTest, ABlockAboveTheBudgetIsHeldAlone) {
    // The tile is ten times the budget and still has to be kept after a read of one block. The
    // second read then drops it before the new one stays, so the cache exceeds its budget by a
    // single block at most in this test.
    TiffBlockCache cache(100);
    cache.setPage(openTiffPage(file_, 0));
    readTile(cache, 0, 0);
    EXPECT_EQ(held(cache), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(cache.bytesHeld(), 1024);
    readTile(cache, 16, 16);
    EXPECT_EQ(held(cache), (std::vector<std::pair<int, int>>{{16, 16}}));
    EXPECT_EQ(cache.bytesHeld(), 1024);
}

TEST_F(TiffCacheTest, OnlyBlocksThatGiveOutputPixelsAreDecoded) {
    TiffBlockCache cache(1 << 20);
    cache.setPage(openTiffPage(file_, 0));
    // 2 x 2 samples of the whole page come from (0, 0), (32, 0), (0, 32) and (32, 32).
    EXPECT_EQ(readTiffRegion(cache.page(), &cache, 0, 0, 64, 64, 2, 2),
              expectedRegion(positionColour, 0, 0, 64, 64, 2, 2));
    EXPECT_EQ(held(cache), (std::vector<std::pair<int, int>>{{0, 0}, {0, 32}, {32, 0}, {32, 32}}));
    // A rectangle inside one tile decodes that tile only, and a neighbouring read reuses it.
    TiffBlockCache second(1 << 20);
    second.setPage(openTiffPage(file_, 0));
    readTiffRegion(second.page(), &second, 18, 18, 30, 30, 5, 5);
    EXPECT_EQ(second.blocksRead(), 1);
    // The sampled columns are 20, 22, 25, 27, 30, 32, 35 and 37, so the read needs the tile held
    // from before and the one starting at column 32. The count grows by one.
    readTiffRegion(second.page(), &second, 20, 20, 40, 30, 8, 4);
    EXPECT_EQ(second.blocksRead(), 2);
    EXPECT_EQ(held(second), (std::vector<std::pair<int, int>>{{16, 16}, {32, 16}}));
}

TEST_F(TiffCacheTest, AReadOverHalfTheBudgetKeepsNoBlockItDecodes) {
    // Sixteen tiles of 1024 bytes against budgets below and above twice their 16 KiB.
    struct Case {
        int64_t budget;
        size_t kept;
    };
    // A read of many blocks keeps them when their total is at most half the budget. 16 * 1024 * 2
    // is 32,768, so that budget keeps all sixteen tiles and one byte less keeps none. This stops a
    // read of the whole page from pushing out the blocks in use.
    for (const Case& c : {Case{32 * 1024, 16}, Case{32 * 1024 - 1, 0}, Case{8 * 1024, 0}}) {
        SCOPED_TRACE(c.budget);
        TiffBlockCache cache(c.budget);
        cache.setPage(openTiffPage(file_, 0));
        // Eight samples across 64 pixels lie 8 apart, so each tile gives 2 x 2 of them and all
        // sixteen tiles are needed.
        EXPECT_EQ(readTiffRegion(cache.page(), &cache, 0, 0, 64, 64, 8, 8),
                  expectedRegion(positionColour, 0, 0, 64, 64, 8, 8));
        EXPECT_EQ(cache.entries().size(), c.kept);
        // The counter stays 0 when nothing is kept, so it counts blocks decoded into the cache and
        // leaves out those decoded for one read alone.
        EXPECT_EQ(cache.blocksRead(), int64_t(c.kept));
    }
}

TEST_F(TiffCacheTest, AWholeSheetReadTakesTheBlocksHeldAndLeavesThemHeld) {
    // The sixteen tiles need 16 KiB against half a budget of 4 KiB, so the whole page read below
    // falls under the rule of keeping no new block.
    TiffBlockCache cache(8 * 1024);
    cache.setPage(openTiffPage(file_, 0));
    readTile(cache, 16, 16);
    readTile(cache, 48, 32);
    ASSERT_EQ(cache.blocksRead(), 2);
    // The preview-like read of all sixteen tiles answers the same pixels, reads none of the
    // held tiles again and counts them as used; the tiles it decodes itself are not kept.
    EXPECT_EQ(readTiffRegion(cache.page(), &cache, 0, 0, 64, 64, 32, 32),
              expectedRegion(positionColour, 0, 0, 64, 64, 32, 32));
    // The other fourteen tiles are decoded outside the cache and do not show in this counter.
    EXPECT_EQ(cache.blocksRead(), 2);
    EXPECT_EQ(held(cache), (std::vector<std::pair<int, int>>{{16, 16}, {48, 32}}));
    EXPECT_EQ(cache.bytesHeld(), 2 * 1024);
    // A tile read afterwards is kept again.
    readTile(cache, 0, 0);
    // Keeping blocks is decided for each read anew: this one needs a single tile, which fits
    // beside the two held.
    EXPECT_EQ(held(cache), (std::vector<std::pair<int, int>>{{0, 0}, {16, 16}, {48, 32}}));
}

TEST_F(TiffCacheTest, ManyBlocksGrowTheEntryArray) {
    Fixture f;
    f.width = 160;
    f.height = 160;
    f.tiled = true;  // 100 tiles
    const std::u16string file = wide(make("many.tif", f));
    // 16 MiB is far more than twice the 102,400 bytes of the tiles, so nothing is evicted and all
    // 100 entries have to survive the growth of the array.
    TiffBlockCache cache(1 << 24);
    cache.setPage(openTiffPage(file, 0));
    EXPECT_EQ(readTiffRegion(cache.page(), &cache, 0, 0, 160, 160, 160, 160),
              expectedRegion(positionColour, 0, 0, 160, 160, 160, 160));
    EXPECT_EQ(cache.entries().size(), 100u);
    EXPECT_EQ(cache.bytesHeld(), 100 * 1024);
}

TEST_F(TiffReadingTest, ASourceReadsLikeTheOneShotFormAndRetriesAFailedOpen) {
    Fixture f;
    f.width = 120;
    f.height = 90;
    f.tiled = true;
    f.compression = COMPRESSION_LZW;
    f.pages = 2;
    const std::string later = path("later.tif");
    // The file does not exist yet. Constructing the source must not fail; the error appears at the
    // first read, which is when the page is opened.
    TiffSource source(wide(later), 1, 134217728);
    EXPECT_EQ(errorOf([&] { source.readRegion(0, 0, 10, 10, 10, 10); }),
              "TIFF file is damaged or unsupported");
    ASSERT_TRUE(tifftest::writeFixture(later, f, positionColour));
    const std::vector<uint32_t> once = readTiffRegionOnce(wide(later), 1, 7, 9, 100, 80, 31, 23);
    // The failed open must not be remembered: the same source now finds the file and reads page 1.
    EXPECT_EQ(source.readRegion(7, 9, 100, 80, 31, 23), once);
    EXPECT_EQ(once[0], argb(255, 1, 9, 0));  // page 1 carries 1 in red
    // 121 is one past the width. The source has to stay usable after this refusal, as the threads
    // below go on with it.
    EXPECT_EQ(errorOf([&] { source.readRegion(0, 0, 121, 10, 10, 10); }), kBounds);
    // Concurrent readers are served one at a time and all get the right pixels.
    std::vector<std::thread> threads;
    // One counter for each thread. Every thread writes its own element and the main thread reads
    // them after the joins, so no lock is needed.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 20; ++k) {
                // left is at most 99 and top at most 69, so the 20 x 20 rectangle ends by column
                // 119 and row 89, inside the 120 x 90 page. The factors spread the reads so that
                // threads compete for different tiles.
                const int left = (t * 13 + k * 7) % 100;
                const int top = (t * 5 + k * 11) % 70;
                const auto words = source.readRegion(left, top, left + 20, top + 20, 16, 16);
                std::vector<uint32_t> expected;
                for (uint32_t word :
                     expectedRegion(positionColour, left, top, left + 20, top + 20, 16, 16)) {
                    // expectedRegion knows nothing of pages, so the red byte is replaced by 1, the
                    // mark of page 1; alpha, green and blue stay.
                    expected.push_back((word & 0xFF00FFFFu) | 0x00010000u);
                }
                if (words != expected) ++wrong[size_t(t)];
            }
        });
    }
    // The threads use the source and the counters by reference, so they must all end before the
    // counters are judged and the locals go away.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace quillmark
