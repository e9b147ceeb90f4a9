#pragma once
// Row-streaming image writers for pages too large to hold in memory: PNG and TIFF here, baseline
// JPEG in scr_jpeg_writer.h, PDF image pages in scr_pdf_writer.h. A writer takes 8-bit straight
// RGBA rows from the top, band after band, and writes them to its ByteSink as they come; only a
// few rows and the compressor's state are held. The writer writes its header when it is made.
//
// Failures: an argument error (std::invalid_argument) for a size the format cannot hold
// ("INVALID_SIZE", "CANVAS_LIMIT"), a state error (ImageWriterStateError) for rows beyond the
// height or missing at finish; failures of the sink pass through unchanged.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/drawing/byte_sink.h"
#include "export/drawing/deflate_stream.h"
#include "shell/enums/sheet_tool_enums.h"

namespace quillmark::drawing_export {

class ImageWriterStateError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

class StreamingImageWriter {
  public:
    StreamingImageWriter(int width, int height) : width_(width), height_(height) {}
    virtual ~StreamingImageWriter() = default;
    StreamingImageWriter(const StreamingImageWriter&) = delete;
    StreamingImageWriter& operator=(const StreamingImageWriter&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int rowsWritten() const { return rowsWritten_; }

    // `rowCount` rows of width x 4 bytes R, G, B, A, top row first. Fails with "too many rows"
    // past the height.
    virtual void appendRows(std::span<const std::uint8_t> rgba, int rowCount) = 0;
    // Writes the end of the image; fails when rows are missing.
    virtual void finish() = 0;

  protected:
    // Checks that `rgba` holds `rowCount` whole rows.
    void requireRows(std::span<const std::uint8_t> rgba, int rowCount) const;

    int width_;
    int height_;
    int rowsWritten_ = 0;
};

class ScrPngWriter final : public StreamingImageWriter {
  public:
    // Writes the signature, IHDR and (when dpi > 0) pHYs. Fails with "INVALID_SIZE".
    ScrPngWriter(ByteSink& sink, int width, int height, double dpi, bool withAlpha);
    void appendRows(std::span<const std::uint8_t> rgba, int rowCount) override;
    void finish() override;

  private:
    void writeChunk(const char type[4], std::span<const std::uint8_t> data);
    void flushIdat();

    ByteSink& sink_;
    bool withAlpha_;
    std::unique_ptr<DeflateStream> deflate_;
    std::vector<std::uint8_t> pending_;
    std::vector<std::uint8_t> current_;
    std::vector<std::uint8_t> previous_;
    bool finished_ = false;
};

inline constexpr const char* kScrTiffSoftware = "Quillmark Map Scrubber";

class ScrTiffWriter final : public StreamingImageWriter {
  public:
    // Writes the 8-byte header; the directory offset is filled in at finish. "INVALID_SIZE" for
    // a width or height below 1.
    ScrTiffWriter(ByteSink& sink, int width, int height, double dpi, bool withAlpha,
                  std::string software = kScrTiffSoftware);
    void appendRows(std::span<const std::uint8_t> rgba, int rowCount) override;
    void finish() override;

    static constexpr int kRowsPerStrip = 32;

  private:
    void writeStrip();
    void padToEven();

    ByteSink& sink_;
    double dpi_;
    bool withAlpha_;
    std::string software_;
    std::vector<std::uint8_t> strip_;
    int rowsInStrip_ = 0;
    std::vector<std::uint32_t> stripOffsets_;
    std::vector<std::uint32_t> stripByteCounts_;
    bool finished_ = false;
};

// Opens a PNG writer with its header chunks written ("INVALID_SIZE" for a side below 1).
std::unique_ptr<ScrPngWriter> openStreamingPng(ByteSink& sink, bool withAlpha, double dpi,
                                               int height, int width);
// Opens a TIFF writer with its 8-byte header written ("INVALID_SIZE" for a side below 1).
std::unique_ptr<ScrTiffWriter> openStreamingTiff(ByteSink& sink, bool withAlpha, double dpi,
                                                 int height, int width,
                                                 std::string software = kScrTiffSoftware);

// The TIFF 6.0 LZW code of `bytes` as libtiff writes it: 9 to 12 bit codes, most significant bit
// first, a clear code first and the end code last.
std::vector<std::uint8_t> tiffLzwEncode(std::span<const std::uint8_t> bytes);

// The writer of an output kind with its header written: JPEG at round(quality x 100), PNG or
// TIFF with alpha for the transparent kinds. The pdf kind is refused (an argument error: PDF
// pages go through ScrPdfWriter); a value outside the kinds gives none.
std::unique_ptr<StreamingImageWriter> createStreamingImageWriter(ByteSink& sink, ScrOutput output,
                                                                 int width, int height, double dpi,
                                                                 double quality = 1.0);

// The output file's name: base, the kind's pattern, the DPI and (for jpg without a page) the
// quality, or the page number with at least two digits.
std::string scrubOutputFileName(const std::string& base, ScrOutput output, int dpi,
                                double quality = 1.0, std::optional<int> page = std::nullopt);

}  // namespace quillmark::drawing_export
