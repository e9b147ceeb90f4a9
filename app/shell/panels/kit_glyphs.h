#pragma once
// The small line glyphs the kit draws itself (help, copy, arrows, plus and minus, check, close,
// folder, document, box, delete, info, warning), and icons tinted to one colour.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace quillmark {

enum class KitGlyph {
    help,
    copy,
    back,
    forward,
    chevronRight,
    expandMore,
    close,
    check,
    plus,
    minus,
    folder,
    document,
    book,
    box,
    deleteBin,
    info,
    more,
    warning,
};

// Draws the glyph in `box` with strokes of the colour.
void paintGlyph(QPainter& painter, KitGlyph glyph, const QRectF& box, const QColor& colour);
// The glyph as an icon of `size` logical pixels.
QIcon glyphIcon(KitGlyph glyph, const QColor& colour = Qt::black, int size = 24);
// The icon at `size` logical pixels with every painted pixel in `colour` (its shape kept).
QPixmap tintedPixmap(const QIcon& icon, const QColor& colour, int size, qreal devicePixelRatio);

}  // namespace quillmark
