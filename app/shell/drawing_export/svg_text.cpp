/*
 * Prepares numbers and text for being written into SVG.
 */
#include "shell/drawing_export/svg_text.h"

#include <cmath>
#include <cstdlib>

#include "shell/common/number_text.h"

namespace quillmark::drawing_export {

std::string svgNumber(double value) {
    // SVG numbers have no form for NaN or infinity.
    if (!std::isfinite(value)) return "0";
    const std::string fixed = toStringAsFixed(value, 8);
    // Parsing the fixed text back keeps the rounding to 8 decimals but not its padding zeros.
    const double rounded = std::strtod(fixed.c_str(), nullptr);
    // Also true for negative zero, so -0.000000001 gives "0" without a sign.
    if (rounded == 0.0) return "0";
    return jsNumberText(rounded);
}

std::string escapeSvgText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the ampersand of an inserted entity is not escaped again.
    for (char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

}  // namespace quillmark::drawing_export
