#pragma once
// Icons of the hissa and tofsil screens that the shared kit does not draw: the history clock,
// the bookmark, the restart arrow, the light bulb, the person with a plus, the PDF page, the
// share nodes and the sweeping bin, the icon font's glyphs drawn black on transparent; the kit
// tints them.

#include <QIcon>

namespace quillmark {

enum class CalcGlyph { history, bookmark, restart, lightbulb, personAdd, pdf, share, deleteSweep };

QIcon calcGlyphIcon(CalcGlyph glyph, int size = 24);

}  // namespace quillmark
