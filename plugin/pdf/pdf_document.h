#pragma once
// The only way the plug-in uses the PDF engine: the library qmrk_pdf_raster, run in a host process
// of its own (qmrk_pdf_host, beside the library) so that no PDF from outside can end the program,
// and one open document with at most one current page. A document that brings the engine down
// fails with "Unable to load the document!" and the next use starts another host. Every call
// into the engine holds engineMutex(), so the whole process makes one engine call at a time. A
// document has no lock of its own: one thread uses it at a time.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "plugin/imaging/rgba_image.h"

class QPainter;

namespace quillmark {

inline constexpr const char* kPdfRasterLibraryFile = "libqmrk_pdf_raster.so";

// Process-wide, non-recursive.
std::mutex& engineMutex();

// Pixel memory this process shares with the engine's host: pictures are drawn straight into it
// and read from it, with no copy on either side. The host lets go of it when it goes.
class PdfSharedPixels {
  public:
    // Throws std::bad_alloc when the memory cannot be had.
    explicit PdfSharedPixels(size_t bytes);
    ~PdfSharedPixels();
    PdfSharedPixels(const PdfSharedPixels&) = delete;
    PdfSharedPixels& operator=(const PdfSharedPixels&) = delete;

    uint8_t* data() const { return data_; }
    size_t size() const { return bytes_; }
    // Copies `bytes` bytes from `offset` into `out` without mapping them into this process, so
    // that pixels only read here are held by the host that drew them and not twice. Throws
    // std::runtime_error("PNG encode failed") when the memory cannot be read, std::out_of_range
    // beyond its end.
    void read(size_t offset, uint8_t* out, size_t bytes) const;
    // Gives the whole pages among `bytes` bytes from `offset` back to the system, until they are
    // written again (and read as zeros before that), in every process that maps the memory. Where
    // the system cannot, they stay as they are.
    void release(size_t offset, size_t bytes) const;

  private:
    friend class PdfDocument;
    int fd_ = -1;
    uint8_t* data_ = nullptr;
    size_t bytes_ = 0;
    uint64_t id_ = 0;
};

class PdfDocument {
  public:
    // Throw std::runtime_error "PDF engine unavailable", "Unable to load the document!" or
    // "Password required to access document".
    static std::unique_ptr<PdfDocument> openFile(const std::u16string& path);
    static std::unique_ptr<PdfDocument> openBytes(std::vector<uint8_t> bytes);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int32_t pageCount() const { return pageCount_; }
    // The current page in whole points, truncated toward zero; 0 before the first loadPage.
    int32_t pageWidth() const { return pageWidth_; }
    int32_t pageHeight() const { return pageHeight_; }

    // Makes the page (0-based) current, with annotations removed and form fields flattened.
    // Throws std::invalid_argument("Invalid page index") or "Unable to load the document!".
    void loadPage(int32_t index);
    // Width and height in points, unrounded, without touching the current page.
    std::pair<float, float> pageSize(int32_t index);
    // Draws the current page over what the buffer holds: page point (u, v) lands at pixel
    // (sx * u + dx, sy * v + dy). Throws "PDF page closed" without a current page.
    void renderCurrentPage(RgbaImage& buffer, float sx, float sy, float dx, float dy);
    // Draws the current page into one or two pictures `width` pixels wide (R, G, B, A) that lie
    // one after the other in `pixels` from byte `offset`, over what they hold: picture i is
    // rows[i] rows tall (rows[1] 0 for none) and has page point (u, v) at pixel (sx * u + dx,
    // sy * v + dy[i]). Two pictures are drawn at the same time. With `overWhite` the pictures
    // are filled with white first, by the host, so that this process need not touch them, and
    // the host draws each in a process that ends with the drawing.
    // `ahead` (with `overWhite` only) tells the pictures the next call will ask for, the same
    // width and scale: their rows (0 for none) and dy, which the host prepares while these are
    // drawn.
    // Throws as renderCurrentPage, and std::bad_alloc when they do not fit.
    struct Ahead {
        int32_t rows[2] = {0, 0};
        float dy[2] = {0, 0};
    };
    void renderCurrentPageInto(PdfSharedPixels& pixels, size_t offset, int32_t width,
                               const int32_t* rows, float sx, float sy, float dx, const float* dy,
                               bool overWhite = false, const Ahead* ahead = nullptr);
    // Draws the page, annotations included, into that rectangle of the painter's device (in
    // device units). Throws "Unable to load the document!".
    void printPage(int32_t index, QPainter* painter, int32_t x, int32_t y, int32_t width,
                   int32_t height);

  private:
    PdfDocument();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int32_t pageCount_ = 0;
    int32_t pageWidth_ = 0;
    int32_t pageHeight_ = 0;
};

}  // namespace quillmark
