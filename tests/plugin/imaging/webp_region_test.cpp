// WebP region decoding: crops from even pixels, scaled output sizes, premultiplied alpha, and
// files cut short.
#include <gtest/gtest.h>
#include <webp/decode.h>

#include "tests/plugin/imaging/region_test_support.h"

namespace quillmark {
namespace {

using test::Bytes;

// Builds small synthetic pictures, encodes them as WebP in memory, opens them through
// createRegionImage and compares what decodeRegion returns with known pixels, sizes or error
// texts. Rectangles are left, top, right, bottom with the last two exclusive, and the second
// argument is the factor the size is divided by. Opaque sources can be compared byte for byte,
// since premultiplying by 255 changes nothing; translucent ones are checked by arithmetic. Damaged
// input is split between files refused on opening and files that open but fail in decodeRegion.
Bytes patternRgba(int width, int height, uint8_t alpha) {
    Bytes rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
            test::smoothPixel(x, y, width, height, p);
            // Set after smoothPixel has run, so the caller's alpha wins whatever that call leaves
            // in the fourth byte.
            p[3] = alpha;
        }
    }
    return rgba;
}

// The pixel buffer is replaced whole, so rgba must hold exactly width * height * 4 bytes to agree
// with the image's dimensions.
RgbaImage asImage(int width, int height, const Bytes& rgba) {
    RgbaImage image = makeRgbaImage(width, height);
    image.pixels = rgba;
    return image;
}

TEST(WebpRegion, LosslessRegionsAreTheStoredPixels) {
    const Bytes rgba = patternRgba(61, 41, 255);
    const RgbaImage truth = asImage(61, 41, rgba);
    auto image = createRegionImage(test::share(test::makeWebp(61, 41, rgba, true)), nullptr);
    EXPECT_EQ(image->width(), 61);
    EXPECT_EQ(image->height(), 41);
    EXPECT_EQ(image->levelCache(), nullptr);
    EXPECT_TRUE(test::samePixels(image->decodeRegion({0, 0, 61, 41}, 1), truth));
    // A rectangle from an odd column and row is decoded from the even ones before them.
    const RgbaImage odd = image->decodeRegion({5, 3, 25, 20}, 1);
    // Only the left and top edges move: {5, 3, 25, 20} comes back as {4, 2, 25, 20}, which is 21 x
    // 18 pixels instead of 20 x 17. A caller has to allow for the extra column and row.
    EXPECT_TRUE(test::samePixels(odd, test::cropped(truth, {4, 2, 25, 20})));
}

TEST(WebpRegion, ReducedSizesFollowTheCrop) {
    const Bytes rgba = patternRgba(61, 41, 255);
    auto image = createRegionImage(test::share(test::makeWebp(61, 41, rgba, true)), nullptr);
    struct Case {
        PixelRect rect;
        int reduction, width, height;
    };
    // Two rounding rules are at work. The whole image rounds to the nearest size, so 41 / 2 = 20.5
    // gives 21, while a crop is cut down, so 31 / 2 gives 15. A crop side that would reach 0, such
    // as 3 / 8, is raised to 1.
    for (const Case& c : std::vector<Case>{
             {{0, 0, 61, 41}, 2, 31, 21},    // whole: rounded, 30.5 -> 31
             {{0, 0, 61, 41}, 4, 15, 10},    // 15.25 -> 15, 10.25 -> 10
             {{10, 10, 41, 31}, 2, 15, 10},  // 31 / 2, 21 / 2
             {{11, 11, 41, 31}, 2, 15, 10},  // widened to 10: the same
             {{13, 13, 41, 31}, 2, 14, 9},   // widened to 12: 29 / 2, 19 / 2
             {{20, 20, 23, 22}, 8, 1, 1},    // narrower than the reduction
             {{0, 0, 61, 41}, 64, 1, 1},     // 0.95 -> 1, 0.64 -> 1
         }) {
        // Left edge and reduction together are unique in the table, so a failure names its row.
        SCOPED_TRACE(testing::Message() << c.rect.left << " /" << c.reduction);
        const RgbaImage out = image->decodeRegion(c.rect, c.reduction);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
    }
}

TEST(WebpRegion, AWholeImageThatRoundsToNoPixelsIsRefused) {
    const Bytes rgba = patternRgba(61, 41, 255);
    auto image = createRegionImage(test::share(test::makeWebp(61, 41, rgba, true)), nullptr);
    // 61 / 128 rounds to 0 columns: nothing to decode into.
    for (const int reduction : {128, 1000}) {
        SCOPED_TRACE(reduction);
        try {
            image->decodeRegion({0, 0, 61, 41}, reduction);
            // Reached only when decodeRegion returns without throwing; the failure is recorded and
            // the loop goes on to the next reduction.
            ADD_FAILURE() << "decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Image tile decode failed");
        }
    }
    // A rectangle that is not the whole image keeps its one pixel.
    EXPECT_EQ(image->decodeRegion({0, 0, 60, 41}, 128).width, 1);
}

