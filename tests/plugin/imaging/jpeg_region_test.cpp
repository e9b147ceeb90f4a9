// JPEG region decoding: reduced levels from the decoder's own scaling, sampling beyond it, the
// sizes of whole-image and rectangle requests, direct decoding when a level is not cached, and
// the colour layouts (grey, CMYK).
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "plugin/imaging/wic_image.h"
#include "tests/plugin/imaging/region_test_support.h"

namespace quillmark {
namespace {

using test::Bytes;

// The rectangle has to equal the image's full extent, because whole-image requests round their
// size up while other rectangles round down. The odd width and height make the difference visible:
// at step 2 the level is 501 x 102, at step 8 it is 126 x 26.
const PixelRect kWhole1001 = {0, 0, 1001, 203};

const Bytes& wideJpeg() {
    // Encoded once, on first use, and kept until the program ends, so the tests can hold the
    // returned reference and decode the same bytes for their expected pixels.
    static const Bytes bytes = [] {
        test::JpegSpec spec;
        spec.width = 1001;
        spec.height = 203;
        return test::makeJpeg(spec);
    }();
    return bytes;
}

TEST(JpegRegion, ReducedLevelsComeFromTheDecodersOwnScaling) {
    auto image = createRegionImage(test::share(wideJpeg()), nullptr);
    ASSERT_EQ(image->width(), 1001);
    ASSERT_EQ(image->height(), 203);
    for (int s : {1, 2, 4, 8}) {
        SCOPED_TRACE(s);
        const RgbaImage level = image->decodeRegion(kWhole1001, s);
        // Rounds up so that the partial last column and row keep a pixel: (1001 + 4 - 1) / 4 = 251
        // columns at step 4, where plain division would give 250.
        EXPECT_EQ(level.width, (1001 + s - 1) / s);
        EXPECT_EQ(level.height, (203 + s - 1) / s);
        EXPECT_TRUE(test::samePixels(level, test::libjpegDecode(wideJpeg(), s)));
    }
}

TEST(JpegRegion, Reduction16DecodesAnEighthAndSamplesEverySecondPixel) {
    auto image = createRegionImage(test::share(wideJpeg()), nullptr);
    const RgbaImage eighth = test::libjpegDecode(wideJpeg(), 8);  // 126 x 26
    // The whole image: ceil(1001 / 8) = 126 columns, halved.
    const RgbaImage whole = image->decodeRegion(kWhole1001, 16);
    // Sampling starts at pixel 1 with a step of 2, so the last column read is 1 + 62 * 2 = 125 and
    // the last row 1 + 12 * 2 = 25, exactly the final column and row of the 126 x 26 level.
    EXPECT_EQ(whole.width, 63);
    EXPECT_EQ(whole.height, 13);
    EXPECT_TRUE(test::samePixels(whole, test::sampled(eighth, 1, 1, 2, 2, 63, 13)));
    // A rectangle just as wide that is not the whole image: 1001 / 16 = 62.
    const RgbaImage rect = image->decodeRegion({0, 0, 1001, 200}, 16);
    EXPECT_EQ(rect.width, 62);
    // 200 / 16 is 12.5 and rounds down to 12. The samples are otherwise those of the whole image,
    // so only the size differs between the two kinds of request.
    EXPECT_EQ(rect.height, 12);
    EXPECT_TRUE(test::samePixels(rect, test::sampled(eighth, 1, 1, 2, 2, 62, 12)));
}

TEST(JpegRegion, ReductionsWithoutADecoderFactorAreSampled) {
    auto image = createRegionImage(test::share(wideJpeg()), nullptr);
    // 3: full size, every third pixel from the centre of its cell.
    const RgbaImage full = test::libjpegDecode(wideJpeg(), 1);
    // The size is 300 / 3 by 90 / 3. The centre of the first 3 x 3 cell lies one pixel in from
    // (30, 12), hence the start at (31, 13).
    const RgbaImage third = image->decodeRegion({30, 12, 330, 102}, 3);
    EXPECT_TRUE(test::samePixels(third, test::sampled(full, 31, 13, 3, 3, 100, 30)));
    // 6: the decoder halves, the rest (3) is sampled.
    const RgbaImage half = test::libjpegDecode(wideJpeg(), 2);
    // In the halved level the rectangle runs from (20, 10) to (200, 70). Steps of 3 give 60 x 20
    // pixels, and the centre of the first cell is (21, 11).
    const RgbaImage sixth = image->decodeRegion({40, 20, 400, 140}, 6);
    EXPECT_TRUE(test::samePixels(sixth, test::sampled(half, 21, 11, 3, 3, 60, 20)));
}

TEST(JpegRegion, ARectangleNarrowerThanTheReductionGivesOnePixel) {
    auto image = createRegionImage(test::share(wideJpeg()), nullptr);
    const RgbaImage eighth = test::libjpegDecode(wideJpeg(), 8);
    // 3 / 8 and 2 / 8 both round down to zero, so the result is raised to one pixel instead of
    // being empty. Its place is 10 / 8 = 1 on both axes.
    const RgbaImage tiny = image->decodeRegion({10, 10, 13, 12}, 8);
    EXPECT_TRUE(test::samePixels(tiny, test::sampled(eighth, 1, 1, 1, 1, 1, 1)));
    // Here the decoder's eighth still has to be halved, but the rectangle covers a single pixel of
    // it, from 100 / 8 = 12 to 110 / 8 = 13. The sample therefore stays at (12, 6) and does not
    // move on by one as it does in larger requests at 16.
    const RgbaImage small = image->decodeRegion({100, 50, 110, 60}, 16);
    EXPECT_TRUE(test::samePixels(small, test::sampled(eighth, 12, 6, 1, 1, 1, 1)));
}

// Requests in an order that moves down, jumps back up and crosses the right edge.
const std::vector<std::pair<PixelRect, int>> kRequests = {
    {{0, 0, 256, 64}, 1},     {{300, 40, 700, 120}, 1},   {{300, 120, 700, 203}, 1},
    {{5, 7, 300, 90}, 1},     {{900, 100, 1001, 203}, 1}, {{37, 3, 101, 19}, 1},
    {{0, 0, 512, 128}, 2},    {{512, 128, 1001, 203}, 2}, {{64, 32, 800, 96}, 2},
    {{256, 0, 1001, 203}, 4}, {{8, 8, 1000, 200}, 8},     {{0, 64, 1001, 203}, 16},
    {{11, 13, 500, 150}, 3},  {{11, 13, 500, 150}, 12},
};

// Runs the same requests through two images of one file, one free to keep whole levels and one
// barred from it. Callers must not be able to tell from the pixels which way was taken, whatever
// the chroma sampling or scan type.
TEST(JpegRegion, RectanglesDecodedDirectlyEqualThoseCutFromCachedLevels) {
    // The list is a temporary, but a range-for keeps it alive for the whole loop, so the bindings
    // to name and spec stay valid.
    for (const auto& [name, spec] :
         std::vector<std::pair<const char*, test::JpegSpec>>{{"4:2:0",
                                                              [] {
                                                                  test::JpegSpec s;
                                                                  s.width = 1001;
                                                                  s.height = 203;
                                                                  return s;
                                                              }()},
                                                             {"4:2:2",
                                                              [] {
                                                                  test::JpegSpec s;
                                                                  s.width = 1001;
                                                                  s.height = 203;
                                                                  // Only the vertical factor is changed. The
                                                                  // horizontal one keeps its default, so chroma is
                                                                  // halved across but not down.
                                                                  s.lumaV = 1;
                                                                  return s;
                                                              }()},
                                                             {"4:4:4",
                                                              [] {
                                                                  test::JpegSpec s;
                                                                  s.width = 1001;
                                                                  s.height = 203;
                                                                  s.lumaH = 1;
                                                                  s.lumaV = 1;
                                                                  return s;
                                                              }()},
                                                             {"progressive", [] {
                                                                  test::JpegSpec s;
                                                                  s.width = 1001;
                                                                  s.height = 203;
                                                                  s.progressive = true;
                                                                  return s;
                                                              }()}}) {
        SCOPED_TRACE(name);
        const Bytes jpeg = test::makeJpeg(spec);
        auto cached = createRegionImage(test::share(jpeg), nullptr);
        auto direct = createRegionImage(test::share(jpeg), nullptr);
        // Every whole level of the second image counts as failed: it decodes each rectangle
        // straight from the file.
        for (int key : {0, 1, 2, 4, 8}) direct->levelCache()->markFailed(key);
        // Both images live through the whole list, so each request also meets the decoder state
        // and cached levels left by the ones before it. The order of the list is part of the test.
        for (const auto& [rect, reduction] : kRequests) {
            SCOPED_TRACE(testing::Message() << rect.left << "," << rect.top << "," << rect.right
                                            << "," << rect.bottom << " /" << reduction);
            EXPECT_TRUE(test::samePixels(direct->decodeRegion(rect, reduction),
                                         cached->decodeRegion(rect, reduction)));
        }
        // Without this check the comparison above could be one cached level against another and
        // would prove nothing about direct decoding.
        EXPECT_EQ(direct->levelCache()->entryCount(), 0);
        // The RGBA way at full size is libjpeg's own picture.
        const RgbaImage full = test::libjpegDecode(jpeg, 1);
        // Two extremes of narrowness: one column over six rows, and three columns over the full
        // height. They are compared with libjpeg itself, not with the other image.
        for (const PixelRect rect : {PixelRect{16, 3, 17, 9}, PixelRect{0, 0, 3, 203}}) {
            EXPECT_TRUE(test::samePixels(direct->decodeRegion(rect, 1), test::cropped(full, rect)));
        }
    }
}

TEST(JpegRegion, GreyJpegsAreReadAsGreyAndNeverPlanar) {
    test::JpegSpec spec;
    spec.width = 90;
    spec.height = 70;
    spec.components = 1;
    const Bytes jpeg = test::makeJpeg(spec);
    auto image = createRegionImage(test::share(jpeg), nullptr);
    // The pixel format and planar queries belong to the concrete class, so the test needs the
    // cast. The assertion after it stops the test before a null pointer is used.
    auto* wic = dynamic_cast<WicImage*>(image.get());
    ASSERT_NE(wic, nullptr);
    EXPECT_EQ(wic->pixelFormat(), WicPixelFormat::Gray8);
    EXPECT_FALSE(wic->planarAvailable());
    // Odd offsets on both axes, so the cut does not start on a coding block boundary.
    const PixelRect rect{17, 9, 80, 61};
    const RgbaImage region = image->decodeRegion(rect, 1);
    EXPECT_TRUE(test::samePixels(region, test::cropped(test::libjpegDecode(jpeg, 1), rect)));
    // After conversion to RGBA a grey pixel must carry the same value in red, green and blue.
    const uint8_t* p = test::pixelAt(region, 5, 5);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
}

TEST(JpegRegion, AdobeCmykIsConvertedFromInk) {
    test::JpegSpec spec;
    spec.width = 32;
    spec.height = 16;
    spec.components = 4;
    // Full quality and one flat colour keep the coding error small enough for the tolerance of 2
    // used below.
    spec.quality = 100;
    // Ink C 0, M 128, Y 255, K 64: R = 255 * 191 / 255 = 191, G = 127 * 191 / 255 = 95, B = 0.
    const Bytes jpeg = test::makeJpeg(spec, [](int, int, uint8_t* ink) {
        ink[0] = 0;
        ink[1] = 128;
        ink[2] = 255;
        ink[3] = 64;
    });
    auto image = createRegionImage(test::share(jpeg), nullptr);
    auto* wic = dynamic_cast<WicImage*>(image.get());
    ASSERT_NE(wic, nullptr);
    EXPECT_EQ(wic->pixelFormat(), WicPixelFormat::Cmyk32);
    // Averaging a flat colour leaves it unchanged, so the reduced level must give the same values
    // as full size. Pixel (3, 3) exists in both, as the halved picture is 16 x 8.
    for (int reduction : {1, 2}) {
        const RgbaImage region = image->decodeRegion({0, 0, 32, 16}, reduction);
        const uint8_t* p = test::pixelAt(region, 3, 3);
        EXPECT_NEAR(p[0], 191, 2);
        EXPECT_NEAR(p[1], 95, 2);
        EXPECT_NEAR(p[2], 0, 2);
        // CMYK has no alpha, so the fourth byte must come out opaque and not hold leftover ink.
        EXPECT_EQ(p[3], 255);
    }
}

TEST(JpegRegion, AWholeLevelAskedForIsKeptAndCutFromAfterwards) {
    for (int s : {1, 2, 4}) {
        SCOPED_TRACE(s);
        // A new image for each step starts with an empty cache. With a shared one the entry count
        // of 1 would fail from the second step on.
        auto image = createRegionImage(test::share(wideJpeg()), nullptr);
        EXPECT_TRUE(test::samePixels(image->decodeRegion(kWhole1001, s),
                                     test::libjpegDecode(wideJpeg(), s)));
        // The whole image at step 1 is the whole level: it is kept.
        EXPECT_TRUE(image->levelCache()->contains(s));
        EXPECT_EQ(image->levelCache()->entryCount(), 1);
        // A rectangle of the level and the whole level again are cut from it.
        const RgbaImage level = test::libjpegDecode(wideJpeg(), s);
        if (s > 1) {
            const PixelRect part{16, 16, 800, 200};
            // The expected cut divides the edges by the step: at 2 the rectangle becomes {8, 8,
            // 400, 100}, at 4 {4, 4, 200, 50}. All edges divide evenly, so rounding plays no part.
            EXPECT_TRUE(test::samePixels(
                image->decodeRegion(part, s),
                test::cropped(level, {16 / s, 16 / s, (16 + 784) / s, (16 + 184) / s})));
        }
        EXPECT_TRUE(test::samePixels(image->decodeRegion(kWhole1001, s), level));
        // Still one entry: the later requests neither added a level nor replaced the first under
        // another key.
        EXPECT_EQ(image->levelCache()->entryCount(), 1);
    }
}

// A scan whose full size decoded whole takes more than 64 MiB, well within the map's budget of
// 256 MiB: the level is kept whole and its tiles are cut from it, and a reduced level is kept
// beside it.
TEST(JpegRegion, ALevelWithinTheBudgetIsKeptHoweverLarge) {
    test::JpegSpec spec;
    spec.width = 4160;
    spec.height = 4096;  // 4 bytes a pixel: just over what a JPEG keeps of one level
    spec.lumaH = 1;
    spec.lumaV = 1;
    spec.quality = 85;
    // These two checks guard the premise of the test. 4160 * 4096 * 4 is 68,157,440 bytes, just
    // above 64 MiB (67,108,864). If the budget constant is ever lowered below that, the test stops
    // here instead of failing later for an unclear reason.
    ASSERT_GT(int64_t{spec.width} * spec.height * 4, int64_t{64} << 20);
    ASSERT_LE(int64_t{spec.width} * spec.height * 4, LevelCache::kBudget);
    const Bytes jpeg = test::makeJpeg(spec, [](int x, int y, uint8_t* out) {
        // The casts wrap modulo 256, also for negative values: at x = 10, y = 0 the third channel
        // is -10, stored as 246. Neighbouring pixels differ, so a tile cut at the wrong offset
        // shows up.
        out[0] = uint8_t(x * 7 + y);
        out[1] = uint8_t((x ^ y) * 3);
        out[2] = uint8_t(y * 5 - x);
    });
    auto image = createRegionImage(test::share(jpeg), nullptr);
    const RgbaImage full = test::libjpegDecode(jpeg, 1);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Twelve adjoining tiles covering columns 1024 to 3072 and rows 1024 to 2560, all well
            // inside the sheet.
            const PixelRect tile = {1024 + column * 512, 1024 + row * 512,
                                    1024 + (column + 1) * 512, 1024 + (row + 1) * 512};
            SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
            EXPECT_TRUE(test::samePixels(image->decodeRegion(tile, 1), test::cropped(full, tile)));
        }
    }
    // Back up the sheet: the decoder starts again from the top and gives the same pixels.
    const PixelRect above = {0, 0, 512, 512};
    EXPECT_TRUE(test::samePixels(image->decodeRegion(above, 1), test::cropped(full, above)));
    EXPECT_TRUE(image->levelCache()->contains(1));
    EXPECT_EQ(image->levelCache()->entryCount(), 1);
    const int64_t fullLevel = int64_t{4160} * 4096 * 4;
    // The cache counts exactly four bytes a pixel, with no padding or overhead. Any change to how
    // levels are stored or counted must keep this sum.
    EXPECT_EQ(image->levelCache()->bytesHeld(), fullLevel);

