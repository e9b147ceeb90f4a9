#include "export/drawing/streaming_image_writer.h"

#include <zlib.h>

#include <QString>
#include <algorithm>
#include <cmath>

#include "export/drawing/scr_jpeg_writer.h"

namespace quillmark::drawing_export {

namespace {

constexpr std::size_t kIdatMinimum = 65536;

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void putLittle16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putLittle32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    putLittle16(out, value & 0xFFFF);
    putLittle16(out, value >> 16);
}

[[noreturn]] void tooManyRows() {
    throw ImageWriterStateError("too many rows");
}

std::string rowsMissing(const char* format, int taken, int height) {
    return std::string(format) + " rows " + std::to_string(taken) + "/" + std::to_string(height);
}

}  // namespace

void StreamingImageWriter::requireRows(std::span<const std::uint8_t> rgba, int rowCount) const {
    if (rowCount < 0 ||
        rgba.size() < static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(width_) * 4) {
        throw std::invalid_argument("rows shorter than the image width");
    }
}

// ---- PNG ----

ScrPngWriter::ScrPngWriter(ByteSink& sink, int width, int height, double dpi, bool withAlpha)
    : StreamingImageWriter(width, height), sink_(sink), withAlpha_(withAlpha) {
    if (width < 1 || height < 1) throw std::invalid_argument("INVALID_SIZE");
    static constexpr std::uint8_t kSignature[] = {137, 80, 78, 71, 13, 10, 26, 10};
    sink_.add(kSignature);
    std::vector<std::uint8_t> header;
    putBig32(header, static_cast<std::uint32_t>(width));
    putBig32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, static_cast<std::uint8_t>(withAlpha ? 6 : 2), 0, 0, 0});
    writeChunk("IHDR", header);
    if (dpi > 0) {
        const double perMetre = std::max(1.0, std::round(dpi / 0.0254));
        const auto value = static_cast<std::uint32_t>(std::min(perMetre, 4294967295.0));
        std::vector<std::uint8_t> phys;
        putBig32(phys, value);
        putBig32(phys, value);
        phys.push_back(1);
        writeChunk("pHYs", phys);
    }
    deflate_ = std::make_unique<DeflateStream>([this](std::span<const std::uint8_t> bytes) {
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
        if (pending_.size() >= kIdatMinimum) flushIdat();
    });
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * (withAlpha ? 4 : 3);
    current_.assign(rowBytes, 0);
    previous_.assign(rowBytes, 0);
}

void ScrPngWriter::writeChunk(const char type[4], std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> head;
    putBig32(head, static_cast<std::uint32_t>(data.size()));
    head.insert(head.end(), type, type + 4);
    sink_.add(head);
    sink_.add(data);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(type), 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    std::vector<std::uint8_t> tail;
    putBig32(tail, static_cast<std::uint32_t>(crc));
    sink_.add(tail);
}

void ScrPngWriter::flushIdat() {
    writeChunk("IDAT", pending_);
    pending_.clear();
}

void ScrPngWriter::appendRows(std::span<const std::uint8_t> rgba, int rowCount) {
    if (finished_) throw ImageWriterStateError("writer finished");
    requireRows(rgba, rowCount);
    const std::size_t channels = withAlpha_ ? 4 : 3;
    for (int row = 0; row < rowCount; ++row) {
        if (rowsWritten_ >= height_) tooManyRows();
        const std::uint8_t* pixels = rgba.data() + static_cast<std::size_t>(row) * width_ * 4;
        // previous_ holds the raw bytes of the row above (zero above the first row); current_
        // gets the filter byte 2 (Up) and each byte's difference to the one above.
        current_[0] = 2;
        for (int x = 0; x < width_; ++x) {
            for (std::size_t c = 0; c < channels; ++c) {
                const std::size_t at = 1 + static_cast<std::size_t>(x) * channels + c;
                const std::uint8_t raw = pixels[static_cast<std::size_t>(x) * 4 + c];
                current_[at] = static_cast<std::uint8_t>(raw - previous_[at]);
                previous_[at] = raw;
            }
        }
        deflate_->write(current_);
        ++rowsWritten_;
    }
}