TEST(WebpRegion, AlphaComesBackPremultiplied) {
    Bytes rgba(16 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 1] = 100;
        rgba[i + 2] = 50;
        rgba[i + 3] = 128;
    }
    auto image = createRegionImage(test::share(test::makeWebp(16, 16, rgba, true)), nullptr);
    const RgbaImage out = image->decodeRegion({0, 0, 16, 16}, 1);
    const uint8_t* p = test::pixelAt(out, 7, 7);
    // 200 * 128 / 255 is 100.4, and likewise 100 gives 50.2 and 50 gives 25.1. The tolerance of 1
    // leaves room for how the decoder rounds; alpha itself is not scaled and must match exactly.
    EXPECT_NEAR(p[0], 100, 1);
    EXPECT_NEAR(p[1], 50, 1);
    EXPECT_NEAR(p[2], 25, 1);
    EXPECT_EQ(p[3], 128);
}

TEST(WebpRegion, ALosslessFileThatClaimsNoAlphaStillComesBackPremultiplied) {
    // The file's header says no pixel uses alpha, while its pixels do: they are premultiplied
    // like any others, not handed on straight.
    const Bytes lossless = {
        0x52, 0x49, 0x46, 0x46, 0x0A, 0x01, 0x00, 0x00, 0x57, 0x45, 0x42, 0x50, 0x56, 0x50, 0x38, 0x4C,
        0xFD, 0x00, 0x00, 0x00, 0x2F, 0x17, 0x40, 0x04, 0x00, 0x09, 0x80, 0x20, 0x06, 0xFC, 0x1F, 0x7B,
        0x88, 0xE8, 0x7F, 0x7A, 0xA1, 0x20, 0x6D, 0x03, 0x16, 0x65, 0x47, 0x20, 0x90, 0x84, 0xB0, 0x3F,
        0xE7, 0x00, 0xD1, 0xFF, 0x40, 0x3E, 0x00, 0x2C, 0x90, 0xDB, 0x46, 0x92, 0x24, 0xA5, 0x07, 0xED,
        0xBF, 0xBD, 0xD5, 0xED, 0x83, 0x5A, 0x51, 0xD8, 0xFA, 0xEE, 0x3D, 0xF7, 0xA4, 0xD1, 0xB6, 0x6D,
        0xCC, 0x53, 0xBC, 0xFF, 0x9F, 0x1C, 0x57, 0xDC, 0x46, 0x52, 0x33, 0x47, 0x86, 0xAA, 0xF9, 0x42,
        0xCB, 0x97, 0x88, 0xB4, 0x6D, 0x43, 0x3B, 0x3B, 0xEC, 0x04, 0x14, 0x56, 0x3D, 0xD5, 0xF1, 0x51,
        0x6D, 0x56, 0xCB, 0xBB, 0x12, 0xB3, 0x42, 0x95, 0x6A, 0xAE, 0x72, 0x95, 0xFA, 0x2D, 0xA8, 0xEB,
        0xE6, 0x4C, 0x9E, 0x9F, 0x9B, 0xFB, 0xF2, 0x2B, 0x04, 0x25, 0x2B, 0x92, 0x11, 0x20, 0x56, 0xA3,
        0x7A, 0x2F, 0x42, 0xD8, 0x70, 0x10, 0x64, 0x14, 0x2E, 0x05, 0x31, 0x00, 0x27, 0xEE, 0x08, 0x06,
        0x83, 0x21, 0x90, 0x53, 0x51, 0x10, 0x23, 0x97, 0x3B, 0x40, 0x08, 0x07, 0x25, 0x02, 0x8D, 0x40,
        0x08, 0x21, 0xA7, 0x2A, 0x8D, 0x82, 0x97, 0x3B, 0x10, 0x48, 0x86, 0x56, 0x54, 0x64, 0x0C, 0x24,
        0x61, 0x93, 0x57, 0x6D, 0x15, 0xB9, 0x94, 0xC4, 0x58, 0x4A, 0x84, 0x35, 0x5B, 0x9B, 0x16, 0xD5,
        0x00, 0x89, 0x8B, 0xC5, 0xB4, 0xB5, 0xD2, 0xD2, 0xD2, 0xD2, 0xD2, 0xD2, 0xD2, 0xD2, 0xD2, 0xD2,
        0xD2, 0xD2, 0xD2, 0xD2, 0xD2, 0xD2, 0x55, 0xB9, 0x3C, 0x85, 0x40, 0x92, 0xAC, 0xD9, 0xB6, 0x87,
        0xEC, 0x26, 0x24, 0x99, 0xEE, 0x34, 0x5E, 0x4A, 0x38, 0x20, 0x3B, 0xAD, 0x2D, 0xAD, 0x51, 0x08,
        0x2C, 0x86, 0xD6, 0xA6, 0xF5, 0x9C, 0xAA, 0x34, 0x8D, 0x11, 0x43, 0x80, 0x24, 0x00,
    };
    auto image = createRegionImage(test::share(lossless), nullptr);
    const RgbaImage out = image->decodeRegion({0, 0, image->width(), image->height()}, 1);
    bool translucent = false;
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        const uint8_t a = out.pixels[i + 3];
        translucent = translucent || a != 255;
        // A premultiplied colour can't exceed its alpha, whereas a straight pixel such as 200 with
        // alpha 128 would. The number printed on failure is a byte offset, four per pixel.
        ASSERT_TRUE(out.pixels[i] <= a && out.pixels[i + 1] <= a && out.pixels[i + 2] <= a) << i;
    }
    // An opaque picture would pass the loop above trivially, because no byte exceeds 255, so at
    // least one translucent pixel has to have been seen.
    EXPECT_TRUE(translucent);
}

