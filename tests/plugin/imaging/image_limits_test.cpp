// The readers' limits: a header that declares more pixels than the readers take, or a file whose
// decoder would hold more memory than they allow, is refused when it is opened, with the limit's
// message, before anything is allocated for it; sizes at the limits still open. Memory is judged
// in a child process under an address-space cap.
#include "plugin/imaging/image_limits.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "plugin/imaging/png_readers.h"
#include "plugin/imaging/wic_image.h"
#include "tests/plugin/imaging/region_test_support.h"
#include "tests/support/address_space_cap.h"
#include "tests/support/hostile_images.h"

namespace quillmark {
namespace {

using test::Bytes;

// The first start-of-frame segment's height and width replaced.
Bytes jpegDeclaring(Bytes jpeg, uint16_t width, uint16_t height) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = uint8_t(height >> 8);
            jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8);
            jpeg[i + 8] = uint8_t(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no start of frame";
    return jpeg;
}

Bytes smallJpeg(bool progressive) {
    test::JpegSpec spec;
    spec.progressive = progressive;
    return test::makeJpeg(spec);
}

Bytes opaqueRgba(int width, int height, uint8_t alpha = 255) {
    Bytes rgba(size_t(width) * size_t(height) * 4, 90);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = alpha;
    return rgba;
}

// A simple lossy WebP whose frame header declares width x height.
Bytes lossyWebpDeclaring(uint16_t width, uint16_t height) {
    Bytes webp = test::makeWebp(16, 16, opaqueRgba(16, 16), false);
    EXPECT_EQ(std::memcmp(webp.data() + 12, "VP8 ", 4), 0);
    webp[26] = uint8_t(width);
    webp[27] = uint8_t(width >> 8);
    webp[28] = uint8_t(height);
    webp[29] = uint8_t(height >> 8);
    return webp;
}

// A simple lossless WebP whose header declares width x height.
Bytes losslessWebpDeclaring(uint32_t width, uint32_t height) {
    Bytes webp = test::makeWebp(16, 16, opaqueRgba(16, 16), true);
    EXPECT_EQ(std::memcmp(webp.data() + 12, "VP8L", 4), 0);
    uint32_t bits = uint32_t(webp[21]) | uint32_t(webp[22]) << 8 | uint32_t(webp[23]) << 16 |
                    uint32_t(webp[24]) << 24;
    bits = (bits & 0xF0000000u) | ((height - 1) & 0x3FFF) << 14 | ((width - 1) & 0x3FFF);
    for (int k = 0; k < 4; ++k) webp[size_t(21 + k)] = uint8_t(bits >> (8 * k));
    return webp;
}

// A lossy WebP with an alpha plane (the extended form), canvas and frame declaring the size.
Bytes alphaWebpDeclaring(uint32_t width, uint32_t height) {
    Bytes webp = test::makeWebp(16, 16, opaqueRgba(16, 16, 128), false);
    EXPECT_EQ(std::memcmp(webp.data() + 12, "VP8X", 4), 0);
    for (int k = 0; k < 3; ++k) {
        webp[size_t(24 + k)] = uint8_t((width - 1) >> (8 * k));
        webp[size_t(27 + k)] = uint8_t((height - 1) >> (8 * k));
    }
    for (size_t i = 30; i + 10 < webp.size(); ++i) {
        if (std::memcmp(webp.data() + i, "VP8 ", 4) == 0) {
            webp[i + 14] = uint8_t(width);
            webp[i + 15] = uint8_t(width >> 8);
            webp[i + 16] = uint8_t(height);
            webp[i + 17] = uint8_t(height >> 8);
            return webp;
        }
    }
    ADD_FAILURE() << "no lossy frame";
    return webp;
}

std::string openError(const Bytes& bytes) {
    return test::errorOf([&] { createRegionImage(test::share(bytes), nullptr); });
}

TEST(ImageLimits, SizesAreCheckedAgainstTheSharedLimits) {
    EXPECT_TRUE(imageSizeSupported(65536, 3906));
    EXPECT_TRUE(imageSizeSupported(16000, 16000));
    EXPECT_TRUE(imageSizeSupported(1, 1));
    EXPECT_FALSE(imageSizeSupported(65537, 1));
    EXPECT_FALSE(imageSizeSupported(1, 65537));
    EXPECT_FALSE(imageSizeSupported(16001, 16000));
    EXPECT_FALSE(imageSizeSupported(0, 10));
    EXPECT_FALSE(imageSizeSupported(10, -1));
    EXPECT_EQ(test::errorOf([] { requireDecoderMemory(kMaxDecoderBytes); }), "(no error)");
    EXPECT_EQ(test::errorOf([] { requireDecoderMemory(kMaxDecoderBytes + 1); }),
              kImageMemoryMessage);
    EXPECT_EQ(test::errorOf([] { requireDecoderMemory(-1); }), kImageMemoryMessage);
}

TEST(ImageLimits, DeclaredSizesBeyondTheLimitsAreRefusedWhenOpened) {
    const Bytes baseline = smallJpeg(false);
    const Bytes progressive = smallJpeg(true);
    const struct {
        const char* name;
        Bytes bytes;
        std::string message;  // empty: opens
    } cases[] = {
        {"PNG of 2^31 - 1 a side", test::pngDeclaring(0x7FFFFFFF, 0x7FFFFFFF),
         kImageTooLargeMessage},
        {"PNG one pixel wider than the side limit", test::pngDeclaring(65537, 1),
         kImageTooLargeMessage},
        {"interlaced PNG of 400 megapixels", test::pngDeclaring(20000, 20000, true),
         kImageTooLargeMessage},
        {"PNG at the pixel limit", test::pngDeclaring(16000, 16000), ""},
        {"PNG at the side limit", test::pngDeclaring(65536, 3906), ""},
        {"baseline JPEG of 65500 a side", jpegDeclaring(baseline, 65500, 65500),
         kImageTooLargeMessage},
        {"baseline JPEG at the pixel limit", jpegDeclaring(baseline, 16000, 16000), ""},
        // A progressive file keeps every coefficient of the image while it decodes.
        {"progressive JPEG of 256 megapixels", jpegDeclaring(progressive, 16000, 16000),
         kImageMemoryMessage},
        {"progressive JPEG of 16 megapixels", jpegDeclaring(progressive, 4000, 4000), ""},
        {"lossy WebP of 16383 a side", lossyWebpDeclaring(16383, 16383), kImageTooLargeMessage},
        {"lossy WebP at the pixel limit", lossyWebpDeclaring(16000, 16000), ""},
        // A lossless file is decoded into one buffer of 4 bytes a pixel.
        {"lossless WebP one row over the memory limit", losslessWebpDeclaring(8192, 8193),
         kImageMemoryMessage},
        {"lossless WebP at the memory limit", losslessWebpDeclaring(8192, 8192), ""},
        {"lossy WebP with alpha at the pixel limit", alphaWebpDeclaring(16000, 16000), ""},
        {"lossy WebP with alpha beyond the pixel limit", alphaWebpDeclaring(16383, 16383),
         kImageTooLargeMessage},
    };
    for (const auto& c : cases) {
        const std::string error = openError(c.bytes);
        EXPECT_EQ(error, c.message.empty() ? "(no error)" : c.message) << c.name;
    }
    // The hostile PNG is the 69-byte file of the field report.
    EXPECT_EQ(test::pngDeclaring(0x7FFFFFFF, 0x7FFFFFFF).size(), 69u);
}

TEST(ImageLimits, AFileWithinTheLimitsStillDecodes) {
    // The limits refuse declared sizes, not files: a small progressive JPEG decodes as before.
    test::JpegSpec spec;
    spec.progressive = true;
    const Bytes jpeg = test::makeJpeg(spec);
    auto image = createRegionImage(test::share(jpeg), nullptr);
    const RgbaImage whole = image->decodeRegion({0, 0, spec.width, spec.height}, 1);
    EXPECT_LE(test::maxDifference(whole, test::libjpegDecode(jpeg)), 2);
}

TEST(ImageLimits, HostileHeadersAreRefusedWithinASmallAddressSpace) {
    // Each open runs in a child whose address space may grow by 64 MiB only: a reader that
    // believed the header would fail there with an allocation error, not with its limit.
    const struct {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"PNG", test::pngDeclaring(0x7FFFFFFF, 0x7FFFFFFF), kImageTooLargeMessage},
        {"progressive JPEG", jpegDeclaring(smallJpeg(true), 16000, 16000), kImageMemoryMessage},
        {"lossless WebP", losslessWebpDeclaring(16383, 16383), kImageTooLargeMessage},
        {"lossless WebP within the pixel limit", losslessWebpDeclaring(15000, 15000),
         kImageMemoryMessage},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                if (!test::capAddressSpace(64ll << 20)) test::endCappedChild(false, "no cap");
                const std::string error = openError(c.bytes);
                test::endCappedChild(error == c.message, error);
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
    }
}

