/*
 * Builds expected RGBA images from a known source image and compares them with what a test
 * obtained. A test samples or crops the source, then passes the result to the exact comparison or
 * measures the largest channel difference. A further helper turns a thrown error into text that
 * can be compared. The functions share no state.
 */
#pragma once
// Pixel comparisons shared by the region image tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/plugin/imaging/imaging_fixtures.h"

namespace quillmark::test {

// Sizes are compared first, so that the loop can index both images with the same coordinates. The
// first difference in row order ends the search and is named in the failure.
inline ::testing::AssertionResult samePixels(const RgbaImage& actual, const RgbaImage& expected) {
    if (actual.width != expected.width || actual.height != expected.height) {
        return ::testing::AssertionFailure()
               << "size " << actual.width << "x" << actual.height << ", expected " << expected.width
               << "x" << expected.height;
    }
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const uint8_t* a = pixelAt(actual, x, y);
            const uint8_t* e = pixelAt(expected, x, y);
            if (std::equal(a, a + 4, e)) continue;
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is (" << int(a[0]) << ", " << int(a[1])
                   << ", " << int(a[2]) << ", " << int(a[3]) << "), expected (" << int(e[0]) << ", "
                   << int(e[1]) << ", " << int(e[2]) << ", " << int(e[3]) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The pixels (x0 + j * stepX, y0 + i * stepY) of `level` for an output of width x height.
inline RgbaImage sampled(const RgbaImage& level, int x0, int y0, int stepX, int stepY, int width,
                         int height) {
    RgbaImage out = makeRgbaImage(width, height);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            std::copy_n(pixelAt(level, x0 + j * stepX, y0 + i * stepY), 4,
                        out.pixels.data() + (size_t(i) * width + j) * 4);
        }
    }
    return out;
}

// The right and bottom edges are exclusive: left 2, top 3, right 5, bottom 7 gives 3 x 4 pixels.
inline RgbaImage cropped(const RgbaImage& image, const PixelRect& r) {
    return sampled(image, r.left, r.top, 1, 1, r.right - r.left, r.bottom - r.top);
}

// Compares only the bytes both images have, so dimensions need their own check. Empty input gives
// 0.
inline int maxDifference(const RgbaImage& a, const RgbaImage& b) {
    int most = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        most = std::max(most, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    }
    return most;
}

// Only std::runtime_error and its subclasses become text; other exceptions pass through to the
// test.
inline std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace quillmark::test