    const RgbaImage half = test::libjpegDecode(jpeg, 2);
    EXPECT_TRUE(test::samePixels(image->decodeRegion({512, 512, 1536, 1536}, 2),
                                 test::cropped(half, {256, 256, 768, 768})));
    EXPECT_TRUE(image->levelCache()->contains(2));
    // The half level is added to the full one: 68,157,440 + 17,039,360 = 85,196,800 bytes. An
    // equal or smaller total would mean that the full level had been dropped.
    EXPECT_EQ(image->levelCache()->bytesHeld(), fullLevel + int64_t{2080} * 2048 * 4);
}

TEST(JpegRegion, SiblingsShareOneLevelCache) {
    const SharedBytes bytes = test::share(wideJpeg());
    auto first = createRegionImage(bytes, nullptr);
    auto second = createRegionImage(bytes, first.get());
    // Checked first because two null caches would also compare equal on the next line.
    ASSERT_TRUE(first->levelCache());
    EXPECT_EQ(first->levelCache(), second->levelCache());
    first->decodeRegion({0, 0, 100, 100}, 2);
    const int64_t held = first->levelCache()->bytesHeld();
    // The request covers only 100 x 100 pixels, yet the whole level at step 2 is kept: 501 * 102 *
    // 4 = 204,408 bytes.
    EXPECT_EQ(held, 501 * 102 * 4);
    second->decodeRegion({100, 0, 300, 100}, 2);
    EXPECT_EQ(second->levelCache()->bytesHeld(), held) << "the second decoder cut from the level";
    // The same bytes without a sibling get a cache of their own. Sharing follows from the second
    // argument, not from the data being equal.
    auto unrelated = createRegionImage(bytes, nullptr);
    EXPECT_NE(unrelated->levelCache(), first->levelCache());
}

