// PNG region decoding: the layout chosen by colour type and depth, the conversion of every
// other kind, premultiplied alpha, interlacing, sampling, and damaged files.
#include <gtest/gtest.h>

#include "plugin/imaging/image_ops.h"
#include "plugin/imaging/wic_image.h"
#include "tests/plugin/imaging/region_test_support.h"

namespace quillmark {
namespace {

using test::Bytes;

// One row of the layout table. The samples are stored values in file order: one per channel, at
// the file's own depth, or a palette index for colour type 3.
struct LayoutCase {
    const char* name;
    test::PngSpec spec;
    std::vector<uint16_t> samples;  // of a 2 x 1 image
    WicPixelFormat format;
    std::array<uint8_t, 4> second;  // the second pixel as decoded (premultiplied)
};

// Sets only size, colour type and depth. Palette, transparency and interlacing stay at PngSpec's
// defaults, so a case that needs them fills them in afterwards.
test::PngSpec spec2x1(int colorType, int bitDepth) {
    test::PngSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    return spec;
}

// Only the second pixel is checked, so the expected values can be worked out by hand. At 16 bits
// the high byte counts: rgba16 stores 0xC800, 0x64FF, 0x3210, 0x80FF, which become 200, 100, 50,
// 128. Premultiplying gives 200 * 128 / 255 = 100, then 50 and 25. Fewer bits are spread over the
// full range: a 2-bit 2 becomes 2 * 255 / 3 = 170.
std::vector<LayoutCase> layoutCases() {
    std::vector<LayoutCase> cases = {
        {"grey8", spec2x1(0, 8), {10, 200}, WicPixelFormat::Gray8, {200, 200, 200, 255}},
        {"grey16 keeps the high byte",
         spec2x1(0, 16),
         {0x0102, 0xABCD},
         WicPixelFormat::Gray16,
         {0xAB, 0xAB, 0xAB, 255}},
        {"rgb8",
         spec2x1(2, 8),
         {1, 2, 3, 200, 100, 50},
         WicPixelFormat::Bgr24,
         {200, 100, 50, 255}},
        {"rgb16",
         spec2x1(2, 16),
         {1, 2, 3, 0xC8FF, 0x6401, 0x3280},
         WicPixelFormat::Rgb48,
         {200, 100, 50, 255}},
        {"rgba8",
         spec2x1(6, 8),
         {1, 2, 3, 255, 200, 100, 50, 128},
         WicPixelFormat::Bgra32,
         {100, 50, 25, 128}},
        {"rgba16",
         spec2x1(6, 16),
         {1, 2, 3, 0xFFFF, 0xC800, 0x64FF, 0x3210, 0x80FF},
         WicPixelFormat::Rgba64,
         {100, 50, 25, 128}},
        {"grey alpha",
         spec2x1(4, 8),
         {7, 255, 200, 128},
         WicPixelFormat::Other,
         {100, 100, 100, 128}},
        {"grey 2-bit", spec2x1(0, 2), {0, 2}, WicPixelFormat::Other, {170, 170, 170, 255}},
        {"grey 1-bit", spec2x1(0, 1), {0, 1}, WicPixelFormat::Other, {255, 255, 255, 255}},
    };
    // The samples are palette indices here, so the second pixel is entry 1.
    LayoutCase palette{"palette with transparency",
                       spec2x1(3, 8),
                       {0, 1},
                       WicPixelFormat::Other,
                       {100, 50, 25, 128}};
    // A flat list of RGB triples: entry 0 is 9, 9, 9 and entry 1 is 200, 100, 50.
    palette.spec.palette = {9, 9, 9, 200, 100, 50};
    // One alpha per palette entry. Entry 1 has 128, so its colour comes back premultiplied as 100,
    // 50, 25.
    palette.spec.paletteAlpha = {255, 128};
    cases.push_back(palette);
    // Both indices share one byte, the left pixel in the high four bits. The order 1, 0 makes the
    // second pixel entry 0, so reading the wrong half would show 1, 2, 3 instead of 9, 8, 7.
    // Without palette alphas the entry is opaque.
    LayoutCase palette4{
        "palette 4-bit", spec2x1(3, 4), {1, 0}, WicPixelFormat::Other, {9, 8, 7, 255}};
    palette4.spec.palette = {9, 8, 7, 1, 2, 3};
    cases.push_back(palette4);
    LayoutCase keyed{"grey with a transparent value",
                     spec2x1(0, 8),
                     {0, 0},
                     WicPixelFormat::Other,
                     {0, 0, 0, 0}};
    // The transparent value itself stays at the spec's default, which the samples of 0 have to
    // match for the pixel to come out with alpha 0.
    keyed.spec.greyTransparent = true;
    cases.push_back(keyed);
    return cases;
}

// Each case goes through the public factory, so this covers the choice of layout as well as the
// conversion to premultiplied RGBA.
TEST(PngRegion, EachColourTypeAndDepthIsReadInItsLayout) {
    for (const LayoutCase& c : layoutCases()) {
        SCOPED_TRACE(c.name);
        auto image = createRegionImage(test::share(test::makePng(c.spec, c.samples)), nullptr);
        // The pixel format can only be asked of the concrete class. The assertion below ends the
        // whole test, not just this case, before a null pointer could be used.
        auto* wic = dynamic_cast<WicImage*>(image.get());
        ASSERT_NE(wic, nullptr);
        EXPECT_EQ(wic->pixelFormat(), c.format);
        EXPECT_FALSE(wic->planarAvailable());
        // A rectangle is left, top, right, bottom with the last two exclusive, so this is the full
        // 2 x 1 image at reduction 1.
        const RgbaImage all = image->decodeRegion({0, 0, 2, 1}, 1);
        ASSERT_EQ(all.width, 2);
        const uint8_t* p = test::pixelAt(all, 1, 0);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}), c.second);
    }
}

