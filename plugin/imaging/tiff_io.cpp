#include "plugin/imaging/tiff_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <deque>
#include <future>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "plugin/core/channel_arguments.h"
#include "plugin/files/file_paths.h"
#include "plugin/imaging/image_limits.h"
#include "plugin/imaging/tiff_reading.h"

namespace quillmark {

namespace {

// libtiff refuses any single allocation above the readers' shared cap while reading, and no
// decoded block may be larger: a hostile or oversized file fails instead of exhausting memory.
constexpr uint64_t kMaxBlockBytes = uint64_t(kMaxSingleAllocation);
constexpr uint32_t kMaxPages = 256;
constexpr int64_t kMaxOutputSide = 2048;
constexpr int32_t kMaxBandRows = 32;

[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

// Warnings (unknown tags, odd but readable layouts) are of no use to anyone here.
int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// The path libtiff is given: absolute, UTF-8. None for a path with a NUL character, which would
// otherwise name a different file once cut at the NUL.
bool libtiffPath(const std::u16string& path, std::string& out) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
    out = wideToUtf8(fullPath(path));
    return true;
}

// ImageWidth and ImageLength of the current directory, when both are present and within the
// limits above.
bool pageSize(TIFF* page, int64_t& width, int64_t& height) {
    uint32_t w = 0;
    uint32_t h = 0;
    if (TIFFGetField(page, TIFFTAG_IMAGEWIDTH, &w) != 1) return false;
    if (TIFFGetField(page, TIFFTAG_IMAGELENGTH, &h) != 1) return false;
    width = w;
    height = h;
    return imageSizeSupported(width, height);
}

int64_t ceilDiv(int64_t numerator, int64_t denominator) {
    // Both positive wherever it is used.
    return (numerator + denominator - 1) / denominator;
}

bool readBlock(TIFF* page, bool tiled, int32_t column, int32_t row, uint32_t* raster) {
    const auto x = static_cast<uint32_t>(column);
    const auto y = static_cast<uint32_t>(row);
    return tiled ? TIFFReadRGBATile(page, x, y, raster) != 0
                 : TIFFReadRGBAStrip(page, y, raster) != 0;
}

// A raster word A << 24 | B << 16 | G << 8 | R with premultiplied colour as 0xAARRGGBB with
// straight alpha.
uint32_t straightArgb(uint32_t word) {
    uint32_t r = TIFFGetR(word);
    uint32_t g = TIFFGetG(word);
    uint32_t b = TIFFGetB(word);
    const uint32_t a = TIFFGetA(word);
    if (a > 0 && a < 255) {
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
    }
    return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace

// --- Recognising and opening -------------------------------------------------------------------

bool isTiff(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr || length < 8) return false;
    if (bytes[0] != bytes[1] || (bytes[0] != 'I' && bytes[0] != 'M')) return false;
    const uint32_t version = bytes[0] == 'I' ? (bytes[2] | uint32_t{bytes[3]} << 8)
                                             : (uint32_t{bytes[2]} << 8 | bytes[3]);
    return version == 42 || version == 43;
}

void TiffPageCloser::operator()(TIFF* page) const {
    if (page != nullptr) TIFFClose(page);
}

namespace {

TiffPage openTiffPageAs(const std::u16string& path, int32_t page, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) fail("TIFF allocation failed");
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxSingleAllocation));
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, nullptr);
    std::string name;
    TIFF* opened = nullptr;
    if (libtiffPath(path, name)) opened = TIFFOpenExt(name.c_str(), mode, options);
    TIFFOpenOptionsFree(options);
    if (opened == nullptr) fail("TIFF file is damaged or unsupported");
    TiffPage handle(opened);
    if (static_cast<uint32_t>(page) >= kMaxPages ||
        TIFFSetDirectory(handle.get(), static_cast<tdir_t>(page)) != 1) {
        fail("TIFF page is unavailable");
    }
    return handle;
}

}  // namespace

