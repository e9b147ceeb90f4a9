#include "plugin/imaging/png_readers.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace quillmark {

struct PngSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    size_t offset = 0;

    PngSession() = default;
    PngSession(const PngSession&) = delete;
    PngSession& operator=(const PngSession&) = delete;
    ~PngSession() {
        if (png != nullptr)
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
};

namespace {

[[noreturn]] void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep data, size_t count) {
    auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
    if (count > session->length - session->offset) png_error(png, "read past the end");
    std::memcpy(data, session->bytes + session->offset, count);
    session->offset += count;
}

// Every libpng call that can fail runs inside `body`, whose frame (like this one) holds nothing
// with a destructor, so that the jump back from an error skips no clean-up.
template <typename Body>
bool guarded(PngSession& session, Body&& body) {
    if (setjmp(png_jmpbuf(session.png)) != 0) return false;
    body();
    return true;
}

bool openSession(PngSession& session, const uint8_t* bytes, size_t length) {
    session.bytes = bytes;
    session.length = length;
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, pngError, pngWarning);
    if (session.png == nullptr) return false;
    session.info = png_create_info_struct(session.png);
    if (session.info == nullptr) return false;
    png_set_read_fn(session.png, &session, pngRead);
    // Scanned maps may be wider or taller than libpng's default limit of a million pixels; the
    // declared size is checked against the readers' own limits once the header is read.
    png_set_user_limits(session.png, 0x7FFFFFFF, 0x7FFFFFFF);
    return guarded(session, [&] { png_read_info(session.png, session.info); });
}

WicPixelFormat formatOf(int colorType, int bitDepth, bool transparencyChunk) {
    if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
        if (bitDepth == 8) return WicPixelFormat::Bgra32;
        if (bitDepth == 16) return WicPixelFormat::Rgba64;
    }
    if (transparencyChunk) return WicPixelFormat::Other;
    if (colorType == PNG_COLOR_TYPE_GRAY) {
        if (bitDepth == 8) return WicPixelFormat::Gray8;
        if (bitDepth == 16) return WicPixelFormat::Gray16;
    }
    if (colorType == PNG_COLOR_TYPE_RGB) {
        if (bitDepth == 8) return WicPixelFormat::Bgr24;
        if (bitDepth == 16) return WicPixelFormat::Rgb48;
    }
    return WicPixelFormat::Other;
}

}  // namespace

bool readPngHeader(const uint8_t* bytes, size_t length, PngHeader& header) {
    PngSession session;
    if (!openSession(session, bytes, length)) return false;
    const png_uint_32 width = png_get_image_width(session.png, session.info);
    const png_uint_32 height = png_get_image_height(session.png, session.info);
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return false;
    header = PngHeader{};
    header.width = static_cast<int32_t>(width);
    header.height = static_cast<int32_t>(height);
    header.format = formatOf(png_get_color_type(session.png, session.info),
                             png_get_bit_depth(session.png, session.info),
                             png_get_valid(session.png, session.info, PNG_INFO_tRNS) != 0);
    header.interlaced = png_get_interlace_type(session.png, session.info) != PNG_INTERLACE_NONE;
    return true;
}

PngRowReader::PngRowReader(const uint8_t* bytes, size_t length, const PngHeader& header)
    : bytes_(bytes), length_(length), header_(header) {}

PngRowReader::~PngRowReader() = default;

bool PngRowReader::restart() {
    session_.reset();
    auto session = std::make_unique<PngSession>();
    if (!openSession(*session, bytes_, length_)) return false;
    png_structp png = session->png;
    png_infop info = session->info;
    int passes = 1;
    const WicPixelFormat format = header_.format;
    const bool ok = guarded(*session, [&] {
        switch (format) {
            case WicPixelFormat::Gray16:
            case WicPixelFormat::Rgb48:
            case WicPixelFormat::Rgba64:
                png_set_swap(png);  // 16-bit samples low byte first
                break;
            case WicPixelFormat::Bgr24:
            case WicPixelFormat::Bgra32:
                png_set_bgr(png);
                break;
            case WicPixelFormat::Other:
                png_set_expand(png);
                png_set_strip_16(png);  // keeps the high byte
                png_set_gray_to_rgb(png);
                png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
                png_set_bgr(png);
                break;
            default:
                break;
        }
        passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
    });
    if (!ok) return false;
    const WicPixelFormat rowFormat =
        format == WicPixelFormat::Other ? WicPixelFormat::Bgra32 : format;
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != size_t(header_.width) * size_t(bytesPerPixel(rowFormat))) return false;
    session_ = std::move(session);
    passes_ = passes;
    rowBytes_ = rowBytes;
    nextRow_ = 0;
    return true;
}

bool PngRowReader::read(int64_t x, int64_t y, int64_t w, int64_t h, uint8_t* out, size_t stride) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > header_.width || y + h > header_.height) {
        return false;
    }
    if (!session_ || nextRow_ > y || header_.interlaced) {
        if (!restart()) return false;
    }
    const WicPixelFormat rowFormat =
        header_.format == WicPixelFormat::Other ? WicPixelFormat::Bgra32 : header_.format;
    const size_t offset = size_t(x) * size_t(bytesPerPixel(rowFormat));
    PngSession& session = *session_;
    png_structp png = session.png;
    if (header_.interlaced) {
        // Every pass touches rows all over the image, and libpng merges each pass into the row
        // it is given. Only the rectangle's own columns are kept between passes: they are put
        // back into one full-width row before each pass's read of that row and taken out after
        // it; the other rows are decoded and dropped.
        const size_t keptBytes = size_t(w) * size_t(bytesPerPixel(rowFormat));
        row_.assign(rowBytes_, 0);
        kept_.assign(keptBytes * size_t(h), 0);
        uint8_t* row = row_.data();
        uint8_t* kept = kept_.data();
        const int passes = passes_;
        const int64_t height = header_.height;
        const bool ok = guarded(session, [&] {
            for (int pass = 0; pass < passes; ++pass) {
                for (int64_t r = 0; r < height; ++r) {
                    if (r < y || r >= y + h) {
                        png_read_row(png, nullptr, nullptr);
                        continue;
                    }
                    uint8_t* columns = kept + size_t(r - y) * keptBytes;
                    std::memcpy(row + offset, columns, keptBytes);
                    png_read_row(png, row, nullptr);
                    std::memcpy(columns, row + offset, keptBytes);
                }
            }
        });
        session_.reset();
        if (!ok) return false;
        for (int64_t i = 0; i < h; ++i) {
            convertToRgba(rowFormat, kept + size_t(i) * keptBytes, out + size_t(i) * stride,
                          size_t(w));
        }
        return true;
    }
    row_.resize(rowBytes_);
    uint8_t* row = row_.data();
    const int64_t first = nextRow_;
    const bool ok = guarded(session, [&] {
        for (int64_t r = first; r < y + h; ++r) {
            png_read_row(png, row, nullptr);
            if (r >= y)
                convertToRgba(rowFormat, row + offset, out + size_t(r - y) * stride, size_t(w));
        }
    });
    if (!ok) {
        session_.reset();
        return false;
    }
    nextRow_ = y + h;
    if (nextRow_ >= header_.height) session_.reset();  // nothing can continue from the bottom
    return true;
}

}  // namespace quillmark