TEST(JpegRegion, SiblingsDecodingAtOnceShareTheirLevels) {
    const SharedBytes bytes = test::share(wideJpeg());
    auto first = createRegionImage(bytes, nullptr);
    auto second = createRegionImage(bytes, first.get());
    const RgbaImage half = test::libjpegDecode(wideJpeg(), 2);
    // Sized before any thread starts, so each thread writes its own element and the vector never
    // reallocates under them.
    std::vector<RgbaImage> results(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The index is captured by value because the loop changes it while threads run. Everything
        // else is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            // Four threads use each image, so the test covers calls at once on a single object as
            // well as on two objects with a common cache.
            RegionImage& image = t % 2 == 0 ? *first : *second;
            results[size_t(t)] = image.decodeRegion({t * 100, 0, t * 100 + 200, 200}, 2);
        });
    }
    // The results may be read only after every join. Until then a thread could still be writing
    // its element.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) {
        EXPECT_TRUE(test::samePixels(results[size_t(t)],
                                     test::cropped(half, {t * 50, 0, t * 50 + 100, 100})));
    }
    // Several threads can find the level missing at the same moment. However that race goes, one
    // entry must remain and its bytes must be counted once.
    EXPECT_EQ(first->levelCache()->entryCount(), 1);
    EXPECT_EQ(first->levelCache()->bytesHeld(), 501 * 102 * 4);
}

