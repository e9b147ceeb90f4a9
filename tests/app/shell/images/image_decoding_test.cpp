// Decoding of outside images within the program's limits: the declared size is read first, and
// an image beyond the side or pixel limits, or whose decoded pixels would exceed the caller's
// memory, is refused before anything is decoded; images within them decode as before, scaled
// down where the caller asks. Memory is judged in a child process under an address-space cap.
#include "shell/images/image_decoding.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "tests/support/address_space_cap.h"
#include "tests/support/hostile_images.h"

namespace quillmark {
namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 90));
    }
    return image;
}

QByteArray bytesOf(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

TEST(ImageDecoding, DeclaredSizesAreCheckedBeforeDecoding) {
    const struct {
        const char* name;
        QByteArray bytes;
        ImageDecodeLimits limits;
        ImageDecodeFailure failure;
    } cases[] = {
        // The image library's PNG reader cannot even say the size of this one.
        {"2^31 - 1 a side",
         bytesOf(test::pngDeclaring(0x7FFFFFFF, 0x7FFFFFFF)),
         {},
         ImageDecodeFailure::unreadable},
        {"wider than the side limit", bytesOf(test::pngDeclaring(70000, 10)),
         ImageDecodeLimits().allowing(kScanDecodeBytes), ImageDecodeFailure::tooLarge},
        {"more pixels than the limit", bytesOf(test::pngDeclaring(20000, 20000)),
         ImageDecodeLimits().allowing(kScanDecodeBytes), ImageDecodeFailure::tooLarge},
        // 9000 x 9000 at 4 bytes a pixel is 324 MB: a scan may take it, a picture may not.
        {"a picture beyond its memory",
         bytesOf(test::pngDeclaring(9000, 9000)),
         {},
         ImageDecodeFailure::tooLarge},
        {"a scan within its memory but cut short", bytesOf(test::pngDeclaring(9000, 9000)),
         ImageDecodeLimits().allowing(kScanDecodeBytes), ImageDecodeFailure::unreadable},
        {"no image", QByteArray("not a picture at all"), {}, ImageDecodeFailure::unreadable},
        {"nothing", QByteArray(), {}, ImageDecodeFailure::unreadable},
    };
    for (const auto& c : cases) {
        ImageDecodeFailure failure = ImageDecodeFailure::none;
        EXPECT_TRUE(decodeImageBytes(c.bytes, c.limits, &failure).isNull()) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
    }
    EXPECT_EQ(imageDecodeFailureText(ImageDecodeFailure::tooLarge),
              QStringLiteral("ছবিটি অনেক বড় — খোলা যায়নি"));
    EXPECT_TRUE(imageDecodeFailureText(ImageDecodeFailure::none).isEmpty());
}

TEST(ImageDecoding, ImagesWithinTheLimitsDecodeAsBefore) {
    const QImage image = gradient(300, 200);
    for (const char* format : {"png", "jpg", "bmp"}) {
        const QByteArray bytes = encoded(image, format);
        ImageDecodeFailure failure = ImageDecodeFailure::unreadable;
        const QImage decoded = decodeImageBytes(bytes, {}, &failure);
        EXPECT_EQ(failure, ImageDecodeFailure::none) << format;
        EXPECT_EQ(decoded.size(), QSize(300, 200)) << format;
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32),
                  QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32))
            << format;
    }
    // Asked to fit, a larger image comes back within the size, ratio kept; a smaller one as is.
    const QByteArray jpeg = encoded(gradient(1600, 800), "jpg");
    EXPECT_EQ(decodeImageBytes(jpeg, ImageDecodeLimits().fittingWithin(QSize(400, 400))).size(),
              QSize(400, 200));
    EXPECT_EQ(
        decodeImageBytes(encoded(image, "png"), ImageDecodeLimits().fittingWithin(QSize(400, 400)))
            .size(),
        QSize(300, 200));
    // A file on disk goes the same way.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(image.save(path));
    EXPECT_EQ(decodeImageFile(path).size(), QSize(300, 200));
    ImageDecodeFailure missing = ImageDecodeFailure::none;
    EXPECT_TRUE(
        decodeImageFile(folder.filePath(QStringLiteral("none.png")), {}, &missing).isNull());
    EXPECT_EQ(missing, ImageDecodeFailure::unreadable);
}

TEST(ImageDecoding, ALargePictureCanBeDecodedScaledDownWithinItsMemory) {
    // 6000 x 6000 is beyond a picture's memory at full size; fitted within 1000 pixels the JPEG
    // decoder reads it scaled, so it decodes within the same limit.
    QImage large(6000, 6000, QImage::Format_RGB32);
    large.fill(qRgb(30, 140, 90));
    const QByteArray jpeg = encoded(large, "jpg");
    ImageDecodeFailure failure = ImageDecodeFailure::none;
    EXPECT_TRUE(decodeImageBytes(jpeg, {}, &failure).isNull());
    EXPECT_EQ(failure, ImageDecodeFailure::tooLarge);
    const QImage fitted =
        decodeImageBytes(jpeg, ImageDecodeLimits().fittingWithin(QSize(1000, 1000)), &failure);
    EXPECT_EQ(failure, ImageDecodeFailure::none);
    EXPECT_EQ(fitted.size(), QSize(1000, 1000));
}

TEST(ImageDecoding, OwnReadersAreCheckedTheSameWay) {
    QByteArray hostile = bytesOf(test::pngDeclaring(70000, 70000));
    QBuffer buffer(&hostile);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    EXPECT_EQ(prepareImageReader(reader), ImageDecodeFailure::tooLarge);
    // The library's own limit is raised to what a whole scan may take, once, so that the
    // callers' limits are the ones that decide.
    EXPECT_EQ(QImageReader::allocationLimit(), int(kScanDecodeBytes >> 20));
}

TEST(ImageDecoding, HostileHeadersAreRefusedWithinASmallAddressSpace) {
    // With 64 MiB of room a decoder that believed the header would fail with an allocation
    // error; the declared size refuses the file first, even with a scan's memory allowed.
    const QByteArray hostile = bytesOf(test::pngDeclaring(65000, 65000));
    const QByteArray interlaced = bytesOf(test::pngDeclaring(60000, 60000, true));
    EXPECT_EXIT(
        {
            if (!test::capAddressSpace(64ll << 20)) test::endCappedChild(false, "no cap");
            ImageDecodeFailure first = ImageDecodeFailure::none;
            ImageDecodeFailure second = ImageDecodeFailure::none;
            const ImageDecodeLimits scan = ImageDecodeLimits().allowing(kScanDecodeBytes);
            const bool empty = decodeImageBytes(hostile, scan, &first).isNull() &&
                               decodeImageBytes(interlaced, scan, &second).isNull();
            const QImage small = decodeImageBytes(encoded(gradient(64, 64), "png"));
            test::endCappedChild(
                empty && first == ImageDecodeFailure::tooLarge &&
                    second == ImageDecodeFailure::tooLarge && !small.isNull(),
                "refusals " + std::to_string(int(first)) + " " + std::to_string(int(second)));
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quillmark
