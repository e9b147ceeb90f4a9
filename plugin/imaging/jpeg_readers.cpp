#include "plugin/imaging/jpeg_readers.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "plugin/imaging/image_bytes.h"
#include "plugin/imaging/image_limits.h"

namespace quillmark {

namespace {

struct JpegErrors {
    jpeg_error_mgr base;  // first, so that libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
};

[[noreturn]] void jpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings (corrupt data that libjpeg works around, such as a file cut short) are not errors
// here: the decoder's best picture is answered.
void jpegEmitMessage(j_common_ptr, int) {}
void jpegOutputMessage(j_common_ptr) {}

}  // namespace

struct JpegSession {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    bool created = false;

    JpegSession() = default;
    JpegSession(const JpegSession&) = delete;
    JpegSession& operator=(const JpegSession&) = delete;
    ~JpegSession() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

namespace {

// Every libjpeg call that can fail runs inside `body`, whose frame (like this one) holds nothing
// with a destructor, so that the jump back from an error skips no clean-up.
template <typename Body>
bool guarded(JpegSession& session, Body&& body) {
    if (setjmp(session.errors.jump) != 0) return false;
    body();
    return true;
}

// The file handed to libjpeg a window at a time, as its memory source would hand it whole: each
// window read past is given back when the bytes are a mapped file (releaseReadPages), so a
// decoder going down a large scan holds no more of the file than the window it reads.
struct WindowSource {
    jpeg_source_mgr base;  // first, so that libjpeg's pointer to it is a pointer to the whole
    const uint8_t* end = nullptr;
    // The window handed to libjpeg last starts here.
    const uint8_t* window = nullptr;
};

constexpr size_t kSourceWindowBytes = size_t{4} << 20;
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void windowInit(j_decompress_ptr) {}

// Hands libjpeg the window from `at` on; past the end, an end-of-image marker as the memory
// source does, so that a file cut short gives the rows it has.
void handWindow(WindowSource& source, const uint8_t* at) {
    if (at > source.window) releaseReadPages(source.window, at);
    if (at >= source.end) {
        source.window = source.end;
        source.base.next_input_byte = kEndOfImage;
        source.base.bytes_in_buffer = 2;
        return;
    }
    source.window = at;
    source.base.next_input_byte = at;
    source.base.bytes_in_buffer =
        std::min<size_t>(kSourceWindowBytes, static_cast<size_t>(source.end - at));
}

boolean windowFill(j_decompress_ptr info) {
    auto& source = *reinterpret_cast<WindowSource*>(info->src);
    const uint8_t* at = source.window >= source.end
                            ? source.end
                            : source.base.next_input_byte + source.base.bytes_in_buffer;
    // Asked for more than the file has.
    if (at >= source.end) WARNMS(info, JWRN_JPEG_EOF);
    handWindow(source, at);
    return TRUE;
}

void windowSkip(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    auto& source = *reinterpret_cast<WindowSource*>(info->src);
    if (static_cast<size_t>(count) <= source.base.bytes_in_buffer) {
        source.base.next_input_byte += count;
        source.base.bytes_in_buffer -= static_cast<size_t>(count);
        return;
    }
    if (source.window >= source.end) {
        source.base.bytes_in_buffer = 0;
        return;
    }
    const size_t left = static_cast<size_t>(source.end - source.base.next_input_byte);
    handWindow(source, static_cast<size_t>(count) >= left ? source.end
                                                          : source.base.next_input_byte + count);
}

void windowTerm(j_decompress_ptr) {}

void windowSourceFor(j_decompress_ptr info, const uint8_t* bytes, size_t length) {
    if (info->src == nullptr) {
        info->src = static_cast<jpeg_source_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(WindowSource)));
    }
    auto& source = *reinterpret_cast<WindowSource*>(info->src);
    source.base.init_source = windowInit;
    source.base.fill_input_buffer = windowFill;
    source.base.skip_input_data = windowSkip;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = windowTerm;
    source.end = bytes + length;
    source.window = bytes;
    source.base.next_input_byte = bytes;
    source.base.bytes_in_buffer = std::min(kSourceWindowBytes, length);
}

bool openSession(JpegSession& session, const uint8_t* bytes, size_t length) {
    session.info.err = jpeg_std_error(&session.errors.base);
    session.errors.base.error_exit = jpegErrorExit;
    session.errors.base.emit_message = jpegEmitMessage;
    session.errors.base.output_message = jpegOutputMessage;
    session.created = true;
    return guarded(session, [&] {
        jpeg_create_decompress(&session.info);
        // Without a backing store libjpeg refuses whole-image buffers beyond this instead of
        // allocating them; the header check refuses such files first, with a clearer message.
        session.info.mem->max_memory_to_use = static_cast<long>(kMaxDecoderBytes);
        windowSourceFor(&session.info, bytes, length);
        jpeg_read_header(&session.info, TRUE);
    });
}

J_COLOR_SPACE outputSpace(WicPixelFormat format) {
    switch (format) {
        case WicPixelFormat::Gray8:
            return JCS_GRAYSCALE;
        case WicPixelFormat::Cmyk32:
            return JCS_CMYK;
        default:
            return JCS_EXT_BGR;
    }
}

}  // namespace

