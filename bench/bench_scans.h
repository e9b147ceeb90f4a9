#pragma once
// The PNG of a scan (the made-up sheet of bench_images.h under a scanner's grain), for the
// benchmarks that open or export scans. Made at run time.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// clang-format off
#include <png.h>
// clang-format on

#include "bench_images.h"

namespace quillmark::bench {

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
