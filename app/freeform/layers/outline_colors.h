#pragma once
// The colour texts the project document and the settings store ("#rgb", "#rrggbb", "rgb(...)",
// "rgba(...)"), read into 32-bit ARGB values.

#include <QColor>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillmark::freeform {

// The default colour of annotations, opaque.
inline constexpr std::uint32_t kDefaultAnnotationColour = 0xFF0F1B2D;

// The ARGB value of a colour text (case and surrounding spaces ignored); none when the text is no
// colour. "#" takes exactly three or six hexadecimal digits; rgb/rgba channels are rounded and
// clamped to 0..255, the alpha of rgba is 0..1.
std::optional<std::uint32_t> parseCssColor(std::string_view text);

// The colour of the text, or `fallback` when there is no text or it is no colour.
QColor colorOrDefault(const std::optional<std::string_view>& text,
                      std::uint32_t fallback = kDefaultAnnotationColour);

// The colour with its alpha replaced (0..1).
QColor withOpacity(QColor colour, double opacity);

}  // namespace quillmark::freeform
