// Decoding of page images: PNG, JPEG and WebP into premultiplied RGBA, the refusal of other
// bytes, and of images too large to hold.
#include "plugin/pdf/pdf_image_decode.h"

#include <gtest/gtest.h>
#include <webp/encode.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "tests/plugin/pdf/pdf_test_support.h"

namespace quillmark {
namespace {

// Encodes through Qt and copies the bytes out. The buffer writes straight into the QByteArray, so
// the array has to be declared before it. Quality 100 keeps JPEG loss small. A failed save is only
// recorded, and the caller then gets whatever bytes were written.
std::vector<uint8_t> encodeQt(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, 100)) << format;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Lays out one PNG chunk: big-endian data length, four type letters, data, checksum. The length
// counts the data alone, so an empty chunk still takes 12 bytes.
void appendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((data.size() >> shift) & 0xFF);
    std::vector<uint8_t> chunk(type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length, which is why those two are
    // gathered in a vector of their own first.
    const uLong crc = crc32(0, chunk.data(), static_cast<uInt>(chunk.size()));
    out.insert(out.end(), chunk.begin(), chunk.end());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((crc >> shift) & 0xFF);
}

// A PNG claiming the given size whose pixel data is missing (an empty IDAT chunk).
std::vector<uint8_t> pngHeaderOnly(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    // PNG numbers are big-endian: 100000 is 0x000186A0 and goes out as 00 01 86 A0.
    for (uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back((v >> shift) & 0xFF);
    }
    // The last three zeros are compression, filter and interlace method. With the two sizes they
    // make the 13 bytes an IHDR must have.
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", {});
    return out;
}

TEST(PdfImageDecode, PngKeepsItsPixelsAndPremultipliesAlpha) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    image.setPixelColor(1, 0, QColor(200, 100, 50, 128));  // half transparent
    const std::vector<uint8_t> png = encodeQt(image, "PNG");
    const DecodedImage decoded = decodeWholeImage(png.data(), png.size());
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.height, 2);
    ASSERT_EQ(decoded.pixels.size(), 3u * 2u * 4u);
    EXPECT_FALSE(decoded.opaque);
    // The first eight bytes are the two left pixels of the top row. Premultiplying scales each
    // colour by 128/255: 200 gives 100, 100 gives 50 and 50 gives 25, while alpha stays 128.
    EXPECT_EQ(std::vector<uint8_t>(decoded.pixels.begin(), decoded.pixels.begin() + 8),
              (std::vector<uint8_t>{255, 0, 0, 255, 100, 50, 25, 128}));

    // Filling also overwrites the half transparent pixel. The QImage keeps its ARGB32 format, but
    // with every alpha at 255 the result must count as opaque.
    image.fill(QColor(0, 0, 255));
    const std::vector<uint8_t> opaque = encodeQt(image, "PNG");
    EXPECT_TRUE(decodeWholeImage(opaque.data(), opaque.size()).opaque);
}

TEST(PdfImageDecode, JpegAndWebpDecodeToTheirColours) {
    const std::vector<uint8_t> jpeg = pdftest::solidJpeg(16, 8, 0xFF00FF00u);
    const DecodedImage fromJpeg = decodeWholeImage(jpeg.data(), jpeg.size());
    EXPECT_EQ(fromJpeg.width, 16);
    EXPECT_EQ(fromJpeg.height, 8);
    EXPECT_TRUE(fromJpeg.opaque);
    // JPEG is lossy, so the colours get a margin. Alpha is compared exactly, as JPEG carries none
    // and it has to be filled in.
    EXPECT_LT(fromJpeg.pixels[0], 10);
    EXPECT_GT(fromJpeg.pixels[1], 245);
    EXPECT_EQ(fromJpeg.pixels[3], 255);

    // A lossless WebP with one transparent pixel.
    std::vector<uint8_t> rgba = {10, 20, 30, 255, 0, 0, 0, 0};
    uint8_t* encoded = nullptr;
    // The stride of 8 is one row of two 4-byte pixels. The encoder allocates the output, so it is
    // copied before WebPFree releases it.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), 2, 1, 8, &encoded);
    ASSERT_GT(size, 0u);
    const std::vector<uint8_t> webp(encoded, encoded + size);
    WebPFree(encoded);
    const DecodedImage fromWebp = decodeWholeImage(webp.data(), webp.size());
    EXPECT_EQ(fromWebp.width, 2);
    EXPECT_FALSE(fromWebp.opaque);
    // Premultiplied, a fully transparent pixel is all zeros, whatever colour the encoder kept
    // beneath it.
    EXPECT_EQ(fromWebp.pixels, (std::vector<uint8_t>{10, 20, 30, 255, 0, 0, 0, 0}));
}

