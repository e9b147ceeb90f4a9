// The print page as a picture: the captured size at each ratio, the JPEG of its pixels and the
// one-page PDF byte for byte (offsets, lengths, trailer).

#include "freeform/export/page_capture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <tuple>

#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Turns a captured failure into its message so that tests can compare the text. The pointer must
// hold an exception, so callers establish that the result has an error before coming here. An
// exception that does not derive from std::exception passes through to the caller.
std::string errorOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// The cross-reference entry of object n (1-based) as written.
std::size_t xrefOffset(const std::string& pdf, int n) {
    // The searched text is 29 bytes long: 5 for "xref\n", 4 for "0 6\n" and 20 for the entry of
    // the free object 0. Object 1 therefore starts 29 bytes after the match.
    const std::size_t table = pdf.find("xref\n0 6\n0000000000 65535 f \n");
    EXPECT_NE(table, std::string::npos);
    // Entries have a fixed width of 20 bytes: ten digits of offset, then the ten bytes checked
    // below. For n = 5 the entry starts at table + 29 + 80.
    const std::size_t line = table + 29 + static_cast<std::size_t>(n - 1) * 20;
    EXPECT_EQ(pdf.substr(line + 10, 10), " 00000 n \n");
    // std::stoul reads base 10 by default, so the leading zeros do not make the number octal:
    // "0000000058" gives 58.
    return std::stoul(pdf.substr(line, 10));
}

// The page is 1131 x 1600 at ratio 1. Ratio 1.5 gives a width of 1696.5, which must become 1697;
// rounding halves to the even number would give 1696. Zero and negative ratios give 0 x 0 rather
// than a negative size.
TEST(PageCapture, ImageSizeFollowsTheRatioRoundedHalfAwayFromZero) {
    struct Case {
        double ratio;
        int width;
        int height;
    };
    for (const Case c : {Case{1.5, 1697, 2400}, Case{0.6, 679, 960}, Case{1.0, 1131, 1600},
                         Case{0.5, 566, 800}, Case{0.0, 0, 0}, Case{-1.0, 0, 0}}) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(freeform::pageImageWidth(c.ratio), c.width);
        EXPECT_EQ(freeform::pageImageHeight(c.ratio), c.height);
    }
}

TEST(PageCapture, PainterWorksInPageUnitsAtTheRatio) {
    ensureApp();
    // The right half of the page in page units covers the right half of the picture.
    auto image = freeform::capturePageImage(
        [](QPainter& p) {
            // At ratio 0.6 the blue edge falls near pixel 339 of 679, so the samples at x = 100
            // and x = 600 lie well clear of any blending at the edge. The unpainted half must come
            // out white.
            p.fillRect(QRectF(freeform::kPageWidth / 2.0, 0, freeform::kPageWidth / 2.0,
                              freeform::kPageHeight),
                       Qt::blue);
        },
        0.6);
    ASSERT_TRUE(pumpUntil([&] { return image.isCompleted(); }));
    const QImage captured = image.value();
    EXPECT_EQ(captured.size(), QSize(679, 960));
    EXPECT_EQ(captured.pixelColor(100, 480), QColor(Qt::white));
    EXPECT_EQ(captured.pixelColor(600, 480), QColor(Qt::blue));
}

TEST(PageCapture, ARatioWithoutPixelsAndAFailingPainterFailTheCapture) {
    ensureApp();
    // The call itself does not throw for a 0 x 0 picture; the failure arrives through the returned
    // result, as does an exception thrown inside the painter.
    auto empty = freeform::capturePageImage([](QPainter&) {}, 0.0);
    ASSERT_TRUE(pumpUntil([&] { return empty.isCompleted(); }));
    ASSERT_TRUE(empty.hasError());
    EXPECT_EQ(errorOf(empty.error()), "Invalid image dimensions.");

    auto failing =
        freeform::capturePageImage([](QPainter&) { throw std::runtime_error("paint failed"); });
    ASSERT_TRUE(pumpUntil([&] { return failing.isCompleted(); }));
    ASSERT_TRUE(failing.hasError());
    EXPECT_EQ(errorOf(failing.error()), "paint failed");
}