bool readJpegHeader(const uint8_t* bytes, size_t length, JpegHeader& header) {
    JpegSession session;
    if (!openSession(session, bytes, length)) return false;
    const jpeg_decompress_struct& info = session.info;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > 0x7FFFFFFFu ||
        info.image_height > 0x7FFFFFFFu) {
        return false;
    }
    header = JpegHeader{};
    header.width = static_cast<int32_t>(info.image_width);
    header.height = static_cast<int32_t>(info.image_height);
    header.components = info.num_components;
    header.ycbcr = info.jpeg_color_space == JCS_YCbCr;
    header.adobe = info.saw_Adobe_marker != 0;
    header.maxHSamp = std::max(1, info.max_h_samp_factor);
    header.maxVSamp = std::max(1, info.max_v_samp_factor);
    for (int c = 0; c < info.num_components && c < 4; ++c) {
        header.hSamp[c] = info.comp_info[c].h_samp_factor;
        header.vSamp[c] = info.comp_info[c].v_samp_factor;
    }
    if (jpeg_has_multiple_scans(&session.info)) {
        // One block of 64 coefficients of 2 bytes per 8 x 8 samples of each component, padded
        // to whole MCUs as libjpeg lays its buffers out.
        for (int c = 0; c < info.num_components; ++c) {
            const int64_t h = std::max(1, info.comp_info[c].h_samp_factor);
            const int64_t v = std::max(1, info.comp_info[c].v_samp_factor);
            const int64_t blocksWide = (int64_t(info.image_width) * h + header.maxHSamp * 8 - 1) /
                                       (int64_t(header.maxHSamp) * 8);
            const int64_t blocksHigh = (int64_t(info.image_height) * v + header.maxVSamp * 8 - 1) /
                                       (int64_t(header.maxVSamp) * 8);
            const int64_t paddedWide = (blocksWide + h - 1) / h * h;
            const int64_t paddedHigh = (blocksHigh + v - 1) / v * v;
            header.coefficientBytes += paddedWide * paddedHigh * 64 * int64_t(sizeof(JCOEF));
        }
    }
    if (info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE) {
        header.format = WicPixelFormat::Gray8;
    } else if (info.num_components == 3 &&
               (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB)) {
        header.format = WicPixelFormat::Bgr24;
    } else if (info.num_components == 4 &&
               (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)) {
        header.format = WicPixelFormat::Cmyk32;
    } else {
        return false;
    }
    return true;
}

// --- RGBA rows of a level ---

JpegLevelReader::JpegLevelReader(const uint8_t* bytes, size_t length, const JpegHeader& header)
    : bytes_(bytes), length_(length), header_(header) {}

JpegLevelReader::~JpegLevelReader() = default;

