#pragma once
// The pin that hangs below the selected point of the measuring canvas and moves it when dragged:
// a teardrop whose tip is the moved point, blue at rest and green while it is dragged, with a
// cross and four chevrons in its head. Drawn in a 56 × 96 box times the pin scale.

#include <QPainterPath>
#include <QSizeF>

class QPainter;

namespace quillmark::primer {

inline constexpr double kPointMovePinWidth = 56;
inline constexpr double kPointMovePinHeight = 96;

// The pin's outline in box units (tip at (28, 0), head around (28, 68) of radius 23).
QPainterPath pointMovePinOutline();

// Paints the pin into a box of `size`: centred across, tip at the top, scaled by `scale`.
void paintPointMovePin(QPainter& canvas, QSizeF size, bool dragging, double scale);

}  // namespace quillmark::primer
