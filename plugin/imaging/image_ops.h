#pragma once
// What the pixel decoders do not give: the EXIF orientation and the scan resolution read from
// the file bytes; and the operations on decoded pieces: orientation, bilinear resizing and PNG
// encoding. Pure functions, callable from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "plugin/imaging/rgba_image.h"

namespace quillmark {

struct ImageProbe {
    int32_t orientation = 0;  // EXIF 1 ... 8; 0 without the tag; 1 when the tag is not one value
    double dpi = 0;           // meaningful only with hasDpi
    bool hasDpi = false;
};

// Never fails: unreadable or missing data gives orientation 0 and no DPI.
ImageProbe probeImage(const uint8_t* bytes, size_t length);
// Orientations 5 to 8 swap width and height; other values copy the image.
RgbaImage applyOrientation(const RgbaImage& image, int32_t orientation);
// Sizes >= 1 and a non-empty source; premultiplied input stays premultiplied.
RgbaImage resizeBilinear(const RgbaImage& image, int32_t width, int32_t height);
// resizeBilinear of a sourceWidth x sourceHeight image that is handed over row by row, so that
// it is never held whole: `sourceRow(y, out)` fills row y (sourceWidth x 4 bytes). Output rows
// asked for in rising order ask for source rows in rising order, each once at most, and at most
// two are held at a time; rows that no output pixel reads are skipped. The result is the same,
// pixel for pixel.
class BilinearRowResizer {
  public:
    using SourceRow = std::function<void(int32_t y, uint8_t* row)>;
    BilinearRowResizer(int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                       SourceRow sourceRow);
    // Output row y (width x 4 bytes).
    void row(int32_t y, uint8_t* out);

  private:
    int32_t sourceWidth_, sourceHeight_, width_, height_;
    SourceRow sourceRow_;
    std::vector<uint8_t> rows_[2];
    int64_t held_[2] = {-1, -1};
};
// The whole resized picture, made through a BilinearRowResizer.
RgbaImage resizeBilinearRows(int32_t sourceWidth, int32_t sourceHeight, int32_t width,
                             int32_t height, BilinearRowResizer::SourceRow sourceRow);
// How hard encodePng compresses: `compact` is libpng's default (zlib level 6, adaptive row
// filters); `fast` (zlib level 1, no row filters) takes about a third of the time for files
// about a fifth larger, for pictures that only cross to the application to be decoded at once
// (map previews and tiles).
enum class PngEffort { compact, fast };

// PNG file of a premultiplied image: 8-bit RGB when every pixel is opaque, else RGBA with
// straight alpha. Throws std::runtime_error("PNG encode failed").
std::vector<uint8_t> encodePng(const RgbaImage& image, PngEffort effort = PngEffort::compact);
// encodePng of the picture of columns x ... x + width - 1 of rows 0 ... height - 1 of `image`,
// read where they lie instead of being copied out first. Throws "PNG encode failed" for a
// rectangle that is empty or not inside the image.
std::vector<uint8_t> encodePngColumns(const RgbaImage& image, int32_t x, int32_t width,
                                      int32_t height, PngEffort effort);
// The same file (8-bit RGB) of a picture known to be opaque, handed over row by row:
// `row(y, out)` fills row y (width x 4 bytes, premultiplied), rows asked for in order. Throws
// std::bad_alloc when memory runs out on the way, else "PNG encode failed".
std::vector<uint8_t> encodeOpaquePngRows(int32_t width, int32_t height, PngEffort effort,
                                         const std::function<void(int32_t y, uint8_t* row)>& row);
// The same file, the rows made on the caller's thread while the encoder compresses the rows
// already made on a thread of its own (a few dozen rows ahead at most), so that a large picture
// takes the longer of the two instead of both in turn; a picture of under a million pixels is
// encoded on the caller's thread alone. What `row` throws stops the encoding and comes back out
// of this call as it was thrown.
std::vector<uint8_t> encodeOpaquePngRowsBeside(
    int32_t width, int32_t height, PngEffort effort,
    const std::function<void(int32_t y, uint8_t* row)>& row);
// Takes the bytes of a file as they are made, in order; throws to stop the encoding.
using PngSink = std::function<void(const uint8_t* data, size_t count)>;
// The same file handed to `sink` piece by piece as the rows are compressed, so that it is never
// held whole. Whatever the sink throws comes back out of this call as it was thrown.
void writeOpaquePngRows(int32_t width, int32_t height, PngEffort effort,
                        const std::function<void(int32_t y, uint8_t* row)>& row,
                        const PngSink& sink);

}  // namespace quillmark