// A sheet read as an export reads it: bands of 32 rows, each in chunks of 512 columns, with the
// whole levels out of the cache so that every chunk is decoded from the file.
struct SheetLayout {
    const char* name;
    test::JpegSpec spec;
};

std::vector<SheetLayout> sheetLayouts() {
    std::vector<SheetLayout> layouts;
    auto add = [&](const char* name, int components, int lumaH, int lumaV, bool progressive) {
        test::JpegSpec spec;
        // Neither side is a multiple of the chunk size: 1100 = 512 + 512 + 76 and 150 = 4 * 32 +
        // 22. The last chunk and the last band are therefore partial ones.
        spec.width = 1100;
        spec.height = 150;
        spec.components = components;
        spec.lumaH = lumaH;
        spec.lumaV = lumaV;
        spec.progressive = progressive;
        layouts.push_back({name, spec});
    };
    add("4:2:0", 3, 2, 2, false);
    add("4:2:2", 3, 2, 1, false);
    add("4:4:4", 3, 1, 1, false);
    add("grey", 1, 1, 1, false);
    add("progressive 4:4:4", 3, 1, 1, true);
    return layouts;
}

// A pure function of the position, so both images and libjpeg see one picture. At (10, 2) it gives
// 77, 136 and 65. Mixing x and y in each channel makes a shifted row or column visible.
void sheetPixel(int x, int y, uint8_t* out) {
    out[0] = uint8_t((x * 7 + y * 3) ^ (x >> 3));
    out[1] = uint8_t((x * 13) ^ (y * 5));
    out[2] = uint8_t((y * 11 + (x >> 1)) ^ 0x5A);
}

