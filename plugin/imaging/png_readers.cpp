#include "plugin/imaging/png_readers.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "plugin/imaging/image_bytes.h"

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

// libpng allocates a chunk's declared length before it reads the chunk, and a damaged length
// (a few bytes) can ask for more than a gigabyte. No allocation of one session needs more than
// its file, or 64 MiB for a small file (rows, a compressed profile unpacked): a larger one is
// refused, and libpng skips the chunk or fails the file.
png_voidp pngMalloc(png_structp png, png_alloc_size_t size) {
    const auto* session = static_cast<const PngSession*>(png_get_mem_ptr(png));
    const png_alloc_size_t cap =
        std::max<png_alloc_size_t>(session != nullptr ? session->length : 0, 64u << 20);
    if (size > cap) return nullptr;
    return std::malloc(size);
}
void pngFree(png_structp, png_voidp pointer) {
    std::free(pointer);
}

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
    session.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &session, pngError, pngWarning,
                                           &session, pngMalloc, pngFree);
    if (session.png == nullptr) return false;
    session.info = png_create_info_struct(session.png);
    if (session.info == nullptr) return false;
    png_set_read_fn(session.png, &session, pngRead);
    // Scanned maps may be wider or taller than libpng's default limit of a million pixels; the
    // declared size is checked against the readers' own limits once the header is read.
    png_set_user_limits(session.png, 0x7FFFFFFF, 0x7FFFFFFF);
    return guarded(session, [&] { png_read_info(session.png, session.info); });
}

