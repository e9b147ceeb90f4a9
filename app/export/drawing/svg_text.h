#pragma once
// How numbers and texts are written into exported SVG documents.

#include <string>
#include <string_view>

namespace quillmark::drawing_export {

// "0" for NaN and the infinities; otherwise the value rounded to 4 decimals (a ten-thousandth of
// a page pixel is finer than any printer draws), "0" when that is zero, else in JavaScript's
// number-to-text form ("1.5", "2", "0.3333", "1e+21").
std::string svgNumber(double value);

// "&", "<", ">", "\"" and "'" as character references, in that order.
std::string escapeSvgText(std::string_view text);

}  // namespace quillmark::drawing_export
