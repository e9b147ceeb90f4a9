#pragma once
// The JPEG and PNG decoder of the region images. Whole decoded levels (the image at 1/1, 1/2,
// 1/4 or 1/8 of its size, and a JPEG's full-size Y, Cb and Cr planes; an interlaced PNG's full
// size in its reader's kept form, one copy at the fewest bytes a pixel) go into the level cache
// shared by the decoders of one map; rectangles are cut from them, or decoded directly when a
// level does not fit the cache. Any other PNG is read from restart points into its file, which
// the decoders of one map share with a few recent row bands.

#include <functional>
#include <memory>
#include <mutex>

#include "plugin/imaging/jpeg_readers.h"
#include "plugin/imaging/png_readers.h"
#include "plugin/imaging/region_image.h"

namespace quillmark {

class WicImage : public RegionImage {
  public:
    // Throws std::runtime_error("Image format not supported") when the bytes cannot be opened.
    WicImage(SharedBytes bytes, bool isJpeg, std::shared_ptr<LevelCache> cache);
    ~WicImage() override;

    RgbaImage decodeRegion(const PixelRect& rect, int32_t reduction) override;
    // A PNG's scaled rectangle is resized from its sampled rows one by one.
    RgbaImage decodeRegionResized(const PixelRect& rect, int32_t reduction, int32_t width,
                                  int32_t height) override;
    // An opaque PNG's scaled rectangle, and a JPEG's whole level that is not kept (a preview),
    // go from their rows through the resize straight into the encoder.
    std::optional<std::vector<uint8_t>> encodeRegionResized(const PixelRect& rect,
                                                            int32_t reduction, int32_t width,
                                                            int32_t height,
                                                            PngEffort effort) override;
    std::shared_ptr<LevelCache> levelCache() const override { return cache_; }
    size_t keptRowBytes() override;
    void dropKeptRows() override;

    // The layout that frame 0 is read in (what the conversion table is chosen by).
    WicPixelFormat pixelFormat() const { return pixelFormat_; }
    // Whether full-resolution regions go the planar way (runs the check when it has not run).
    bool planarAvailable();

  private:
    void openDecoder();
    void releaseDecoder();
    // Which level pixels a request samples: outW x outH of them, from (x0, y0) in steps of
    // stepX and stepY, on the level reduced by s.
    struct Sampling {
        int s = 1;
        bool whole = false;
        int64_t x0 = 0, y0 = 0, stepX = 1, stepY = 1, outW = 1, outH = 1;
    };
    Sampling samplingOf(const PixelRect& rect, int32_t reduction) const;
    RgbaImage decodeOnce(const PixelRect& rect, int32_t reduction);
    RgbaImage decodeResizedOnce(const PixelRect& rect, int32_t reduction, int32_t width,
                                int32_t height);
    // Output row i of the sampling as premultiplied RGBA (outW pixels), cut from a PNG's kept
    // `level` when there is one, else decoded.
    void readSampledRow(const Sampling& sampling, const std::vector<uint8_t>* level, int64_t i,
                        std::vector<uint8_t>& scratch, uint8_t* out);
    // An interlaced PNG's kept full-size level: cached, decoded into the cache, or none when it
    // does not fit or cannot be decoded; none for every other PNG.
    LevelCache::Pixels pngLevel();
    // The PNG reader, made on first need (over the shared restart points unless interlaced).
    PngRowReader& pngReader();
    // Every pixel a PNG can give is opaque (no alpha, no transparency in its palette).
    bool pngOpaque() const;
    std::vector<uint8_t> encodeResizedOnce(const PixelRect& rect, int32_t reduction, int32_t width,
                                           int32_t height, PngEffort effort);
    // Whether a PNG's whole picture, not held yet, is to be decoded row by row as a sampled
    // pass over it reaches the rows (and kept when the pass is done).
    bool growsPngLevel() const;
    int64_t pngLevelBytes() const;

    // A JPEG level (or its planes, key 0) as the cache holds it, decoded into the cache when the
    // budget takes it; none when the reads on this thread pass over the image once or the level
    // is larger than the budget.
    LevelCache::Pixels keptJpegLevel(int32_t key, int64_t byteCount,
                                     const std::function<std::vector<uint8_t>()>& decode);

    int64_t levelWidth(int s) const { return (int64_t(width_) + s - 1) / s; }
    int64_t levelHeight(int s) const { return (int64_t(height_) + s - 1) / s; }
    void readLevelPixels(int s, int64_t x, int64_t y, int64_t w, int64_t h, uint8_t* out);
    std::vector<uint8_t> decodeWholeLevel(int s);
    void decodeLevelRect(int s, int64_t x, int64_t y, int64_t w, int64_t h, uint8_t* out,
                         size_t stride);

    bool planarSupported();
    bool decodePlanarRegion(const PixelRect& rect, RgbaImage& out);
    std::vector<uint8_t> decodeWholePlanes();

    SharedBytes bytes_;
    bool isJpeg_;
    std::shared_ptr<LevelCache> cache_;
    JpegHeader jpeg_;
    PngHeader png_;
    WicPixelFormat pixelFormat_ = WicPixelFormat::Other;
    // Decoders kept open between calls; dropped by every reopen.
    std::unique_ptr<JpegLevelReader> levelReader_;
    std::unique_ptr<JpegPlaneReader> planeReader_;
    std::unique_ptr<PngRowReader> pngReader_;
    // A picture decoded row by row failed: the retry decodes it whole first, as any level is.
    bool pngGrowFailed_ = false;
    bool planarChecked_ = false;
    bool planar_ = false;
    int32_t chromaStepY_ = 1;
    int32_t chromaWidth_ = 0;
    int32_t chromaHeight_ = 0;
    std::mutex lock_;
};

}  // namespace quillmark