bool palette(int colorType) {
    return colorType == PNG_COLOR_TYPE_PALETTE;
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
    header.colorType = colorType;
    header.bitDepth = png_get_bit_depth(png, info);
    header.storedChannels = png_get_channels(png, info);
    // libpng stops right after the length and type of the first image data chunk.
    if (session.offset < 8 || std::memcmp(bytes + session.offset - 4, "IDAT", 4) != 0) return false;
    header.dataOffset = session.offset - 8;
    if (transparency && !palette(colorType)) {
        png_color_16p value = nullptr;
        if (png_get_tRNS(png, info, nullptr, nullptr, &value) != 0 && value != nullptr) {
            header.transparentValue = true;
            header.transparentGrey = value->gray;
            header.transparentRgb = {value->red, value->green, value->blue};
        }
    }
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

// --- restart points ---

struct PngRowIndex::Point {
    int64_t out = 0;   // filtered bytes of the stream before it
    size_t chunk = 0;  // file offset of the image data chunk it lies in
    size_t in = 0;     // file offset of the next byte to inflate
    int bits = 0;      // bits of the last byte taken that are still to be read
    uint8_t lastByte = 0;
    std::vector<uint8_t> window;    // the last (up to) 32 KiB of inflated output
    std::vector<uint8_t> previous;  // the unfiltered row above its own
    std::vector<uint8_t> partial;   // the filtered start of its own row

    int64_t bytes() const {
        return int64_t(sizeof(Point) + window.size() + previous.size() + partial.size());
    }
};

int64_t PngRowIndex::bytesHeld() const {
    std::lock_guard<std::mutex> guard(lock_);
    int64_t spare = 0;
    for (const auto& buffer : spare_) spare += int64_t(buffer->size());
    return pointBytes_ + bandBytes_ + spare;
}

void PngRowIndex::releaseRows() {
    std::vector<PointRef> points;
    std::vector<Band> bands;
    std::vector<std::shared_ptr<std::vector<uint8_t>>> spare;
    {
        std::lock_guard<std::mutex> guard(lock_);
        points.swap(points_);
        bands.swap(bands_);
        spare.swap(spare_);
        pointBytes_ = 0;
        bandBytes_ = 0;
    }
    // Freed outside the lock; a reader still decoding from a point keeps its own reference.
}

int32_t PngRowIndex::restartPoints() const {
    std::lock_guard<std::mutex> guard(lock_);
    return int32_t(points_.size());
}

int32_t PngRowIndex::bandsHeld() const {
    std::lock_guard<std::mutex> guard(lock_);
    return int32_t(bands_.size());
}

PngRowIndex::PointRef PngRowIndex::pointFor(int64_t row, int64_t rowStride) const {
    std::lock_guard<std::mutex> guard(lock_);
    // Points are in stream order; the first one past the row's end is the one after.
    const auto after = std::upper_bound(
        points_.begin(), points_.end(), row,
        [rowStride](int64_t r, const PointRef& point) { return r < point->out / rowStride; });
    return after == points_.begin() ? nullptr : *(after - 1);
}

int64_t PngRowIndex::nextPointAt(int64_t spacing) const {
    std::lock_guard<std::mutex> guard(lock_);
    return points_.empty() ? spacing : points_.back()->out + spacing;
}

void PngRowIndex::addPoint(PointRef point, int64_t spacing) {
    std::lock_guard<std::mutex> guard(lock_);
    const int64_t at = points_.empty() ? spacing : points_.back()->out + spacing;
    if (point->out < at) return;
    pointBytes_ += point->bytes();
    points_.push_back(std::move(point));
}

size_t PngRowIndex::checkedUpTo() const {
    std::lock_guard<std::mutex> guard(lock_);
    return checkedUpTo_;
}

void PngRowIndex::markChecked(size_t end) {
    std::lock_guard<std::mutex> guard(lock_);
    checkedUpTo_ = std::max(checkedUpTo_, end);
}

PngRowIndex::Rows PngRowIndex::band(int64_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    for (Band& band : bands_) {
        if (band.index == index) {
            band.lastUse = ++useCounter_;
            return band.rows;
        }
    }
    return nullptr;
}

void PngRowIndex::keepBand(int64_t index, Rows rows, int64_t budget) {
    const int64_t size = int64_t(rows->size());
    if (size > budget) return;
    std::lock_guard<std::mutex> guard(lock_);
    for (const Band& band : bands_) {
        if (band.index == index) return;  // another reader kept it first
    }
    while (bandBytes_ + size > budget && !bands_.empty()) {
        auto oldest =
            std::min_element(bands_.begin(), bands_.end(),
                             [](const Band& a, const Band& b) { return a.lastUse < b.lastUse; });
        bandBytes_ -= int64_t(oldest->rows->size());
        if (oldest->rows.use_count() == 1 && spare_.size() < 2) {
            spare_.push_back(std::const_pointer_cast<std::vector<uint8_t>>(oldest->rows));
        }
        bands_.erase(oldest);
    }
    bandBytes_ += size;
    bands_.push_back({index, std::move(rows), ++useCounter_});
}

std::shared_ptr<std::vector<uint8_t>> PngRowIndex::bandBuffer(size_t size) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto spare = spare_.begin(); spare != spare_.end(); ++spare) {
            if ((*spare)->size() == size) {
                auto buffer = std::move(*spare);
                spare_.erase(spare);
                return buffer;
            }
        }
    }
    return std::make_shared<std::vector<uint8_t>>(size);
}