void ScrPngWriter::finish() {
    if (finished_) return;
    if (rowsWritten_ < height_) {
        throw ImageWriterStateError(rowsMissing("PNG", rowsWritten_, height_));
    }
    deflate_->close();
    if (!pending_.empty()) flushIdat();
    writeChunk("IEND", {});
    finished_ = true;
}

// ---- TIFF ----

std::vector<std::uint8_t> tiffLzwEncode(std::span<const std::uint8_t> bytes) {
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    constexpr int kFirst = 258;
    constexpr int kLimit = 4094;  // after code 4093 the table starts again
    std::vector<std::uint8_t> out;
    std::uint32_t bitBuffer = 0;
    int bitCount = 0;
    int width = 9;
    int maxCode = 511;
    int nextCode = kFirst;
    // The table: (prefix code, byte) -> code, in one flat array kept per thread; only the slots
    // this run set are cleared again, so a strip costs no 2 MiB fill.
    thread_local std::vector<std::int16_t> table(static_cast<std::size_t>(4096) * 256, -1);
    std::vector<std::uint32_t> usedSlots;
    struct Cleaner {
        std::vector<std::uint32_t>& used;
        ~Cleaner() {
            for (std::uint32_t slot : used) table[slot] = -1;
        }
    } cleaner{usedSlots};
    const auto writeCode = [&](int code) {
        bitBuffer = (bitBuffer << width) | static_cast<std::uint32_t>(code);
        bitCount += width;
        while (bitCount >= 8) {
            out.push_back(static_cast<std::uint8_t>(bitBuffer >> (bitCount - 8)));
            bitCount -= 8;
        }
        bitBuffer &= (1u << bitCount) - 1;
    };
    const auto reset = [&] {
        for (std::uint32_t slot : usedSlots) table[slot] = -1;
        usedSlots.clear();
        nextCode = kFirst;
    };
    // A code was written: the reader adds a table entry, which may widen the code or fill the
    // table (then a clear code starts it again).
    const auto countEntry = [&] {
        ++nextCode;
        if (nextCode == kLimit) {
            writeCode(kClear);
            reset();
            width = 9;
            maxCode = 511;
        } else if (nextCode > maxCode) {
            ++width;
            maxCode = (1 << width) - 1;
        }
    };
    writeCode(kClear);
    if (!bytes.empty()) {
        int entry = bytes[0];
        for (std::size_t i = 1; i < bytes.size(); ++i) {
            const int c = bytes[i];
            const auto slot =
                static_cast<std::uint32_t>(entry) * 256 + static_cast<std::uint32_t>(c);
            if (table[slot] >= 0) {
                entry = table[slot];
                continue;
            }
            writeCode(entry);
            // The entry goes in before countEntry may clear the table.
            table[slot] = static_cast<std::int16_t>(nextCode);
            usedSlots.push_back(slot);
            countEntry();
            entry = c;
        }
        writeCode(entry);
        countEntry();
    }
    writeCode(kEnd);
    if (bitCount > 0) out.push_back(static_cast<std::uint8_t>(bitBuffer << (8 - bitCount)));
    return out;
}

ScrTiffWriter::ScrTiffWriter(ByteSink& sink, int width, int height, double dpi, bool withAlpha,
                             std::string software)
    : StreamingImageWriter(width, height),
      sink_(sink),
      dpi_(dpi),
      withAlpha_(withAlpha),
      software_(std::move(software)) {
    if (width < 1 || height < 1) throw std::invalid_argument("INVALID_SIZE");
    static constexpr std::uint8_t kHeader[] = {73, 73, 42, 0, 0, 0, 0, 0};
    sink_.add(kHeader);
}

void ScrTiffWriter::appendRows(std::span<const std::uint8_t> rgba, int rowCount) {
    if (finished_) throw ImageWriterStateError("writer finished");
    requireRows(rgba, rowCount);
    for (int row = 0; row < rowCount; ++row) {
        if (rowsWritten_ >= height_) tooManyRows();
        const std::uint8_t* pixels = rgba.data() + static_cast<std::size_t>(row) * width_ * 4;
        for (int x = 0; x < width_; ++x) {
            const std::uint8_t* pixel = pixels + static_cast<std::size_t>(x) * 4;
            strip_.insert(strip_.end(), pixel, pixel + (withAlpha_ ? 4 : 3));
        }
        ++rowsInStrip_;
        ++rowsWritten_;
        if (rowsInStrip_ == kRowsPerStrip) writeStrip();
    }
}

