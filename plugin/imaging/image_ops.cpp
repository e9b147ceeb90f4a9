// Operations on decoded pieces: orientation, bilinear resizing in 4-bit fixed-point weights, and
// PNG encoding with libpng.
#include "plugin/imaging/image_ops.h"

#include <png.h>
#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "plugin/imaging/hand_over_counts.h"

namespace quillmark {

RgbaImage applyOrientation(const RgbaImage& src, int32_t orientation) {
    const int64_t w = src.width;
    const int64_t h = src.height;
    const bool swaps = orientation >= 5 && orientation <= 8;
    RgbaImage out =
        swaps ? makeRgbaImage(src.height, src.width) : makeRgbaImage(src.width, src.height);
    if (w <= 0 || h <= 0 || src.pixels.size() < size_t(w * h * 4)) return out;
    const int64_t outW = out.width;
    const int64_t outH = out.height;
    const uint8_t* from = src.pixels.data();
    uint8_t* to = out.pixels.data();
    for (int64_t y = 0; y < outH; ++y) {
        for (int64_t x = 0; x < outW; ++x) {
            int64_t sx = x, sy = y;
            switch (orientation) {
                case 2:
                    sx = w - 1 - x;
                    break;
                case 3:
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                    break;
                case 4:
                    sy = h - 1 - y;
                    break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                case 6:
                    sx = y;
                    sy = h - 1 - x;
                    break;
                case 7:
                    sx = w - 1 - y;
                    sy = h - 1 - x;
                    break;
                case 8:
                    sx = w - 1 - y;
                    sy = x;
                    break;
                default:
                    break;
            }
            std::memcpy(to + size_t(y * outW + x) * 4, from + size_t(sy * w + sx) * 4, 4);
        }
    }
    return out;
}

namespace {

// (value * 2^32), truncated, in 32.32 fixed point; saturated rather than overflowing.
int64_t toFixed32(float value) {
    const double scaled = double(value) * 4294967296.0;
    if (scaled >= 9.2e18) return INT64_C(9200000000000000000);
    if (scaled <= -9.2e18) return -INT64_C(9200000000000000000);
    return int64_t(scaled);
}

// Source position of the centre of output pixel i, minus half a pixel, in 32.32 fixed point.
int64_t centreFixed32(int64_t i, float scale) {
    return toFixed32((float(i) + 0.5f) * scale) - (INT64_C(1) << 31);
}

// Output row y of the bilinear resize of a w x h source to outWidth x outHeight, whose rows
// `rowAt(y)` gives (as a pointer to w x 4 bytes). Successive output rows ask for rising rows.
template <typename RowAt>
void resizeOneRow(int64_t w, int64_t h, int32_t outWidth, int32_t outHeight, int64_t y,
                  RowAt&& rowAt, uint8_t* target) {
    const float sx = 1.0f / (float(outWidth) / float(w));
    const float sy = 1.0f / (float(outHeight) / float(h));
    const int64_t stepX = toFixed32(sx);
    constexpr int64_t kRun = 127;
    const int64_t py = centreFixed32(y, sy) >> 16;  // 16.16
    const int64_t y0 = std::clamp<int64_t>(py >> 16, 0, h - 1);
    const int64_t y1 = std::clamp<int64_t>((py >> 16) + 1, 0, h - 1);
    const int wy = int((py >> 12) & 15);
    const uint8_t* row0 = rowAt(y0);
    const uint8_t* row1 = rowAt(y1);
    for (int64_t j0 = 0; j0 < outWidth; j0 += kRun) {
        int64_t px = centreFixed32(j0, sx);
        const int64_t runEnd = std::min<int64_t>(j0 + kRun, outWidth);
        for (int64_t j = j0; j < runEnd; ++j, px += stepX) {
            const int64_t x0 = std::clamp<int64_t>(px >> 32, 0, w - 1);
            const int64_t x1 = std::clamp<int64_t>((px >> 32) + 1, 0, w - 1);
            const int wx = int((px >> 28) & 15);
            const int w00 = (16 - wx) * (16 - wy);
            const int w10 = wx * (16 - wy);
            const int w01 = (16 - wx) * wy;
            const int w11 = wx * wy;
            const uint8_t* p00 = row0 + x0 * 4;
            const uint8_t* p10 = row0 + x1 * 4;
            const uint8_t* p01 = row1 + x0 * 4;
            const uint8_t* p11 = row1 + x1 * 4;
            for (int c = 0; c < 4; ++c) {
                target[j * 4 + c] = static_cast<uint8_t>(
                    (p00[c] * w00 + p10[c] * w10 + p01[c] * w01 + p11[c] * w11) >> 8);
            }
        }
    }
}

}  // namespace

RgbaImage resizeBilinear(const RgbaImage& src, int32_t outWidth, int32_t outHeight) {
    RgbaImage out = makeRgbaImage(std::max(outWidth, 0), std::max(outHeight, 0));
    const int64_t w = src.width;
    const int64_t h = src.height;
    if (w <= 0 || h <= 0 || outWidth <= 0 || outHeight <= 0 ||
        src.pixels.size() < size_t(w * h * 4)) {
        return out;
    }
    const uint8_t* pixels = src.pixels.data();
    const auto rowAt = [pixels, w](int64_t y) { return pixels + size_t(y * w) * 4; };
    for (int64_t y = 0; y < outHeight; ++y) {
        resizeOneRow(w, h, outWidth, outHeight, y, rowAt,
                     out.pixels.data() + size_t(y * outWidth) * 4);
    }
    return out;
}

BilinearRowResizer::BilinearRowResizer(int32_t sourceWidth, int32_t sourceHeight, int32_t width,
                                       int32_t height, SourceRow sourceRow)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      width_(width),
      height_(height),
      sourceRow_(std::move(sourceRow)) {
    if (sourceWidth_ > 0) {
        for (auto& row : rows_) row.resize(size_t(sourceWidth_) * 4);
    }
}

void BilinearRowResizer::row(int32_t y, uint8_t* out) {
    if (sourceWidth_ <= 0 || sourceHeight_ <= 0 || width_ <= 0 || height_ <= 0) return;
    // The two rows last asked for: each output row reads two neighbouring rows, and the next
    // output row the same or later ones.
    resizeOneRow(
        sourceWidth_, sourceHeight_, width_, height_, y,
        [this](int64_t sourceY) -> const uint8_t* {
            for (int i = 0; i < 2; ++i) {
                if (held_[i] == sourceY) return rows_[i].data();
            }
            const int slot = held_[0] < held_[1] ? 0 : 1;  // the older of the two
            sourceRow_(static_cast<int32_t>(sourceY), rows_[slot].data());
            held_[slot] = sourceY;
            return rows_[slot].data();
        },
        out);
}

RgbaImage resizeBilinearRows(int32_t sourceWidth, int32_t sourceHeight, int32_t outWidth,
                             int32_t outHeight, BilinearRowResizer::SourceRow sourceRow) {
    RgbaImage out = makeRgbaImage(std::max(outWidth, 0), std::max(outHeight, 0));
    BilinearRowResizer resizer(sourceWidth, sourceHeight, outWidth, outHeight,
                               std::move(sourceRow));
    for (int32_t y = 0; y < out.height; ++y) {
        resizer.row(y, out.pixels.data() + size_t(y) * size_t(out.width) * 4);
    }
    return out;
}

// --- PNG encoding ---

namespace {

constexpr char kEncodeFailed[] = "PNG encode failed";

// Row y of the picture being written, premultiplied: in the buffer it is given, or elsewhere.
using PngRowSource = std::function<const uint8_t*(int32_t y, uint8_t* buffer)>;

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t>* out = nullptr;
    // Where the file goes when it is not kept in `out`.
    const PngSink* sink = nullptr;
    bool outOfMemory = false;
    // What the sink threw: caught here, as nothing may be thrown through libpng's frames.
    std::exception_ptr sinkFailure;