TEST(PngRegion, PartialTransparencyComesBackPremultiplied) {
    test::PngSpec spec;
    spec.width = 4;
    spec.height = 1;
    spec.colorType = 6;
    // The same colour appears at alpha 128 and at alpha 0, then white at alpha 1, then an opaque
    // pixel. The stored colour under alpha 0 must vanish, white at alpha 1 becomes 255 * 1 / 255 =
    // 1, and the opaque pixel stays as it is.
    const Bytes png = test::makePng(
        spec, {200, 100, 50, 128, 200, 100, 50, 0, 255, 255, 255, 1, 10, 20, 30, 255});
    auto image = createRegionImage(test::share(png), nullptr);
    const RgbaImage out = image->decodeRegion({0, 0, 4, 1}, 1);
    const std::vector<uint8_t> expected = {100, 50, 25, 128, 0,  0,  0,  0,
                                           1,   1,  1,  1,   10, 20, 30, 255};
    EXPECT_EQ(out.pixels, expected);
}

// Pixels that do not compress, so that a file cut in half has half of its rows.
uint32_t noise(int x, int y) {
    // Unsigned arithmetic, so the products wrap around with a defined result. The value depends on
    // x and y alone, which lets the file and its expected pixels be built separately.
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

// Red and green come from the hash, blue is a diagonal ramp. The samples are listed row by row
// whether or not the file is interlaced, so both kinds describe the same picture.
Bytes noisePng(int width, int height, bool interlaced) {
    test::PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = 2;
    spec.interlaced = interlaced;
    std::vector<uint16_t> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t h = noise(x, y);
            samples.insert(samples.end(),
                           {uint16_t(h >> 24), uint16_t((h >> 16) & 255), uint16_t((x + y) & 255)});
        }
    }
    return test::makePng(spec, samples);
}

// The expected pixels of noisePng, computed without any decoder. The channel formulas must stay
// the same in both functions, or every comparison against them fails.
RgbaImage noisePixels(int width, int height) {
    RgbaImage out = makeRgbaImage(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t h = noise(x, y);
            // The row offset is computed in size_t, with four bytes to a pixel.
            uint8_t* p = out.pixels.data() + (size_t(y) * width + x) * 4;
            p[0] = uint8_t(h >> 24);
            p[1] = uint8_t((h >> 16) & 255);
            p[2] = uint8_t((x + y) & 255);
            p[3] = 255;
        }
    }
    return out;
}

