/*
 * Splits a data URL at its first comma, decodes the payload to raw bytes and, for a size, reads a
 * few header bytes at fixed offsets. imageSizeOfDataUrl() runs parseDataUrl() first and then picks
 * a format by the leading bytes of the result; the declared media type plays no part. Failure at
 * any step gives an empty optional, so a caller cannot tell a damaged payload from an unknown
 * format. No state is kept between calls.
 */
#include "shell/images/pd_data_url.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "shell/common/text_forms.h"

namespace quillmark {

namespace {

// Each byte goes through uint8_t because plain char may be signed, and 0xFF would widen to -1 and
// fill the upper bits. None of these readers checks bounds: the caller makes sure the last byte
// exists. Bytes 01 2C give 300 here and 11265 in le16().
std::uint32_t be16(const std::string& b, std::size_t i) {
    return (static_cast<std::uint8_t>(b[i]) << 8) | static_cast<std::uint8_t>(b[i + 1]);
}
std::uint32_t be32(const std::string& b, std::size_t i) {
    return (be16(b, i) << 16) | be16(b, i + 2);
}
std::uint32_t le16(const std::string& b, std::size_t i) {
    return static_cast<std::uint8_t>(b[i]) | (static_cast<std::uint8_t>(b[i + 1]) << 8);
}
std::uint32_t le24(const std::string& b, std::size_t i) {
    return le16(b, i) | (static_cast<std::uint8_t>(b[i + 2]) << 16);
}

// Also catches 32-bit PNG sides of 0x80000000 and above, which have turned negative in the cast to
// int.
std::optional<PixelSize> sizeOf(int w, int h) {
    if (w <= 0 || h <= 0) return std::nullopt;
    return PixelSize{w, h};
}

// Walks the segments from just after the two opening bytes until a frame header turns up. Running
// out of data, or meeting a byte other than 0xFF where a marker should start, ends the search with
// none.
std::optional<PixelSize> jpegSize(const std::string& b) {
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (static_cast<std::uint8_t>(b[i]) != 0xFF) return std::nullopt;
        const std::uint8_t marker = static_cast<std::uint8_t>(b[i + 1]);
        // Extra 0xFF bytes may pad a marker, so step one byte and look again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone with no length field; reading one would take the next marker
        // for a length.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const std::uint32_t length = be16(b, i + 2);
        // C4, C8 and CC lie inside the frame range but are not frame headers, so they are skipped
        // by length like other segments.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > b.size()) return std::nullopt;
            // The height is stored before the width, hence offset 7 for the width and 5 for the
            // height.
            return sizeOf(static_cast<int>(be16(b, i + 7)), static_cast<int>(be16(b, i + 5)));
        }
        // The length counts its own two bytes but not the marker's: a length of 16 moves i by 18.
        // Below 2 it contradicts itself.
        if (length < 2) return std::nullopt;
        i += 2 + length;
    }
    return std::nullopt;
}

std::optional<PixelSize> webpSize(const std::string& b) {
    // The furthest read below is byte 29, in the VP8X and VP8 branches.
    if (b.size() < 30) return std::nullopt;
    const std::string chunk = b.substr(12, 4);
    if (chunk == "VP8X") {
        // Sides are stored less one in 24 bits: bytes 1F 03 00 are 799, so 800 pixels.
        return sizeOf(static_cast<int>(le24(b, 24) + 1), static_cast<int>(le24(b, 27) + 1));
    }
    if (chunk == "VP8 ") {
        // The low 14 bits are the side; the upper two hold a scaling hint and are masked off.
        return sizeOf(static_cast<int>(le16(b, 26) & 0x3FFF),
                      static_cast<int>(le16(b, 28) & 0x3FFF));
    }
    if (chunk == "VP8L" && b.size() >= 25) {
        // Two 14-bit sides, each less one, width lowest: 802915 unpacks to 99 and 49, so 100 by
        // 50. The top byte is made unsigned before its shift, since shifting it as an int could
        // reach the sign bit.
        const std::uint32_t bits =
            static_cast<std::uint8_t>(b[21]) | (static_cast<std::uint8_t>(b[22]) << 8) |
            (static_cast<std::uint8_t>(b[23]) << 16) |
            (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[24])) << 24);
        return sizeOf(static_cast<int>((bits & 0x3FFF) + 1),
                      static_cast<int>(((bits >> 14) & 0x3FFF) + 1));
    }
    return std::nullopt;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The payload's text with its percent escapes decoded ("+" stays "+"). None for a "%" that two