namespace {

constexpr size_t kWindowBytes = 32768;

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Bytes of one stored row (without its filter byte) and the filters' pixel distance.
size_t storedRowBytes(const PngHeader& header) {
    return (size_t(header.width) * size_t(header.storedChannels) * size_t(header.bitDepth) + 7) / 8;
}
size_t filterDistance(const PngHeader& header) {
    return std::max<size_t>(1, size_t(header.storedChannels) * size_t(header.bitDepth) / 8);
}

// The Paeth filter undone with the pixel's size known to the compiler.
template <size_t distance>
void paethRow(uint8_t* row, const uint8_t* above, size_t count) {
    size_t i = distance;
#if defined(__SSE2__)
    // Each pixel depends on the one before it, so the samples of one pixel are worked out side by
    // side, in 16-bit lanes, and the pixel stays in a register for the next one. A pixel is
    // loaded as four bytes; the last one or two pixels, whose four bytes would run past the row,
    // go the plain way below.
    static_assert(distance == 3 || distance == 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0x00FF);
    const auto load = [](const uint8_t* p) {
        int32_t word;
        std::memcpy(&word, p, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
    };
    const auto absolute = [zero](__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(zero, x)); };
    const auto choose = [](__m128i mask, __m128i yes, __m128i no) {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    };
    __m128i a = count >= 4 ? load(row) : zero;
    __m128i c = count >= 4 ? load(above) : zero;
    for (; i + 4 <= count; i += distance) {
        const __m128i b = load(above + i);
        const __m128i p = _mm_sub_epi16(b, c);
        const __m128i q = _mm_sub_epi16(a, c);
        const __m128i pa = absolute(p), pb = absolute(q), pc = absolute(_mm_add_epi16(p, q));
        const __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
        // a when pa is the least, else b when pb is, else c: the scalar rule's order of ties.
        const __m128i predicted =
            choose(_mm_cmpeq_epi16(pa, least), a, choose(_mm_cmpeq_epi16(pb, least), b, c));
        a = _mm_and_si128(_mm_add_epi16(load(row + i), predicted), low);
        const int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(a, zero));
        std::memcpy(row + i, &word, distance);
        c = b;
    }
#endif
    for (; i < count; ++i) {
        const int a = row[i - distance], b = above[i], c = above[i - distance];
        const int p = b - c, q = a - c;
        const int pa = std::abs(p), pb = std::abs(q), pc = std::abs(p + q);
        const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        row[i] = uint8_t(row[i] + predicted);
    }
}

// Undoes the row's filter in place against the unfiltered row above; false for an unknown
// filter.
bool unfilterRow(uint8_t filter, uint8_t* row, const uint8_t* above, size_t count,
                 size_t distance) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = distance; i < count; ++i) row[i] = uint8_t(row[i] + row[i - distance]);
            return true;
        case 2:
            for (size_t i = 0; i < count; ++i) row[i] = uint8_t(row[i] + above[i]);
            return true;
        case 3:
            for (size_t i = 0; i < distance && i < count; ++i) {
                row[i] = uint8_t(row[i] + (above[i] >> 1));
            }
            for (size_t i = distance; i < count; ++i) {
                row[i] = uint8_t(row[i] + ((unsigned(row[i - distance]) + above[i]) >> 1));
            }
            return true;
        case 4:
            for (size_t i = 0; i < distance && i < count; ++i) row[i] = uint8_t(row[i] + above[i]);
            // Scans are mostly stored with this filter.
            if (distance == 3) {
                paethRow<3>(row, above, count);
                return true;
            }
            if (distance == 4) {
                paethRow<4>(row, above, count);
                return true;
            }
            for (size_t i = distance; i < count; ++i) {
                const int a = row[i - distance], b = above[i], c = above[i - distance];
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                row[i] = uint8_t(row[i] + predicted);
            }
            return true;
        default:
            return false;
    }
}

