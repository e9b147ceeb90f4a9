/*
 * Turns a page painter into a white-backed raster image and, for printing, into a one-page PDF
 * that holds the image as a JPEG. The steps are chained through futures: painting waits for the
 * next event-loop turn, encoding runs in a worker, and the PDF is written in the continuation.
 * Width and height travel beside the pixels, because raw RGBA bytes carry no size.
 */
#include "freeform/export/page_capture.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "export/drawing/pd_image_pdf.h"
#include "framework/background.h"

namespace quillmark::freeform {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The page size as the PDF writes it.
constexpr const char* kA4Width = "595.28";
constexpr const char* kA4Height = "841.89";

}  // namespace

int pageImageWidth(double pixelRatio) {
    const double w = std::round(kPageWidth * pixelRatio);
    // The bounds are tested before the cast, since converting NaN or an out-of-range double to int
    // is undefined. Ratio 0.6 gives 678.6, so 679; ratio 1.5 gives 1696.5, so 1697. An unusable
    // ratio gives 0, which capturePageImage rejects.
    return std::isfinite(w) && w > 0 && w < 1e6 ? static_cast<int>(w) : 0;
}

int pageImageHeight(double pixelRatio) {
    const double h = std::round(kPageHeight * pixelRatio);
    return std::isfinite(h) && h > 0 && h < 1e6 ? static_cast<int>(h) : 0;
}

framework::Future<QImage> capturePageImage(PagePainter painter, double pixelRatio) {
    framework::Promise<QImage> promise;
    QTimer::singleShot(0, [promise, painter = std::move(painter), pixelRatio]() mutable {
        try {
            const int width = pageImageWidth(pixelRatio);
            const int height = pageImageHeight(pixelRatio);
            if (width <= 0 || height <= 0) throw std::invalid_argument(kInvalidImageDimensions);
            QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
            if (image.isNull()) throw std::runtime_error("page image could not be allocated");
            // A new QImage has undefined pixels, so spots the painter leaves bare would show noise
            // without this.
            image.fill(Qt::white);
            {
                // The inner block ends the painter before the image is moved out; a paint device
                // must not go away while a painter is active on it.
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.scale(pixelRatio, pixelRatio);
                if (painter) painter(p);
            }
            promise.complete(std::move(image));
        } catch (...) {
            promise.completeError(std::current_exception());
        }
    });
    return promise.future();
}

Bytes rgbaPixelsOf(const QImage& image) {
    return drawing_export::rgbaRowsOf(image);
}

framework::Future<Bytes> encodePageJpeg(int width, int height, Bytes rgba) {
    if (width <= 0 || height <= 0) {
        return framework::Future<Bytes>::failed(
            std::make_exception_ptr(std::invalid_argument(kInvalidImageDimensions)));
    }
    return drawing_export::encodeRgbaJpegInWorker(width, height, std::move(rgba), kPageJpegQuality);
}

// The page's PDF carries no information object: nothing in it names a title.
Bytes writeSinglePagePdf(const Bytes& jpeg, int height, int width) {
    // Height comes before width here, as in this function's own parameters.
    return drawing_export::writeImagePagePdf(jpeg, height, width, kA4Width, kA4Height, nullptr);
}

framework::Future<Bytes> pageImagePdf(const QImage& image) {
    // Only the pixel bytes go to the worker; the image goes with this step.
    const int width = image.width();
    const int height = image.height();
    return encodePageJpeg(width, height, rgbaPixelsOf(image))
        .then(
            [width, height](const Bytes& jpeg) { return writeSinglePagePdf(jpeg, height, width); });
}

framework::Future<Bytes> printPageAsImagePdf(PagePainter painter) {
    return capturePageImage(std::move(painter), kPrintPixelRatio).then(pageImagePdf);
}

}  // namespace quillmark::freeform
