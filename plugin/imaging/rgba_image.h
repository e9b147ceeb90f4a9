#pragma once
// The plug-in's pixel buffer and the number-to-integer conversions the imaging code shares.
// Every buffer a decoder or renderer hands out carries premultiplied alpha; straight alpha is
// used only at the edges (raw tiles for the app, PNG and TIFF files).

#include <cstdint>
#include <vector>

namespace quillmark {

struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    // width * height * 4 bytes, rows top to bottom without gaps, R, G, B, A per pixel.
    std::vector<uint8_t> pixels;
};

// A rectangle of stored pixels; right and bottom are exclusive.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Zero-filled (transparent black). Throws std::bad_alloc when the buffer cannot be had.
RgbaImage makeRgbaImage(int32_t width, int32_t height);

// floor(x + 0.5); 0 for NaN; saturated at the int32 bounds.
int32_t roundToInt(double value);
// Toward zero; 0 for NaN; saturated at the int32 bounds.
int32_t truncToInt(double value);
// Saturated at the int32 bounds (integer arguments arrive as 64-bit values).
int32_t clampToInt32(int64_t value);

}  // namespace quillmark