// One stored row in the kept form, as libpng's expansion (or, for a palette, its unpacking)
// and its cut of 16-bit samples to their high byte give it.
void keepRow(const PngHeader& h, const uint8_t* stored, uint8_t* kept) {
    const size_t width = size_t(h.width);
    const int depth = h.bitDepth;
    if (depth < 8) {
        // Packed samples (grey or palette), high bits first.
        const unsigned mask = (1u << depth) - 1;
        const unsigned scale = h.colorType == PNG_COLOR_TYPE_PALETTE ? 1 : 255 / mask;
        const unsigned transparent = h.transparentGrey & mask;
        const bool alpha = h.keptChannels == 2;
        for (size_t x = 0; x < width; ++x) {
            const size_t bit = x * size_t(depth);
            const unsigned value = (stored[bit >> 3] >> (8 - depth - int(bit & 7))) & mask;
            if (alpha) {
                kept[2 * x] = uint8_t(value * scale);
                kept[2 * x + 1] = value == transparent ? 0 : 255;
            } else {
                kept[x] = uint8_t(value * scale);
            }
        }
        return;
    }
    const size_t channels = size_t(h.storedChannels);
    if (depth == 8) {
        if (!h.transparentValue) {
            std::memcpy(kept, stored, width * channels);
            return;
        }
        const bool grey = h.colorType == PNG_COLOR_TYPE_GRAY;
        const uint8_t g = uint8_t(h.transparentGrey), r = uint8_t(h.transparentRgb[0]),
                      gr = uint8_t(h.transparentRgb[1]), b = uint8_t(h.transparentRgb[2]);
        for (size_t x = 0; x < width; ++x, stored += channels) {
            std::memcpy(kept, stored, channels);
            kept += channels;
            const bool clear =
                grey ? stored[0] == g : (stored[0] == r && stored[1] == gr && stored[2] == b);
            *kept++ = clear ? 0 : 255;
        }
        return;
    }
    // 16 bits: the high byte of every sample; a transparent value compares all 16 bits.
    const bool grey = h.colorType == PNG_COLOR_TYPE_GRAY;
    for (size_t x = 0; x < width; ++x, stored += 2 * channels) {
        for (size_t c = 0; c < channels; ++c) *kept++ = stored[2 * c];
        if (h.transparentValue) {
            const auto sample = [stored](size_t c) {
                return uint16_t((unsigned(stored[2 * c]) << 8) | stored[2 * c + 1]);
            };
            const bool clear =
                grey ? sample(0) == h.transparentGrey
                     : (sample(0) == h.transparentRgb[0] && sample(1) == h.transparentRgb[1] &&
                        sample(2) == h.transparentRgb[2]);
            *kept++ = clear ? 0 : 255;
        }
    }
}

}  // namespace

// The inflate of one reader: where it stands in the file and in the rows.
struct PngInflater {
    z_stream z{};
    bool open = false;
    bool ended = false;    // the stream has ended or failed: nothing continues from here
    bool cut = false;      // the current chunk runs past the end of the file
    size_t chunk = 0;      // file offset of the current image data chunk
    size_t dataEnd = 0;    // file offset where its data ends
    int64_t out = 0;       // filtered bytes inflated
    int64_t nextRow = 0;   // the row being filled
    size_t filled = 0;     // bytes of it (with its filter byte) inflated
    uint8_t lastByte = 0;  // the last byte inflate took
    std::vector<uint8_t> previous, current;  // filter byte and stored row each

    static constexpr size_t kNoPosition = ~size_t{0};
    static constexpr size_t kReleaseSpan = size_t{4} << 20;
    // The first byte of the file not yet given back behind the chunks read.
    size_t readFrom = kNoPosition;

    PngInflater() = default;
    PngInflater(const PngInflater&) = delete;
    PngInflater& operator=(const PngInflater&) = delete;
    ~PngInflater() { close(); }
    void close() {
        if (open) inflateEnd(&z);
        open = false;
    }

