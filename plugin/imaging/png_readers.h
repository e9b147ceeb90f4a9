#pragma once
// PNG decoding with libpng for the region images. Rows come out in the layout that matches
// the file (8-bit grey, 16-bit grey, 24-bit RGB, 48-bit RGB, 32-bit RGBA, 64-bit RGBA); every
// other kind (palettes, grey with alpha, grey under 8 bits, transparency chunks) is converted
// to 32-bit BGRA on the way. The reader keeps its decoder between calls, so requests that move
// down the image continue where the last one stopped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/imaging/wic_pixel_formats.h"

namespace quillmark {

struct PngHeader {
    int32_t width = 0;
    int32_t height = 0;
    WicPixelFormat format = WicPixelFormat::Other;
    bool interlaced = false;
};

// False when libpng cannot read the signature and the header chunks before the image data.
bool readPngHeader(const uint8_t* bytes, size_t length, PngHeader& header);

struct PngSession;

class PngRowReader {
  public:
    PngRowReader(const uint8_t* bytes, size_t length, const PngHeader& header);
    ~PngRowReader();
    PngRowReader(const PngRowReader&) = delete;
    PngRowReader& operator=(const PngRowReader&) = delete;

    // Reads the rectangle (x, y, w, h) as RGBA with straight alpha into `out` (rows `stride`
    // bytes apart). False on any failure (a damaged or truncated file included).
    bool read(int64_t x, int64_t y, int64_t w, int64_t h, uint8_t* out, size_t stride);

  private:
    bool restart();

    const uint8_t* bytes_;
    size_t length_;
    PngHeader header_;
    std::unique_ptr<PngSession> session_;
    int64_t nextRow_ = 0;
    int passes_ = 1;
    size_t rowBytes_ = 0;
    std::vector<uint8_t> row_;
    // Interlaced files: the requested columns of the requested rows, kept between passes.
    std::vector<uint8_t> kept_;
};

}  // namespace quillmark
