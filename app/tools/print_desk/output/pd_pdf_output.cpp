/*
 * Produces a page as PDF or JPEG bytes, delivered through futures. renderPdf records the page
 * once, tries the native vector writer with that recording and, on failure, hands the same
 * recording to rasterPdf, which paints it and wraps the JPEG in a PDF page. rasterizePage does the
 * painting for both the picture PDF and the JPEG export, on the calling thread; the encoding goes
 * to a worker.
 */
#include "tools/print_desk/output/pd_pdf_output.h"

#include <QDebug>
#include <QPainter>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "export/print_page/render/pd_replay.h"
#include "export/report/pdf_render.h"
#include "storage/files/native_method.h"
#include "tools/print_desk/output/pd_pdf_fold.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

namespace {

int pixelsOf(double units, double scale) {
    // 210 units at 3.125 are 656.25 and give 656 pixels; the lower bound of 1 keeps a tiny or
    // empty page from making a null image.
    const double pixels = std::round(units * scale);
    return pixels >= 1 ? static_cast<int>(pixels) : 1;
}

}  // namespace

QImage rasterizePage(PdImageCache& imageCache, double scale, const PageRecording& recording) {
    if (!std::isfinite(scale) || scale <= 0) return QImage();
    imageCache.preload(recording.imageKeys());
    const PdPageSize units = recording.size;
    QImage image(pixelsOf(units.width, scale), pixelsOf(units.height, scale),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(scale, scale);
    painter.fillRect(QRectF(0, 0, units.width, units.height), Qt::white);
    replayVectorOps(painter, recording.ops, imageCache);
    // Painting ends here because the painter would otherwise still be active on the image when it
    // is returned.
    painter.end();
    return image;
}

framework::Future<PdBytes> rasterPdf(PdImageCache& imageCache, const PageRecording& recording,
                                     const PdPageSize& pagePoints) {
    QImage image = rasterizePage(imageCache, kRasterPdfScale, recording);
    if (image.isNull()) {
        return framework::Future<PdBytes>::failed(
            std::make_exception_ptr(std::runtime_error("the page picture could not be made")));
    }
    const int width = image.width();
    const int height = image.height();
    framework::Future<PdBytes> jpeg = encodeJpegInWorker(image, kRasterPdfJpegQuality);
    // The worker has its own copy of the pixels; the picture is not kept while it encodes.
    image = QImage();
    // The sizes are captured as numbers, since the picture is already released when the encoder
    // answers.
    return jpeg.then([width, height, pagePoints](const PdBytes& bytes) {
        return buildImagePagePdfJpeg(bytes, height, width, pagePoints.height, pagePoints.width);
    });
}

framework::Future<PdBytes> renderPdf(const PdDocument& document) {
    // Shared with the callback below, which may run after this call has returned. A page that
    // cannot be recorded fails at once, as the fallback needs the recording too.
    std::shared_ptr<const PageRecording> recording;
    try {
        recording = std::make_shared<const PageRecording>(recordPage(document));
    } catch (...) {
        return framework::Future<PdBytes>::failed(std::current_exception());
    }
    const PdPageSize points = pdfPageSize(document);
    framework::Future<PdBytes> vector;
    try {
        vector = renderVectorPdf({toDrawingRecording(document, *recording)});
    } catch (...) {
        // A throw becomes a failed answer, so it takes the same way to the fallback as a failure
        // reported later.
        vector = framework::Future<PdBytes>::failed(std::current_exception());
    }
    framework::Promise<PdBytes> result;
    vector.onComplete([result, recording, points](const framework::Future<PdBytes>& answer) {
        if (!answer.hasError()) {
            result.complete(answer.value());
            return;
        }
        qDebug().noquote() << QString::fromStdString("Print Desk: vector PDF failed (" +
                                                     storage::failureText(answer.error()) +
                                                     ") — raster fallback");
        framework::Future<PdBytes> fallback;
        try {
            PdImageCache images;
            fallback = rasterPdf(images, *recording, points);
            // The pictures are already painted when rasterPdf returns, and the encoder needs only
            // the pixels, so the cache can go before the answer comes.
            images.dispose();
        } catch (...) {
            fallback = framework::Future<PdBytes>::failed(std::current_exception());
        }
        result.completeFrom(fallback);
    });
    return result.future();
}

framework::Future<PdBytes> pageJpeg(const PdDocument& document, PdImageCache& imageCache) {
    QImage image = rasterizePage(imageCache, kJpegPageScale, recordPage(document));
    if (image.isNull()) {
        return framework::Future<PdBytes>::failed(
            std::make_exception_ptr(std::runtime_error("the page picture could not be made")));
    }
    return encodeJpegInWorker(image, kJpegPageQuality);
}

}  // namespace quillmark::printdesk