TEST(JpegRegion, ASheetReadInBandsOfChunksGivesTheCachedPixels) {
    for (const SheetLayout& layout : sheetLayouts()) {
        SCOPED_TRACE(layout.name);
        const Bytes jpeg = test::makeJpeg(layout.spec, sheetPixel);
        auto cached = createRegionImage(test::share(jpeg), nullptr);
        auto direct = createRegionImage(test::share(jpeg), nullptr);
        // Marking every level key as failed keeps this image from falling back on a whole level,
        // so each chunk goes through the decoder.
        for (int key : {0, 1, 2, 4, 8}) direct->levelCache()->markFailed(key);
        const int width = layout.spec.width;
        const int height = layout.spec.height;
        for (int top = 0; top < height; top += 32) {
            for (int left = 0; left < width; left += 512) {
                const PixelRect rect{left, top, std::min(width, left + 512),
                                     std::min(height, top + 32)};
                SCOPED_TRACE(testing::Message() << left << "," << top);
                ASSERT_TRUE(
                    test::samePixels(direct->decodeRegion(rect, 1), cached->decodeRegion(rect, 1)));
            }
        }
        // A tile above the bands, after the bottom was reached, is read again from the top.
        const PixelRect tile{600, 10, 900, 70};
        EXPECT_TRUE(test::samePixels(direct->decodeRegion(tile, 1), cached->decodeRegion(tile, 1)));
        EXPECT_EQ(direct->levelCache()->entryCount(), 0);
    }
}