    PngWriter() = default;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter() {
        if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    }
};

[[noreturn]] void pngWriteError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void pngWriteWarning(png_structp, png_const_charp) {}

void pngWrite(png_structp png, png_bytep data, size_t count) {
    auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
    if (writer->sink != nullptr) {
        try {
            (*writer->sink)(data, count);
        } catch (...) {
            writer->sinkFailure = std::current_exception();
        }
        if (writer->sinkFailure) png_error(png, "the file's bytes were not taken");
        return;
    }
    bool grown = true;
    try {
        writer->out->insert(writer->out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    if (!grown) {
        writer->outOfMemory = true;
        png_error(png, "out of memory");
    }
}

void pngFlush(png_structp) {}

// Premultiplied R, G, B, A to straight R, G, B (and A when not opaque), as the file stores them.
void straightRow(const uint8_t* from, uint8_t* to, int64_t count, bool opaque) {
    for (int64_t i = 0; i < count; ++i, from += 4) {
        const unsigned a = from[3];
        for (int c = 0; c < 3; ++c) {
            unsigned value = from[c];
            if (a == 0) {
                value = 0;
            } else if (a < 255) {
                value = std::min(255u, (value * 255 + a / 2) / a);
            }
            *to++ = static_cast<uint8_t>(value);
        }
        if (!opaque) *to++ = static_cast<uint8_t>(a);
    }
}

// Runs all libpng calls; its frame holds nothing with a destructor, so the jump back from an
// error skips no clean-up. `rowAt(y, buffer)` gives premultiplied row y, in `buffer` or not.
bool writeAll(PngWriter& writer, int32_t width, int32_t height, bool opaque, PngEffort effort,
              const PngRowSource& rowAt, uint8_t* rgba, uint8_t* row) {
    png_structp png = writer.png;
    png_infop info = writer.info;
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (effort == PngEffort::fast) {
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        straightRow(rowAt(y, rgba), row, width, opaque);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

// The file of the rows, handed to `sink` as it is made, or kept in `out` when there is no sink.
void encodeRowsTo(int32_t width, int32_t height, bool opaque, PngEffort effort,
                  const PngRowSource& rowAt, std::vector<uint8_t>* out, const PngSink* sink) {
    if (width <= 0 || height <= 0) throw std::runtime_error(kEncodeFailed);
    std::vector<uint8_t> rgba(size_t(width) * 4);
    std::vector<uint8_t> row(size_t(width) * (opaque ? 3 : 4));
    if (out != nullptr) {
        // Room for the file as large as its rows stored plainly (what a picture that does not
        // compress, such as a scan's grain, comes to), so that it is never copied into a buffer
        // twice its size as it grows: a preview is tens of megabytes. Pages of the room the file
        // does not fill are never touched.
        const size_t rows = size_t(height) * (1 + row.size());
        out->reserve(rows + rows / 64 + 4096);
    }
    PngWriter writer;
    writer.out = out;
    writer.sink = sink;
    writer.png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, pngWriteError, pngWriteWarning);
    if (writer.png == nullptr) throw std::runtime_error(kEncodeFailed);
    writer.info = png_create_info_struct(writer.png);
    if (writer.info == nullptr) throw std::runtime_error(kEncodeFailed);
    png_set_write_fn(writer.png, &writer, pngWrite, pngFlush);
    if (!writeAll(writer, width, height, opaque, effort, rowAt, rgba.data(), row.data())) {
        if (writer.sinkFailure) std::rethrow_exception(writer.sinkFailure);
        // Memory that ran out is the caller's to handle (a preview falls back to a smaller
        // size), not a fault of the picture.
        if (writer.outOfMemory) throw std::bad_alloc();
        throw std::runtime_error(kEncodeFailed);
    }
}

std::vector<uint8_t> encodeRows(int32_t width, int32_t height, bool opaque, PngEffort effort,
                                const PngRowSource& rowAt) {
    std::vector<uint8_t> out;
    encodeRowsTo(width, height, opaque, effort, rowAt, &out, nullptr);
    return out;
}

}  // namespace

std::vector<uint8_t> encodePng(const RgbaImage& image, PngEffort effort) {
    return encodePngColumns(image, 0, image.width, image.height, effort);
}

std::vector<uint8_t> encodePngColumns(const RgbaImage& image, int32_t x, int32_t width,
                                      int32_t height, PngEffort effort) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4 || x < 0 ||
        width <= 0 || height <= 0 || int64_t{x} + width > image.width || height > image.height) {
        throw std::runtime_error(kEncodeFailed);
    }
    const size_t stride = size_t(image.width) * 4;
    const uint8_t* pixels = image.pixels.data() + size_t(x) * 4;
    bool opaque = true;
    for (int32_t y = 0; opaque && y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * stride;
        for (size_t i = 3; i < size_t(width) * 4; i += 4) {
            if (row[i] != 255) {
                opaque = false;
                break;
            }
        }
    }
    return encodeRows(
        width, height, opaque, effort,
        [pixels, stride](int32_t y, uint8_t*) { return pixels + size_t(y) * stride; });
}

std::vector<uint8_t> encodeOpaquePngRows(int32_t width, int32_t height, PngEffort effort,
                                         const std::function<void(int32_t, uint8_t*)>& row) {
    return encodeRows(width, height, true, effort, [&row](int32_t y, uint8_t* buffer) {
        row(y, buffer);
        return static_cast<const uint8_t*>(buffer);
    });
}

namespace {

// Raised on the encoder's thread when the rows stopped coming, so that it lets go of them.
struct RowsStopped {};

// The rows pass from their maker (the caller's thread) to the encoder (a thread of its own)
// through a ring of 64 rows (fewer for a shorter picture): row y goes into slot y % 64 once the
// encoder has taken row y - 64.
class RowHandOver {
  public:
    RowHandOver(int32_t width, int32_t height)
        : rowBytes_(size_t(width) * 4),
          ringRows_(std::min(height, 64)),
          ring_(rowBytes_ * size_t(ringRows_)),
          counts_(ringRows_) {}

