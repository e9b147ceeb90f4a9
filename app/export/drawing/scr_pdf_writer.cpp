/*
 * Writes a PDF front to back into a byte sink, so nothing already sent is revisited. Opening a
 * page emits the image dictionary and hands out a page writer, which sends its rows through a
 * Flate or JPEG coder into the same sink. Finishing that writer passes control back to the
 * document, which adds the stream length, the content stream and the page object. Closing the
 * document then writes the objects that depend on all pages, using the object numbers and byte
 * offsets collected on the way. Pages must be finished one after another, because they share the
 * sink and the object counter.
 */
#include "export/drawing/scr_pdf_writer.h"

#include <QString>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "shell/common/number_text.h"

namespace quillmark::drawing_export {

namespace {

// Pages larger than this many points on a side are written in user units.
constexpr double kMaxPagePoints = 14400;

}  // namespace

// PDF syntax has no exponent notation, so geometry goes out in plain decimals: 612 becomes
// "612.0000".
std::string pdfFixed4(double value) {
    // Rounded on the exact value, a tie away from zero (printf would round a tie to even).
    return toStringAsFixed(value, 4);
}

ScrPdfWriter::ScrPdfWriter(ByteSink& sink, std::string subject, std::string title,
                           std::string keywords, std::string producer)
    : sink_(sink),
      subject_(std::move(subject)),
      title_(std::move(title)),
      keywords_(std::move(keywords)),
      producer_(std::move(producer)) {
    sink_.add(std::string("%PDF-1.6\n"));
    static constexpr std::uint8_t kMarker[] = {0x25, 0xE2, 0xE3, 0xCF, 0xD3, 0x0A};
    sink_.add(kMarker);
}

// The offset is taken before the "N 0 obj" line goes out, since a cross-reference entry must point
// at that line's first byte. Numbers may be written out of order, so gaps opened by the resize
// hold -1 until their object is begun.
void ScrPdfWriter::beginObject(int number) {
    if (offsets_.size() <= static_cast<std::size_t>(number)) {
        offsets_.resize(static_cast<std::size_t>(number) + 1, -1);
    }
    offsets_[static_cast<std::size_t>(number)] = sink_.position();
    sink_.add(std::to_string(number) + " 0 obj\n");
}

ScrPdfPageWriter& ScrPdfWriter::beginStreamingPdfImagePage(
    int width, int height, double dpi, std::optional<PdfPageSize> pageSize,
    std::optional<PdfImagePlacement> placement, std::optional<int> jpegQuality) {
    if (pageOpen_) throw ImageWriterStateError("page still open");
    // The negated comparison also rejects a NaN resolution, which "dpi <= 0" would let through.
    if (width < 1 || height < 1 || !(dpi > 0)) throw std::invalid_argument("INVALID_SIZE");
    pageOpen_ = true;
    // Both numbers are reserved now because the image dictionary must name its length object
    // before the length is known. The first page gets 3 and 4 here, then 5 and 6 in endPage for
    // its content and page objects.
    const int image = nextObject_++;
    const int length = nextObject_++;
    beginObject(image);
    sink_.add("<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
              std::to_string(height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /" +
              (jpegQuality ? "DCTDecode" : "FlateDecode") + " /Length " + std::to_string(length) +
              " 0 R >>\nstream\n");
    std::unique_ptr<ScrPdfPageWriter> page(
        new ScrPdfPageWriter(*this, width, height, dpi, pageSize, placement, image, length));
    // Must come after the "stream" line and before the JPEG writer is built: that constructor
    // writes its header at once, and those bytes count towards the stream length.
    page->dataStart_ = sink_.position();
    if (jpegQuality) {
        page->jpeg_ = std::make_unique<ScrJpegWriter>(sink_, width, height, dpi, *jpegQuality);
    } else {
        page->deflate_ = std::make_unique<DeflateStream>(
            [this](std::span<const std::uint8_t> bytes) { sink_.add(bytes); });
        page->rgb_.resize(static_cast<std::size_t>(width) * 3);
    }
    // The vector holds pointers, so the reference returned here stays valid when later pages make
    // the vector grow.
    pageWriters_.push_back(std::move(page));
    return *pageWriters_.back();
}

ScrPdfPageWriter::ScrPdfPageWriter(ScrPdfWriter& document, int width, int height, double dpi,
                                   std::optional<PdfPageSize> pageSize,
                                   std::optional<PdfImagePlacement> placement, int imageObject,
                                   int lengthObject)
    : StreamingImageWriter(width, height),
      document_(document),
      dpi_(dpi),
      pageSize_(pageSize),
      placement_(placement),
      imageObject_(imageObject),
      lengthObject_(lengthObject) {}

void ScrPdfPageWriter::appendRows(std::span<const std::uint8_t> rgba, int rowCount) {
    if (finished_) throw ImageWriterStateError("writer finished");
    requireRows(rgba, rowCount);
    if (jpeg_) {
        // The JPEG branch tests the whole batch up front, whereas the Flate branch below tests row
        // by row. With 8 of 10 rows written, a batch of 5 is refused here untouched, but there two
        // rows go out before the throw.
        if (rowsWritten_ + rowCount > height_) throw ImageWriterStateError("too many rows");
        jpeg_->appendRows(rgba, rowCount);
        rowsWritten_ += rowCount;
        return;
    }
    for (int row = 0; row < rowCount; ++row) {
        if (rowsWritten_ >= height_) throw ImageWriterStateError("too many rows");
        const std::uint8_t* pixels = rgba.data() + static_cast<std::size_t>(row) * width_ * 4;
        for (int x = 0; x < width_; ++x) {
            // Alpha is dropped without blending, as the image is declared DeviceRGB with 8 bits: a
            // row of 100 pixels shrinks from 400 bytes to 300.
            rgb_[static_cast<std::size_t>(x) * 3] = pixels[static_cast<std::size_t>(x) * 4];
            rgb_[static_cast<std::size_t>(x) * 3 + 1] = pixels[static_cast<std::size_t>(x) * 4 + 1];
            rgb_[static_cast<std::size_t>(x) * 3 + 2] = pixels[static_cast<std::size_t>(x) * 4 + 2];
        }
        deflate_->write(rgb_);
        ++rowsWritten_;
    }
}

void ScrPdfPageWriter::finish() {
    if (finished_) return;
    // Throwing before any state changes leaves the page open, so the missing rows can still be
    // appended.
    if (rowsWritten_ < height_) {
        throw ImageWriterStateError("PDF rows " + std::to_string(rowsWritten_) + "/" +
                                    std::to_string(height_));
    }
    if (jpeg_) {
        jpeg_->finish();
    } else {
        deflate_->close();
    }
    finished_ = true;
    // The coder has to be finished first, because the bytes it still holds belong to the length
    // measured here.
    document_.endPage(*this, document_.sink_.position() - dataStart_);
}

void ScrPdfWriter::endPage(ScrPdfPageWriter& page, std::int64_t dataLength) {
    // The newline before "endstream" is not part of the data; dataLength was measured before it.
    sink_.add(std::string("\nendstream\nendobj\n"));
    beginObject(page.lengthObject_);
    sink_.add(std::to_string(dataLength) + "\nendobj\n");

    // Without a given size the page follows the pixels: 2550 pixels at 300 DPI make 612 points.
    const PdfPageSize size = page.pageSize_.value_or(
        PdfPageSize{page.width_ / page.dpi_ * 72, page.height_ / page.dpi_ * 72});
    const PdfImagePlacement placement =
        page.placement_.value_or(PdfImagePlacement{0, 0, size.width, size.height});
    // A side of 20000 points gives ceil(1.39) = 2, so it is written as 10000 with a UserUnit of 2.
    // The placement is divided by the same unit, which keeps image and page in proportion.
    double unit = std::ceil(std::max(size.width, size.height) / kMaxPagePoints);
    if (!(unit > 1)) unit = 1;

    const int content = nextObject_++;
    const int pageObject = nextObject_++;
    // An image is drawn into a unit square, so the matrix scales it to the placement's size and
    // moves it to its corner.
    const std::string text =
        "q " + pdfFixed4(placement.width / unit) + " 0 0 " + pdfFixed4(placement.height / unit) +
        " " + pdfFixed4(placement.x / unit) + " " + pdfFixed4(placement.y / unit) + " cm /Im0 Do Q";
    beginObject(content);
    sink_.add("<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text +
              "\nendstream\nendobj\n");
    beginObject(pageObject);
    // Object 2, the page tree, is named before it exists; numbers 1 and 2 are kept free for
    // closing by starting the counter at 3.
    std::string dictionary = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                             pdfFixed4(size.width / unit) + " " + pdfFixed4(size.height / unit) +
                             "]";
    if (unit > 1) dictionary += " /UserUnit " + pdfFixed4(unit);
    dictionary += " /Resources << /XObject << /Im0 " + std::to_string(page.imageObject_) +
                  " 0 R >> >> /Contents " + std::to_string(content) + " 0 R >>\nendobj\n";
    sink_.add(dictionary);
    pages_.push_back(pageObject);
    pageOpen_ = false;
    // The page's writer stays valid for its caller; its working state is no longer needed.
    page.deflate_.reset();
    page.jpeg_.reset();
    page.rgb_ = {};
}

void ScrPdfWriter::closeStreamingPdf() {
    if (pageOpen_) throw ImageWriterStateError("page still open");
    if (pages_.empty()) throw ImageWriterStateError("no pages");
    beginObject(1);
    sink_.add(std::string("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"));
    beginObject(2);
    std::string kids;
    for (int page : pages_) {
        if (!kids.empty()) kids += ' ';
        kids += std::to_string(page) + " 0 R";
    }
    sink_.add("<< /Type /Pages /Count " + std::to_string(pages_.size()) + " /Kids [" + kids +
              "] >>\nendobj\n");
    const int info = nextObject_++;
    beginObject(info);
    std::string dictionary =
        "<< /Title " + pdfTextString(title_) + " /Subject " + pdfTextString(subject_);
    if (!keywords_.empty()) dictionary += " /Keywords " + pdfTextString(keywords_);
    dictionary += " /Producer " + pdfTextString(producer_) + " >>\nendobj\n";
    sink_.add(dictionary);

    const std::int64_t xref = sink_.position();
    // One more than the highest number used, as the table also counts the free entry 0: a single
    // page uses 3 to 6, the information dictionary 7, so the size is 8.
    const int size = nextObject_;
    std::string table = "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    for (int object = 1; object < size; ++object) {
        const std::int64_t offset = static_cast<std::size_t>(object) < offsets_.size()
                                        ? offsets_[static_cast<std::size_t>(object)]
                                        : -1;
        char line[32];
        // Readers find entries by index, so each must take exactly 20 bytes; the space before the
        // newline makes up the two-byte line ending.
        std::snprintf(line, sizeof line, "%010lld 00000 n \n",
                      static_cast<long long>(offset < 0 ? 0 : offset));
        table += line;
    }
    table += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R /Info " +
             std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    sink_.add(table);
}

}  // namespace quillmark::drawing_export
