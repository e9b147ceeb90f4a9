#pragma once
// Row-streaming file writers of the sheet exports: PNG, TIFF, JPEG and a one-page PDF holding one
// image. Each takes 8-bit RGBA rows, band after band from the top, writes them straight to the
// file and never holds the whole image. Used by the export's background worker only.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "export/drawing/pdf_text_string.h"

namespace quillmark::sheets {

// A writer's failure; `what()` is the text the export reports.
class ExportWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where the image lies on the PDF page and what the document information says.
struct PdfPageInfo {
    double pageWidthPt = 0;
    double pageHeightPt = 0;
    // (left, top, width, height) in points from the page's top-left corner.
    double imageLeft = 0;
    double imageTop = 0;
    double imageWidth = 0;
    double imageHeight = 0;
    std::string title;
    std::string subject;
    std::string keywords;
    std::string producer;
    bool lossless = true;
    int jpegQuality = 92;
};

struct StreamingImageOptions {
    std::string path;
    std::string format;  // "png", "tif", "jpg" or "pdf"
    int width = 1;
    int height = 1;
    double dpi = 300;
    // The rows carry a meaningful straight alpha that PNG and TIFF keep; otherwise alpha is
    // dropped and the image is stored as RGB.
    bool keepAlpha = false;
    int jpegQuality = 92;      // 1 … 100
    std::string softwareName;  // TIFF software tag; PDF producer when the page has none
    std::optional<PdfPageInfo> pdfPage;
};

class StreamingImageWriter {
  public:
    virtual ~StreamingImageWriter() = default;
    // `rows` rows of `width` RGBA pixels, tightly packed. Fails past the image's height.
    virtual void appendRows(const std::uint8_t* rgba, int rows) = 0;
    // Completes the image and closes the file; all rows must have been given. Answers the
    // number of bytes written.
    virtual std::int64_t finish() = 0;
    // Closes the file without completing it (the caller deletes it).
    virtual void abort() = 0;
};

// Opens the file and the writer of the options' format. Fails with ExportWriteError.
std::unique_ptr<StreamingImageWriter> openStreamingImageWriter(
    const StreamingImageOptions& options);

// The information dictionary's texts go out as PDF text strings.
using quillmark::pdfTextString;

}  // namespace quillmark::sheets