TiffPage openTiffPage(const std::u16string& path, int32_t page) {
    // A compressed page is read, not mapped: a mapped file counts in the process's size as its
    // pages are touched, and a map sheet's preview touches every one of them. Unmapped, libtiff
    // checks the byte counts of uncompressed tiles more strictly than mapped and refuses files
    // it reads mapped, so uncompressed pages keep the mapping.
    TiffPage handle = openTiffPageAs(path, page, "rm");
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(handle.get(), TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_NONE) return handle;
    handle.reset();
    return openTiffPageAs(path, page, "r");
}

TiffInfo inspectTiff(const std::u16string& path, int32_t page) {
    TiffPage handle = openTiffPage(path, page);
    TIFF* tif = handle.get();
    int64_t width = 0;
    int64_t height = 0;
    if (!pageSize(tif, width, height)) fail("TIFF dimensions exceed supported limits");

    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t unit = RESUNIT_INCH;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (TIFFIsCODECConfigured(compression) != 1) {
        fail("This TIFF compression codec is not available");
    }

    float xResolution = 0;
    float yResolution = 0;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xResolution) != 1) xResolution = 0;
    if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yResolution) != 1) yResolution = 0;
    double xDpi = xResolution;
    double yDpi = yResolution;
    if (unit == RESUNIT_CENTIMETER) {
        xDpi *= 2.54;
        yDpi *= 2.54;
    } else if (unit == RESUNIT_NONE) {
        xDpi = 0;
        yDpi = 0;
    }

    TiffInfo info;
    info.width = static_cast<double>(width);
    info.height = static_cast<double>(height);
    info.xDpi = xDpi;
    info.yDpi = yDpi;
    info.orientation = orientation;
    info.pageCount = TIFFNumberOfDirectories(tif);
    info.compression = compression;
    info.tiled = TIFFIsTiled(tif) ? 1 : 0;
    return info;
}

// --- Block cache -------------------------------------------------------------------------------

TiffBlockCache::~TiffBlockCache() {
    entries_.clear();
    page_.reset();
}

const uint32_t* TiffBlockCache::find(int32_t column, int32_t row) {
    for (Entry& entry : entries_) {
        if (entry.column == column && entry.row == row) {
            entry.lastUse = ++useCounter_;
            return entry.pixels.get();
        }
    }
    return nullptr;
}

const uint32_t* TiffBlockCache::fetch(bool tiled, int32_t column, int32_t row, size_t size) {
    if (const uint32_t* held = find(column, row)) return held;
    if (entries_.size() == entries_.capacity()) {
        try {
            entries_.reserve(entries_.capacity() == 0 ? 64 : entries_.capacity() * 2);
        } catch (const std::exception&) {
            fail("TIFF tile memory unavailable");
        }
    }
    std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[size / sizeof(uint32_t)]);
    if (!pixels) fail("TIFF tile memory unavailable");
    if (!readBlock(page_.get(), tiled, column, row, pixels.get())) {
        fail("TIFF block decoding failed");
    }
    ++blocksRead_;

    const auto bytes = static_cast<int64_t>(size);
    while (!entries_.empty() && bytesHeld_ + bytes > budget_) {
        size_t oldest = 0;
        for (size_t i = 1; i < entries_.size(); ++i) {
            if (entries_[i].lastUse < entries_[oldest].lastUse) oldest = i;
        }
        bytesHeld_ -= static_cast<int64_t>(entries_[oldest].size);
        if (oldest + 1 != entries_.size()) entries_[oldest] = std::move(entries_.back());
        entries_.pop_back();
    }

    Entry entry;
    entry.column = column;
    entry.row = row;
    entry.pixels = std::move(pixels);
    entry.size = size;
    entry.lastUse = ++useCounter_;
    entries_.push_back(std::move(entry));  // capacity was made above: cannot throw
    bytesHeld_ += bytes;
    return entries_.back().pixels.get();
}