void ScrTiffWriter::padToEven() {
    if (sink_.position() % 2 != 0) {
        static constexpr std::uint8_t kZero[] = {0};
        sink_.add(kZero);
    }
}

void ScrTiffWriter::writeStrip() {
    if (rowsInStrip_ == 0) return;
    const std::vector<std::uint8_t> coded = tiffLzwEncode(strip_);
    stripOffsets_.push_back(static_cast<std::uint32_t>(sink_.position()));
    stripByteCounts_.push_back(static_cast<std::uint32_t>(coded.size()));
    sink_.add(coded);
    padToEven();
    strip_.clear();
    rowsInStrip_ = 0;
}

void ScrTiffWriter::finish() {
    if (finished_) return;
    if (rowsWritten_ < height_) {
        throw ImageWriterStateError(rowsMissing("TIFF", rowsWritten_, height_));
    }
    writeStrip();
    // TIFF offsets are 32-bit: a file that outgrew them cannot be completed.
    if (sink_.position() > 0xFFFFFFF0LL) throw std::runtime_error("CANVAS_LIMIT");
    const std::uint32_t samples = withAlpha_ ? 4 : 3;

    const auto here = [this] { return static_cast<std::uint32_t>(sink_.position()); };
    std::vector<std::uint8_t> block;
    const std::uint32_t bitsOffset = here();
    for (std::uint32_t i = 0; i < samples; ++i) putLittle16(block, 8);
    sink_.add(block);
    padToEven();

    const double scaled = std::round(dpi_ * 1000);
    const auto numerator = static_cast<std::uint32_t>(
        std::clamp(std::isfinite(scaled) ? scaled : 1.0, 1.0, 4294967295.0));
    block.clear();
    const std::uint32_t resolutionOffset = here();
    for (int i = 0; i < 2; ++i) {
        putLittle32(block, numerator);
        putLittle32(block, 1000);
    }
    sink_.add(block);
    padToEven();

    // One "_" per character outside printable ASCII, not one per byte of its UTF-8 form.
    std::string text;
    for (const QChar c :
         QString::fromUtf8(software_.data(), static_cast<qsizetype>(software_.size()))) {
        text += c.unicode() < 0x20 || c.unicode() > 0x7E ? '_' : static_cast<char>(c.unicode());
    }
    const std::uint32_t softwareOffset = here();
    std::vector<std::uint8_t> ascii(text.begin(), text.end());
    ascii.push_back(0);
    sink_.add(ascii);
    padToEven();

    const std::uint32_t strips = static_cast<std::uint32_t>(stripOffsets_.size());
    std::uint32_t offsetsAt = stripOffsets_.front();
    std::uint32_t countsAt = stripByteCounts_.front();
    if (strips >= 2) {
        block.clear();
        offsetsAt = here();
        for (std::uint32_t value : stripOffsets_) putLittle32(block, value);
        sink_.add(block);
        padToEven();
        block.clear();
        countsAt = here();
        for (std::uint32_t value : stripByteCounts_) putLittle32(block, value);
        sink_.add(block);
        padToEven();
    }

    const std::uint32_t directoryOffset = here();
    std::vector<std::uint8_t> directory;
    const auto entry = [&directory](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                                    std::uint32_t value) {
        putLittle16(directory, tag);
        putLittle16(directory, type);
        putLittle32(directory, count);
        putLittle32(directory, value);  // a one-count SHORT sits in the first two bytes
    };
    constexpr std::uint16_t kAscii = 2, kShort = 3, kLong = 4, kRational = 5;
    putLittle16(directory, withAlpha_ ? 15 : 14);
    entry(256, kLong, 1, static_cast<std::uint32_t>(width_));
    entry(257, kLong, 1, static_cast<std::uint32_t>(height_));
    entry(258, kShort, samples, bitsOffset);
    entry(259, kShort, 1, 5);
    entry(262, kShort, 1, 2);
    entry(273, kLong, strips, offsetsAt);
    entry(277, kShort, 1, samples);
    entry(278, kLong, 1, kRowsPerStrip);
    entry(279, kLong, strips, countsAt);
    entry(282, kRational, 1, resolutionOffset);
    entry(283, kRational, 1, resolutionOffset + 8);
    entry(284, kShort, 1, 1);
    entry(296, kShort, 1, 2);
    entry(305, kAscii, static_cast<std::uint32_t>(ascii.size()), softwareOffset);
    if (withAlpha_) entry(338, kShort, 1, 2);
    putLittle32(directory, 0);
    sink_.add(directory);

    std::vector<std::uint8_t> pointer;
    putLittle32(pointer, directoryOffset);
    sink_.writeAt(4, pointer);
    finished_ = true;
}

