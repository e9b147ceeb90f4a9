#pragma once
// What the pixel decoders do not give: the EXIF orientation and the scan resolution read from
// the file bytes; and the operations on decoded pieces: orientation, bilinear resizing and PNG
// encoding. Pure functions, callable from any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugin/imaging/rgba_image.h"

namespace quillmark {

struct ImageProbe {
    int32_t orientation = 0;  // EXIF 1 ... 8; 0 without the tag; 1 when the tag is not one value
    double dpi = 0;           // meaningful only with hasDpi
    bool hasDpi = false;
};

// Never fails: unreadable or missing data gives orientation 0 and no DPI.
ImageProbe probeImage(const uint8_t* bytes, size_t length);
// Orientations 5 to 8 swap width and height; other values copy the image.
RgbaImage applyOrientation(const RgbaImage& image, int32_t orientation);
// Sizes >= 1 and a non-empty source; premultiplied input stays premultiplied.
RgbaImage resizeBilinear(const RgbaImage& image, int32_t width, int32_t height);
// How hard encodePng compresses: `compact` is libpng's default (zlib level 6, adaptive row
// filters); `fast` (zlib level 1, no row filters) takes about a third of the time for files
// about a fifth larger, for pictures that only cross to the application to be decoded at once
// (map previews and tiles).
enum class PngEffort { compact, fast };

// PNG file of a premultiplied image: 8-bit RGB when every pixel is opaque, else RGBA with
// straight alpha. Throws std::runtime_error("PNG encode failed").
std::vector<uint8_t> encodePng(const RgbaImage& image, PngEffort effort = PngEffort::compact);

}  // namespace quillmark