    // The slot row y is made in, once it is free; nullptr when the encoder has stopped.
    uint8_t* roomFor(int32_t y) { return counts_.waitForRoom(y) ? slot(y) : nullptr; }
    void made(int32_t y) { counts_.made(y); }
    void stopMaking() { counts_.stopMaking(); }

    // On the encoder's thread: row y copied into `out` once it is made, its slot then free.
    void take(int32_t y, uint8_t* out) {
        if (!counts_.waitForPiece(y)) throw RowsStopped();
        std::memcpy(out, slot(y), rowBytes_);
        counts_.taken(y);
    }
    void encoderFinished() { counts_.takerFinished(); }

  private:
    uint8_t* slot(int32_t y) { return ring_.data() + size_t(y % ringRows_) * rowBytes_; }

    const size_t rowBytes_;
    const int32_t ringRows_;
    std::vector<uint8_t> ring_;
    HandOverCounts counts_;
};

// Under this many pixels a second thread costs more than it saves.
constexpr int64_t kBesideMinPixels = int64_t{1} << 20;

}  // namespace

std::vector<uint8_t> encodeOpaquePngRowsBeside(int32_t width, int32_t height, PngEffort effort,
                                               const std::function<void(int32_t, uint8_t*)>& row) {
    if (width <= 0 || height <= 0) throw std::runtime_error(kEncodeFailed);
    if (int64_t{width} * height < kBesideMinPixels) {
        return encodeOpaquePngRows(width, height, effort, row);
    }
    RowHandOver rows(width, height);
    std::vector<uint8_t> png;
    std::exception_ptr encoderFailure;
    std::jthread encoder;
    try {
        encoder = std::jthread([&] {
            try {
                png = encodeOpaquePngRows(width, height, effort,
                                          [&](int32_t y, uint8_t* out) { rows.take(y, out); });
            } catch (const RowsStopped&) {
            } catch (...) {
                encoderFailure = std::current_exception();
            }
            rows.encoderFinished();
        });
    } catch (const std::system_error&) {
        // No thread to be had (the process is short of memory or threads): one thread does it.
        return encodeOpaquePngRows(width, height, effort, row);
    }
    // Named apart from the pool's thread, whose name it would otherwise inherit.
    pthread_setname_np(encoder.native_handle(), "quillmark png");
    try {
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* slot = rows.roomFor(y);
            if (slot == nullptr) break;
            row(y, slot);
            rows.made(y);
        }
    } catch (...) {
        rows.stopMaking();
        throw;  // the encoder is joined on the way out
    }
    encoder.join();
    if (encoderFailure) std::rethrow_exception(encoderFailure);
    return png;
}

void writeOpaquePngRows(int32_t width, int32_t height, PngEffort effort,
                        const std::function<void(int32_t, uint8_t*)>& row, const PngSink& sink) {
    if (!sink) throw std::runtime_error(kEncodeFailed);
    encodeRowsTo(
        width, height, true, effort,
        [&row](int32_t y, uint8_t* buffer) {
            row(y, buffer);
            return static_cast<const uint8_t*>(buffer);
        },
        nullptr, &sink);
}

}  // namespace quillmark
