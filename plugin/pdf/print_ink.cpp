/*
 * Compares two rendered pages by where they carry ink, tolerating small shifts. Each image becomes
 * a mask of dark pixels, each mask is also thickened by the radius, and ink of one image counts as
 * unmatched when it falls outside the thickened ink of the other. The masks are flat arrays in row
 * order, so one index means the same pixel in all of them.
 */
#include "plugin/pdf/print_ink.h"

#include <algorithm>
#include <stdexcept>

namespace quillmark {

namespace {

// Widened before multiplying: 50000 x 50000 is 2.5 billion, beyond int32.
size_t pixelCount(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// One pass of the dilation along lines of `length` pixels `stride` apart, `lines` of them whose
// starts are `lineStep` apart. A running count of set pixels in the window [i - r, i + r] tells
// whether any is set, so the pass costs the same for every radius.
void dilateLines(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, int32_t lines,
                 size_t lineStep, int32_t length, size_t stride, int32_t r) {
    for (int32_t line = 0; line < lines; ++line) {
        const size_t base = static_cast<size_t>(line) * lineStep;
        int64_t inWindow = 0;
        // The window of pixel 0 covers 0..r.
        for (int32_t i = 0; i <= r && i < length; ++i) inWindow += in[base + i * stride] != 0;
        for (int32_t i = 0; i < length; ++i) {
            out[base + i * stride] = inWindow > 0 ? 1 : 0;
            // 64-bit, so a very large radius cannot overflow the sum.
            const int64_t entering = static_cast<int64_t>(i) + r + 1;
            const int64_t leaving = static_cast<int64_t>(i) - r;
            if (entering < length) inWindow += in[base + entering * stride] != 0;
            if (leaving >= 0) inWindow -= in[base + leaving * stride] != 0;
        }
    }
}

}  // namespace

std::vector<uint8_t> inkMask(const RgbaImage& image) {
    const size_t count = pixelCount(image.width, image.height);
    // Four bytes a pixel are read below; a larger buffer is accepted and its tail ignored.
    if (image.pixels.size() < count * 4) throw std::invalid_argument("image too small");
    std::vector<uint8_t> mask(count);
    const uint8_t* pixel = image.pixels.data();
    for (size_t i = 0; i < count; ++i, pixel += 4) {
        // One dark channel is enough, so pure yellow (255, 255, 0) is ink; the alpha byte is not
        // looked at.
        mask[i] = (pixel[0] < kInkThreshold || pixel[1] < kInkThreshold || pixel[2] < kInkThreshold)
                      ? 1
                      : 0;
    }
    return mask;
}

std::vector<uint8_t> dilateMask(const std::vector<uint8_t>& mask, int32_t width, int32_t height,
                                int32_t r) {
    const size_t count = pixelCount(width, height);
    // The empty mask keeps its full length, so callers can still index it by pixel.
    if (r < 0) return std::vector<uint8_t>(count, 0);
    if (r == 0 || count == 0) return mask;
    std::vector<uint8_t> across(count);
    std::vector<uint8_t> result(count);
    // Rows, then columns.
    dilateLines(mask, across, height, static_cast<size_t>(width), width, 1, r);
    // The second pass must read the first one's result: with r 1 a single pixel grows to 3 in its
    // row, then to a 3 x 3 square.
    dilateLines(across, result, width, 1, height, static_cast<size_t>(width), r);
    return result;
}

InkCounts compareInk(const RgbaImage& source, const RgbaImage& printed, int32_t radius) {
    if (source.width != printed.width || source.height != printed.height) {
        throw std::invalid_argument("images differ in size");
    }
    const int32_t width = source.width;
    const int32_t height = source.height;
    const std::vector<uint8_t> sourceMask = inkMask(source);
    const std::vector<uint8_t> printedMask = inkMask(printed);
    const std::vector<uint8_t> sourceNear = dilateMask(sourceMask, width, height, radius);
    const std::vector<uint8_t> printedNear = dilateMask(printedMask, width, height, radius);
    InkCounts counts;
    // Counting uses the unthickened masks. A single dot printed 2 pixels off gives one missing and
    // one extra at radius 1, and none of either at radius 2.
    for (size_t i = 0; i < sourceMask.size(); ++i) {
        if (sourceMask[i]) {
            ++counts.sourceInk;
            if (!printedNear[i]) ++counts.sourceMissing;
        }
        if (printedMask[i]) {
            ++counts.printedInk;
            if (!sourceNear[i]) ++counts.printedExtra;
        }
    }
    return counts;
}

}  // namespace quillmark