TEST(WebpRegion, AFileCutShortGivesItsTopAndTransparentRowsBelow) {
    const Bytes rgba = patternRgba(64, 256, 255);
    const Bytes webp = test::makeWebp(64, 256, rgba, false, 95);
    // This encoding isn't lossless, so the reference is the complete file as decoded, not the
    // source rgba.
    auto whole = createRegionImage(test::share(webp), nullptr);
    const RgbaImage full = whole->decodeRegion({0, 0, 64, 256}, 1);

    const Bytes cut(webp.begin(), webp.begin() + long(webp.size() * 6 / 10));
    auto image = createRegionImage(test::share(cut), nullptr);
    const RgbaImage part = image->decodeRegion({0, 0, 64, 256}, 1);
    // Must hold before going on, since the loops below read rows up to 255.
    ASSERT_EQ(part.height, 256);
    // The source is opaque throughout, so an alpha of 255 in column 0 marks a row that was
    // decoded.
    int decodedRows = 0;
    while (decodedRows < 256 && test::pixelAt(part, 0, decodedRows)[3] == 255) ++decodedRows;
    // Both bounds matter: with 0 rows the comparison of the tops would be empty, and with 256 the
    // check for transparent rows would never run.
    EXPECT_GT(decodedRows, 0);
    EXPECT_LT(decodedRows, 256);
    EXPECT_TRUE(test::samePixels(test::cropped(part, {0, 0, 64, decodedRows}),
                                 test::cropped(full, {0, 0, 64, decodedRows})));
    for (int y = decodedRows; y < 256; ++y) {
        const uint8_t* row = test::pixelAt(part, 0, y);
        ASSERT_TRUE(std::all_of(row, row + 64 * 4, [](uint8_t b) { return b == 0; })) << y;
    }
    // Cut before the first row: nothing to show.
    const Bytes header(webp.begin(), webp.begin() + 40);
    // Opening succeeds on these 40 bytes; the error comes only from decodeRegion, which is why
    // this call stays outside errorOf.
    auto empty = createRegionImage(test::share(header), nullptr);
    EXPECT_EQ(test::errorOf([&] {
                  empty->decodeRegion({0, 0, 64, 256}, 1);
              }),
              "Image tile decode failed");
}

TEST(WebpRegion, ExtendedFilesDecodeAndBadOnesAreRefused) {
    const Bytes rgba = patternRgba(20, 10, 255);
    const Bytes simple = test::makeWebp(20, 10, rgba, true);
    const Bytes extended = test::webpWithExif(simple, 20, 10, {'I', 'I', 42, 0, 8, 0, 0, 0});
    auto image = createRegionImage(test::share(extended), nullptr);
    EXPECT_TRUE(test::samePixels(image->decodeRegion({0, 0, 20, 10}, 1), asImage(20, 10, rgba)));
    // The right edge of 30 lies beyond the 20 pixel width, and the rectangle is refused rather
    // than clipped to the image.
    EXPECT_EQ(test::errorOf([&] {
                  image->decodeRegion({0, 0, 30, 10}, 1);
              }),
              "Image tile decode failed");
    // The RIFF and WEBP markers are in place, but "junk" stands where the first chunk's name
    // belongs. Such a file is turned away by createRegionImage itself, with a different message
    // from a failed decode.
    const Bytes junk = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P', 'j', 'u', 'n', 'k'};
    EXPECT_EQ(test::errorOf([&] { createRegionImage(test::share(junk), nullptr); }),
              "Image format not supported");
}

}  // namespace
}  // namespace quillmark