TEST(PageCapture, SinglePagePdfIsLaidOutByteForByte) {
    // The writer embeds these bytes as they are, so filler that is no real JPEG is enough to check
    // the layout.
    const Bytes jpeg(1000, 0xAB);
    // The height comes before the width in this call: 2400, 1697 is written as /Width 1697 /Height
    // 2400.
    const std::string pdf = text(freeform::writeSinglePagePdf(jpeg, 2400, 1697));
    EXPECT_EQ(pdf.rfind("%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n", 0), 0u);
    // The header line takes 9 bytes, so object 1 starts at 9. Object 1 is 49 bytes long with its
    // "obj" and "endobj" lines, which puts object 2 at 58.
    EXPECT_EQ(xrefOffset(pdf, 1), 9u);
    EXPECT_EQ(xrefOffset(pdf, 2), 58u);
    EXPECT_EQ(xrefOffset(pdf, 3), 115u);
    EXPECT_EQ(xrefOffset(pdf, 4), 251u);
    const std::string object3 =
        "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << "
        "/XObject << /Im4 4 0 R >> >> /Contents 5 0 R >>\nendobj\n";
    EXPECT_EQ(pdf.substr(115, object3.size()), object3);
    // Holds object 4 without its "4 0 obj\n" line. That line is 8 bytes long, so this text is
    // compared from 251 + 8 = 259.
    const std::string image4 =
        "<< /Type /XObject /Subtype /Image /Width 1697 /Height 2400 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8 /Filter /DCTDecode /Length 1000 >>\nstream\n" +
        std::string(1000, '\xAB') + "\nendstream";
    EXPECT_EQ(pdf.substr(251, 8), "4 0 obj\n");
    EXPECT_EQ(pdf.substr(259, image4.size()), image4);
    // Object 5 follows object 4's "N 0 obj\n", content and "\nendobj\n".
    const std::size_t object5 = 251 + 8 + image4.size() + 8;
    EXPECT_EQ(xrefOffset(pdf, 5), object5);
    // Ten digits and the terminating null.
    char entry5[11];
    std::snprintf(entry5, sizeof entry5, "%010zu", object5);
    // The stream length of 36 counts the drawing commands from "q" to "Q", without the newline
    // before "endstream". The matrix stretches the image's unit square over the whole 595.28 x
    // 841.89 page.
    const std::string body5 =
        "5 0 obj\n<< /Length 36 >>\nstream\nq 595.28 0 0 841.89 0 0 cm /Im4 Do Q\nendstream\n"
        "endobj\n";
    // Comparing up to the end of the file also rules out stray bytes after the trailer. The number
    // after startxref is the end of object 5, where the table begins.
    EXPECT_EQ(pdf.substr(object5),
              body5 +
                  "xref\n0 6\n0000000000 65535 f \n0000000009 00000 n \n0000000058 00000 n \n"
                  "0000000115 00000 n \n0000000251 00000 n \n" +
                  entry5 + " 00000 n \ntrailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" +
                  std::to_string(object5 + body5.size()) + "\n%%EOF\n");
    EXPECT_EQ(pdf.substr(pdf.size() - 7), "\n%%EOF\n");
}

// Length 0 must still give a well-formed stream with both of its newlines, and the longer lengths
// move object 5 and the table. The filler 0x55 is the letter U, so it cannot match the markers
// searched for below.
TEST(PageCapture, SinglePagePdfCarriesEachJpegLengthAndSize) {
    for (const auto& [length, width, height] :
         {std::tuple{std::size_t{0}, 1, 1}, std::tuple{std::size_t{7}, 679, 960},
          std::tuple{std::size_t{123456}, 1697, 2400}}) {
        SCOPED_TRACE(length);
        const std::string pdf = text(freeform::writeSinglePagePdf(Bytes(length, 0x55), height, width));
        const std::string head = "/Width " + std::to_string(width) + " /Height " +
                                 std::to_string(height) +
                                 " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode "
                                 "/Length " +
                                 std::to_string(length) + " >>\nstream\n";
        const std::size_t at = pdf.find(head);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(pdf.substr(at + head.size() + length, 11), "\nendstream\n");
        // startxref names the byte where the table begins.
        const std::size_t table = pdf.find("xref\n0 6\n");
        const std::string tail = "startxref\n" + std::to_string(table) + "\n%%EOF\n";
        EXPECT_EQ(pdf.substr(pdf.size() - tail.size()), tail);
        EXPECT_EQ(xrefOffset(pdf, 5), pdf.find("5 0 obj\n"));
    }
}

TEST(PageCapture, JpegOfThePixelsDecodesToTheirSizeAndColour) {
    ensureApp();
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    // Here the width comes first, unlike in writeSinglePagePdf; the unequal sides let the decoded
    // size show a swap.
    auto jpeg = freeform::encodePageJpeg(40, 30, freeform::rgbaPixelsOf(image));
    ASSERT_TRUE(pumpUntil([&] { return jpeg.isCompleted(); }));
    ASSERT_FALSE(jpeg.hasError()) << errorOf(jpeg.error());
    const Bytes bytes = jpeg.value();
    ASSERT_GT(bytes.size(), 4u);
    // FF D8 is the marker that opens a JPEG stream.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "JPEG"));
    EXPECT_EQ(decoded.size(), QSize(40, 30));
    const QColor centre = decoded.pixelColor(20, 15);
    // JPEG is lossy, so the colour may drift by up to 6 levels. Red and blue exchanged on the way
    // would be off by 170.
    EXPECT_NEAR(centre.red(), 200, 6);
    EXPECT_NEAR(centre.green(), 30, 6);
    EXPECT_NEAR(centre.blue(), 30, 6);
}

TEST(PageCapture, JpegRefusesASizeWithoutPixelsOrTooFewBytes) {
    ensureApp();
    auto none = freeform::encodePageJpeg(0, 10, {});
    ASSERT_TRUE(pumpUntil([&] { return none.isCompleted(); }));
    ASSERT_TRUE(none.hasError());
    EXPECT_EQ(errorOf(none.error()), "Invalid image dimensions.");
    // A 4 x 4 picture needs 64 bytes at four per pixel; 63 is the nearest size that must be
    // refused.
    auto shortBytes = freeform::encodePageJpeg(4, 4, Bytes(4 * 4 * 4 - 1, 0));
    ASSERT_TRUE(pumpUntil([&] { return shortBytes.isCompleted(); }));
    EXPECT_TRUE(shortBytes.hasError());
}

}  // namespace
}  // namespace quillmark::testing
