#pragma once
// The JPEG and PNG decoder of the region images. Whole decoded levels (the image at 1/1, 1/2,
// 1/4 or 1/8 of its size, and a JPEG's full-size Y, Cb and Cr planes) go into the level cache
// shared by the decoders of one map; rectangles are cut from them, or decoded directly when a
// level does not fit the cache.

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
    std::shared_ptr<LevelCache> levelCache() const override { return cache_; }

    // The layout that frame 0 is read in (what the conversion table is chosen by).
    WicPixelFormat pixelFormat() const { return pixelFormat_; }
    // Whether full-resolution regions go the planar way (runs the check when it has not run).
    bool planarAvailable();

  private:
    void openDecoder();
    void releaseDecoder();
    RgbaImage decodeOnce(const PixelRect& rect, int32_t reduction);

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
    bool planarChecked_ = false;
    bool planar_ = false;
    int32_t chromaStepY_ = 1;
    int32_t chromaWidth_ = 0;
    int32_t chromaHeight_ = 0;
    std::mutex lock_;
};

}  // namespace quillmark
