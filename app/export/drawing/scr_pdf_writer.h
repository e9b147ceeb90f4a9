#pragma once
// A PDF 1.6 document of image pages written as it goes: each page is one RGB image (Flate or
// DCT compressed) streamed in rows, placed on the page by a content stream; the catalog, page
// tree, information dictionary, cross-reference table and trailer follow when the document is
// closed. Only one offset per object and one number per page are kept.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/drawing/byte_sink.h"
#include "export/drawing/deflate_stream.h"
#include "export/drawing/pdf_text_string.h"
#include "export/drawing/scr_jpeg_writer.h"
#include "export/drawing/streaming_image_writer.h"

namespace quillmark::drawing_export {

inline constexpr const char* kScrPdfProducer = "Quillmark Map Scrubber";

// A page's size in points.
struct PdfPageSize {
    double width = 0;
    double height = 0;
};

// Where the image lies on the page, in points from the page's lower-left corner.
struct PdfImagePlacement {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

class ScrPdfWriter;

// One image page in progress; its finish ends the page in the document.
class ScrPdfPageWriter final : public StreamingImageWriter {
  public:
    void appendRows(std::span<const std::uint8_t> rgba, int rowCount) override;
    void finish() override;

  private:
    friend class ScrPdfWriter;
    ScrPdfPageWriter(ScrPdfWriter& document, int width, int height, double dpi,
                     std::optional<PdfPageSize> pageSize,
                     std::optional<PdfImagePlacement> placement, int imageObject, int lengthObject);

    ScrPdfWriter& document_;
    double dpi_;
    std::optional<PdfPageSize> pageSize_;
    std::optional<PdfImagePlacement> placement_;
    int imageObject_;
    int lengthObject_;
    std::int64_t dataStart_ = 0;
    std::unique_ptr<DeflateStream> deflate_;
    std::unique_ptr<ScrJpegWriter> jpeg_;
    std::vector<std::uint8_t> rgb_;
    bool finished_ = false;
};

class ScrPdfWriter {
  public:
    // Writes "%PDF-1.6" and the binary marker line.
    ScrPdfWriter(ByteSink& sink, std::string subject, std::string title, std::string keywords = {},
                 std::string producer = kScrPdfProducer);
    ScrPdfWriter(const ScrPdfWriter&) = delete;
    ScrPdfWriter& operator=(const ScrPdfWriter&) = delete;

    // Opens the next page: "page still open" (state error) while one is; "INVALID_SIZE" for a
    // width or height below 1 or a DPI not above 0. With a JPEG quality the image is DCT coded.
    // The page writer lives as long as this document.
    ScrPdfPageWriter& beginStreamingPdfImagePage(
        int width, int height, double dpi, std::optional<PdfPageSize> pageSize = std::nullopt,
        std::optional<PdfImagePlacement> placement = std::nullopt,
        std::optional<int> jpegQuality = std::nullopt);

    // Writes catalog, page tree, information, cross-reference table and trailer: "page still
    // open" while a page is, "no pages" without one.
    void closeStreamingPdf();

    int pageCount() const { return static_cast<int>(pages_.size()); }
    bool pageOpen() const { return pageOpen_; }

  private:
    friend class ScrPdfPageWriter;
    void beginObject(int number);
    void endPage(ScrPdfPageWriter& page, std::int64_t dataLength);

    ByteSink& sink_;
    std::string subject_;
    std::string title_;
    std::string keywords_;
    std::string producer_;
    std::vector<std::int64_t> offsets_;  // by object number; -1 when not written
    std::vector<int> pages_;
    int nextObject_ = 3;
    bool pageOpen_ = false;
    std::vector<std::unique_ptr<ScrPdfPageWriter>> pageWriters_;
};

// The information dictionary's texts go out as PDF text strings.
using quillmark::pdfTextString;

// A number with exactly 4 decimals, a tie rounded away from zero, as the page geometry is written.
std::string pdfFixed4(double value);

}  // namespace quillmark::drawing_export
