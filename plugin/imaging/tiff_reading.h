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

// The rectangle [left, right) x [top, bottom) of the open page sampled (nearest neighbour) to
// outW x outH words 0xAARRGGBB with straight alpha, rows top down. Without a cache only the
// touched blocks are decoded, one at a time, into one buffer; so are the blocks of a read that
// touches several blocks of more than half the cache's budget, which takes the ones the cache
// holds already but keeps none it decodes.
std::vector<uint32_t> readTiffRegion(TIFF* page, TiffBlockCache* cache, int32_t left, int32_t top,
                                     int32_t right, int32_t bottom, int32_t outW, int32_t outH);

}  // namespace quillmark
