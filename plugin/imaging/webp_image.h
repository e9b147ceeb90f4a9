#pragma once
// The WebP decoder of the region images: every request decodes its cropped, scaled area again
// from the file bytes with libwebp; nothing is cached.

#include <mutex>

#include "plugin/imaging/region_image.h"

namespace quillmark {

class WebpImage : public RegionImage {
  public:
    // Throws std::runtime_error("Image format not supported") when the features cannot be read.
    explicit WebpImage(SharedBytes bytes);

    RgbaImage decodeRegion(const PixelRect& rect, int32_t reduction) override;
    std::shared_ptr<LevelCache> levelCache() const override { return nullptr; }

  private:
    SharedBytes bytes_;
    std::mutex lock_;
};

}  // namespace quillmark
