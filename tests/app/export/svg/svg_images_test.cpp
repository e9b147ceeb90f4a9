/*
 * Checks how embedded pictures are measured and unpacked before they are drawn. The first tests
 * feed image headers, either hand-built bytes or the output of a real encoder, to the size reader,
 * raw or wrapped in a data URL. The next ones follow a data URL through splitting, decoding and
 * UTF-8 repair. The last group fits a picture's size into a rectangle and exercises the size
 * cache, whose contents outlive a single call, so that test clears it before and after.
 */
#include "export/svg/svg_images.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <optional>
#include <string>

namespace quillmark {
namespace {

// Zero bytes are added only when the list is shorter than padTo; a longer list is never cut. The
// header table relies on this to give its WebP samples 31 bytes, so that writes at offsets up to
// 29 stay inside the string.
std::string bytes(std::initializer_list<int> values, std::size_t padTo = 0) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    if (out.size() < padTo) out.resize(padTo, '\0');
    return out;
}

// A real image written by the toolkit, so the header reader is judged against a true encoder.
std::string encoded(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return data.toStdString();
}

// The payload is passed with an explicit length, so zero bytes inside an image survive the
// encoding.
std::string dataUrl(const std::string& mediaType, const std::string& payload) {
    const QByteArray base64 =
        QByteArray(payload.data(), static_cast<qsizetype>(payload.size())).toBase64();
    return "data:" + mediaType + ";base64," + base64.toStdString();
}

TEST(SvgImageSizes, RealEncodedImages) {
    EXPECT_EQ(probeImageSize(encoded(100, 50, "PNG")), (SvgImageSize{100, 50}));
    EXPECT_EQ(probeImageSize(encoded(33, 7, "JPEG")), (SvgImageSize{33, 7}));
    EXPECT_EQ(rasterSizeOfDataUrl(dataUrl("image/png", encoded(3, 4, "PNG"))),
              (SvgImageSize{3, 4}));
}

TEST(SvgImageSizes, HeaderTable) {
    struct Case {
        const char* what;
        std::string data;
        std::optional<SvgImageSize> expected;
    };
    // PNG: width and height big-endian at 16 and 20.
    std::string png = bytes({137, 80,  78,  71, 13, 10, 26, 10, 0, 0, 0, 13, 'I',
                             'H', 'D', 'R', 0,  0,  1,  0,  0,  0, 0, 2, 8});
    // These 24 bytes already hold both numbers in full, yet no size is expected: the reader asks
    // for a longer header than the numbers alone need.
    const std::string shortPng = png.substr(0, 24);
    // GIF sizes are little-endian at offsets 6 and 8: 0x2C + 0x01 * 256 = 300 wide and 5 high.
    const std::string gif = bytes({'G', 'I', 'F', '8', '9', 'a', 0x2C, 0x01, 0x05, 0x00, 0});
    // JPEG: an APP0 segment of length 4, then a frame marker with height 0x0102, width 0x0304.
    const auto jpeg = [](int frameMarker) {
        // The segment length counts its own two bytes, so stepping 4 bytes from the length field
        // at offset 4 lands on the frame marker at offset 8. The marker is a parameter because
        // 0xC4 lies in the same range as the frame markers but starts a Huffman table, whose bytes
        // must not be taken for a size.
        return bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, frameMarker, 0,
                      17,   8,    1,    2,    3, 4, 3, 0, 0,    0,           0});
    };
    std::string vp8x =
        bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'}, 31);
    // VP8X stores width and height less one, as 24-bit little-endian numbers at offsets 24 and 27.
    vp8x[24] = static_cast<char>(99);  // width 100
    vp8x[27] = static_cast<char>(0xFF);
    vp8x[28] = static_cast<char>(0x01);  // height 0x1FF + 1
    std::string vp8 =
        bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '}, 31);
    vp8[26] = static_cast<char>(0x40);
    vp8[27] = static_cast<char>(0xC1);  // 0xC140 masked to 14 bits: 0x0140 = 320
    vp8[28] = static_cast<char>(0xF0);
    vp8[29] = static_cast<char>(0x00);  // 240
    // Lossless WebP packs two 14-bit sizes, each less one, from offset 21, so zero bytes there
    // mean 1 by 1.
    const std::string vp8l =
        bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'}, 31);
    std::string vp8lWide = vp8l;
    vp8lWide[21] = static_cast<char>(0x09);  // width 10
    vp8lWide[22] = static_cast<char>(0x40);  // height bit 0 from b1 >> 6
    vp8lWide[23] = static_cast<char>(0x01);  // plus b2 * 4: height 1 + 4 + 1 = 6
    const std::string other =
        bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'A', 'L', 'P', 'H'}, 31);
    const Case cases[] = {
        {"png", png, SvgImageSize{256, 2}},
        {"png of 24 bytes", shortPng, std::nullopt},
        {"gif", gif, SvgImageSize{300, 5}},
        {"baseline jpeg", jpeg(0xC0), SvgImageSize{0x0304, 0x0102}},
        {"progressive jpeg", jpeg(0xC2), SvgImageSize{0x0304, 0x0102}},
        {"jpeg with only a huffman table", jpeg(0xC4), std::nullopt},
        {"webp vp8x", vp8x, SvgImageSize{100, 0x200}},
        {"webp vp8", vp8, SvgImageSize{320, 240}},
        {"lossless webp 1x1", vp8l, SvgImageSize{1, 1}},
        {"lossless webp", vp8lWide, SvgImageSize{10, 6}},
        {"webp with another first chunk", other, std::nullopt},
        {"text", "hello, this is not an image at all", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(probeImageSize(c.data), c.expected) << c.what;
}

TEST(SvgImageSizes, TruncatedImagesNeverReadPastTheEnd) {
    const std::string png = encoded(5, 6, "PNG");
    const std::string jpeg = encoded(5, 6, "JPEG");
    for (const std::string* image : {&png, &jpeg}) {
        // The prefixes are 0, 3, 6 and so on bytes long. One that ends before the size fields may
        // give none, but a size that is reported must be the true 5 by 6, not a number pieced
        // together from half a field.
        for (std::size_t n = 0; n < image->size(); n += 3) {
            // Sanitizer builds catch any read past the prefix; the answer is a size or none.
            const auto size = probeImageSize(std::string_view(*image).substr(0, n));
            if (size) {
                EXPECT_EQ(*size, (SvgImageSize{5, 6}));
            }
        }
    }
}

// A payload without base64 is percent-decoded UTF-8: a "%" that two hexadecimal digits do not
// follow, or escapes that spell no UTF-8, leave the data URL without a payload.
TEST(SvgDataUrls, PercentEscapesDecodeOnlyWhenWellFormed) {
    struct Case {
        const char* payload;
        std::optional<std::string> bytes;
    };
    // An empty payload is a value and differs from having no payload. A plus sign stays a plus
    // rather than turning into a blank, and raw UTF-8 bytes pass without escapes.
    const Case cases[] = {
        {"%3Csvg%3E", "<svg>"},
        {"%3csvg%3e", "<svg>"},
        {"a+b%20c", "a+b c"},
        {"%25", "%"},
        {"%E0%A6%95", "\xE0\xA6\x95"},  // ক
        {"\xE0\xA6\x95", "\xE0\xA6\x95"},
        {"", ""},
        {"%zz", std::nullopt},
        {"50%", std::nullopt},
        {"%F", std::nullopt},
        {"%G0", std::nullopt},
        {"%FF", std::nullopt},
        {"%E0%A6", std::nullopt},  // a letter cut short
        {"ok%", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const auto decoded = parseDataUrl(std::string("data:image/svg+xml,") + c.payload);
        // This must be fatal: past it the code dereferences both optionals, which is valid only
        // when they agree.
        ASSERT_EQ(decoded.has_value(), c.bytes.has_value());
        if (!decoded) continue;
        EXPECT_EQ(decoded->mediaType, "image/svg+xml");
        EXPECT_EQ(decoded->bytes, *c.bytes);
    }
    EXPECT_EQ(svgTextFromDataUrl("data:image/svg+xml,%3Csvg%zz%3E"), std::nullopt);
}

TEST(SvgDataUrls, SvgTestAndDecoding) {
    // The prefix is matched exactly, so another letter case or a leading blank fails it, while
    // parseDataUrl below trims the media type and lowers its case.
    EXPECT_TRUE(isSvgDataUrl("data:image/svg+xml;base64,AAAA"));
    EXPECT_FALSE(isSvgDataUrl("DATA:IMAGE/SVG+XML;base64,AAAA"));
    EXPECT_FALSE(isSvgDataUrl(" data:image/svg+xml,<svg/>"));

    EXPECT_EQ(svgTextFromDataUrl("data:image/svg+xml;utf8,%3Csvg%2F%3E"), "<svg/>");
    // In base64 a stray byte 0xFF is repaired to U+FFFD, whereas %FF in an escaped payload refuses
    // the whole URL.
    EXPECT_EQ(svgTextFromDataUrl(dataUrl("image/svg+xml", "<svg>\xFF</svg>")),
              "<svg>\xEF\xBF\xBD</svg>");
    EXPECT_EQ(svgTextFromDataUrl("data:image/svg+xml;base64,PHN2Zy8+ \n"), "<svg/>");
    EXPECT_EQ(svgTextFromDataUrl("data:image/png;base64,PHN2Zy8+"), std::nullopt);
    EXPECT_EQ(svgTextFromDataUrl("data:image/svg+xml;base64,***"), std::nullopt);
    EXPECT_EQ(svgTextFromDataUrl("file:///tmp/x.svg"), std::nullopt);
    const auto decoded = parseDataUrl("data: Image/PNG ;base64,QUJD");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->mediaType, "image/png");
    EXPECT_EQ(decoded->bytes, "ABC");
}

TEST(SvgDataUrls, Utf8Repair) {
    // Each byte that belongs to no valid sequence becomes its own U+FFFD, so a three-byte
    // surrogate gives three marks and a letter cut after two bytes gives two.
    EXPECT_EQ(repairedUtf8("a\xC3\xA9z"), "a\xC3\xA9z");
    EXPECT_EQ(repairedUtf8("\xE0\xA6\x95"), "\xE0\xA6\x95");          // a Bengali letter stays
    EXPECT_EQ(repairedUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
    EXPECT_EQ(repairedUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    EXPECT_EQ(repairedUtf8("\xE0\xA6"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // cut short
}

}  // namespace
}  // namespace quillmark

#include "export/svg/svg_print_sizing.h"

namespace quillmark {
namespace {

TEST(SvgPrintSizing, FitSizeInRect) {
    const SvgRect box{.left = 10, .top = 10, .right = 110, .bottom = 110};
    // The box is 100 by 100. For 200 by 100 the smaller ratio is 0.5, giving 100 by 50 with (100 -
    // 50) / 2 = 25 left above, so the top is 35. For 10 by 40 the ratio is 2.5: small pictures are
    // enlarged too.
    EXPECT_EQ(fitSizeInRect(box, SvgImageSize{200, 100}), (SvgRect{10, 35, 110, 85}));
    EXPECT_EQ(fitSizeInRect(box, SvgImageSize{10, 40}), (SvgRect{47.5, 10, 72.5, 110}));
    // Without a usable size the whole box is the answer; a zero side has no ratio to scale by.
    EXPECT_EQ(fitSizeInRect(box, std::nullopt), box);
    EXPECT_EQ(fitSizeInRect(box, SvgImageSize{0, 5}), box);
}

TEST(SvgPrintSizing, NaturalSizesAreCachedAndTheCacheEmptiesWhenFull) {
    clearImageSizeCache();
    const std::string png = dataUrl("image/png", encoded(200, 100, "PNG"));
    EXPECT_EQ(imageNaturalSizeCached(png), (SvgImageSize{200, 100}));
    EXPECT_EQ(imageNaturalSizeCached(png), (SvgImageSize{200, 100}));
    EXPECT_EQ(imageSizeCacheSize(), 1u);
    // An inch is 96 pixels, so 4in becomes 384; a height without a unit is already in pixels.
    EXPECT_EQ(imageNaturalSizeCached(
                  "data:image/svg+xml;utf8,%3Csvg%20width%3D'4in'%20height%3D'5'%2F%3E"),
              (SvgImageSize{384, 5}));
    // Failures are remembered as well: these two calls bring the count from 2 to 4.
    EXPECT_EQ(imageNaturalSizeCached("data:image/svg+xml;utf8,not%20svg"), std::nullopt);
    EXPECT_EQ(imageNaturalSizeCached("https://example.com/a.png"), std::nullopt);
    EXPECT_EQ(imageSizeCacheSize(), 4u);
    // Each new text adds an entry although it is no image, and the loop ends only through that
    // growth.
    for (int i = 0; imageSizeCacheSize() < 257; ++i) {
        imageNaturalSizeCached("data:text/plain," + std::to_string(i));
    }
    EXPECT_EQ(imageSizeCacheSize(), 257u);
    // The trailing blank makes a new key for the same picture. With 257 entries held, a new key
    // empties the cache first and is then stored alone.
    imageNaturalSizeCached(png + " ");
    EXPECT_EQ(imageSizeCacheSize(), 1u);
    clearImageSizeCache();
}

}  // namespace
}  // namespace quillmark