TEST(JpegRegion, LevelRowsOfABandAreDecodedOnceForAllItsChunks) {
    for (const SheetLayout& layout : sheetLayouts()) {
        SCOPED_TRACE(layout.name);
        const Bytes jpeg = test::makeJpeg(layout.spec, sheetPixel);
        JpegHeader header;
        ASSERT_TRUE(readJpegHeader(jpeg.data(), jpeg.size(), header));
        for (int scale : {1, 2}) {
            SCOPED_TRACE(scale);
            const RgbaImage whole = test::libjpegDecode(jpeg, scale);
            // A new reader for each scale, so that the count of starts begins at zero. It works on
            // the file bytes directly and has no level cache behind it.
            JpegLevelReader reader(jpeg.data(), jpeg.size(), header);
            for (int top = 0; top < whole.height; top += 32) {
                for (int left = 0; left < whole.width; left += 512) {
                    const PixelRect rect{left, top, std::min(whole.width, left + 512),
                                         std::min(whole.height, top + 32)};
                    RgbaImage chunk = makeRgbaImage(rect.right - rect.left, rect.bottom - rect.top);
                    // The arguments are the scale, the size of the whole level, the window's left,
                    // top, width and height, then the target and its stride in bytes. The rows
                    // here are packed, so the stride is width * 4.
                    ASSERT_TRUE(reader.read(scale, whole.width, whole.height, rect.left, rect.top,
                                            chunk.width, chunk.height, chunk.pixels.data(),
                                            size_t(chunk.width) * 4));
                    ASSERT_TRUE(test::samePixels(chunk, test::cropped(whole, rect)))
                        << left << "," << top;
                }
            }
            // Started for the first chunk (cropped to it), and once more at full width when
            // the second chunk beside it came: every later chunk continued or was kept.
            EXPECT_EQ(reader.starts(), whole.width > 512 ? 2 : 1);
            // A rectangle above what is kept starts again, and is right.
            RgbaImage above = makeRgbaImage(40, 5);
            // The reader has reached the bottom by now and a JPEG decodes only from top to bottom,
            // so row 2 costs one more start. The stride is 40 * 4 = 160.
            ASSERT_TRUE(reader.read(scale, whole.width, whole.height, 3, 2, 40, 5,
                                    above.pixels.data(), 160));
            EXPECT_TRUE(test::samePixels(above, test::cropped(whole, {3, 2, 43, 7})));
            EXPECT_EQ(reader.starts(), whole.width > 512 ? 3 : 2);
        }
    }
}

