#pragma once
// PNG decoding with libpng for the region images. Rows come out in the cheapest form that still
// holds every decoded value, the form a whole decoded image is kept in: 8-bit samples (16-bit
// ones keep their high byte) as grey, grey and alpha, RGB or RGBA, with a transparency chunk
// turned into alpha; a palette image keeps one index byte per pixel and is looked up in its
// colour table only when pixels are asked for as RGBA. The reader keeps its decoder between
// calls, so requests that move down the image continue where the last one stopped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/imaging/wic_pixel_formats.h"

namespace quillmark {

struct PngHeader {
    int32_t width = 0;
    int32_t height = 0;
    // The layout the file's samples would be read in (what the conversion table is chosen by).
    WicPixelFormat format = WicPixelFormat::Other;
    bool interlaced = false;
    // Bytes per pixel of the kept form: 1 (grey, or a palette index), 2 (grey and alpha),
    // 3 (RGB) or 4 (RGBA).
    int32_t keptChannels = 4;
    bool palette = false;
    // Palette images: R, G, B, A of each of the 256 possible indices (an index past the
    // palette is opaque black, as libpng expands it).
    std::array<uint8_t, 1024> colours{};
};

// False when libpng cannot read the signature and the header chunks before the image data.
bool readPngHeader(const uint8_t* bytes, size_t length, PngHeader& header);

// Bytes of one full row of the kept form.
inline size_t pngKeptRowBytes(const PngHeader& header) {
    return size_t(header.width) * size_t(header.keptChannels);
}

// Turns `count` pixels of the kept form into R, G, B, A with straight alpha, taking every
// `step`-th pixel of `from`.
void expandPngPixels(const PngHeader& header, const uint8_t* from, size_t step, uint8_t* to,
                     size_t count);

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
    // The same rectangle in the kept form (header.keptChannels bytes a pixel).
    bool readKept(int64_t x, int64_t y, int64_t w, int64_t h, uint8_t* out, size_t stride);

  private:
    bool restart();
    // Decodes rows y ... y + h - 1 of a file that is not interlaced, handing each to
    // `take(index in the rectangle, kept row)`.
    template <typename Take>
    bool readSequential(int64_t y, int64_t h, Take&& take);

    const uint8_t* bytes_;
    size_t length_;
    PngHeader header_;
    std::unique_ptr<PngSession> session_;
    int64_t nextRow_ = 0;
    int passes_ = 1;
    std::vector<uint8_t> row_;
    // Interlaced files: the requested columns of the requested rows, kept between passes.
    std::vector<uint8_t> kept_;
};

}  // namespace quillmark
