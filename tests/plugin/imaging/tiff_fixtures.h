#pragma once
// TIFF files written by the tests themselves with libtiff, and a few byte-level patches of
// them (a tag value changed, a strip moved out of the file) that libtiff will not write.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::tifftest {

// One straight-alpha pixel as the layer answers it: 0xAARRGGBB.
constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// The pixel at (x, y) of a page: R, G, B, A bytes.
using PixelFunction = std::function<std::array<uint8_t, 4>(uint32_t x, uint32_t y)>;

struct Fixture {
    uint32_t width = 16;
    uint32_t height = 16;
    uint16_t samples = 3;    // 1 grey, 3 RGB, 4 RGB + alpha
    uint16_t alphaKind = 2;  // with 4 samples: 1 associated (premultiplied), 2 unassociated
    uint16_t compression = 1;
    bool tiled = false;
    uint32_t tileWidth = 16;
    uint32_t tileLength = 16;
    uint32_t rowsPerStrip = 0;  // 0: libtiff's default
    uint16_t orientation = 0;   // 0: tag not written
    std::optional<float> xResolution;
    std::optional<float> yResolution;
    std::optional<uint16_t> resolutionUnit;
    int pages = 1;
};

// A distinct, reproducible colour for every (x, y) of images up to 4096 x 4096, opaque.
std::array<uint8_t, 4> positionColour(uint32_t x, uint32_t y);
// The answer word for a pixel of an opaque image (alpha 255).
uint32_t opaqueWord(const std::array<uint8_t, 4>& rgba);

// Writes the fixture with libtiff; page p (0-based) gets the pixels with R replaced by p when
// there are several pages. False (with a gtest failure) when libtiff refuses.
bool writeFixture(const std::string& path, const Fixture& fixture, const PixelFunction& pixels);

std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Little-endian classic TIFF only: the first directory's entry for `tag` gets `value` as its
// inline value (SHORT or LONG). False when the tag is not there.
bool patchTag(const std::string& path, uint16_t tag, uint32_t value);

// Whether a program is on the PATH, and its exit code and standard output plus error.
bool toolAvailable(const std::string& program);
struct ToolRun {
    int exitCode = -1;
    std::string out;
};
ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace quillmark::tifftest