// ---- choice of writer and file names ----

std::unique_ptr<ScrPngWriter> openStreamingPng(ByteSink& sink, bool withAlpha, double dpi,
                                               int height, int width) {
    return std::make_unique<ScrPngWriter>(sink, width, height, dpi, withAlpha);
}

std::unique_ptr<ScrTiffWriter> openStreamingTiff(ByteSink& sink, bool withAlpha, double dpi,
                                                 int height, int width, std::string software) {
    return std::make_unique<ScrTiffWriter>(sink, width, height, dpi, withAlpha,
                                           std::move(software));
}

std::unique_ptr<ScrJpegWriter> openStreamingJpeg(ByteSink& sink, double dpi, int height, int width,
                                                 int quality) {
    return std::make_unique<ScrJpegWriter>(sink, width, height, dpi, quality);
}

std::unique_ptr<StreamingImageWriter> createStreamingImageWriter(ByteSink& sink, ScrOutput output,
                                                                 int width, int height, double dpi,
                                                                 double quality) {
    switch (output) {
        case ScrOutput::jpg:
            return openStreamingJpeg(sink, dpi, height, width,
                                     static_cast<int>(std::lround(quality * 100)));
        case ScrOutput::png:
        case ScrOutput::pngTransparent:
            return openStreamingPng(sink, output == ScrOutput::pngTransparent, dpi, height, width);
        case ScrOutput::tiff:
        case ScrOutput::tiffTransparent:
            return openStreamingTiff(sink, output == ScrOutput::tiffTransparent, dpi, height,
                                     width);
        case ScrOutput::pdf:
            throw std::invalid_argument(
                "PDF pages are written with ScrPdfWriter, not an image writer");
    }
    return nullptr;
}

std::string scrubOutputFileName(const std::string& base, ScrOutput output, int dpi, double quality,
                                std::optional<int> page) {
    const std::string d = std::to_string(dpi) + "dpi";
    if (page) {
        const std::string nn = (*page >= 0 && *page < 10 ? "0" : "") + std::to_string(*page);
        const std::string head = base + "_page-" + nn + "_";
        switch (output) {
            case ScrOutput::jpg:
                return head + d + ".jpg";
            case ScrOutput::pngTransparent:
            case ScrOutput::png:
                return head + d + ".png";
            case ScrOutput::pdf:
                return head + d + ".pdf";
            case ScrOutput::tiff:
                return head + d + ".tif";
            case ScrOutput::tiffTransparent:
                return head + "Transparent_" + d + ".tif";
        }
    }
    switch (output) {
        case ScrOutput::jpg: {
            const std::string q =
                quality >= 0.99 ? "Full" : "Q" + std::to_string(std::lround(quality * 100));
            return base + "_" + q + "_" + d + ".jpg";
        }
        case ScrOutput::pngTransparent:
            return base + "_Transparent_" + d + ".png";
        case ScrOutput::pdf:
            return base + "_" + d + ".pdf";
        case ScrOutput::png:
            return base + "_" + d + ".png";
        case ScrOutput::tiff:
            return base + "_" + d + ".tif";
        case ScrOutput::tiffTransparent:
            return base + "_Transparent_" + d + ".tif";
    }
    return base + "_" + d;
}

}  // namespace quillmark::drawing_export
