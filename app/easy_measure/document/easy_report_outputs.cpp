/*
 * Prepares what the report exports need: the plots to print, captions, JPEG and PDF bytes, file
 * names and a saver. For a JPEG, a QImage becomes a tightly packed RGBA frame on the calling
 * thread and is encoded on a background worker; for a PDF, RGBA bytes are compressed into a
 * one-page document written by hand. A process-wide slot holds the current satellite capture
 * source, which its owner registers and later withdraws.
 */
#include "easy_measure/document/easy_report_outputs.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>

#include "easy_measure/model/easy_workspace_model.h"
#include "export/drawing/pdf_text_string.h"
#include "framework/background.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "storage/files/saved_exports.h"

namespace quillmark::easy {

namespace {

// A decimal index of ASCII digits, without sign or blanks.
std::optional<int> readIndex(std::string_view text) {
    // Nine digits at most, so the largest value, 999999999, fits an int and the loop cannot
    // overflow. Leading zeros pass: "007" reads as 7.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

void append(ReportBytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

// Takes the selected plots in the order of their ids, without testing for roads or point counts.
// If no id names a usable plot, it falls back to the plots with two or more points that are not
// roads, and leaves plotIndexes empty.
PrintReportSelection printReportPlots(const EasyDrawing& drawing,
                                      const std::vector<std::string>& selectionIds) {
    PrintReportSelection result;
    const auto count = static_cast<int>(drawing.plots.size());
    std::set<int> seen;
    for (const std::string& id : selectionIds) {
        const auto colon = id.find(':');
        if (colon == std::string::npos || id.find(':', colon + 1) != std::string::npos) continue;
        const std::string_view kind(id.data(), colon);
        if (kind != "plot" && kind != "circle") continue;
        const auto index = readIndex(std::string_view(id).substr(colon + 1));
        // The bound is tested before the insert, so seen holds valid indexes only. "plot:2",
        // "circle:2" and "plot:02" name the same plot, and the first of them wins.
        if (!index || *index >= count || !seen.insert(*index).second) continue;
        result.plotIndexes.push_back(*index);
        result.plots.push_back(drawing.plots[static_cast<std::size_t>(*index)]);
    }
    if (!result.plotIndexes.empty()) return result;
    for (const EasyPlot& plot : drawing.plots) {
        if (plot.points.size() >= 2 && !plot.isRoad()) result.plots.push_back(plot);
    }
    return result;
}

PrintReportSelection printReportPlots(const EasyWorkspaceModel& model) {
    return printReportPlots(model.drawing(), model.selection.keys());
}

// Number 12 and name A give "দাগ 12 · A"; either alone appears without the separator. With both
// empty the index is used, counted from one: index 4 becomes plot 5.
std::string printDeskPlotCaption(const EasyPlot& plot, int index) {
    std::string caption;
    if (!plot.dagNo.empty()) caption = "দাগ " + plot.dagNo;
    if (!plot.name.empty()) caption += (caption.empty() ? "" : " · ") + plot.name;
    if (caption.empty()) caption = "প্লট " + formatBengaliDigits(std::to_string(index + 1));
    return caption;
}

RgbaFrame rgbaFrameOf(const QImage& picture) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        throw std::runtime_error("picture has no pixels");
    }
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) throw std::runtime_error("picture has no pixels");
    RgbaFrame frame;
    frame.width = rgba.width();
    frame.height = rgba.height();
    const auto rowBytes = static_cast<std::size_t>(frame.width) * 4;
    frame.bytes.resize(rowBytes * static_cast<std::size_t>(frame.height));
    // Copied row by row because a QImage may pad its scan lines while the frame has no padding:
    // width 3 and height 2 make 24 bytes, with row 1 at byte 12.
    for (int y = 0; y < frame.height; ++y) {
        std::copy_n(rgba.constScanLine(y), rowBytes,
                    frame.bytes.begin() + static_cast<std::ptrdiff_t>(rowBytes * y));
    }
    return frame;
}

ReportBytes encodeRgbaJpeg(const RgbaFrame& frame) {
    const auto needed = static_cast<std::size_t>(std::max(frame.width, 0)) *
                        static_cast<std::size_t>(std::max(frame.height, 0)) * 4;
    if (frame.width <= 0 || frame.height <= 0 || frame.bytes.size() < needed) {
        throw std::runtime_error("JPEG encoding: the frame holds no whole picture");
    }
    // view borrows the frame's memory without copying it, so frame must stay alive and unchanged
    // until convertToFormat() has made its own picture.
    const QImage view(frame.bytes.data(), frame.width, frame.height, frame.width * 4,
                      QImage::Format_RGBA8888);
    // JPEG has no alpha: the colour samples are kept as they are, not blended over a background.
    const QImage rgb = view.convertToFormat(QImage::Format_RGB888);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(kReportJpegQuality);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
    if (!writer.write(rgb)) {
        throw std::runtime_error("JPEG encoding failed: " + writer.errorString().toStdString());
    }
    return ReportBytes(jpeg.begin(), jpeg.end());
}

// The picture is unpacked here, so the worker gets a frame of its own. A picture without pixels
// shows up as a failed future, not as an exception at the call.
framework::Future<ReportBytes> encodeImageJpeg(const QImage& picture) {
    RgbaFrame frame;
    try {
        frame = rgbaFrameOf(picture);
    } catch (...) {
        return framework::Future<ReportBytes>::failed(std::current_exception());
    }
    return framework::runInBackground(std::move(frame),
                                      [](RgbaFrame& in) { return encodeRgbaJpeg(in); });
}

// Alpha is dropped, not blended. If rgba is shorter than width x height x 4, the remaining pixels
// stay black because rgb starts as zeros; surplus bytes are ignored.
ReportBytes buildImagePagePdfFlate(const ReportBytes& rgba, int width, int height) {
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    const auto h = static_cast<std::size_t>(std::max(height, 0));
    QByteArray rgb(static_cast<qsizetype>(w * h * 3), '\0');
    std::size_t in = 0;
    std::size_t out = 0;
    while (in + 4 <= rgba.size() && out + 3 <= static_cast<std::size_t>(rgb.size())) {
        rgb[static_cast<qsizetype>(out)] = static_cast<char>(rgba[in]);
        rgb[static_cast<qsizetype>(out + 1)] = static_cast<char>(rgba[in + 1]);
        rgb[static_cast<qsizetype>(out + 2)] = static_cast<char>(rgba[in + 2]);
        in += 4;
        out += 3;
    }
    // qCompress is zlib's compress2: an RFC 1950 stream (window 15, memory level 8, default
    // strategy) after a 4-byte length of Qt's own, which the PDF must not carry.
    const QByteArray packed = qCompress(rgb, 6);
    if (packed.size() < 4) throw std::runtime_error("PDF image compression failed");
    const std::string_view image(packed.constData() + 4,
                                 static_cast<std::size_t>(packed.size() - 4));

    const std::string pageW = "595.28";
    const std::string pageH = "841.89";
    // PDF draws an image into a 1 by 1 square, which this matrix stretches over the whole page
    // whatever the picture's proportions.
    const std::string content = "q " + pageW + " 0 0 " + pageH + " 0 0 cm /Im0 Do Q";

    ReportBytes pdf;
    pdf.reserve(image.size() + 1024);
    std::vector<std::size_t> offsets;
    append(pdf, "%PDF-1.4\n");
    // Objects are numbered by the order of the calls, starting at 1. References such as "4 0 R"
    // are written by hand, so moving or adding a call means renumbering them, the 7 in the table
    // and /Size.
    auto object = [&](const std::function<void()>& body) {
        offsets.push_back(pdf.size());
        append(pdf, std::to_string(offsets.size()) + " 0 obj\n");
        body();
        append(pdf, "\nendobj\n");
    };
    object([&] { append(pdf, "<< /Type /Catalog /Pages 2 0 R >>"); });
    object([&] { append(pdf, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>"); });
    object([&] {
        append(pdf, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pageW + " " + pageH +
                        "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>");
    });
    object([&] {
        append(pdf,
               "<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " +
                   std::to_string(h) +
                   " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
                   std::to_string(image.size()) + " >>\nstream\n");
        append(pdf, image);
        append(pdf, "\nendstream");
    });
    object([&] {
        append(pdf, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                        "\nendstream");
    });
    object([&] {
        append(pdf, "<< /Title " + pdfTextString("Survey Report") + " /Producer " +
                        pdfTextString("Quillmark Primer Measure") + " >>");
    });
    const std::size_t xref = pdf.size();
    append(pdf, "xref\n0 7\n0000000000 65535 f \n");
    for (std::size_t offset : offsets) {
        std::string entry = std::to_string(offset);
        // A table entry must be exactly 20 bytes, so the offset is padded to 10 digits. Object 1
        // follows the 9-byte header and gets 0000000009. The min keeps the subtraction from
        // wrapping below zero.
        entry.insert(0, 10 - std::min<std::size_t>(10, entry.size()), '0');
        append(pdf, entry + " 00000 n \n");
    }
    append(pdf, "trailer\n<< /Size 7 /Root 1 0 R /Info 6 0 R >>\nstartxref\n" +
                    std::to_string(xref) + "\n%%EOF\n");
    return pdf;
}

std::string partitionReportFileName(std::int64_t epochMilliseconds) {
    return "Partition_Report_" + std::to_string(epochMilliseconds) + ".jpg";
}

namespace {

struct CaptureSource {
    const void* owner = nullptr;
    SatelliteCapture capture;
};

CaptureSource& registeredCaptureSource() {
    static CaptureSource source;
    return source;
}

}  // namespace

// Returns a reference, so a caller can replace the hook itself. The default hook looks up the
// source when it is called, so one registered later is still found; without a source it yields no
// image.
SatelliteCapture& satelliteCaptureHook() {
    static SatelliteCapture hook = [](QSizeF size) -> std::optional<QImage> {
        const CaptureSource& source = registeredCaptureSource();
        if (!source.owner || !source.capture) return std::nullopt;
        return source.capture(size);
    };
    return hook;
}

void registerSatelliteCaptureSource(const void* owner, SatelliteCapture capture) {
    registeredCaptureSource() = {owner, std::move(capture)};
}

// An owner already replaced must not remove its successor: if A registers and then B, a call with
// A leaves B in place.
void unregisterSatelliteCaptureSource(const void* owner) {
    if (registeredCaptureSource().owner == owner) registeredCaptureSource() = {};
}

ReportSaver defaultReportSaver() {
    return [](ReportBytes bytes, std::string fileName, std::string mime) {
        return storage::saveExportFile(std::move(bytes), std::move(fileName), std::move(mime));
    };
}

}  // namespace quillmark::easy