    // Points the inflater at the image data chunk whose length field is at `at`. False when
    // there is none (another chunk, or the end of the file) or its checksum is wrong. A chunk cut
    // short by the end of the file gives what is there, as a file cut in the middle gives its
    // top.
    bool enter(PngRowIndex& index, const uint8_t* bytes, size_t length, size_t at) {
        if (at > length || length - at < 8) return false;
        const uint32_t size = bigEndian32(bytes + at);
        if (size > 0x7FFFFFFFu || std::memcmp(bytes + at + 4, "IDAT", 4) != 0) return false;
        const size_t data = at + 8;
        const size_t available = length - data;
        if (size_t(size) + 4 > available) {
            cut = true;
            dataEnd = data + std::min<size_t>(size, available);
        } else {
            cut = false;
            dataEnd = data + size;
            // Each chunk is checked once, the first time any reader reaches it.
            if (at >= index.checkedUpTo()) {
                const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes + at + 4, uInt(size) + 4);
                if (crc != bigEndian32(bytes + dataEnd)) return false;
                index.markChecked(dataEnd + 4);
            }
        }
        // The chunks read past go back when the file is mapped (see releaseReadPages).
        if (readFrom == kNoPosition || at < readFrom) {
            readFrom = at;
        } else if (at - readFrom >= kReleaseSpan) {
            releaseReadPages(bytes + readFrom, bytes + at);
            readFrom = at;
        }
        chunk = at;
        z.next_in = const_cast<Bytef*>(bytes + data);
        z.avail_in = uInt(dataEnd - data);
        return true;
    }
    bool next(PngRowIndex& index, const uint8_t* bytes, size_t length) {
        return !cut && enter(index, bytes, length, dataEnd + 4);
    }
};

PngRowReader::PngRowReader(const uint8_t* bytes, size_t length, const PngHeader& header,
                           std::shared_ptr<PngRowIndex> index)
    : bytes_(bytes), length_(length), header_(header) {
    if (!header.interlaced) index_ = std::move(index);
}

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

namespace {

// Filtered bytes between restart points: a point holds a 32 KiB window and two rows, so the
// points of a file take at most a sixteenth of its decoded size, and at least 2 MiB of stream
// lie between two of them.
int64_t pointSpacing(size_t rowStride, int64_t chosen) {
    if (chosen > 0) return chosen;
    return std::max<int64_t>(int64_t(2) << 20, 16 * int64_t(kWindowBytes + 2 * rowStride));
}

// Rows a band holds: about 1 MiB of the kept form, an eighth of the budget at most.
int64_t bandRows(const PngHeader& header, int64_t budget) {
    const int64_t bytes = std::min<int64_t>(int64_t(1) << 20, budget / 8);
    return std::clamp<int64_t>(bytes / int64_t(pngKeptRowBytes(header)), 1, header.height);
}

// Bytes of the bands kept: as many bands of `rows` as one strip of map tiles can touch (a strip
// that starts inside a band reaches into one more), at most `budget`.
int64_t keptBandBytes(const PngHeader& header, int64_t rows, int64_t budget) {
    const int64_t bands = (PngRowIndex::kStripRows - 1 + rows - 1) / rows + 1;
    return std::min(budget, bands * rows * int64_t(pngKeptRowBytes(header)));
}

}  // namespace

