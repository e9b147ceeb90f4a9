#pragma once
// A decoder stand-in for map sources: it records every rectangle and reduction it is asked for
// and paints each output pixel from the stored pixel it samples, so a test can tell exactly
// which stored pixels ended up where.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "plugin/imaging/map_sources.h"
#include "plugin/imaging/region_image.h"

namespace quillmark::test {

struct DecodeCall {
    PixelRect rect;
    int32_t reduction = 0;
};

// Premultiplied R, G, B, A of the stored pixel (x, y).
using StoredPixel = std::function<std::array<uint8_t, 4>(int32_t x, int32_t y)>;

// R = x, G = y, B = x / 256, opaque: every stored pixel of a small image is told apart.
inline std::array<uint8_t, 4> coordinatePixel(int32_t x, int32_t y) {
    return {static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(y & 0xFF),
            static_cast<uint8_t>((x >> 8) & 0xFF), 255};
}

class FakeRegionImage : public RegionImage {
  public:
    FakeRegionImage(int32_t width, int32_t height, std::shared_ptr<std::vector<DecodeCall>> calls,
                    StoredPixel pixel = coordinatePixel)
        : calls_(std::move(calls)), pixel_(std::move(pixel)) {
        width_ = width;
        height_ = height;
    }

    bool fail = false;

    RgbaImage decodeRegion(const PixelRect& rect, int32_t reduction) override {
        calls_->push_back({rect, reduction});
        if (fail) throw std::runtime_error("Image tile decode failed");
        const int32_t w = std::max(1, (rect.right - rect.left) / reduction);
        const int32_t h = std::max(1, (rect.bottom - rect.top) / reduction);
        RgbaImage image = makeRgbaImage(w, h);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const auto p = pixel_(rect.left + x * reduction, rect.top + y * reduction);
                std::copy(p.begin(), p.end(),
                          image.pixels.begin() + (static_cast<size_t>(y) * w + x) * 4);
            }
        }
        return image;
    }
    std::shared_ptr<LevelCache> levelCache() const override { return nullptr; }

  private:
    std::shared_ptr<std::vector<DecodeCall>> calls_;
    StoredPixel pixel_;
};

// An image source over one fake decoder of a stored W x H image.
inline std::shared_ptr<Source> fakeImageSource(int32_t width, int32_t height, int32_t orientation,
                                               std::shared_ptr<std::vector<DecodeCall>> calls,
                                               StoredPixel pixel = coordinatePixel) {
    auto source = std::make_shared<Source>();
    source->rawWidth = width;
    source->rawHeight = height;
    source->orientation = orientation;
    const bool swapped = orientation >= 5 && orientation <= 8;
    source->width = swapped ? height : width;
    source->height = swapped ? width : height;
    source->addDecoder(
        std::make_unique<FakeRegionImage>(width, height, std::move(calls), std::move(pixel)));
    return source;
}

}  // namespace quillmark::test
