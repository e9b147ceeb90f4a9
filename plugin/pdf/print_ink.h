#pragma once
// Ink masks of rendered pages, for comparing a source PDF with what the printer produced.

#include <cstdint>
#include <vector>

#include "plugin/imaging/rgba_image.h"

namespace quillmark {

// A pixel carries ink when its red, green or blue byte is below this.
inline constexpr uint8_t kInkThreshold = 160;

// One flag a pixel, rows top to bottom.
std::vector<uint8_t> inkMask(const RgbaImage& image);

// Square dilation by r pixels, clipped to the image: every set pixel sets the pixels within r of
// it in both directions. r 0 keeps the mask; r below 0 gives an empty mask.
std::vector<uint8_t> dilateMask(const std::vector<uint8_t>& mask, int32_t width, int32_t height,
                                int32_t r);

struct InkCounts {
    int64_t sourceInk = 0;
    int64_t sourceMissing = 0;
    int64_t printedInk = 0;
    int64_t printedExtra = 0;
};

// Ink of both images (same size) and the ink of each that lies farther than `radius` from any
// ink of the other.
InkCounts compareInk(const RgbaImage& source, const RgbaImage& printed, int32_t radius);

}  // namespace quillmark
