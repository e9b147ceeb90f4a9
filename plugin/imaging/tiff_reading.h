#pragma once
// The reading half of the TIFF layer, below tiff_io.h: opening one page, the cache of decoded
// strips and tiles, and the sampled region read. Used by tiff_io.cpp and by the layer's tests.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct tiff TIFF;

namespace quillmark {

struct TiffPageCloser {
    void operator()(TIFF* page) const;
};
using TiffPage = std::unique_ptr<TIFF, TiffPageCloser>;

// Opens `path` for reading (libtiff refusing any single allocation above 32 MiB) and selects
// directory `page` (0-based, below 256).
TiffPage openTiffPage(const std::u16string& path, int32_t page);

// Decoded blocks (one strip or one tile each) of one open page, in libtiff's RGBA raster form:
// rows bottom-up, each word A << 24 | B << 16 | G << 8 | R, colour premultiplied. Least recently
// used blocks go first once the held bytes would pass the budget.
class TiffBlockCache {
  public:
    struct Entry {
        int32_t column = 0;
        int32_t row = 0;
        std::unique_ptr<uint32_t[]> pixels;
        size_t size = 0;  // bytes
        int64_t lastUse = 0;
    };

    explicit TiffBlockCache(int64_t budget) : budget_(budget) {}
    TiffBlockCache(const TiffBlockCache&) = delete;
    TiffBlockCache& operator=(const TiffBlockCache&) = delete;
    // Frees the blocks before the page closes.
    ~TiffBlockCache();

    TIFF* page() const { return page_.get(); }
    void setPage(TiffPage page) { page_ = std::move(page); }

    // The block whose top-left corner is (column, row), read from the page on a miss. `size` is
    // the block's byte count. The pixels stay valid until the next fetch.
    const uint32_t* fetch(bool tiled, int32_t column, int32_t row, size_t size);
    // The held block whose top-left corner is (column, row), counted as used; none when it is
    // not held (nothing is read).
    const uint32_t* find(int32_t column, int32_t row);

    const std::vector<Entry>& entries() const { return entries_; }
    int64_t bytesHeld() const { return bytesHeld_; }
    int64_t budget() const { return budget_; }
    // Blocks decoded from the file so far (hits do not count).
    int64_t blocksRead() const { return blocksRead_; }

  private:
    TiffPage page_;
    int64_t budget_;
    int64_t bytesHeld_ = 0;
    std::vector<Entry> entries_;
    int64_t useCounter_ = 0;
    int64_t blocksRead_ = 0;
};

// One sampled read of the rectangle [left, right) x [top, bottom) of the open page to outW x
// outH words, done a band of output rows at a time: each band is the output rows that one row of
// the page's blocks gives, in order from the top. Checks the bounds and the block size, and sets
// the page to hand its blocks over top-left first.
class TiffRegionRead {
  public:
    TiffRegionRead(TIFF* page, TiffBlockCache* cache, int32_t left, int32_t top, int32_t right,
                   int32_t bottom, int32_t outW, int32_t outH);
    ~TiffRegionRead();
    TiffRegionRead(const TiffRegionRead&) = delete;
    TiffRegionRead& operator=(const TiffRegionRead&) = delete;

    // The most output rows one band has.
    int64_t mostBandRows() const;
    // The next band's output rows [first, end); false after the last.
    bool nextBand(int64_t& first, int64_t& end);
    // Samples the band nextBand gave into `out` (its first row at `out`, rows outW words apart).
    void fillBand(uint32_t* out);

  private:
    TIFF* page_;
    TiffBlockCache* cache_;
    int32_t left_, top_, right_, bottom_, outW_, outH_;
    int64_t height_ = 0;
    bool tiled_ = false;
    int64_t blockWidth_ = 0;
    int64_t blockHeight_ = 0;
    size_t blockBytes_ = 0;
    int64_t nextBlockRow_ = 0;
    int64_t firstColumn_ = 0;
    bool keep_ = false;
    std::unique_ptr<uint32_t[]> buffer_;
    int64_t bandRow_ = 0, bandRows_ = 0, bandFirst_ = 0, bandEnd_ = 0;
};

// The rectangle [left, right) x [top, bottom) of the open page sampled (nearest neighbour) to
// outW x outH words 0xAARRGGBB with straight alpha, rows top down. Without a cache only the
// touched blocks are decoded, one at a time, into one buffer; so are the blocks of a read that
// touches several blocks of more than half the cache's budget, which takes the ones the cache
// holds already but keeps none it decodes.
std::vector<uint32_t> readTiffRegion(TIFF* page, TiffBlockCache* cache, int32_t left, int32_t top,
                                     int32_t right, int32_t bottom, int32_t outW, int32_t outH);

}  // namespace quillmark
