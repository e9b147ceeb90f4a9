#include "shell/images/image_decoding.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <mutex>

namespace quillmark {

namespace {

// Bytes a pixel takes once decoded in the layout the file declares.
qint64 bytesPerPixel(QImage::Format format) {
    switch (format) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
        case QImage::Format_Alpha8:
        case QImage::Format_Grayscale8:
            return 1;
        case QImage::Format_Grayscale16:
        case QImage::Format_RGB16:
        case QImage::Format_RGB555:
        case QImage::Format_RGB444:
        case QImage::Format_ARGB4444_Premultiplied:
            return 2;
        case QImage::Format_RGBX64:
        case QImage::Format_RGBA64:
        case QImage::Format_RGBA64_Premultiplied:
        case QImage::Format_RGBX16FPx4:
        case QImage::Format_RGBA16FPx4:
        case QImage::Format_RGBA16FPx4_Premultiplied:
            return 8;
        case QImage::Format_RGBX32FPx4:
        case QImage::Format_RGBA32FPx4:
        case QImage::Format_RGBA32FPx4_Premultiplied:
            return 16;
        default:
            // Unknown layouts decode to 32 bits a pixel.
            return 4;
    }
}

// The library refuses, on its own, any image above its process-wide allocation limit; these
// functions check each image against its caller's limit first, so the library's own limit only
// needs to be as high as the largest of them. Set once, before the first decode.
void raiseLibraryLimitOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int megabytes = static_cast<int>(kScanDecodeBytes >> 20);
        if (QImageReader::allocationLimit() < megabytes) {
            QImageReader::setAllocationLimit(megabytes);
        }
    });
}

QImage fail(ImageDecodeFailure* failure, ImageDecodeFailure why) {
    if (failure) *failure = why;
    return QImage();
}

}  // namespace

QString imageDecodeFailureText(ImageDecodeFailure failure) {
    switch (failure) {
        case ImageDecodeFailure::none:
            return QString();
        case ImageDecodeFailure::unreadable:
            return QStringLiteral("ছবিটি পড়া যায়নি");
        case ImageDecodeFailure::tooLarge:
            return QStringLiteral("ছবিটি অনেক বড় — খোলা যায়নি");
    }
    return QString();
}

bool imageSizeSupported(QSize size) {
    const qint64 w = size.width();
    const qint64 h = size.height();
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

ImageDecodeFailure prepareImageReader(QImageReader& reader, const ImageDecodeLimits& limits) {
    raiseLibraryLimitOnce();
    // Only the header is read here.
    const QSize declared = reader.size();
    // Not an image, or a format that cannot say its size: nothing is decoded blind.
    if (!declared.isValid() || declared.isEmpty()) return ImageDecodeFailure::unreadable;
    if (!imageSizeSupported(declared)) return ImageDecodeFailure::tooLarge;
    const qint64 pixelBytes = bytesPerPixel(reader.imageFormat());
    qint64 needed = qint64(declared.width()) * declared.height() * pixelBytes;
    if (limits.fitWithin.isValid() && !limits.fitWithin.isEmpty() &&
        (declared.width() > limits.fitWithin.width() ||
         declared.height() > limits.fitWithin.height())) {
        const QSize target =
            declared.scaled(limits.fitWithin, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // Formats that cannot decode scaled are decoded at full size and scaled afterwards.
        const qint64 scaled = qint64(target.width()) * target.height() * pixelBytes;
        if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
            needed = scaled;
        } else {
            needed += scaled;
        }
        reader.setScaledSize(target);
    }
    return needed > limits.maxBytes ? ImageDecodeFailure::tooLarge : ImageDecodeFailure::none;
}

QImage decodeImage(QIODevice& device, const ImageDecodeLimits& limits,
                   ImageDecodeFailure* failure) {
    if (failure) *failure = ImageDecodeFailure::none;
    QImageReader reader(&device);
    reader.setAutoTransform(limits.autoTransform);
    const ImageDecodeFailure refused = prepareImageReader(reader, limits);
    if (refused != ImageDecodeFailure::none) return fail(failure, refused);
    QImage image = reader.read();
    if (image.isNull()) return fail(failure, ImageDecodeFailure::unreadable);
    return image;
}

QImage decodeImageBytes(const QByteArray& bytes, const ImageDecodeLimits& limits,
                        ImageDecodeFailure* failure) {
    QByteArray view = QByteArray::fromRawData(bytes.constData(), bytes.size());
    QBuffer buffer(&view);
    if (bytes.isEmpty() || !buffer.open(QIODevice::ReadOnly)) {
        return fail(failure, ImageDecodeFailure::unreadable);
    }
    return decodeImage(buffer, limits, failure);
}

QImage decodeImageBytes(const std::uint8_t* data, std::size_t size, const ImageDecodeLimits& limits,
                        ImageDecodeFailure* failure) {
    if (data == nullptr || size == 0) return fail(failure, ImageDecodeFailure::unreadable);
    // The bytes are only read while decoding; no copy is made of them.
    const QByteArray view =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    return decodeImageBytes(view, limits, failure);
}

QImage decodeImageBytes(const std::vector<std::uint8_t>& bytes, const ImageDecodeLimits& limits,
                        ImageDecodeFailure* failure) {
    return decodeImageBytes(bytes.data(), bytes.size(), limits, failure);
}

QImage decodeImageFile(const QString& path, const ImageDecodeLimits& limits,
                       ImageDecodeFailure* failure) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(failure, ImageDecodeFailure::unreadable);
    return decodeImage(file, limits, failure);
}

}  // namespace quillmark