// --- Region reading ----------------------------------------------------------------------------

TiffRegionRead::TiffRegionRead(TIFF* page, TiffBlockCache* cache, int32_t left, int32_t top,
                               int32_t right, int32_t bottom, int32_t outW, int32_t outH)
    : page_(page),
      cache_(cache),
      left_(left),
      top_(top),
      right_(right),
      bottom_(bottom),
      outW_(outW),
      outH_(outH) {
    int64_t width = 0;
    int64_t height = 0;
    if (page == nullptr || !pageSize(page, width, height) || left < 0 || left >= right ||
        right > width || top < 0 || top >= bottom || bottom > height || outW < 1 ||
        outW > kMaxOutputSide || outH < 1 || outH > kMaxOutputSide) {
        fail("Invalid TIFF tile bounds");
    }
    height_ = height;

    tiled_ = TIFFIsTiled(page) != 0;
    if (tiled_) {
        uint32_t tileWidth = 0;
        uint32_t tileLength = 0;
        TIFFGetField(page, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(page, TIFFTAG_TILELENGTH, &tileLength);
        blockWidth_ = tileWidth;
        blockHeight_ = tileLength;
    } else {
        uint32_t rowsPerStrip = 0;
        TIFFGetFieldDefaulted(page, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        blockWidth_ = width;
        blockHeight_ = std::min<int64_t>(rowsPerStrip, height);
    }
    // Tile sides are at most 2^32 - 1, so the product fits in 64 bits.
    if (blockWidth_ == 0 || blockHeight_ == 0 ||
        static_cast<uint64_t>(blockWidth_) * static_cast<uint64_t>(blockHeight_) * 4 >
            kMaxBlockBytes) {
        fail("TIFF block exceeds safe decoding memory; resave using smaller strips or tiles");
    }
    blockBytes_ = static_cast<size_t>(blockWidth_ * blockHeight_ * 4);
    // The blocks the rectangle touches, and whether the cache keeps what it decodes of them: a
    // read of several blocks over more than half the budget (a preview or overview of a whole
    // sheet) would only push out the blocks that neighbouring tiles reuse, and hold the budget
    // for nothing.
    nextBlockRow_ = blockHeight_ * (top / blockHeight_);
    firstColumn_ = tiled_ ? blockWidth_ * (left / blockWidth_) : 0;
    const uint64_t touched = static_cast<uint64_t>(ceilDiv(bottom - nextBlockRow_, blockHeight_)) *
                             static_cast<uint64_t>(ceilDiv(right - firstColumn_, blockWidth_));
    keep_ = cache != nullptr &&
            (touched <= 1 || touched * blockBytes_ <= uint64_t(cache->budget()) / 2);
    try {
        if (!keep_) buffer_.reset(new uint32_t[blockBytes_ / sizeof(uint32_t)]);
    } catch (const std::bad_alloc&) {
        fail("TIFF tile memory unavailable");
    }
    // Blocks then come as bottom-up rasters with columns left to right whatever the file's own
    // orientation, which the caller gets separately from inspectTiff.
    TIFFSetField(page, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
}

TiffRegionRead::~TiffRegionRead() = default;

int64_t TiffRegionRead::mostBandRows() const {
    return std::min<int64_t>(outH_, ceilDiv(blockHeight_ * outH_, int64_t{bottom_} - top_) + 1);
}

bool TiffRegionRead::nextBand(int64_t& first, int64_t& end) {
    const int64_t spanY = int64_t{bottom_} - top_;
    for (; nextBlockRow_ < bottom_; nextBlockRow_ += blockHeight_) {
        const int64_t bt = nextBlockRow_;
        const int64_t rows = tiled_ ? blockHeight_ : std::min(blockHeight_, height_ - bt);
        const int64_t v = top_ < bt ? ceilDiv((bt - top_) * outH_, spanY) : 0;
        const int64_t w = bt + rows < bottom_ ? ceilDiv((bt + rows - top_) * outH_, spanY) : outH_;
        if (v >= w) continue;
        bandRow_ = bt;
        bandRows_ = rows;
        bandFirst_ = v;
        bandEnd_ = w;
        first = v;
        end = w;
        nextBlockRow_ += blockHeight_;
        return true;
    }
    return false;
}

void TiffRegionRead::fillBand(uint32_t* out) {
    const int64_t spanX = int64_t{right_} - left_;
    const int64_t spanY = int64_t{bottom_} - top_;
    const int64_t bt = bandRow_;
    const int64_t rows = bandRows_;
    for (int64_t bl = firstColumn_; bl < right_; bl += blockWidth_) {
        const int64_t c0 = left_ < bl ? ceilDiv((bl - left_) * outW_, spanX) : 0;
        const int64_t c1 =
            bl + blockWidth_ < right_ ? ceilDiv((bl + blockWidth_ - left_) * outW_, spanX) : outW_;
        if (c0 >= c1) continue;

        const auto column = static_cast<int32_t>(bl);
        const auto row = static_cast<int32_t>(bt);
        const uint32_t* block = nullptr;
        if (keep_) {
            block = cache_->fetch(tiled_, column, row, blockBytes_);
        } else if (cache_ == nullptr || (block = cache_->find(column, row)) == nullptr) {
            if (!readBlock(page_, tiled_, column, row, buffer_.get())) {
                fail("TIFF block decoding failed");
            }
            block = buffer_.get();
        }

        for (int64_t i = bandFirst_; i < bandEnd_; ++i) {
            const int64_t sy = top_ + spanY * i / outH_;
            const uint32_t* rasterRow = block + (rows - 1 - (sy - bt)) * blockWidth_;
            uint32_t* line = out + (i - bandFirst_) * outW_;
            for (int64_t j = c0; j < c1; ++j) {
                const int64_t sx = left_ + spanX * j / outW_;
                line[j] = straightArgb(rasterRow[sx - bl]);
            }
        }
    }
}

std::vector<uint32_t> readTiffRegion(TIFF* page, TiffBlockCache* cache, int32_t left, int32_t top,
                                     int32_t right, int32_t bottom, int32_t outW, int32_t outH) {
    TiffRegionRead read(page, cache, left, top, right, bottom, outW, outH);
    std::vector<uint32_t> output;
    try {
        output.resize(static_cast<size_t>(outW) * static_cast<size_t>(outH));
    } catch (const std::bad_alloc&) {
        fail("TIFF tile memory unavailable");
    }
    int64_t first = 0;
    int64_t end = 0;
    while (read.nextBand(first, end)) read.fillBand(output.data() + first * outW);
    return output;
}

std::vector<uint32_t> readTiffRegionOnce(const std::u16string& path, int32_t page, int32_t left,
                                         int32_t top, int32_t right, int32_t bottom, int32_t outW,
                                         int32_t outH) {
    TiffPage handle = openTiffPage(path, page);
    return readTiffRegion(handle.get(), nullptr, left, top, right, bottom, outW, outH);
}

// --- Map source side ---------------------------------------------------------------------------

struct TiffSource::Impl {
    Impl(std::u16string path, int32_t page, int64_t budget)
        : path(std::move(path)), page(page), cache(budget) {}
    std::u16string path;
    int32_t page;
    TiffBlockCache cache;
};

TiffSource::TiffSource(std::u16string path, int32_t page, int64_t budget)
    : impl_(std::make_unique<Impl>(std::move(path), page, budget)) {}

TiffSource::~TiffSource() = default;

std::vector<uint32_t> TiffSource::readRegion(int32_t left, int32_t top, int32_t right,
                                             int32_t bottom, int32_t outW, int32_t outH) {
    std::lock_guard<std::mutex> guard(lock_);
    // A failed open leaves the source unopened; the next read tries again.
    if (impl_->cache.page() == nullptr) {
        impl_->cache.setPage(openTiffPage(impl_->path, impl_->page));
    }
    return readTiffRegion(impl_->cache.page(), &impl_->cache, left, top, right, bottom, outW, outH);
}

TiffSource::Rows::Rows(TiffSource& source, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       int32_t outW, int32_t outH)
    : guard_(source.lock_), outW_(outW), outH_(outH) {
    if (source.impl_->cache.page() == nullptr) {
        source.impl_->cache.setPage(openTiffPage(source.impl_->path, source.impl_->page));
    }
    TIFF* page = source.impl_->cache.page();
    uint16_t extraSamples = 0;
    const uint16_t* kinds = nullptr;
    opaque_ =
        TIFFGetField(page, TIFFTAG_EXTRASAMPLES, &extraSamples, &kinds) != 1 || extraSamples == 0;
    read_ = std::make_unique<TiffRegionRead>(page, &source.impl_->cache, left, top, right, bottom,
                                             outW, outH);
    try {
        band_.resize(static_cast<size_t>(read_->mostBandRows()) * static_cast<size_t>(outW));
    } catch (const std::bad_alloc&) {
        fail("TIFF tile memory unavailable");
    }
}

TiffSource::Rows::~Rows() = default;

const uint32_t* TiffSource::Rows::row(int32_t y) {
    if (y < bandFirst_ || y >= outH_) throw std::logic_error("TIFF rows asked for out of order");
    while (y >= bandEnd_) {
        int64_t first = 0;
        int64_t end = 0;
        if (!read_->nextBand(first, end)) throw std::logic_error("TIFF rows ended early");
        if (end - first > static_cast<int64_t>(band_.size() / static_cast<size_t>(outW_))) {
            throw std::logic_error("TIFF band larger than planned");
        }
        std::fill(band_.begin(), band_.end(), 0u);
        read_->fillBand(band_.data());
        bandFirst_ = first;
        bandEnd_ = end;
    }
    return band_.data() + (y - bandFirst_) * outW_;
}

std::unique_ptr<TiffSource::Rows> TiffSource::readRegionRows(int32_t left, int32_t top,
                                                             int32_t right, int32_t bottom,
                                                             int32_t outW, int32_t outH) {
    return std::unique_ptr<Rows>(new Rows(*this, left, top, right, bottom, outW, outH));
}

// --- Writing -----------------------------------------------------------------------------------

namespace {

// The LZW code of TIFF 6.0 (section 13) as libtiff writes it: 9 to 12 bit codes, most
// significant bit first, a clear code first, the code widened when the next entry would not fit
// ("early change"), the table started again after entry 4093 and the end code last. The table
// is a hash of (prefix code, byte) with room for four times the 4,096 entries a run can set, so
// a byte costs a look-up or two in 64 KiB: indexed directly it took 2 MiB, most of whose pages
// a noisy strip touched, in every coder at once. Only the entries a run set are cleared again.
class TiffLzwCoder {
  public:
    // Bytes of a code; the room is made without filling it, so that only the part a code
    // reaches is ever touched.
    struct Code {
        std::unique_ptr<uint8_t[]> data;
        size_t room = 0;
        size_t size = 0;
    };

    // Codes `count` bytes into `out`. Its first call makes the table; std::bad_alloc when
    // memory runs out.
    void encode(const uint8_t* bytes, size_t count, Code& out) {
        constexpr uint32_t kClear = 256, kEnd = 257, kFirst = 258, kRestart = 4094;
        if (!table_) {
            table_.reset(new uint32_t[kSlots]());
            used_.reserve(4096);
        }
        // At most one code of at most 12 bits a byte, a clear code per 3,836 codes, the first
        // clear code and the end code.
        const size_t room = count + count / 2 + count / 1024 + 32;
        if (out.room < room) {
            out.data.reset(new uint8_t[room]);
            out.room = room;
        }
        uint8_t* at = out.data.get();
        uint64_t bits = 0;
        int pending = 0;
        int width = 9;
        uint32_t widerAt = 512;
        uint32_t next = kFirst;
        const auto put = [&](uint32_t code) {
            bits = (bits << width) | code;
            pending += width;
            while (pending >= 8) {
                pending -= 8;
                *at++ = static_cast<uint8_t>(bits >> pending);
            }
        };
        // A code was written: the reader's table grows by one entry as well.
        const auto counted = [&] {
            ++next;
            if (next == kRestart) {
                put(kClear);
                clear();
                next = kFirst;
                width = 9;
                widerAt = 512;
            } else if (next == widerAt) {
                ++width;
                widerAt <<= 1;
            }
        };
        put(kClear);
        if (count > 0) {
            uint32_t entry = bytes[0];
            for (size_t i = 1; i < count; ++i) {
                const uint32_t byte = bytes[i];
                const uint32_t key = entry << 8 | byte;
                uint32_t at = (key * 0x9E3779B1u) >> (32 - kSlotBits);
                uint32_t slot = table_[at];
                while (slot != 0 && (slot >> 12) != key) {
                    at = (at + 1) & (kSlots - 1);
                    slot = table_[at];
                }
                if (slot != 0) {
                    entry = slot & 0xFFF;
                    continue;
                }
                put(entry);
                // The entry goes in before `counted` may start the table again.
                table_[at] = key << 12 | next;
                used_.push_back(at);
                counted();
                entry = byte;
            }
            put(entry);
            counted();
        }
        put(kEnd);
        if (pending > 0) *at++ = static_cast<uint8_t>(bits << (8 - pending));
        out.size = size_t(at - out.data.get());
        clear();
    }

  private:
    void clear() {
        for (uint32_t slot : used_) table_[slot] = 0;
        used_.clear();
    }

    static constexpr int kSlotBits = 14;
    static constexpr uint32_t kSlots = uint32_t{1} << kSlotBits;
    // Each entry as (prefix * 256 + byte) << 12 | code, at its key's hash or the first free slot
    // after it; 0 for a free slot (no code is below 258). A prefix is a code, of 12 bits, so the
    // key's 20 bits and the code's 12 fill the word.
    std::unique_ptr<uint32_t[]> table_;
    std::vector<uint32_t> used_;
};

// One strip on its way to the file: its rows, already differenced by the predictor, the coder
// that codes them (each strip coded at once has its own) and the code.
struct TiffStripJob {
    std::vector<uint8_t> rows;
    size_t bytes = 0;
    TiffLzwCoder coder;
    TiffLzwCoder::Code coded;
};
using TiffStripJobPtr = std::unique_ptr<TiffStripJob>;

// Strips coded at once on threads of their own while the next rows come; they are written in
// order as they are done.
constexpr size_t kStripsInFlight = 3;

}  // namespace

// The writer keeps its own file descriptor under libtiff so that an unfinished file can be
// closed without libtiff writing a directory for it on the way out: an incomplete file then
// has no image directory and no reader mistakes it for a finished picture.
class TiffWriter {
  public:
    TiffWriter(int32_t width, int32_t height) : width(width), height(height) {}
    ~TiffWriter() { close(); }
    TiffWriter(const TiffWriter&) = delete;
    TiffWriter& operator=(const TiffWriter&) = delete;

    // From now on nothing more reaches the file.
    void seal() { sealed = true; }
    // Closes the libtiff handle (and with it the descriptor); false when closing failed.
    bool close() {
        if (file != nullptr) {
            TIFFClose(file);
            file = nullptr;
        } else if (fd >= 0) {
            if (::close(fd) != 0) closeFailed = true;
        }
        fd = -1;
        return !closeFailed;
    }

    static tmsize_t readProc(thandle_t handle, void* data, tmsize_t size) {
        auto* self = static_cast<TiffWriter*>(handle);
        auto* bytes = static_cast<char*>(data);
        tmsize_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(self->fd, bytes + done, static_cast<size_t>(size - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += n;
        }
        return done;
    }
    static tmsize_t writeProc(thandle_t handle, void* data, tmsize_t size) {
        auto* self = static_cast<TiffWriter*>(handle);
        if (self->sealed) return 0;
        const auto* bytes = static_cast<const char*>(data);
        tmsize_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(self->fd, bytes + done, static_cast<size_t>(size - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += n;
        }
        return done;
    }
    static toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
        auto* self = static_cast<TiffWriter*>(handle);
        const off_t at = ::lseek(self->fd, static_cast<off_t>(offset), whence);
        return at < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(at);
    }
    static int closeProc(thandle_t handle) {
        auto* self = static_cast<TiffWriter*>(handle);
        const int result = ::close(self->fd);
        if (result != 0) self->closeFailed = true;
        self->fd = -1;
        return result;
    }
    static toff_t sizeProc(thandle_t handle) {
        auto* self = static_cast<TiffWriter*>(handle);
        struct stat status {};
        if (::fstat(self->fd, &status) != 0) return 0;
        return static_cast<toff_t>(status.st_size);
    }
    static int mapProc(thandle_t, void**, toff_t*) { return 0; }
    static void unmapProc(thandle_t, void*, toff_t) {}
    // Once sealed, the refused writes of libtiff's closing flush are expected, not news.
    static int errorProc(TIFF*, void* handle, const char*, const char*, va_list) {
        return static_cast<TiffWriter*>(handle)->sealed ? 1 : 0;
    }

    TIFF* file = nullptr;
    int fd = -1;
    bool sealed = false;
    bool closeFailed = false;
    int32_t width;
    int32_t height;
    int32_t rowsWritten = 0;
    // The strip being filled, the strips being coded (in file order) and finished jobs kept
    // for the strips to come.
    TiffStripJobPtr filling;
    std::deque<std::future<TiffStripJobPtr>> coding;
    std::vector<TiffStripJobPtr> spare;
    int32_t rowsInStrip = 0;
    uint32_t stripIndex = 0;
};

void TiffWriterDeleter::operator()(TiffWriter* writer) const {
    if (writer == nullptr) return;
    writer->seal();
    delete writer;
}

TiffWriterPtr beginTiffWriter(const std::u16string& path, int32_t width, int32_t height,
                              double dpi) {
    if (!imageSizeSupported(width, height)) fail("TIFF output dimensions exceed limits");
    TiffWriterPtr writer(new (std::nothrow) TiffWriter(width, height));
    if (!writer) fail("TIFF writer allocation failed");

    std::string name;
    if (!libtiffPath(path, name)) fail("Cannot create TIFF output");
    writer->fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (writer->fd < 0) fail("Cannot create TIFF output");
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) fail("TIFF writer allocation failed");
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffWriter::errorProc, writer.get());
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, nullptr);
    writer->file = TIFFClientOpenExt(name.c_str(), "w", writer.get(), TiffWriter::readProc,
                                     TiffWriter::writeProc, TiffWriter::seekProc,
                                     TiffWriter::closeProc, TiffWriter::sizeProc,
                                     TiffWriter::mapProc, TiffWriter::unmapProc, options);
    TIFFOpenOptionsFree(options);
    if (writer->file == nullptr) fail("Cannot create TIFF output");

    TIFF* tif = writer->file;
    const uint16_t extraSamples[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extraSamples);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(kMaxBandRows));
    if (std::isfinite(dpi) && dpi > 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, dpi);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, dpi);
    }
    return writer;
}

