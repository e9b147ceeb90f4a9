/*
 * Encodes pixels as a JPEG on a background worker and wraps a finished JPEG in a one-page PDF
 * written byte by byte. The encoding path copies an image into packed RGBA rows, checks their size
 * and moves them to the worker, so no QImage is shared between threads. The PDF path appends
 * numbered objects to one buffer while noting their byte offsets, which the closing
 * cross-reference table needs. The two paths meet only in the JPEG bytes that the caller carries
 * from one to the other.
 */
#include "export/drawing/pd_image_pdf.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "export/drawing/pdf_text_string.h"
#include "framework/background.h"
#include "shell/common/number_text.h"

namespace quillmark::drawing_export {

namespace {

// Everything the worker needs, owned by value, so nothing the caller holds has to outlive the
// call.
struct RgbaPixels {
    PdBytes rgba;
    int width = 0;
    int height = 0;
    int quality = 92;
};

void append(PdBytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

PdBytes rgbaRowsOf(const QImage& image) {
    if (image.isNull()) return {};
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const auto rowBytes = static_cast<std::size_t>(rgba.width()) * 4;
    PdBytes out(rowBytes * static_cast<std::size_t>(rgba.height()));
    // Copying row by row keeps any padding at the end of a scan line out of the packed result.
    for (int y = 0; y < rgba.height(); ++y) {
        std::copy_n(
            rgba.constScanLine(y), rowBytes,
            out.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)));
    }
    return out;
}

framework::Future<PdBytes> encodeRgbaJpegInWorker(int width, int height, PdBytes rgba,
                                                  int quality) {
    // A 3 x 2 picture needs 24 bytes. For a size that is not positive the need is set to 1, so an
    // empty buffer still fails here rather than on the worker.
    const std::size_t needed = width > 0 && height > 0 ? static_cast<std::size_t>(width) *
                                                             static_cast<std::size_t>(height) * 4
                                                       : 1;
    if (rgba.size() < needed) {
        return framework::Future<PdBytes>::failed(std::make_exception_ptr(
            std::invalid_argument("JPEG encoding failed: fewer pixel bytes than the size needs")));
    }
    RgbaPixels pixels{.rgba = std::move(rgba),
                      .width = width,
                      .height = height,
                      .quality = std::clamp(quality, 1, 100)};
    return framework::runInBackground(std::move(pixels), [](RgbaPixels& in) -> PdBytes {
        // This QImage only wraps the bytes without copying them, so the pixels must stay alive
        // until the conversion below. The explicit stride states that the rows are packed.
        const QImage frame(in.rgba.data(), in.width, in.height, in.width * 4,
                           QImage::Format_RGBA8888);
        // JPEG has no alpha: the pixels are taken as they are, without compositing.
        const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "JPEG");
        writer.setQuality(in.quality);
        writer.setProgressiveScanWrite(false);
        writer.setOptimizedWrite(false);
        if (!writer.write(rgb)) {
            throw std::runtime_error("JPEG encoding failed: " + writer.errorString().toStdString());
        }
        return PdBytes(jpeg.begin(), jpeg.end());
    });
}

framework::Future<PdBytes> encodeJpegInWorker(const QImage& image, int quality) {
    if (image.isNull()) {
        return framework::Future<PdBytes>::failed(
            std::make_exception_ptr(std::runtime_error("JPEG encoding failed: no picture")));
    }
    // The pixels are copied on the calling thread, before the background work starts.
    return encodeRgbaJpegInWorker(image.width(), image.height(), rgbaRowsOf(image), quality);
}

PdBytes writeImagePagePdf(const PdBytes& jpeg, int imageHeight, int imageWidth,
                          const std::string& pageWidthText, const std::string& pageHeightText,
                          const ImagePdfInformation* information) {
    const std::string& w = pageWidthText;
    const std::string& h = pageHeightText;
    PdBytes out;
    out.reserve(jpeg.size() + 1024);
    std::vector<std::size_t> offsets;
    append(out, "%PDF-1.4\n");
    // An object's number is its position in offsets, so the order of the calls below fixes the
    // numbers that references such as "3 0 R" spell out. Inserting or moving an object means
    // changing those too. The offset is taken before the header is written, because the table must
    // point at the "N 0 obj" line.
    auto object = [&](const auto& writeBody) {
        offsets.push_back(out.size());
        append(out, std::to_string(offsets.size()) + " 0 obj\n");
        writeBody();
        append(out, "\nendobj\n");
    };
    object([&] { append(out, "<< /Type /Catalog /Pages 2 0 R >>"); });
    object([&] { append(out, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>"); });
    object([&] {
        append(out, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
                        "] /Resources << /XObject << /Im4 4 0 R >> >> /Contents 5 0 R >>");
    });
    object([&] {
        append(out, "<< /Type /XObject /Subtype /Image /Width " + std::to_string(imageWidth) +
                        " /Height " + std::to_string(imageHeight) +
                        " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
                        std::to_string(jpeg.size()) + " >>\nstream\n");
        // The length above counts the JPEG bytes alone; the line break before endstream is not
        // part of it.
        out.insert(out.end(), jpeg.begin(), jpeg.end());
        append(out, "\nendstream");
    });
    object([&] {
        // An image is drawn into a 1 x 1 square, so this matrix stretches it to the page's width
        // and height. The same texts form the MediaBox, so both agree exactly.
        const std::string content = "q " + w + " 0 0 " + h + " 0 0 cm /Im4 Do Q";
        append(out, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                        "\nendstream");
    });
    if (information) {
        // Being written last, this object's number equals the object count, which the trailer
        // relies on for its Info reference.
        object([&] {
            append(out, "<< /Title " + pdfTextString(information->title) + " /Producer " +
                            pdfTextString(information->producer) + " >>");
        });
    }
    const std::size_t xref = out.size();
    const std::size_t count = offsets.size();
    // The table counts one entry more than there are objects, for the free entry 0.
    append(out, "xref\n0 " + std::to_string(count + 1) + "\n0000000000 65535 f \n");
    for (const std::size_t offset : offsets) {
        char line[32];
        // Each entry must be exactly 20 bytes, including the space before the line break. The
        // first object starts after the 9-byte header line, so its entry begins with 0000000009.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        append(out, line);
    }
    const std::string info = information ? " /Info " + std::to_string(count) + " 0 R" : "";
    append(out, "trailer\n<< /Size " + std::to_string(count + 1) + " /Root 1 0 R" + info +
                    " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    return out;
}

PdBytes buildImagePagePdfJpeg(const PdBytes& jpeg, int imageHeight, int imageWidth,
                              double pageHeight, double pageWidth) {
    const ImagePdfInformation information{.title = "Print Desk",
                                          .producer = "Quillmark Print Desk"};
    // The pixel sizes go height first but the page texts width first, so take care when changing
    // these arguments.
    return writeImagePagePdf(jpeg, imageHeight, imageWidth, toStringAsFixed(pageWidth, 4),
                             toStringAsFixed(pageHeight, 4), &information);
}

}  // namespace quillmark::drawing_export