bool JpegLevelReader::restart(int scale, int64_t levelWidth, int64_t levelHeight, int64_t x,
                              int64_t w) {
    session_.reset();
    auto session = std::make_unique<JpegSession>();
    if (!openSession(*session, bytes_, length_)) return false;
    ++starts_;
    jpeg_decompress_struct& info = session->info;
    info.out_color_space = outputSpace(header_.format);
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(scale);
    if (!guarded(*session, [&] { jpeg_start_decompress(&info); })) return false;
    if (int64_t(info.output_width) != levelWidth || int64_t(info.output_height) != levelHeight) {
        return false;
    }
    // The crop starts on a block column boundary, and the smoothing of halved chroma treats the
    // crop's edges as image edges: one block column more on either side keeps the requested
    // pixels identical to those of a whole decode.
    const int64_t margin = int64_t(info.min_DCT_scaled_size) * std::max(1, info.max_h_samp_factor);
    const int64_t left = std::max<int64_t>(0, x - margin);
    const int64_t right = std::min<int64_t>(levelWidth, x + w + margin);
    JDIMENSION cropX = 0;
    JDIMENSION cropWidth = static_cast<JDIMENSION>(levelWidth);
    if (right - left < levelWidth) {
        cropX = static_cast<JDIMENSION>(left);
        cropWidth = static_cast<JDIMENSION>(right - left);
        if (!guarded(*session, [&] { jpeg_crop_scanline(&info, &cropX, &cropWidth); })) {
            return false;
        }
    }
    row_.assign(size_t(info.output_width) * size_t(info.output_components), 0);
    session_ = std::move(session);
    scale_ = scale;
    cropX_ = cropX;
    cropWidth_ = info.output_width;
    nextRow_ = 0;
    return true;
}

bool JpegLevelReader::inBand(int scale, int64_t x, int64_t y, int64_t w, int64_t h) const {
    return bandScale_ == scale && x >= bandX_ && x + w <= bandX_ + bandWidth_ && y >= bandTop_ &&
           y + h <= bandTop_ + bandRows_;
}

