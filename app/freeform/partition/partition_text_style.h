#pragma once
// The text style the measuring and partition panels share: the Bengali UI font ("SolaimanLipi")
// at a given size and weight, ink coloured unless told otherwise, with a line height of 1.35.

#include <QColor>

#include "shell/frame/app_style.h"

namespace quillmark::freeform {

// The default colour of panel text.
inline const QColor kPartitionTextInk{0x0F, 0x1B, 0x2D};

// `weight` is a font weight from 100 to 900 (500 medium, 600 semibold, 700 bold).
TextStyle partitionTextStyle(double size, int weight = 500, QColor colour = kPartitionTextInk);

}  // namespace quillmark::freeform
