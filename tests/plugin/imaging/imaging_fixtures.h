#pragma once
// Image files made by the tests themselves: JPEG with libjpeg, PNG with libpng (and by hand,
// chunk by chunk), WebP with libwebp's encoder, EXIF blocks assembled byte by byte; and
// reference decodes with the libraries' own plain interfaces.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugin/imaging/region_image.h"

namespace quillmark::test {

using Bytes = std::vector<uint8_t>;

inline SharedBytes share(Bytes bytes) {
    return shareBytes(std::move(bytes));
}

// A smooth colour pattern (gradients and a gentle wave) that lossy codecs keep well.
void smoothPixel(int x, int y, int width, int height, uint8_t* rgb);

// --- JPEG ---

struct JpegSpec {
    int width = 64;
    int height = 48;
    int components = 3;  // 1 grey, 3 YCbCr, 4 CMYK (Adobe, stored inverted)
    int lumaH = 2;       // luma sampling factors; chroma is 1 x 1
    int lumaV = 2;
    int quality = 92;
    bool progressive = false;
    Bytes app1;  // written as an APP1 segment when not empty
    bool jfifDensity300 = false;
};
// `pixel` gives R, G, B (or C, M, Y, K ink for CMYK) of (x, y).
Bytes makeJpeg(const JpegSpec& spec,
               const std::function<void(int x, int y, uint8_t* out)>& pixel = nullptr);

// The whole image decoded by libjpeg at 1/scaleDenom into RGBA (fancy upsampling, as by default).
RgbaImage libjpegDecode(const Bytes& jpeg, int scaleDenom = 1);

struct JpegPlanes {
    int width = 0, height = 0, chromaWidth = 0, chromaHeight = 0;
    Bytes y, cb, cr;  // rows of width (luma) or chromaWidth (chroma) bytes
};
JpegPlanes libjpegPlanes(const Bytes& jpeg);

// --- PNG ---

struct PngSpec {
    int width = 8;
    int height = 6;
    int colorType = 2;  // PNG colour type
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> palette;       // R, G, B triples for colour type 3
    std::vector<uint8_t> paletteAlpha;  // tRNS entries for colour type 3
    bool greyTransparent = false;       // tRNS for grey value `transparentGrey` (colour type 0)
    uint16_t transparentGrey = 0;
    bool rgbTransparent = false;  // tRNS for the colour `transparentRgb` (colour type 2)
    std::array<uint16_t, 3> transparentRgb{};
};
// `samples` holds every sample of the image row after row, each 16-bit sample as one value.
Bytes makePng(const PngSpec& spec, const std::vector<uint16_t>& samples);

// A PNG file assembled chunk by chunk: signature, IHDR (1 x 1 RGB), the given chunks, a tiny
// IDAT and IEND.
struct PngChunk {
    std::string type;
    Bytes data;
    bool badCrc = false;
};
Bytes pngWithChunks(const std::vector<PngChunk>& chunks);
Bytes physChunkData(uint32_t pixelsPerUnit, uint8_t unit);

struct DecodedPng {
    int width = 0, height = 0, colorType = -1, bitDepth = 0;
    std::vector<std::string> chunks;
    Bytes rgba;  // straight RGBA, 8 bits
};
DecodedPng decodePng(const Bytes& png);

// --- WebP ---

Bytes makeWebp(int width, int height, const Bytes& rgba, bool lossless, float quality = 90);
// Wraps a simple WebP file into the extended form with an EXIF chunk after the image.
Bytes webpWithExif(const Bytes& simple, int width, int height, const Bytes& exif,
                   const Bytes& extraChunkBeforeExif = {});

// --- EXIF ---

struct TiffEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 1;
    std::vector<uint32_t> values;  // one per element (rationals as numerator, denominator)
    int ifdRef = -1;               // value is the offset of this IFD instead
    Bytes raw;                     // value bytes as stored, instead of `values`
};
struct TiffIfd {
    std::vector<TiffEntry> entries;
    int next = -1;  // index of the next IFD in the chain
};
Bytes buildTiff(bool littleEndian, const std::vector<TiffIfd>& ifds);
// "Exif\0\0" followed by the block, for a JPEG APP1 segment.
Bytes exifPayload(const Bytes& tiff);

TiffEntry shortEntry(uint16_t tag, uint16_t value);
TiffEntry rationalEntry(uint16_t tag, uint32_t numerator, uint32_t denominator);
TiffEntry pointerEntry(uint16_t tag, int ifd);

// --- pixels ---

inline const uint8_t* pixelAt(const RgbaImage& image, int x, int y) {
    return image.pixels.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
}

// Runs a program; its exit code, or -1 when it could not be run. Output goes to `output`.
int runProgram(const std::string& command, std::string* output);
bool programExists(const std::string& name);

}  // namespace quillmark::test