TEST(JpegRegion, BandsReadAfterAWholeLevelHoldOnlyTheirOwnRows) {
    // A sheet's preview reads a whole reduced level in one go and keeps its rows; an export
    // then reads the full level band by band: its bands must not sit in the preview's room,
    // which grows with the sheet's height.
    for (const int height : {150, 600}) {
        test::JpegSpec spec;
        spec.width = 1100;
        spec.height = height;
        SCOPED_TRACE(height);
        const Bytes jpeg = test::makeJpeg(spec, sheetPixel);
        JpegHeader header;
        ASSERT_TRUE(readJpegHeader(jpeg.data(), jpeg.size(), header));
        const RgbaImage reduced = test::libjpegDecode(jpeg, 2);
        const RgbaImage whole = test::libjpegDecode(jpeg, 1);
        JpegLevelReader reader(jpeg.data(), jpeg.size(), header);
        RgbaImage level = makeRgbaImage(reduced.width, reduced.height);
        ASSERT_TRUE(reader.read(2, reduced.width, reduced.height, 0, 0, reduced.width,
                                reduced.height, level.pixels.data(), size_t(level.width) * 4));
        EXPECT_TRUE(test::samePixels(level, reduced));
        // Confirms that the reader really holds the preview's rows at this point, otherwise the
        // limit on the bands would have nothing to test.
        EXPECT_GE(reader.keptBytes(), level.pixels.size());
        const size_t bandBytes = size_t(32) * size_t(whole.width) * 4;
        for (int top = 0; top < whole.height; top += 32) {
            for (int left = 0; left < whole.width; left += 512) {
                const PixelRect rect{left, top, std::min(whole.width, left + 512),
                                     std::min(whole.height, top + 32)};
                RgbaImage chunk = makeRgbaImage(rect.right - rect.left, rect.bottom - rect.top);
                ASSERT_TRUE(reader.read(1, whole.width, whole.height, rect.left, rect.top,
                                        chunk.width, chunk.height, chunk.pixels.data(),
                                        size_t(chunk.width) * 4));
                ASSERT_TRUE(test::samePixels(chunk, test::cropped(whole, rect)))
                    << left << "," << top;
                // Two bands' worth, 2 * 32 * 1100 * 4 bytes, whatever the height of the sheet. It
                // is checked after every chunk, so the first band must already have given up the
                // preview's room.
                EXPECT_LE(reader.keptBytes(), 2 * bandBytes) << left << "," << top;
            }
        }
    }
}

