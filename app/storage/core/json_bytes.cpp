/*
 * Checks raw bytes as UTF-8 by hand and only then passes them to the JSON parser, so that
 * malformed text is refused before any parsing.
 */
#include "storage/core/json_bytes.h"

#include <cstring>

#include "shell/common/json_limits.h"

namespace quillmark::storage {

bool isStrictUtf8(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Plain ASCII, eight bytes at a time: a file of many megabytes is mostly that.
        std::uint64_t eight = 0;
        if (bytes.size() - i >= sizeof eight) {
            std::memcpy(&eight, bytes.data() + i, sizeof eight);
            // The mask picks the top bit of each of the eight bytes; if one is set, the character
            // at i is decoded singly below.
            if ((eight & 0x8080808080808080ull) == 0) {
                i += sizeof eight;
                continue;
            }
        }
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t lowest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, lowest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, lowest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, lowest = 0x10000;
        } else {
            return false;
        }
        // Compares with what is left instead of adding to i, so a sequence cut off at the end is
        // never read past.
        if (bytes.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const std::uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Bytes C0 AF decode to 0x2F, below the 0x80 that two bytes must reach, and are refused as
        // overlong; ED A0 80 gives the surrogate 0xD800.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::optional<nlohmann::ordered_json> decodeStrictJsonObject(std::span<const std::uint8_t> bytes) {
    if (!isStrictUtf8(bytes)) return std::nullopt;
    // The mark is valid UTF-8 and passes the check above, and nlohmann's own parser would skip it,
    // so it needs this test.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        return std::nullopt;
    }
    nlohmann::ordered_json value =
        parseJsonLimited<nlohmann::ordered_json>(bytes.begin(), bytes.end(), nullptr, false);
    // Arrays, plain values and a discarded parse result all fail this one test.
    if (!value.is_object()) return std::nullopt;
    return value;
}

}  // namespace quillmark::storage