template <typename Take>
bool PngRowReader::decodeRows(int64_t first, int64_t end, Take&& take) {
    PngRowIndex& index = *index_;
    const size_t rowBytes = storedRowBytes(header_);
    const size_t stride = rowBytes + 1;
    const size_t distance = filterDistance(header_);
    const int64_t spacing = pointSpacing(stride, index.pointSpacing_);
    if (!inflater_) {
        inflater_ = std::make_unique<PngInflater>();
        inflater_->previous.resize(stride);
        inflater_->current.resize(stride);
        row_.resize(pngKeptRowBytes(header_));
    }
    PngInflater& f = *inflater_;
    const auto fail = [&f] {
        f.ended = true;  // the next request starts afresh
        return false;
    };
    // Start again from the nearest point above the first row unless the stream already stands
    // there or nearer.
    const PngRowIndex::PointRef point = index.pointFor(first, int64_t(stride));
    const int64_t pointRow = point ? point->out / int64_t(stride) : 0;
    const bool continues = f.open && !f.ended && f.nextRow <= first && f.nextRow >= pointRow;
    if (!continues) {
        f.close();
        f.z = z_stream{};
        f.ended = false;
        // Raw deflate data throughout: the zlib wrapper's two bytes are checked here, and its
        // checksum at the end is never reached (the rows end before it), as with libpng.
        if (inflateInit2(&f.z, -15) != Z_OK) return fail();
        f.open = true;
        if (!f.enter(index, bytes_, length_, point ? point->chunk : header_.dataOffset)) {
            return fail();
        }
        if (!point) {
            uint8_t wrapper[2];
            for (uint8_t& byte : wrapper) {
                while (f.z.avail_in == 0) {
                    if (!f.next(index, bytes_, length_)) return fail();
                }
                byte = *f.z.next_in++;
                --f.z.avail_in;
            }
            const bool deflate = (wrapper[0] & 0x0F) == 8 && (wrapper[0] >> 4) <= 7;
            const bool checked = ((unsigned(wrapper[0]) << 8) | wrapper[1]) % 31 == 0;
            if (!deflate || !checked || (wrapper[1] & 0x20) != 0) return fail();
        }
        if (point) {
            if (point->in > f.dataEnd) return fail();
            f.z.next_in = const_cast<Bytef*>(bytes_ + point->in);
            f.z.avail_in = uInt(f.dataEnd - point->in);
            if (point->bits > 0 &&
                inflatePrime(&f.z, point->bits, point->lastByte >> (8 - point->bits)) != Z_OK) {
                return fail();
            }
            if (inflateSetDictionary(&f.z, point->window.data(), uInt(point->window.size())) !=
                Z_OK) {
                return fail();
            }
            f.out = point->out;
            f.lastByte = point->lastByte;
            std::memcpy(f.previous.data() + 1, point->previous.data(), rowBytes);
            std::memcpy(f.current.data(), point->partial.data(), point->partial.size());
            f.filled = point->partial.size();
        } else {
            f.out = 0;
            f.filled = 0;
            std::fill(f.previous.begin(), f.previous.end(), uint8_t{0});
        }
        f.nextRow = f.out / int64_t(stride);
    }
    int64_t nextPoint = index.nextPointAt(spacing);
    uint8_t* kept = row_.data();
    while (f.nextRow < end) {
        if (f.z.avail_in == 0 && !f.next(index, bytes_, length_)) {
            return fail();  // not enough image data
        }
        f.z.next_out = f.current.data() + f.filled;
        f.z.avail_out = uInt(stride - f.filled);
        const Bytef* before = f.z.next_in;
        const int status = inflate(&f.z, Z_BLOCK);
        if (f.z.next_in != before) f.lastByte = f.z.next_in[-1];
        const size_t produced = (stride - f.filled) - f.z.avail_out;
        f.filled += produced;
        f.out += int64_t(produced);
        if (status != Z_OK && status != Z_STREAM_END &&
            !(status == Z_BUF_ERROR && f.z.avail_in == 0)) {
            return fail();
        }
        if (f.filled == stride) {
            if (!unfilterRow(f.current[0], f.current.data() + 1, f.previous.data() + 1, rowBytes,
                             distance)) {
                return fail();
            }
            if (f.nextRow >= first) {
                keepRow(header_, f.current.data() + 1, kept);
                take(f.nextRow, static_cast<const uint8_t*>(kept));
            }
            std::swap(f.previous, f.current);
            f.filled = 0;
            ++f.nextRow;
        }
        if (status == Z_STREAM_END) {
            f.ended = true;
            if (f.nextRow < end) return fail();
            break;
        }
        const bool blockEnd = (f.z.data_type & 128) != 0 && (f.z.data_type & 64) == 0;
        if (leavePoints_ && blockEnd && f.out >= nextPoint && f.nextRow < header_.height) {
            auto fresh = std::make_shared<PngRowIndex::Point>();
            fresh->out = f.out;
            fresh->chunk = f.chunk;
            fresh->in = size_t(f.z.next_in - bytes_);
            fresh->bits = f.z.data_type & 7;
            fresh->lastByte = f.lastByte;
            fresh->window.resize(kWindowBytes);
            uInt windowSize = 0;
            if (inflateGetDictionary(&f.z, fresh->window.data(), &windowSize) != Z_OK) {
                return fail();
            }
            fresh->window.resize(windowSize);
            fresh->window.shrink_to_fit();
            fresh->previous.assign(f.previous.begin() + 1, f.previous.end());
            fresh->partial.assign(f.current.begin(), f.current.begin() + long(f.filled));
            index.addPoint(std::move(fresh), spacing);
            nextPoint = index.nextPointAt(spacing);
        }
    }
    if (f.nextRow >= header_.height) f.close();  // nothing can continue from the bottom
    return true;
}

