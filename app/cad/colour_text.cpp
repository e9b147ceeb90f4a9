/*
 * Turns colours held as text in a drawing's JSON into opaque QColors and back; the reading side
 * allows for "#" and a sign, and gives the caller's default for anything else that is not one
 * whole hexadecimal number.
 */
#include "cad/colour_text.h"

#include <charconv>
#include <cstdint>

#include "shell/common/json_value_text.h"

namespace quillmark::cad {

QColor parseHexColor(const nlohmann::ordered_json& value, QColor defaultColour) {
    std::string digits;
    for (char c : jsonValueTextForm(value)) {
        if (c != '#') digits.push_back(c);
    }
    std::size_t start = 0;
    bool negative = false;
    // The sign is taken by hand because from_chars accepts none for an unsigned type. A second
    // sign therefore gives the default, and "-1" becomes FFFFFF.
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        start = 1;
    }
    if (start >= digits.size()) return defaultColour;
    std::uint64_t n = 0;
    const char* first = digits.data() + start;
    const char* last = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(first, last, n, 16);
    if (ec != std::errc() || ptr != last) return defaultColour;
    if (negative) n = ~n + 1;  // two's complement, as a signed reading would give
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (n & 0xFFFFFFu)));
}

std::string colorToHex(const QColor& colour) {
    static const char* kDigits = "0123456789abcdef";
    std::string out = "#";
    for (int part : {colour.red(), colour.green(), colour.blue()}) {
        out.push_back(kDigits[(part >> 4) & 15]);
        out.push_back(kDigits[part & 15]);
    }
    return out;
}

}  // namespace quillmark::cad