TEST(PngRegion, ReductionsAreTakenBySamplingTheFullSize) {
    const RgbaImage truth = noisePixels(40, 40);
    auto image = createRegionImage(test::share(noisePng(40, 40, false)), nullptr);
    EXPECT_TRUE(test::samePixels(image->decodeRegion({0, 0, 40, 40}, 1), truth));
    // Output sizes round down: 39 rows at 4 give 9. The step is 39 / 9 = 4 and sampling starts
    // half a step in, so the rows are 2, 6 and so on to 34.
    EXPECT_TRUE(test::samePixels(image->decodeRegion({0, 0, 40, 39}, 4),
                                 test::sampled(truth, 2, 2, 4, 4, 10, 9)));
    // The whole image at 3: 13 columns from 40, every third from column 1.
    EXPECT_TRUE(test::samePixels(image->decodeRegion({0, 0, 40, 40}, 3),
                                 test::sampled(truth, 1, 1, 3, 3, 13, 13)));
    // PNG has no reduced decoding: reduction 8 samples the full size, not an eighth level.
    EXPECT_TRUE(test::samePixels(image->decodeRegion({8, 16, 40, 40}, 8),
                                 test::sampled(truth, 12, 20, 8, 8, 4, 3)));
    // Interlaced or not, the file keeps one copy of the full size, as RGB: an opaque file needs
    // no alpha kept.
    EXPECT_EQ(image->levelCache()->entryCount(), 1);
    // Three bytes a pixel make 4,800; with alpha it would be 6,400.
    EXPECT_EQ(image->levelCache()->bytesHeld(), 40 * 40 * 3);
    auto interlaced = createRegionImage(test::share(noisePng(40, 40, true)), nullptr);
    EXPECT_TRUE(test::samePixels(interlaced->decodeRegion({0, 0, 40, 39}, 4),
                                 test::sampled(truth, 2, 2, 4, 4, 10, 9)));
    // The request covered 39 rows, yet all 40 are held: the level is decoded whole, not just the
    // part asked for.
    EXPECT_EQ(interlaced->levelCache()->bytesHeld(), 40 * 40 * 3);
}

// Three images of the same pixels take different ways: straight from a plain file, from the kept
// level of an interlaced file, and from an interlaced file with nothing kept.
TEST(PngRegion, DirectAndInterlacedReadsEqualTheCachedLevel) {
    const RgbaImage truth = noisePixels(300, 120);
    auto direct = createRegionImage(test::share(noisePng(300, 120, false)), nullptr);
    // Level 1 is the full size. Marking it failed before the first read makes every request go to
    // the file.
    direct->levelCache()->markFailed(1);
    auto interlaced = createRegionImage(test::share(noisePng(300, 120, true)), nullptr);
    auto interlacedDirect = createRegionImage(test::share(noisePng(300, 120, true)), nullptr);
    interlacedDirect->levelCache()->markFailed(1);
    // The order matters, since each image serves all requests in turn: the third starts above the
    // rows the second has already passed, so a reader that only moves down would fail.
    const std::vector<std::pair<PixelRect, int>> requests = {
        {{0, 0, 100, 10}, 1},  {{50, 10, 300, 40}, 1}, {{3, 5, 17, 9}, 1},  // back up
        {{0, 0, 300, 120}, 2}, {{7, 60, 299, 119}, 4}, {{250, 100, 300, 120}, 1}};
    for (const auto& [rect, reduction] : requests) {
        SCOPED_TRACE(testing::Message() << rect.left << "," << rect.top << " /" << reduction);
        // The step is the side divided by the rounded-down output size. For 7 to 299 at 4 that is
        // 292 / 73 = 4, and the first column is 7 + 4 / 2 = 9. A side shorter than its reduction
        // would divide by zero here.
        const int stepX = (rect.right - rect.left) / ((rect.right - rect.left) / reduction);
        const int stepY = (rect.bottom - rect.top) / ((rect.bottom - rect.top) / reduction);
        const bool whole = rect.right - rect.left == 300 && rect.bottom - rect.top == 120;
        const int outW = whole ? 300 / reduction : (rect.right - rect.left) / reduction;
        const int outH = whole ? 120 / reduction : (rect.bottom - rect.top) / reduction;
        const RgbaImage expected = test::sampled(truth, rect.left + stepX / 2, rect.top + stepY / 2,
                                                 stepX, stepY, outW, outH);
        EXPECT_TRUE(test::samePixels(direct->decodeRegion(rect, reduction), expected));
        EXPECT_TRUE(test::samePixels(interlaced->decodeRegion(rect, reduction), expected));
        EXPECT_TRUE(test::samePixels(interlacedDirect->decodeRegion(rect, reduction), expected));
    }
    // A level marked failed is not counted as an entry, and reading directly adds none.
    EXPECT_EQ(direct->levelCache()->entryCount(), 0);
}