template <typename Take>
bool PngRowReader::readStreamed(int64_t y, int64_t h, int64_t width, Take&& take) {
    const int64_t rows = bandRows(header_, index_->bandBudget_);
    const int64_t budget = keptBandBytes(header_, rows, index_->bandBudget_);
    const size_t keptBytes = pngKeptRowBytes(header_);
    const int64_t end = y + h;
    for (int64_t row = y; row < end;) {
        const int64_t band = row / rows;
        const int64_t bandFirst = band * rows;
        const int64_t bandEnd = std::min<int64_t>(header_.height, bandFirst + rows);
        const int64_t stop = std::min(end, bandEnd);
        PngRowIndex::Rows held = index_->band(band);
        if (!held && width < header_.width) {
            // A rectangle with neighbours in the same rows (a map tile, a chunk of an export's
            // band): its bands are kept for the rectangles beside it, which would otherwise each
            // decode the same rows again from a restart point. Whole rows (the whole level, a
            // tile as wide as the sheet) have no neighbours: they come straight from the stream,
            // which goes on down from there, and keeping them would only hold them twice.
            auto fresh = index_->bandBuffer(size_t(bandEnd - bandFirst) * keptBytes);
            uint8_t* to = fresh->data();
            // A band that cannot be decoded whole (a file cut short below the rectangle) leaves
            // the rectangle's own rows to the stream.
            if (decodeRows(bandFirst, bandEnd, [&](int64_t r, const uint8_t* kept) {
                    std::memcpy(to + size_t(r - bandFirst) * keptBytes, kept, keptBytes);
                })) {
                held = fresh;
                index_->keepBand(band, held, budget);
            }
        }
        if (held) {
            for (int64_t r = row; r < stop; ++r) {
                take(r - y, held->data() + size_t(r - bandFirst) * keptBytes);
            }
        } else {
            // Whole rows, and a few rows (one sampled row of a preview), come from the stream.
            const auto give = [&](int64_t r, const uint8_t* kept) { take(r - y, kept); };
            if (!decodeRows(row, stop, give)) return false;
        }
        row = stop;
    }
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
    if (index_) {
        return readStreamed(y, h, w, [&](int64_t i, const uint8_t* row) {
            std::memcpy(out + size_t(i) * stride, row + offset, keptBytes);
        });
    }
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
    if (index_) {
        return readStreamed(y, h, w, [&](int64_t i, const uint8_t* row) {
            expandPngPixels(header_, row + offset, 1, out + size_t(i) * stride, size_t(w));
        });
    }
    if (!header_.interlaced) {
        return readSequential(y, h, [&](int64_t i, const uint8_t* row) {
            expandPngPixels(header_, row + offset, 1, out + size_t(i) * stride, size_t(w));
        });
    }
    const size_t keptBytes = size_t(w) * size_t(header_.keptChannels);
    kept_.resize(keptBytes * size_t(h));
    if (!readKept(x, y, w, h, kept_.data(), keptBytes)) return false;
    for (int64_t i = 0; i < h; ++i) {
        expandPngPixels(header_, kept_.data() + size_t(i) * keptBytes, 1, out + size_t(i) * stride,
                        size_t(w));
    }
    return true;
}

}  // namespace quillmark