namespace {

// Waits for the oldest strip being coded and writes it.
void writeOldestStrip(TiffWriter& writer) {
    std::future<TiffStripJobPtr> oldest = std::move(writer.coding.front());
    writer.coding.pop_front();
    TiffStripJobPtr job;
    try {
        job = oldest.get();
    } catch (const std::bad_alloc&) {
        fail("TIFF band allocation failed");
    }
    if (TIFFWriteRawStrip(writer.file, writer.stripIndex, job->coded.data.get(),
                          static_cast<tmsize_t>(job->coded.size)) < 0) {
        fail("TIFF write failed");
    }
    writer.stripIndex += 1;
    writer.spare.push_back(std::move(job));
}

}  // namespace

void writeTiffRows(TiffWriter& writer, const uint32_t* words, size_t wordCount, int32_t rows) {
    if (writer.file == nullptr || rows < 1 || rows > kMaxBandRows ||
        int64_t{writer.rowsWritten} + rows > writer.height ||
        wordCount != static_cast<size_t>(writer.width) * static_cast<size_t>(rows)) {
        fail("Invalid TIFF output band");
    }
    if (words == nullptr) fail("TIFF band allocation failed");
    const size_t rowBytes = size_t(writer.width) * 4;
    // The rows are gathered into whole strips of 32 (RowsPerStrip) whatever the bands are; each
    // strip is differenced here, LZW-coded beside the next rows and written in one piece. The
    // file holds what libtiff's own coder writes row by row.
    for (int32_t r = 0; r < rows; ++r) {
        if (!writer.filling) {
            try {
                if (writer.spare.empty()) {
                    writer.filling = std::make_unique<TiffStripJob>();
                } else {
                    writer.filling = std::move(writer.spare.back());
                    writer.spare.pop_back();
                }
                writer.filling->rows.resize(rowBytes * kMaxBandRows);
            } catch (const std::bad_alloc&) {
                fail("TIFF band allocation failed");
            }
        }
        const uint32_t* source = words + size_t(r) * size_t(writer.width);
        uint8_t* out = writer.filling->rows.data() + size_t(writer.rowsInStrip) * rowBytes;
        // Horizontal differencing: each sample less the same sample of the pixel before it.
        uint32_t before = 0;
        for (int32_t x = 0; x < writer.width; ++x) {
            const uint32_t word = source[x];
            out[0] = static_cast<uint8_t>((word >> 16) - (before >> 16));
            out[1] = static_cast<uint8_t>((word >> 8) - (before >> 8));
            out[2] = static_cast<uint8_t>(word - before);
            out[3] = static_cast<uint8_t>((word >> 24) - (before >> 24));
            before = word;
            out += 4;
        }
        writer.rowsInStrip += 1;
        writer.rowsWritten += 1;
        const bool last = writer.rowsWritten == writer.height;
        if (writer.rowsInStrip == kMaxBandRows || last) {
            writer.filling->bytes = size_t(writer.rowsInStrip) * rowBytes;
            writer.rowsInStrip = 0;
            // Where no thread can be started the strip is coded when it is waited for.
            writer.coding.push_back(std::async(std::launch::async | std::launch::deferred,
                                               [job = std::move(writer.filling)]() mutable {
                                                   job->coder.encode(job->rows.data(), job->bytes,
                                                                     job->coded);
                                                   return std::move(job);
                                               }));
            while (writer.coding.size() > kStripsInFlight || (last && !writer.coding.empty())) {
                writeOldestStrip(writer);
            }
        }
    }
}

void finishTiffWriter(TiffWriterPtr writer) {
    if (!writer) return;
    // The strips still being coded go to the file first, as far as they came.
    bool written = true;
    try {
        while (writer->file != nullptr && !writer->coding.empty()) writeOldestStrip(*writer);
    } catch (const std::runtime_error&) {
        written = false;
    }
    // The directory is written only when every row is there.
    bool complete = written && writer->file != nullptr && writer->rowsWritten == writer->height &&
                    TIFFWriteDirectory(writer->file) == 1;
    if (!complete) writer->seal();
    complete = writer->close() && complete;
    writer.reset();
    if (!complete) fail("TIFF output is incomplete");
}

}  // namespace quillmark
