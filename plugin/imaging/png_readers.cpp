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
    png_structp png = session.png;
    png_infop info = session.info;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return false;
    const int colorType = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    header = PngHeader{};
    header.width = static_cast<int32_t>(width);
    header.height = static_cast<int32_t>(height);
    header.format = formatOf(colorType, png_get_bit_depth(png, info), transparency);
    header.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    switch (colorType) {
        case PNG_COLOR_TYPE_PALETTE:
            header.keptChannels = 1;
            header.palette = true;
            break;
        case PNG_COLOR_TYPE_GRAY:
            header.keptChannels = transparency ? 2 : 1;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            header.keptChannels = 2;
            break;
        case PNG_COLOR_TYPE_RGB:
            header.keptChannels = transparency ? 4 : 3;
            break;
        default:
            header.keptChannels = 4;
            break;
    }
    if (header.palette) {
        // What libpng's own expansion gives: the palette's colours (black past its end) and
        // the transparency chunk's alphas (opaque past its end).
        png_colorp palette = nullptr;
        int paletteCount = 0;
        if (png_get_PLTE(png, info, &palette, &paletteCount) == 0) paletteCount = 0;
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        if (!transparency || png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) == 0) {
            alphaCount = 0;
        }
        for (int i = 0; i < 256; ++i) {
            uint8_t* colour = header.colours.data() + i * 4;
            if (i < paletteCount) {
                colour[0] = palette[i].red;
                colour[1] = palette[i].green;
                colour[2] = palette[i].blue;
            }
            colour[3] = i < alphaCount ? alphas[i] : 255;
        }
    }
    return true;
}

void expandPngPixels(const PngHeader& header, const uint8_t* from, size_t step, uint8_t* to,
                     size_t count) {
    const size_t advance = step * size_t(header.keptChannels);
    if (header.palette) {
        const uint8_t* colours = header.colours.data();
        for (size_t i = 0; i < count; ++i, from += advance, to += 4) {
            std::memcpy(to, colours + size_t(*from) * 4, 4);
        }
        return;
    }
    switch (header.keptChannels) {
        case 1:
            for (size_t i = 0; i < count; ++i, from += advance, to += 4) {
                to[0] = to[1] = to[2] = from[0];
                to[3] = 255;
            }
            break;
        case 2:
            for (size_t i = 0; i < count; ++i, from += advance, to += 4) {
                to[0] = to[1] = to[2] = from[0];
                to[3] = from[1];
            }
            break;
        case 3:
            for (size_t i = 0; i < count; ++i, from += advance, to += 4) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                to[3] = 255;
            }
            break;
        default:
            if (step == 1) {
                std::memcpy(to, from, count * 4);
                break;
            }
            for (size_t i = 0; i < count; ++i, from += advance, to += 4) std::memcpy(to, from, 4);
            break;
    }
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
    const bool palette = header_.palette;
    const bool ok = guarded(*session, [&] {
        if (palette) {
            png_set_packing(png);  // one index a byte, looked up only when asked for as RGBA
        } else {
            png_set_expand(png);    // grey under 8 bits, and a transparency chunk into alpha
            png_set_strip_16(png);  // keeps the high byte
        }
        passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
    });
    if (!ok) return false;
    if (png_get_rowbytes(png, info) != pngKeptRowBytes(header_)) return false;
    session_ = std::move(session);
    passes_ = passes;
    nextRow_ = 0;
    return true;
}

template <typename Take>
bool PngRowReader::readSequential(int64_t y, int64_t h, Take&& take) {
    if (!session_ || nextRow_ > y) {
        if (!restart()) return false;
    }
    row_.resize(pngKeptRowBytes(header_));
    uint8_t* row = row_.data();
    png_structp png = session_->png;
    const int64_t first = nextRow_;
    const bool ok = guarded(*session_, [&] {
        for (int64_t r = first; r < y + h; ++r) {
            png_read_row(png, row, nullptr);
            if (r >= y) take(r - y, static_cast<const uint8_t*>(row));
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

bool PngRowReader::readKept(int64_t x, int64_t y, int64_t w, int64_t h, uint8_t* out,
                            size_t stride) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > header_.width || y + h > header_.height) {
        return false;
    }
    const size_t channels = size_t(header_.keptChannels);
    const size_t offset = size_t(x) * channels;
    const size_t keptBytes = size_t(w) * channels;
    if (!header_.interlaced) {
        return readSequential(y, h, [&](int64_t i, const uint8_t* row) {
            std::memcpy(out + size_t(i) * stride, row + offset, keptBytes);
        });
    }
    if (!restart()) return false;
    // Every pass touches rows all over the image, and libpng merges each pass into the row it
    // is given. Only the rectangle's own columns are kept between passes, in `out` itself: they
    // are put back into one full-width row before each pass's read of that row and taken out
    // after it; the other rows are decoded and dropped.
    row_.assign(pngKeptRowBytes(header_), 0);
    for (int64_t i = 0; i < h; ++i) std::memset(out + size_t(i) * stride, 0, keptBytes);
    uint8_t* row = row_.data();
    png_structp png = session_->png;
    const int passes = passes_;
    const int64_t height = header_.height;
    const bool ok = guarded(*session_, [&] {
        for (int pass = 0; pass < passes; ++pass) {
            for (int64_t r = 0; r < height; ++r) {
                if (r < y || r >= y + h) {
                    png_read_row(png, nullptr, nullptr);
                    continue;
                }
                uint8_t* columns = out + size_t(r - y) * stride;
                std::memcpy(row + offset, columns, keptBytes);
                png_read_row(png, row, nullptr);
                std::memcpy(columns, row + offset, keptBytes);
            }
        }
    });
    session_.reset();
    return ok;
}

bool PngRowReader::read(int64_t x, int64_t y, int64_t w, int64_t h, uint8_t* out, size_t stride) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > header_.width || y + h > header_.height) {
        return false;
    }
    const size_t offset = size_t(x) * size_t(header_.keptChannels);
    if (!header_.interlaced) {
        return readSequential(y, h, [&](int64_t i, const uint8_t* row) {
            expandPngPixels(header_, row + offset, 1, out + size_t(i) * stride, size_t(w));
        });
    }
    const size_t keptBytes = size_t(w) * size_t(header_.keptChannels);
    kept_.resize(keptBytes * size_t(h));
    if (!readKept(x, y, w, h, kept_.data(), keptBytes)) return false;
    for (int64_t i = 0; i < h; ++i) {
        expandPngPixels(header_, kept_.data() + size_t(i) * keptBytes, 1,
                        out + size_t(i) * stride, size_t(w));
    }
    return true;
}

}  // namespace quillmark