// hexadecimal digits do not follow ("%zz", "50%", "%F") and for escapes that do not spell UTF-8
// text ("%FF"): such a payload is damaged, and guessing at it would hand on bytes nobody wrote.
std::optional<std::string> percentDecodedText(std::string_view payload) {
    std::string out;
    out.reserve(payload.size());
    for (std::size_t i = 0; i < payload.size(); ++i) {
        if (payload[i] != '%') {
            out.push_back(payload[i]);
            continue;
        }
        // Both digits must be inside the payload: "%41" passes with i at 0, "%4" does not.
        if (i + 2 >= payload.size()) return std::nullopt;
        const int high = hexDigitValue(payload[i + 1]);
        const int low = hexDigitValue(payload[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Text that is not UTF-8 comes back from the round trip with replacement characters in it.
    const QByteArray bytes =
        QByteArray::fromRawData(out.data(), static_cast<qsizetype>(out.size()));
    if (QString::fromUtf8(bytes).toUtf8() != bytes) return std::nullopt;
    return out;
}

}  // namespace

std::optional<DataUrlPayload> parseDataUrl(std::string_view text) {
    if (text.substr(0, 5) != "data:") return std::nullopt;
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view header = text.substr(5, comma - 5);
    const std::string_view payload = text.substr(comma + 1);
    DataUrlPayload out;
    // Without a ";" find() gives npos and the whole header is the type, so "Image/PNG" becomes
    // "image/png".
    std::string type = trimmedBlanks(header.substr(0, header.find(';')));
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    out.mediaType = type;
    if (header.find(";base64") != std::string_view::npos) {
        QByteArray compact;
        compact.reserve(static_cast<qsizetype>(payload.size()));
        for (char c : payload) {
            if (!isBlankByte(c)) compact.append(c);
        }
        // By default Qt skips characters outside the alphabet; this option makes them an error.
        // Blanks are therefore removed first, so that a payload wrapped over several lines still
        // decodes.
        const auto decoded =
            QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return std::nullopt;
        out.bytes = decoded.decoded.toStdString();
    } else {
        std::optional<std::string> text = percentDecodedText(payload);
        if (!text) return std::nullopt;
        out.bytes = std::move(*text);
    }
    return out;
}

std::optional<PixelSize> imageSizeOfDataUrl(std::string_view text) {
    const auto content = parseDataUrl(text);
    if (!content) return std::nullopt;
    const std::string& b = content->bytes;
    // The size test comes first in each branch, so the offsets read after it exist.
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
        b.compare(12, 4, "IHDR") == 0) {
        return sizeOf(static_cast<int>(be32(b, 16)), static_cast<int>(be32(b, 20)));
    }
    if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0)) {
        return sizeOf(static_cast<int>(le16(b, 6)), static_cast<int>(le16(b, 8)));
    }
    if (b.size() >= 4 && static_cast<std::uint8_t>(b[0]) == 0xFF &&
        static_cast<std::uint8_t>(b[1]) == 0xD8) {
        return jpegSize(b);
    }
    if (b.size() >= 16 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WEBP") == 0) {
        return webpSize(b);
    }
    return std::nullopt;
}

// Looks at the prefix only, in exact lower case, and decodes nothing; "data:image/svg+xml"
// matches.
bool isSvgDataUrl(std::string_view text) {
    return text.substr(0, 14) == "data:image/svg";
}

}  // namespace quillmark