TEST(PdfImageDecode, OtherBytesAndHugeImagesAreRefused) {
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    EXPECT_THROW(decodeWholeImage(gif.data(), gif.size()), ImageDecodeError);
    EXPECT_THROW(decodeWholeImage(nullptr, 0), ImageDecodeError);
    // Half a PNG still starts with a valid signature, so the refusal has to come from the decoding
    // and not from the format check.
    std::vector<uint8_t> cut = pdftest::solidPng(4, 4, 0xFFFF0000u);
    cut.resize(cut.size() / 2);
    EXPECT_THROW(decodeWholeImage(cut.data(), cut.size()), ImageDecodeError);
    // Just the start marker and the head of an APP0 segment that promises 16 bytes and ends there.
    const std::vector<uint8_t> jpegStart = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16};
    EXPECT_THROW(decodeWholeImage(jpegStart.data(), jpegStart.size()), ImageDecodeError);

    // Only the header is read before a too large image is refused.
    const std::vector<uint8_t> huge = pngHeaderOnly(100000, 100000);
    EXPECT_THROW(decodeWholeImage(huge.data(), huge.size()), ImageTooLargeError);
    // A progressive JPEG needs all its coefficients at once: one declaring 256 megapixels is
    // refused as too large, so that the writer's own decoder does not try it either.
    QByteArray progressive;
    QBuffer target(&progressive);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, "jpg");
    writer.setProgressiveScanWrite(true);
    QImage grey(64, 64, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    ASSERT_TRUE(writer.write(grey));
    std::vector<uint8_t> bigJpeg(progressive.begin(), progressive.end());
    // Looks for the progressive frame marker FF C2, starting after the two-byte start marker.
    // Height lies 5 bytes and width 7 bytes past it, so the bound on i + 9 keeps all four written
    // bytes inside. If no marker were found the picture would stay 64 by 64 and the expectation
    // below would fail.
    for (size_t i = 2; i + 9 < bigJpeg.size(); ++i) {
        if (bigJpeg[i] != 0xFF || bigJpeg[i + 1] != 0xC2) continue;
        for (size_t k : {i + 5, i + 7}) {
            // 16000 is 0x3E80, stored as 3E 80.
            bigJpeg[k] = 16000 >> 8;
            bigJpeg[k + 1] = 16000 & 0xFF;
        }
        break;
    }
    EXPECT_THROW(decodeWholeImage(bigJpeg.data(), bigJpeg.size()), ImageTooLargeError);
    // The counterpart of the huge header: equally without pixel data but small, so it has to fail
    // as undecodable and not as too large.
    const std::vector<uint8_t> fits = pngHeaderOnly(100, 100);
    // Handlers are tried in order, so the too-large error is named first; were it a kind of
    // ImageDecodeError, the other handler would otherwise swallow it.
    try {
        decodeWholeImage(fits.data(), fits.size());
        ADD_FAILURE() << "a PNG without pixel data decoded";
    } catch (const ImageTooLargeError&) {
        ADD_FAILURE() << "a small PNG counted as too large";
    } catch (const ImageDecodeError&) {
    }
}

}  // namespace
}  // namespace quillmark
