#pragma once
// Sheets as surveyors' scanners write them, for the benchmarks that open or export scans: the
// made-up sheet of bench_images.h under a scanner's grain, and its PNG. Made at run time.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// clang-format off
#include <png.h>
// clang-format on

#include "bench_images.h"

namespace quillmark::bench {

// The grain of a scanner's sensor, as the spread of each of the two draws it sums: a JPEG scan
// keeps the grain the scanner saw (a 20,000 x 12,800 one at quality 90 comes to about 147 MB,
// 0.57 bytes a pixel), a lossless one is most often saved from a scanner's smoothed output (an
// 8,000 x 6,000 PNG of about 57 MB, 1.2 bytes a pixel), as the scans surveyors bring have them.
inline constexpr int kJpegGrain = 19;
inline constexpr int kLosslessGrain = 3;

// One pixel as a surveyor's scan has it: the sheet's paper, grid and strokes under a scanner's
// grain, drawn apart for each channel of each pixel (sensor noise does not repeat, so neither
// JPEG nor deflate finds it again), with the paper's tone drifting slowly across the sheet.
inline void scanPixel(uint32_t x, uint32_t y, uint8_t* out, int grainSpread) {
    quillmark::bench::sheetPixel(x, y, out, false);
    uint64_t h = ((uint64_t(y) << 32) | x) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    const int drift = int((x / 1500 + y / 1100) % 7) - 3;
    for (int c = 0; c < 3; ++c) {
        // The sum of two uniform draws: a grain that is mostly small, now and then larger.
        const int grain = int(h % unsigned(grainSpread)) + int((h >> 8) % unsigned(grainSpread)) -
                          (grainSpread - 1);
        h >>= 16;
        const int value = out[c] + drift + grain;
        out[c] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
    }
}

// Runs the libpng calls; its frame holds nothing with a destructor for the jump back to skip.
inline bool writePngRows(png_structp png, png_infop info, FILE* file, uint32_t width,
                         uint32_t height, uint8_t* row, int grainSpread) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            scanPixel(x, y, row + size_t(x) * 3, grainSpread);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

// The scan as an 8-bit RGB PNG (not interlaced, libpng's default compression), with the grain of
// a scanner's smoothed output unless told otherwise.
inline bool writeSheetPng(const std::string& path, uint32_t width, uint32_t height,
                          int grainSpread = kLosslessGrain) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(width) * 3);
    const bool ok =
        info != nullptr && writePngRows(png, info, file, width, height, row.data(), grainSpread);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

}  // namespace quillmark::bench
