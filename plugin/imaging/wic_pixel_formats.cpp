/*
 * Turns pixels of several byte layouts into 8-bit R, G, B, A and scales colour by alpha. The
 * caller steps through its source buffer with bytesPerPixel, hands pixels to convertToRgba, which
 * writes four target bytes for each one, and may then run premultiplyRgba over that result in
 * place. The order matters because the conversion yields straight alpha, and a second premultiply
 * would darken the colours again. No state is kept between calls.
 */
#include "plugin/imaging/wic_pixel_formats.h"

namespace quillmark {

int bytesPerPixel(WicPixelFormat format) {
    switch (format) {
        case WicPixelFormat::Bgr24:
            return 3;
        case WicPixelFormat::Gray8:
            return 1;
        case WicPixelFormat::Gray16:
            return 2;
        case WicPixelFormat::Rgb48:
            return 6;
        case WicPixelFormat::Rgba64:
            return 8;
        default:
            return 4;
    }
}

namespace {

// (255 - x) * (255 - k) / 255, rounded.
inline uint8_t inkToLight(unsigned x, unsigned k) {
    // Rounded division by 255 done with shifts: x = 0, k = 0 gives t = 65153, then (65153 + 254)
    // >> 8 = 255, while x = 255 gives t = 128 and 0.
    const unsigned t = (255 - x) * (255 - k) + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace

// Source and target must be separate buffers: the first write to d[0] would otherwise destroy s[0]
// before the BGR cases read it for d[2]. Other returns false with the target untouched.
bool convertToRgba(WicPixelFormat format, const uint8_t* s, uint8_t* d, size_t count) {
    switch (format) {
        case WicPixelFormat::Bgra32:
            for (size_t i = 0; i < count; ++i, s += 4, d += 4) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                d[3] = s[3];
            }
            return true;
        case WicPixelFormat::Bgr32:
            for (size_t i = 0; i < count; ++i, s += 4, d += 4) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                d[3] = 255;
            }
            return true;
        case WicPixelFormat::Bgr24:
            for (size_t i = 0; i < count; ++i, s += 3, d += 4) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                d[3] = 255;
            }
            return true;
        case WicPixelFormat::Gray8:
            for (size_t i = 0; i < count; ++i, s += 1, d += 4) {
                d[0] = d[1] = d[2] = s[0];
                d[3] = 255;
            }
            return true;
        case WicPixelFormat::Gray16:
            for (size_t i = 0; i < count; ++i, s += 2, d += 4) {
                // Keeps the high byte and drops the low one without rounding, so 0x12FF becomes
                // 0x12.
                d[0] = d[1] = d[2] = s[1];
                d[3] = 255;
            }
            return true;
        case WicPixelFormat::Rgb48:
            for (size_t i = 0; i < count; ++i, s += 6, d += 4) {
                d[0] = s[1];
                d[1] = s[3];
                d[2] = s[5];
                d[3] = 255;
            }
            return true;
        case WicPixelFormat::Rgba64:
            for (size_t i = 0; i < count; ++i, s += 8, d += 4) {
                d[0] = s[1];
                d[1] = s[3];
                d[2] = s[5];
                d[3] = s[7];
            }
            return true;
        case WicPixelFormat::Cmyk32:
            for (size_t i = 0; i < count; ++i, s += 4, d += 4) {
                d[0] = inkToLight(s[0], s[3]);
                d[1] = inkToLight(s[1], s[3]);
                d[2] = inkToLight(s[2], s[3]);
                d[3] = 255;
            }
            return true;
        case WicPixelFormat::Other:
            return false;
    }
    return false;
}

void premultiplyRgba(uint8_t* p, size_t count) {
    for (size_t i = 0; i < count; ++i, p += 4) {
        const unsigned a = p[3];
        // Opaque pixels would come out unchanged, so they are skipped. Otherwise 200 at alpha 128
        // gives t = 25728 and a result of 100.
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            const unsigned t = p[c] * a + 128;
            p[c] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
        }
    }
}

}  // namespace quillmark
