/*
 * Turns embedded picture data into markup text or a pixel size. Both data URL entries decode
 * through parseDataUrl; one hands the bytes to repairedUtf8, the other to probeImageSize, which
 * picks a format by its leading bytes and reads header fields at known offsets. The byte readers
 * check no bounds, so the size tests ahead of them must cover the highest offset read.
 */
#include "export/svg/svg_images.h"

#include <cstdint>

#include "shell/images/pd_data_url.h"

namespace quillmark {

namespace {

// The unsigned cast comes first because char may be signed: 0xFF would otherwise widen to
// 0xFFFFFFFF and spoil the shifts.
std::uint32_t byteAt(std::string_view b, std::size_t i) {
    return static_cast<std::uint8_t>(b[i]);
}
std::uint32_t be16(std::string_view b, std::size_t i) {
    return (byteAt(b, i) << 8) | byteAt(b, i + 1);
}
std::uint32_t le16(std::string_view b, std::size_t i) {
    return byteAt(b, i) | (byteAt(b, i + 1) << 8);
}
std::uint32_t le24(std::string_view b, std::size_t i) {
    return le16(b, i) | (byteAt(b, i + 2) << 16);
}

SvgImageSize sizeOf(std::uint32_t width, std::uint32_t height) {
    return {.width = static_cast<double>(width), .height = static_cast<double>(height)};
}

// C4, C8 and CC lie inside the range but do not start a frame, so no size may be read from them.
bool isStartOfFrame(std::uint32_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<SvgImageSize> jpegSize(std::string_view b) {
    std::size_t pos = 2;
    while (pos + 9 < b.size()) {
        if (byteAt(b, pos) != 0xFF) {
            ++pos;
            continue;
        }
        const std::uint32_t marker = byteAt(b, pos + 1);
        const std::uint32_t length = be16(b, pos + 2);
        if (isStartOfFrame(marker)) return sizeOf(be16(b, pos + 7), be16(b, pos + 5));
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // puts the next marker at 20. Even length 0 advances, so the loop ends.
        pos += length + 2;
    }
    return std::nullopt;
}

std::optional<SvgImageSize> webpSize(std::string_view b) {
    const std::string_view chunk = b.substr(12, 4);
    if (chunk == "VP8X") return sizeOf(1 + le24(b, 24), 1 + le24(b, 27));
    // The low 14 bits are the size; the top two hold a scaling hint and are masked off.
    if (chunk == "VP8 ") return sizeOf(le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF);
    if (chunk == "VP8L") {
        // Two 14-bit fields, each one less than the size, are packed low bits first: 63 40 0C 00
        // (hex) gives 99 + 1 = 100 wide and (1 | 48) + 1 = 50 high.
        const std::uint32_t b0 = byteAt(b, 21), b1 = byteAt(b, 22), b2 = byteAt(b, 23),
                            b3 = byteAt(b, 24);
        return sizeOf(((b0 | b1 * 256) & 0x3FFF) + 1,
                      (((b1 >> 6) | b2 * 4 | b3 * 1024) & 0x3FFF) + 1);
    }
    return std::nullopt;
}

}  // namespace

std::string repairedUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::size_t i = 0;
    while (i < s.size()) {
        const std::uint32_t c = byteAt(s, i);
        std::size_t length = 0;
        std::uint32_t min = 0;
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            min = 0x10000;
        }
        bool valid = length > 0 && i + length <= s.size();
        std::uint32_t code = length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; valid && k < length; ++k) {
            const std::uint32_t next = byteAt(s, i + k);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                code = (code << 6) | (next & 0x3F);
            }
        }
        // Rejects overlong forms, surrogates and values past U+10FFFF: E0 80 80 decodes to 0,
        // below the three-byte minimum 0x800.
        if (valid && (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        if (valid) {
            out.append(s.substr(i, length));
            i += length;
        } else {
            out += kReplacement;
            // Only one byte is skipped, so a valid character right after a broken lead byte
            // survives; a cut-off E2 82 becomes two replacements.
            ++i;
        }
    }
    return out;
}

std::optional<std::string> svgTextFromDataUrl(std::string_view dataUrl) {
    const auto decoded = parseDataUrl(dataUrl);
    if (!decoded || decoded->mediaType.find("svg") == std::string::npos) return std::nullopt;
    return repairedUtf8(decoded->bytes);
}

std::optional<SvgImageSize> probeImageSize(std::string_view b) {
    if (b.size() > 24 && byteAt(b, 0) == 137 && byteAt(b, 1) == 80) {
        return sizeOf((be16(b, 16) << 16) | be16(b, 18), (be16(b, 20) << 16) | be16(b, 22));
    }
    if (b.size() > 10 && byteAt(b, 0) == 71 && byteAt(b, 1) == 73) {
        return sizeOf(le16(b, 6), le16(b, 8));
    }
    if (b.size() > 4 && byteAt(b, 0) == 255 && byteAt(b, 1) == 216) {
        if (auto size = jpegSize(b)) return size;
    }
    if (b.size() >= 31 && byteAt(b, 0) == 82 && byteAt(b, 8) == 87 && byteAt(b, 12) == 86) {
        return webpSize(b);
    }
    return std::nullopt;
}

std::optional<SvgImageSize> rasterSizeOfDataUrl(std::string_view dataUrl) {
    const auto decoded = parseDataUrl(dataUrl);
    if (!decoded) return std::nullopt;
    return probeImageSize(decoded->bytes);
}

}  // namespace quillmark
