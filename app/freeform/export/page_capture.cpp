#include "freeform/export/page_capture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "framework/background.h"

namespace quillmark::freeform {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The page size as the PDF writes it.
constexpr const char* kA4Width = "595.28";
constexpr const char* kA4Height = "841.89";

void append(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

struct JpegJob {
    int width = 0;
    int height = 0;
    Bytes rgba;
};

}  // namespace

int pageImageWidth(double pixelRatio) {
    const double w = std::round(kPageWidth * pixelRatio);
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
            image.fill(Qt::white);
            {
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
    if (image.isNull()) return {};
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const auto rowBytes = static_cast<std::size_t>(rgba.width()) * 4;
    Bytes out(rowBytes * static_cast<std::size_t>(rgba.height()));
    for (int y = 0; y < rgba.height(); ++y) {
        std::copy_n(rgba.constScanLine(y), rowBytes,
                    out.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)));
    }
    return out;
}

framework::Future<Bytes> encodePageJpeg(int width, int height, Bytes rgba) {
    if (width <= 0 || height <= 0) {
        return framework::Future<Bytes>::failed(
            std::make_exception_ptr(std::invalid_argument(kInvalidImageDimensions)));
    }
    const std::size_t needed =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgba.size() < needed) {
        return framework::Future<Bytes>::failed(std::make_exception_ptr(
            std::invalid_argument("JPEG encoding failed: fewer pixel bytes than the size needs")));
    }
    JpegJob job{.width = width, .height = height, .rgba = std::move(rgba)};
    return framework::runInBackground(std::move(job), [](JpegJob& in) -> Bytes {
        const QImage frame(in.rgba.data(), in.width, in.height, in.width * 4,
                           QImage::Format_RGBA8888);
        // JPEG has no alpha: the colour channels are kept as they are.
        const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "JPEG");
        writer.setQuality(kPageJpegQuality);
        writer.setProgressiveScanWrite(false);
        writer.setOptimizedWrite(false);
        if (!writer.write(rgb)) {
            throw std::runtime_error("JPEG encoding failed: " + writer.errorString().toStdString());
        }
        return Bytes(jpeg.begin(), jpeg.end());
    });
}

Bytes writeSinglePagePdf(const Bytes& jpeg, int height, int width) {
    const std::string w = kA4Width;
    const std::string h = kA4Height;
    const std::string content = "q " + w + " 0 0 " + h + " 0 0 cm /Im4 Do Q";
    Bytes out;
    out.reserve(jpeg.size() + 1024);
    std::vector<std::size_t> offsets;
    append(out, "%PDF-1.4\n");
    auto object = [&](const auto& writeContent) {
        offsets.push_back(out.size());
        append(out, std::to_string(offsets.size()) + " 0 obj\n");
        writeContent();
        append(out, "\nendobj\n");
    };
    object([&] { append(out, "<< /Type /Catalog /Pages 2 0 R >>"); });
    object([&] { append(out, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>"); });
    object([&] {
        append(out, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
                        "] /Resources << /XObject << /Im4 4 0 R >> >> /Contents 5 0 R >>");
    });
    object([&] {
        append(out, "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                        " /Height " + std::to_string(height) +
                        " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
                        std::to_string(jpeg.size()) + " >>\nstream\n");
        out.insert(out.end(), jpeg.begin(), jpeg.end());
        append(out, "\nendstream");
    });
    object([&] {
        append(out, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                        "\nendstream");
    });
    const std::size_t xref = out.size();
    append(out, "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n");
    for (const std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        append(out, line);
    }
    append(out, "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
                    " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    return out;
}

framework::Future<Bytes> printPageAsImagePdf(PagePainter painter) {
    return capturePageImage(std::move(painter), kPrintPixelRatio)
        .then([](const QImage& image) {
            // Only the pixel bytes go to the worker; the image goes with this step.
            const int width = image.width();
            const int height = image.height();
            return encodePageJpeg(width, height, rgbaPixelsOf(image))
                .then([width, height](const Bytes& jpeg) {
                    return writeSinglePagePdf(jpeg, height, width);
                });
        });
}

}  // namespace quillmark::freeform
