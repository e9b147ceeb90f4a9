#pragma once
// The paints both measuring modes draw with, and the loupe cross they both paint (the easy
// workspace in its magnifier, Primer Measure over a dragged corner pin).

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QPointF>

class QPainter;

namespace quillmark::measuring {

QBrush fillPaint(const QColor& colour);
QPen strokePaint(const QColor& colour, double width, Qt::PenJoinStyle join = Qt::RoundJoin,
                 Qt::PenCapStyle cap = Qt::FlatCap);
// The colour with its opacity replaced (clamped to 0..1; a value that is not finite counts as 1).
QColor withOpacity(const QColor& colour, double opacity);

// The crosshair of the loupe about its centre: four bars with round caps from 4 to 19 pixels out.
void paintMagnifierCross(QPainter& canvas, QPointF centre, const QColor& colour, double width);

}  // namespace quillmark::measuring
