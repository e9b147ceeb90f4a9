#pragma once
// The catalogue's font icons: glyphs of the Material Icons font, loaded from the system's font
// folders. Where the font or the glyph is missing a neutral rounded-square mark is drawn, so a
// tool never shows an empty square.

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <optional>

#include "shell/registry/tool_catalog.h"

class QLabel;
class QPainter;

namespace quillmark {

// The font family of the Material Icons font: loaded on first use from the installed fonts or
// the font file; empty when it is not installed.
QString materialIconsFamily();
// Uses `family` from now on (empty: behave as if the font were missing).
void setMaterialIconsFamily(const QString& family);

// The glyph name that shows `icon` in the font (drawn as one ligature): the icon's own name
// without a style suffix, else the name chosen for its code point; none when the font does not
// carry either or is missing.
std::optional<QString> materialIconText(const ToolIcon& icon);

// Paints `icon` in `colour`, sized to `box`; draws the neutral mark when the font cannot show
// it. Answers whether the font's glyph was drawn.
bool paintFontIcon(QPainter& painter, const ToolIcon& icon, const QRectF& box,
                   const QColor& colour);

// The glyph named `name` (its ligature, "lightbulb") as an icon of `size` logical pixels in
// `colour`: the neutral mark where the font cannot show it. For places that would otherwise
// write a pictograph as text, which the program's fonts do not carry.
QIcon namedFontIcon(const char* name, const QColor& colour, int size);

// Signs of rails, menus and headers are short texts ("Aa", "✎") or, where the fonts carry no
// fitting symbol, the name of an icon-font glyph ("straighten"): a name is a lower-case letter
// followed by lower-case letters, digits and "_", three characters at least.
bool isNamedIconSign(const QString& sign);
// Draws `sign` centred in `box`: a named glyph in `colour` sized to the box, any other sign as
// text in the painter's current font, in `colour`.
void paintSign(QPainter& painter, const QString& sign, const QRectF& box, const QColor& colour);
// Shows `sign` on `label`: a named glyph as a picture of `size` logical pixels in `colour`, any
// other sign as the label's text.
void showSign(QLabel* label, const QString& sign, int size, const QColor& colour);

// The neutral mark: a rounded square outline with a dot, in `colour`.
void paintNeutralIconMark(QPainter& painter, const QRectF& box, const QColor& colour);

}  // namespace quillmark
