#pragma once
// Large test images for the benchmarks, made at run time row by row (nothing large is kept in
// the repository): a scanned-sheet-like picture of grid lines, strokes and paper noise.

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace quillmark::bench {

// The R, G, B of one pixel of the made-up sheet; without `noise` the paper is one colour, as a
// cleaned scan keeps it.
inline void sheetPixel(uint32_t x, uint32_t y, uint8_t* out, bool withNoise = true) {
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    const int noise = withNoise ? int(h & 15) - 8 : 0;
    int r = 236 + noise, g = 230 + noise, b = 214 + noise;  // paper
    if (x % 97 < 2 || y % 89 < 2) {                         // grid lines
        r = 70, g = 110, b = 170;
    }
    if ((x + 2 * y) % 613 < 3 || (3 * x + y) % 1009 < 2) {  // strokes
        r = 30, g = 30, b = 40;
    }
    out[0] = uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
    out[1] = uint8_t(g < 0 ? 0 : g > 255 ? 255 : g);
    out[2] = uint8_t(b < 0 ? 0 : b > 255 ? 255 : b);
}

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
    sheetPixel(x, y, out, false);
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

// Writes a baseline JPEG of the sheet; `halvedChroma` gives 4:2:0, else 4:4:4. With a
// `grainSpread` the sheet lies under a scanner's grain (scanPixel), else under the sheet's own
// light noise.
inline bool writeSheetJpeg(const std::string& path, uint32_t width, uint32_t height, int quality,
                           bool halvedChroma, int grainSpread = 0) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    const int factor = halvedChroma ? 2 : 1;
    info.comp_info[0].h_samp_factor = factor;
    info.comp_info[0].v_samp_factor = factor;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* pixel = row.data() + size_t(x) * 3;
            if (grainSpread > 0) {
                scanPixel(x, y, pixel, grainSpread);
            } else {
                sheetPixel(x, y, pixel);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// The whole file, read into a buffer of exactly its size.
inline std::vector<uint8_t> readWholeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes.resize(size_t(size));
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
        }
    }
    std::fclose(file);
    return bytes;
}

// A private folder under /tmp, removed with everything in it when the object goes.
class ScratchFolder {
  public:
    ScratchFolder() {
        char name[] = "/tmp/quillmark-bench-XXXXXX";
        if (::mkdtemp(name) != nullptr) path_ = name;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The sheet size and the number of alternating runs from "--size W H" and "--runs N"; none
// (with the usage printed, naming `singleRun`, the program's own one-run form) for anything else.
struct SheetRunOptions {
    uint32_t width = 0;
    uint32_t height = 0;
    int runs = 3;
};
inline std::optional<SheetRunOptions> parseSheetRunOptions(int argc, char** argv,
                                                           SheetRunOptions options,
                                                           const char* singleRun) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 2 < argc) {
            options.width = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
            options.height = uint32_t(std::strtoul(argv[i + 2], nullptr, 10));
            i += 2;
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            options.runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--size W H] [--runs N] | %s\n", argv[0], singleRun);
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace quillmark::bench