TEST(JpegRegion, PlaneRowsOfABandAreDecodedOnceForAllItsChunks) {
    for (const SheetLayout& layout : sheetLayouts()) {
        // Planes are compared only for baseline files with three components, which leaves the
        // 4:2:0, 4:2:2 and 4:4:4 layouts.
        if (layout.spec.components != 3 || layout.spec.progressive) continue;
        SCOPED_TRACE(layout.name);
        const Bytes jpeg = test::makeJpeg(layout.spec, sheetPixel);
        JpegHeader header;
        ASSERT_TRUE(readJpegHeader(jpeg.data(), jpeg.size(), header));
        const test::JpegPlanes planes = test::libjpegPlanes(jpeg);
        const int v = planes.height / planes.chromaHeight;
        // Rounded up because a chroma plane of an odd width has its last column rounded up too:
        // 1001 over 501 must give 2, where plain division gives 1.
        const int h = (planes.width + planes.chromaWidth - 1) / planes.chromaWidth;
        JpegPlaneReader reader(jpeg.data(), jpeg.size(), header);
        // Each chunk's windows reach a chroma row above the band and two below, as the planar
        // way of regions reads them.
        for (int top = 0; top < planes.height; top += 32) {
            // With v = 2 the band at 32 needs chroma rows 15 to 33 and luma rows 30 to 66. The
            // next band begins at luma row 62, so four rows are asked for twice and must have been
            // kept. The clamps matter at the first and last band.
            const int cRow0 = std::max(top / v - 1, 0);
            const int cRowEnd =
                std::min((std::min(top + 32, planes.height) - 1) / v + 2, planes.chromaHeight);
            const int yRow0 = cRow0 * v;
            const int yRows = std::min(cRowEnd * v, planes.height) - yRow0;
            const int cRows = cRowEnd - cRow0;
            for (int left = 0; left < planes.width; left += 512) {
                // Eight columns more than the chunk, so neighbouring windows overlap across as
                // well, until the right edge cuts them off: 520, 520 and 76 luma columns.
                const int yCols = std::min(planes.width, left + 520) - left;
                const int cCols = std::min(planes.chromaWidth - left / h, (yCols + h - 1) / h);
                // The size of cr is taken from cb, which works because cb is declared before it in
                // the same statement.
                Bytes y(size_t(yCols * yRows)), cb(size_t(cCols * cRows)), cr(cb.size());
                ASSERT_TRUE(reader.read({yRow0, yRows, left, yCols, y.data(), size_t(yCols)},
                                        {cRow0, cRows, left / h, cCols, cb.data(), size_t(cCols)},
                                        {cRow0, cRows, left / h, cCols, cr.data(), size_t(cCols)}));
                // Mismatches are counted and asserted once per chunk, so a bad plane gives one
                // failure naming the chunk instead of thousands of lines.
                int wrong = 0;
                for (int r = 0; r < yRows; ++r) {
                    for (int c = 0; c < yCols; ++c) {
                        wrong += y[size_t(r * yCols + c)] !=
                                 planes.y[size_t((yRow0 + r) * planes.width + left + c)];
                    }
                }
                for (int r = 0; r < cRows; ++r) {
                    for (int c = 0; c < cCols; ++c) {
                        const size_t at = size_t((cRow0 + r) * planes.chromaWidth + left / h + c);
                        wrong += cb[size_t(r * cCols + c)] != planes.cb[at];
                        wrong += cr[size_t(r * cCols + c)] != planes.cr[at];
                    }
                }
                ASSERT_EQ(wrong, 0) << left << "," << top;
            }
        }
        // Unlike the level reader, which starts again when a second chunk arrives, this one must
        // serve all chunks and overlapping rows from a single pass.
        EXPECT_EQ(reader.starts(), 1);
    }
}

TEST(JpegRegion, BadRequestsAndBadFilesFailWithTheirMessages) {
    // It opens like a JPEG but ends before any picture data, so recognising the first bytes is not
    // enough to accept a file.
    const Bytes junk = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3};
    EXPECT_EQ(test::errorOf([&] { createRegionImage(test::share(junk), nullptr); }),
              "Image format not supported");
    // A rectangle that leaves the image is refused, not clipped, on the left as on the right (1200
    // > 1001), and so is a reduction of 0, by which sizes would be divided. All three give the
    // same message, so a caller cannot tell them apart by it.
    auto image = createRegionImage(test::share(wideJpeg()), nullptr);
    EXPECT_EQ(test::errorOf([&] {
                  image->decodeRegion({-8, 0, 100, 100}, 1);
              }),
              "Image tile decode failed");
    EXPECT_EQ(test::errorOf([&] {
                  image->decodeRegion({0, 0, 1200, 100}, 2);
              }),
              "Image tile decode failed");
    EXPECT_EQ(test::errorOf([&] {
                  image->decodeRegion({0, 0, 100, 100}, 0);
              }),
              "Image tile decode failed");
    // The image still answers after failed requests.
    EXPECT_EQ(image->decodeRegion({0, 0, 100, 100}, 4).width, 25);
}

}  // namespace
}  // namespace quillmark