// An interlaced RGB PNG of one grey, written pass by pass with libpng.
Bytes wideInterlacedPng(int width, int height) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t length) {
            auto* target = static_cast<Bytes*>(png_get_io_ptr(p));
            target->insert(target->end(), data, data + length);
        },
        nullptr);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    Bytes row(size_t(width) * 3, 140);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(ImageLimits, InterlacedRectanglesKeepOnlyTheirOwnColumns) {
    // A wide interlaced map read straight from the file (its level is not cached): every pass
    // goes over all rows, but only the rectangle's pixels are kept between passes, not whole
    // rows of the image (256 rows of 196,608 bytes here would be 48 MiB).
    const Bytes png = wideInterlacedPng(65536, 256);
    EXPECT_EXIT(
        {
            auto image = createRegionImage(test::share(png), nullptr);
            image->levelCache()->markFailed(1);
            if (!test::capAddressSpace(24ll << 20)) test::endCappedChild(false, "no cap");
            RgbaImage tile;
            const std::string error = test::errorOf([&] {
                tile = image->decodeRegion({1000, 0, 1512, 256}, 1);
            });
            const bool grey = tile.width == 512 && tile.height == 256 &&
                              test::pixelAt(tile, 511, 255)[0] == 140 &&
                              test::pixelAt(tile, 0, 0)[3] == 255;
            test::endCappedChild(error == "(no error)" && grey, error);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quillmark