bool JpegLevelReader::read(int scale, int64_t levelWidth, int64_t levelHeight, int64_t x, int64_t y,
                           int64_t w, int64_t h, uint8_t* out, size_t stride) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > levelWidth || y + h > levelHeight) {
        return false;
    }
    if (inBand(scale, x, y, w, h)) {
        for (int64_t i = 0; i < h; ++i) {
            std::memcpy(
                out + size_t(i) * stride,
                band_.data() +
                    (size_t(y + i - bandTop_) * size_t(bandWidth_) + size_t(x - bandX_)) * 4,
                size_t(w) * 4);
        }
        return true;
    }
    if (!session_ || scale_ != scale || x < cropX_ || x + w > cropX_ + cropWidth_ || nextRow_ > y) {
        // A request beside the last one over the same rows is a sheet read band by band in
        // chunks: the decoder is started at the level's full width, so that the band's other
        // chunks come from the kept rows and the next band continues where this one ends.
        const bool besideTheBand = bandScale_ == scale && y < bandTop_ + bandRows_ &&
                                   y + h > bandTop_ &&
                                   size_t(h) * size_t(levelWidth) * 4 <= kKeptBandBytes;
        const int64_t startX = besideTheBand ? 0 : x;
        const int64_t startW = besideTheBand ? levelWidth : w;
        if (!restart(scale, levelWidth, levelHeight, startX, startW)) return false;
    }
    JpegSession& session = *session_;
    jpeg_decompress_struct& info = session.info;
    const int components = info.output_components;
    const WicPixelFormat format = header_.format;
    const bool invert = format == WicPixelFormat::Cmyk32 && header_.adobe;
    uint8_t* row = row_.data();
    const size_t rowBytes = row_.size();
    const size_t cropPixels = size_t(cropWidth_);
    const size_t offset = size_t(x - cropX_) * size_t(components);
    // The decoded rows are kept at the decoder's whole crop width when that is small enough.
    const bool keep = size_t(h) * cropPixels * 4 <= kKeptBandBytes;
    bandScale_ = 0;
    // The kept rows are this read's alone: room left over from a larger read before (a whole
    // sheet's preview keeps up to 16 MB) goes back, so that a sheet read band by band afterwards
    // holds its bands' size only, whatever the sheet's height.
    const size_t keptBytes = keep ? size_t(h) * cropPixels * 4 : 0;
    if (band_.capacity() > 2 * keptBytes) std::vector<uint8_t>().swap(band_);
    if (keep) band_.resize(keptBytes);
    const JDIMENSION skip = static_cast<JDIMENSION>(y - nextRow_);
    // libjpeg-turbo 2.1 skips rows wrongly in some cases of halved or quartered decoding with
    // vertically halved chroma; there the rows are decoded and dropped instead.
    const bool skipByReading = info.max_v_samp_factor > 1 && (scale == 2 || scale == 4);
    const bool ok = guarded(session, [&] {
        if (skip > 0 && !skipByReading) jpeg_skip_scanlines(&info, skip);
        for (JDIMENSION i = 0; skipByReading && i < skip; ++i) {
            JSAMPROW rows[1] = {row};
            if (jpeg_read_scanlines(&info, rows, 1) != 1) std::longjmp(session.errors.jump, 1);
        }
        for (int64_t i = 0; i < h; ++i) {
            JSAMPROW rows[1] = {row};
            if (jpeg_read_scanlines(&info, rows, 1) != 1) {
                std::longjmp(session.errors.jump, 1);
            }
            if (invert) {
                // Adobe's CMYK files store ink inverted.
                for (size_t b = 0; b < rowBytes; ++b) row[b] = static_cast<uint8_t>(255 - row[b]);
            }
            if (keep) {
                uint8_t* kept = band_.data() + size_t(i) * cropPixels * 4;
                convertToRgba(format, row, kept, cropPixels);
                std::memcpy(out + size_t(i) * stride, kept + size_t(x - cropX_) * 4, size_t(w) * 4);
            } else {
                convertToRgba(format, row + offset, out + size_t(i) * stride, size_t(w));
            }
        }
    });
    if (!ok) {
        session_.reset();
        return false;
    }
    if (keep) {
        bandScale_ = scale;
        bandX_ = cropX_;
        bandWidth_ = cropWidth_;
        bandTop_ = y;
        bandRows_ = h;
    }
    nextRow_ = y + h;
    // Nothing can continue from the bottom: free the decoder (a progressive file's coefficients
    // can be large) instead of keeping it for the next request; the kept rows stay.
    if (nextRow_ >= levelHeight) session_.reset();
    return true;
}

// --- raw planes ---

JpegPlaneReader::JpegPlaneReader(const uint8_t* bytes, size_t length, const JpegHeader& header)
    : bytes_(bytes), length_(length), header_(header) {}

JpegPlaneReader::~JpegPlaneReader() = default;

bool JpegPlaneReader::restart() {
    session_.reset();
    nextMcuRow_ = 0;
    keptFrom_ = 0;
    if (header_.components != 3) return false;
    auto session = std::make_unique<JpegSession>();
    if (!openSession(*session, bytes_, length_)) return false;
    ++starts_;
    jpeg_decompress_struct& info = session->info;
    info.raw_data_out = TRUE;
    info.out_color_space = info.jpeg_color_space;
    if (!guarded(*session, [&] { jpeg_start_decompress(&info); })) return false;
    if (info.num_components != 3) return false;
    for (int c = 0; c < 3; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const int64_t blockSize = component.DCT_scaled_size;
        // Room for the padding blocks of the last MCU as well.
        planeStride_[c] = (int64_t(component.width_in_blocks) + info.max_h_samp_factor) * blockSize;
        planeRows_[c] = int64_t(component.v_samp_factor) * blockSize;
        const int64_t slotRows = planeRows_[c] * kKeptMcuRows;
        planes_[c].assign(size_t(planeStride_[c] * slotRows), 0);
        rowPointers_[c].resize(size_t(slotRows));
        for (int64_t r = 0; r < slotRows; ++r) {
            rowPointers_[c][size_t(r)] = planes_[c].data() + r * planeStride_[c];
        }
    }
    session_ = std::move(session);
    nextMcuRow_ = 0;
    keptFrom_ = 0;
    return true;
}

