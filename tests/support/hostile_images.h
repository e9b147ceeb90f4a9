#pragma once
// Small image files whose headers declare far more than they hold, made byte by byte for the
// tests of the readers' limits: a few dozen bytes that claim billions of pixels.

#include <cstdint>
#include <string>
#include <vector>

namespace quillmark::test {

inline uint32_t pngCrc(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

inline void pngChunk(std::vector<uint8_t>& out, const char* type,
                     const std::vector<uint8_t>& data) {
    putBigEndian(out, uint32_t(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBigEndian(out, pngCrc(typed.data(), typed.size()));
}

// A PNG that declares width x height 8-bit RGB pixels (interlaced when asked), with valid CRCs, a
// tiny image data chunk (one stored deflate block of a filter byte: far too little for the
// declared rows) and the end chunk: 69 bytes.
inline std::vector<uint8_t> pngDeclaring(uint32_t width, uint32_t height, bool interlaced = false) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header.insert(header.end(), {8, 2, 0, 0, uint8_t(interlaced ? 1 : 0)});
    pngChunk(out, "IHDR", header);
    // zlib header, one final stored block of one zero byte, and its Adler-32.
    pngChunk(out, "IDAT", {0x78, 0x01, 0x01, 0x01, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x01});
    pngChunk(out, "IEND", {});
    return out;
}

}  // namespace quillmark::test
