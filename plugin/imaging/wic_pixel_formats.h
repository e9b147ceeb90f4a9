#pragma once
// The pixel layouts the JPEG and PNG readers hand out, and their conversion to RGBA. Layouts
// are named after what they hold byte by byte: "Bgr24" is B, G, R; 16-bit samples are stored
// low byte first, so their high byte is the second one.

#include <cstddef>
#include <cstdint>

namespace quillmark {

enum class WicPixelFormat {
    Bgra32,
    Bgr32,
    Bgr24,
    Gray8,
    Gray16,
    Rgb48,
    Rgba64,
    Cmyk32,
    // Anything else (palettes, grey with alpha, grey under 8 bits, transparency chunks): read
    // through a conversion to Bgra32.
    Other,
};

// Bytes per pixel of a layout (4 for Bgra32, Bgr32, Cmyk32 and Other).
int bytesPerPixel(WicPixelFormat format);

// Converts `count` pixels of `format` to R, G, B, A (straight alpha). False for Other, which
// has no layout of its own.
bool convertToRgba(WicPixelFormat format, const uint8_t* source, uint8_t* target, size_t count);

// Premultiplies R, G, B by A in place for every pixel whose alpha is not 255.
void premultiplyRgba(uint8_t* pixels, size_t count);

}  // namespace quillmark
