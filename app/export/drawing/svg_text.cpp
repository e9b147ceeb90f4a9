/*
 * Writes numbers and texts in the form SVG markup takes them.
 */
#include "export/drawing/svg_text.h"

#include <cmath>
#include <cstdlib>

#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::drawing_export {

std::string svgNumber(double value) {
    if (!std::isfinite(value)) return "0";
    const std::string fixed = toStringAsFixed(value, 4);
    const double rounded = std::strtod(fixed.c_str(), nullptr);
    // A value such as -0.00001 is fixed to "-0.0000" and parses as negative zero, which equals
    // 0.0, so no minus sign is left.
    if (rounded == 0.0) return "0";
    return jsNumberText(rounded);
}

std::string escapeSvgText(std::string_view text) {
    return escapeMarkup(text, {.doubleQuote = true, .apostrophe = "&apos;", .slash = nullptr});
}

}  // namespace quillmark::drawing_export
