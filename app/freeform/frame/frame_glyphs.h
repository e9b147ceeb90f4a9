#pragma once
// The small line icons of the Freeform workspace frame (history, autosave states, the header
// actions and the tool rail entries the groups name), drawn as strokes on a 24-unit grid so that
// they stay sharp at any size and take the colour of their place.

#include <QColor>
#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

namespace quillmark::freeform {

// Draws the glyph called `name` into `box` in `colour`. An unknown name is a fault of the code
// that names it: it is reported as a warning ("Unknown frame glyph"), which fails a screen test,
// and draws a small filled dot so that a button never shows empty.
void paintFrameGlyph(QPainter& painter, const QString& name, const QRectF& box,
                     const QColor& colour);

// The glyph as an icon of `size` logical pixels in `colour`.
QIcon frameGlyphIcon(const QString& name, const QColor& colour, int size = 24);

}  // namespace quillmark::freeform
