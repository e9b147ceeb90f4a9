/*
 * Turns a CalcGlyph into an icon by looking up its glyph name and rendering that black at the
 * requested size.
 */
#include "calculators/hissa/calc_glyphs.h"

#include <QColor>

#include "shell/icons/font_icon.h"

namespace quillmark {

namespace {

// The icon font's glyph for each of the screens' icons.
const char* glyphName(CalcGlyph glyph) {
    switch (glyph) {
        case CalcGlyph::history:
            return "history";
        case CalcGlyph::bookmark:
            return "bookmark";
        case CalcGlyph::restart:
            return "restart_alt";
        case CalcGlyph::lightbulb:
            return "lightbulb";
        case CalcGlyph::personAdd:
            return "person_add";
        case CalcGlyph::pdf:
            return "picture_as_pdf";
        case CalcGlyph::share:
            return "share";
        case CalcGlyph::deleteSweep:
            return "delete_sweep";
    }
    // Reached only for a value outside the enumerators, such as a cast integer. Leaving out a
    // default case lets the compiler warn about an unhandled new enumerator.
    return "help";
}

}  // namespace

QIcon calcGlyphIcon(CalcGlyph glyph, int size) {
    return namedFontIcon(glyphName(glyph), Qt::black, size);
}

}  // namespace quillmark
