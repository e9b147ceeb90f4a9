/*
 * Picks a decoder from an image's leading bytes, and supplies the resized read and encode for
 * decoders that do not override them. The resized read goes through the virtual decodeRegion, so a
 * decoder that supplies only that still gets exact output sizes.
 */
#include "plugin/imaging/region_image.h"

#include <cstring>
#include <stdexcept>

#include "plugin/imaging/image_ops.h"
#include "plugin/imaging/webp_image.h"
#include "plugin/imaging/wic_image.h"

namespace quillmark {

RgbaImage RegionImage::decodeRegionResized(const PixelRect& rect, int32_t reduction, int32_t width,
                                           int32_t height) {
    RgbaImage decoded = decodeRegion(rect, reduction);
    // A picture already at the asked size skips the resampling and its second buffer.
    if (decoded.width == width && decoded.height == height) return decoded;
    return resizeBilinear(decoded, width, height);
}

std::optional<std::vector<uint8_t>> RegionImage::encodeRegionResized(const PixelRect&, int32_t,
                                                                     int32_t, int32_t, PngEffort) {
    return std::nullopt;
}

std::unique_ptr<RegionImage> createRegionImage(SharedBytes bytes, const RegionImage* sibling) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!bytes) throw std::runtime_error("Image format not supported");
    const uint8_t* data = bytes->data();
    const size_t length = bytes->size();
    // Bytes 4 to 7, between the two tags, are not compared. The length is tested first so that a
    // shorter buffer is not read past its end.
    if (length >= 12 && std::memcmp(data, "RIFF", 4) == 0 &&
        std::memcmp(data + 8, "WEBP", 4) == 0) {
        return std::make_unique<WebpImage>(std::move(bytes));
    }
    const bool jpeg = length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
    const bool png = !jpeg && length >= 8 && std::memcmp(data, kPngSignature, 8) == 0;
    if (!jpeg && !png) throw std::runtime_error("Image format not supported");
    // The cache is null both without a sibling and with one that keeps no levels.
    std::shared_ptr<LevelCache> cache = sibling != nullptr ? sibling->levelCache() : nullptr;
    return std::make_unique<WicImage>(std::move(bytes), jpeg, std::move(cache));
}

}  // namespace quillmark