TEST(PngRegion, ScaledRequestsEqualTheDecodedRectangleResized) {
    // From the kept level and straight from the file (the level marked failed), interlaced or
    // not: scaled row by row, and for this opaque file encoded row by row, the pixels and the
    // file are those of the whole rectangle decoded and then resized.
    const struct {
        // The reduction is applied to the rectangle first, and the width and height are the final
        // size. The third request samples 277 x 104 down to 69 x 26, then resizes to 50 x 33,
        // narrower and taller at once.
        PixelRect rect;
        int reduction, width, height;
    } requests[] = {{{0, 0, 300, 120}, 1, 97, 41},
                    {{0, 0, 300, 120}, 2, 150, 60},  // no resize: the sampled level itself
                    {{13, 7, 290, 111}, 4, 50, 33},
                    {{40, 20, 80, 60}, 1, 100, 100}};  // enlarged
    for (const bool interlaced : {false, true}) {
        for (const bool kept : {true, false}) {
            SCOPED_TRACE(testing::Message() << (interlaced ? "interlaced" : "plain")
                                            << (kept ? ", kept" : ", from the file"));
            auto image = createRegionImage(test::share(noisePng(300, 120, interlaced)), nullptr);
            // This has to come before the first request, so that no read of this image finds or
            // keeps the full size.
            if (!kept) image->levelCache()->markFailed(1);
            for (const auto& r : requests) {
                const RgbaImage decoded = image->decodeRegion(r.rect, r.reduction);
                // When the sampled size already matches, the expected picture is the decoded one,
                // untouched by the resizer.
                const RgbaImage expected = decoded.width == r.width && decoded.height == r.height
                                               ? decoded
                                               : resizeBilinear(decoded, r.width, r.height);
                EXPECT_TRUE(test::samePixels(
                    image->decodeRegionResized(r.rect, r.reduction, r.width, r.height), expected));
                const auto png = image->encodeRegionResized(r.rect, r.reduction, r.width, r.height,
                                                            PngEffort::fast);
                // The result is optional, so it is checked before it is dereferenced below.
                ASSERT_TRUE(png.has_value());
                // Compared byte for byte, which holds only if both encoders are given the same
                // effort.
                EXPECT_TRUE(*png == encodePng(expected, PngEffort::fast));
            }
            // Interlaced or not, the whole level is kept unless it failed.
            EXPECT_EQ(image->levelCache()->entryCount(), kept ? 1 : 0);
        }
    }
    // Translucent pixels need the whole picture before the file's kind is known.
    test::PngSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.colorType = 6;
    // One translucent pixel beside an opaque one is enough for the row-by-row encoder to decline,
    // with an empty result rather than an exception.
    auto translucent =
        createRegionImage(test::share(test::makePng(spec, {1, 2, 3, 255, 4, 5, 6, 7})), nullptr);
    EXPECT_FALSE(translucent->encodeRegionResized({0, 0, 2, 1}, 1, 4, 2, PngEffort::fast));
}

TEST(PngRegion, ATruncatedFileStillGivesItsTopButNotWhatIsMissing) {
    const Bytes png = noisePng(256, 256, false);
    // Noise compresses evenly, so half the bytes hold roughly half the rows: 0 to 3 are well
    // inside, 250 to 255 well past the cut.
    const Bytes cut(png.begin(), png.begin() + long(png.size() / 2));
    auto image = createRegionImage(test::share(cut), nullptr);
    // The whole level cannot be decoded (twice), so its key is marked failed and the top is
    // read directly.
    const PixelRect top{0, 0, 256, 4};
    EXPECT_TRUE(
        test::samePixels(image->decodeRegion(top, 1), test::cropped(noisePixels(256, 256), top)));
    EXPECT_EQ(image->levelCache()->entryCount(), 0);
    // Rows beyond the cut raise an error instead of coming back blank or partly filled.
    EXPECT_EQ(test::errorOf([&] {
                  image->decodeRegion({0, 250, 256, 256}, 1);
              }),
              "Image tile decode failed");
    // And the image keeps answering what it can.
    EXPECT_EQ(image->decodeRegion({10, 1, 20, 3}, 1).width, 10);
}

TEST(PngRegion, FilesThatCannotBeOpenedAreNotSupported) {
    // The full eight-byte signature, but the data ends before a first chunk could name its type.
    const Bytes signatureOnly = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    // The other inputs are another image format, no bytes at all, and the two-byte start of a
    // JPEG. Each is refused on creation, before any pixel is asked for.
    for (const Bytes& bytes : {signatureOnly, gif, Bytes{}, Bytes{0xFF, 0xD8}}) {
        EXPECT_EQ(test::errorOf([&] { createRegionImage(test::share(bytes), nullptr); }),
                  "Image format not supported");
    }
    // A missing buffer gives the same error as unreadable bytes.
    EXPECT_EQ(test::errorOf([&] { createRegionImage(nullptr, nullptr); }),
              "Image format not supported");
}

}  // namespace
}  // namespace quillmark
