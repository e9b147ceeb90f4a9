#pragma once
// Decoding of encoded images that come from outside the program: picked and dropped files, maps
// and pictures inside projects and hand-offs, downloads. A file declares its size in a few header
// bytes, so a tiny file can claim billions of pixels: the declared size is read first and checked
// against the limits below (the same as those of the plug-in's map readers) and against the
// memory the caller allows, and only then is the image decoded. An image larger than the caller
// needs is decoded scaled down where the format can (JPEG decodes at 1/2, 1/4 or 1/8 directly).

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

class QIODevice;
class QImageReader;

namespace quillmark {

// Largest width or height, and most pixels, of an image the program decodes.
inline constexpr qint64 kMaxImageSide = 65536;
inline constexpr qint64 kMaxImagePixels = 256000000;
// Memory one decoded picture (a photo, a logo, a tile, an avatar) may take unless the caller
// allows more: the image library's own default.
inline constexpr qint64 kPictureDecodeBytes = qint64(128) << 20;
// Memory of a whole scanned map decoded at once (256 megapixels at 4 bytes a pixel); also the
// image library's process-wide allocation limit, which these functions set once.
inline constexpr qint64 kScanDecodeBytes = qint64(1) << 30;

enum class ImageDecodeFailure {
    none,
    unreadable,  // not an image the library reads, a damaged file, or no declared size
    tooLarge,    // the declared size or its memory is beyond the limits: nothing was decoded
};

struct ImageDecodeLimits {
    // Most bytes of the decoded image (and of a full-size decode taken on the way to a scaled
    // one).
    qint64 maxBytes = kPictureDecodeBytes;
    // When valid, a larger image is decoded scaled down to fit within it, ratio kept.
    QSize fitWithin;
    // Apply the file's orientation (EXIF) while decoding (decodeImage and its forms only; a
    // caller's own reader keeps its setting).
    bool autoTransform = false;

    ImageDecodeLimits allowing(qint64 bytes) const {
        ImageDecodeLimits limits = *this;
        limits.maxBytes = bytes;
        return limits;
    }
    ImageDecodeLimits fittingWithin(QSize size) const {
        ImageDecodeLimits limits = *this;
        limits.fitWithin = size;
        return limits;
    }
    ImageDecodeLimits upright() const {
        ImageDecodeLimits limits = *this;
        limits.autoTransform = true;
        return limits;
    }
};

// The Bengali message for a failure, for a toast or a dialog ("" for none).
QString imageDecodeFailureText(ImageDecodeFailure failure);

// Both sides above 0 and at most kMaxImageSide, at most kMaxImagePixels in all.
bool imageSizeSupported(QSize size);

// For callers that keep their own reader: reads the declared size, checks it against the limits
// and, when the image is to fit within a size, sets the reader's scaled size. Read the image
// only when the answer is none.
ImageDecodeFailure prepareImageReader(QImageReader& reader, const ImageDecodeLimits& limits = {});

// A null image on failure, with the reason in `failure` when given.
QImage decodeImage(QIODevice& device, const ImageDecodeLimits& limits = {},
                   ImageDecodeFailure* failure = nullptr);
QImage decodeImageBytes(const QByteArray& bytes, const ImageDecodeLimits& limits = {},
                        ImageDecodeFailure* failure = nullptr);
QImage decodeImageBytes(const std::uint8_t* data, std::size_t size,
                        const ImageDecodeLimits& limits = {},
                        ImageDecodeFailure* failure = nullptr);
QImage decodeImageBytes(const std::vector<std::uint8_t>& bytes,
                        const ImageDecodeLimits& limits = {},
                        ImageDecodeFailure* failure = nullptr);
QImage decodeImageFile(const QString& path, const ImageDecodeLimits& limits = {},
                       ImageDecodeFailure* failure = nullptr);

}  // namespace quillmark
