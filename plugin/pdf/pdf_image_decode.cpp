// Page images are decoded by the map images' region decoders, whole and at full size, so that
// a picture on a page and the same picture as a map come out alike.
#include "plugin/pdf/pdf_image_decode.h"

#include <memory>
#include <string>

#include "plugin/imaging/image_limits.h"
#include "plugin/imaging/region_image.h"

namespace quillmark {

DecodedImage decodeWholeImage(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr) throw ImageDecodeError("no image bytes");
    std::unique_ptr<RegionImage> image;
    try {
        image = createRegionImage(shareBytes(std::vector<uint8_t>(bytes, bytes + length)), nullptr);
    } catch (const ImageLimitError& error) {
        // Only the header has been read: the readers' limits refuse an image too large to
        // decode before any decoding starts.
        throw ImageTooLargeError(error.what());
    } catch (const std::runtime_error& error) {
        throw ImageDecodeError(error.what());
    }
    if (image->width() <= 0 || image->height() <= 0) throw ImageDecodeError("image has no pixels");
    RgbaImage pixels;
    try {
        pixels = image->decodeRegion({0, 0, image->width(), image->height()}, 1);
    } catch (const ImageLimitError& error) {
        throw ImageTooLargeError(error.what());
    } catch (const std::runtime_error& error) {
        throw ImageDecodeError(error.what());
    }
    DecodedImage decoded;
    decoded.width = pixels.width;
    decoded.height = pixels.height;
    decoded.pixels = std::move(pixels.pixels);
    for (size_t i = 3; i < decoded.pixels.size(); i += 4) {
        if (decoded.pixels[i] != 255) {
            decoded.opaque = false;
            break;
        }
    }
    return decoded;
}

}  // namespace quillmark
