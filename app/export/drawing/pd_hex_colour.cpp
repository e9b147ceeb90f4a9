/*
 * Reads a colour text into packed ARGB by trimming it, checking its length, widening short forms
 * to two digits per channel and then decoding the pairs. Any failure on the way returns the
 * caller's fallback, so a partly read colour never gets out.
 */
#include "export/drawing/pd_hex_colour.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "export/drawing/pd_json_names.h"

namespace quillmark::drawing_export {

namespace {

// Returns -1 for a character that is not a hexadecimal digit, which the caller tests before
// combining digits.
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string trimmedColourText(const std::string& text) {
    std::size_t a = 0;
    std::size_t b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    return text.substr(a, b - a);
}

}  // namespace

ArgbColour parseHexColour(const PdJson& value, ArgbColour fallback) {
    const std::string text = trimmedColourText(jsonText(value));
    if (text.size() < 2 || text[0] != '#') return fallback;
    const std::string digits = text.substr(1);
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return fallback;
    std::string wide;
    if (n <= 4) {
        // Doubling lets one loop decode both forms: "f80" becomes "ff8800".
        for (char c : digits) wide += std::string(2, c);
    } else {
        wide = digits;
    }
    // The order is red, green, blue, alpha, as in the text. Alpha starts at 255, so a text without
    // alpha digits is opaque.
    std::uint32_t channel[4] = {0, 0, 0, 255};
    const std::size_t channels = wide.size() / 2;
    for (std::size_t i = 0; i < channels; ++i) {
        const int hi = hexDigitValue(wide[2 * i]);
        const int lo = hexDigitValue(wide[2 * i + 1]);
        if (hi < 0 || lo < 0) return fallback;
        channel[i] = static_cast<std::uint32_t>(hi * 16 + lo);
    }
    // Alpha moves from last in the text to the top byte: "#11223380" gives 0x80112233.
    return (channel[3] << 24) | (channel[0] << 16) | (channel[1] << 8) | channel[2];
}

}  // namespace quillmark::drawing_export
