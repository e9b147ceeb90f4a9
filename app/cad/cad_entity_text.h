#pragma once
// The display text and the colour of a CAD entity: the record's own values under the user's
// text and colour overrides, the AutoCAD colour index as this program computes it, and the
// background's default colour.

#include <QColor>
#include <array>
#include <optional>
#include <string>

#include "cad/cad_drawing_model.h"

namespace quillmark::cad {

// The 256 colours of the AutoCAD colour index, built on first use.
const std::array<QColor, 256>& aciPalette();

// The default colour: white on a dark background, (38, 50, 56) on a light one.
QColor cadDefaultColor(bool darkBackground);

// A record's "color" value (a map of "index", "rgb", "flag"; any other value counts as the
// index) resolved against the colour the enclosing block reference was given: a true colour,
// the inherited colour for ByBlock, none for ByLayer or an index out of range.
std::optional<QColor> resolveCadColor(const nlohmann::ordered_json& color,
                                      std::optional<QColor> inherited, bool darkBackground);

// Paragraph breaks "\P" become line breaks and "\U+XXXX" the character it names; nothing else of
// the paragraph text formatting is touched.
std::string unescapeCadText(const std::string& text);

}  // namespace quillmark::cad