uint8_t** JpegPlaneReader::slotRows(int component, int64_t mcuRow) {
    return rowPointers_[component].data() + (mcuRow % kKeptMcuRows) * planeRows_[component];
}

bool JpegPlaneReader::read(const Window& luma, const Window& cb, const Window& cr) {
    const Window* windows[3] = {&luma, &cb, &cr};
    // Valid size of each plane: the stored component, without the block padding.
    int64_t planeWidth[3], planeHeight[3];
    for (int c = 0; c < 3; ++c) {
        const int64_t h = std::max(1, header_.hSamp[c]);
        const int64_t v = std::max(1, header_.vSamp[c]);
        planeWidth[c] = (int64_t(header_.width) * h + header_.maxHSamp - 1) / header_.maxHSamp;
        planeHeight[c] = (int64_t(header_.height) * v + header_.maxVSamp - 1) / header_.maxVSamp;
        const Window& win = *windows[c];
        if (win.row < 0 || win.column < 0 || win.rows <= 0 || win.columns <= 0 ||
            win.row + win.rows > planeHeight[c] || win.column + win.columns > planeWidth[c]) {
            return false;
        }
    }
    if (!session_ && nextMcuRow_ == 0) {
        if (!restart()) return false;
    }
    // MCU rows that the three windows touch.
    int64_t firstMcu = INT64_MAX, lastMcu = 0;
    for (int c = 0; c < 3; ++c) {
        const Window& win = *windows[c];
        firstMcu = std::min(firstMcu, win.row / planeRows_[c]);
        lastMcu = std::max(lastMcu, (win.row + win.rows - 1) / planeRows_[c]);
    }
    // Rows above the kept ones, or below the end when the decoder is gone, need a new start.
    if (firstMcu < keptFrom_ || (!session_ && lastMcu >= nextMcuRow_)) {
        if (!restart()) return false;
    }
    for (int64_t m = firstMcu; m < nextMcuRow_ && m <= lastMcu; ++m) copyRows(m, windows);
    if (lastMcu < nextMcuRow_) return true;
    JpegSession& session = *session_;
    jpeg_decompress_struct& info = session.info;
    const JDIMENSION linesPerMcu = JDIMENSION(info.max_v_samp_factor) * DCTSIZE;
    const int64_t totalMcuRows = info.total_iMCU_rows;
    for (int64_t m = nextMcuRow_; m <= lastMcu; ++m) {
        JSAMPARRAY arrays[3] = {slotRows(0, m), slotRows(1, m), slotRows(2, m)};
        const bool ok = guarded(session, [&] {
            if (jpeg_read_raw_data(&info, arrays, linesPerMcu) == 0) {
                std::longjmp(session.errors.jump, 1);
            }
        });
        if (!ok) {
            session_.reset();
            nextMcuRow_ = 0;
            keptFrom_ = 0;
            return false;
        }
        nextMcuRow_ = m + 1;
        keptFrom_ = std::max<int64_t>(0, nextMcuRow_ - kKeptMcuRows);
        if (m >= firstMcu) copyRows(m, windows);
    }
    // Nothing can continue from the bottom: free the decoder instead of keeping it (the kept
    // rows stay for requests over the last rows).
    if (nextMcuRow_ >= totalMcuRows) session_.reset();
    return true;
}

void JpegPlaneReader::copyRows(int64_t mcuRow, const Window* const windows[3]) {
    for (int c = 0; c < 3; ++c) {
        const Window& win = *windows[c];
        const int64_t first = std::max(win.row, mcuRow * planeRows_[c]);
        const int64_t end = std::min(win.row + win.rows, (mcuRow + 1) * planeRows_[c]);
        uint8_t** rows = slotRows(c, mcuRow);
        for (int64_t r = first; r < end; ++r) {
            std::memcpy(win.out + size_t(r - win.row) * win.stride,
                        rows[size_t(r - mcuRow * planeRows_[c])] + win.column, size_t(win.columns));
        }
    }
}

}  // namespace quillmark
