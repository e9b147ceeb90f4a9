#pragma once
// The text style the measuring and partition panels share: the Bengali UI font ("SolaimanLipi")
// at a given size and weight, ink coloured unless told otherwise, with a line height of 1.35.

#include <QColor>
#include <QString>

#include "shell/frame/app_style.h"

class QLabel;
class QWidget;

namespace quillmark::kit {

// The default colour of panel text.
inline const QColor kPartitionTextInk{0x0F, 0x1B, 0x2D};

// `weight` is a font weight from 100 to 900 (500 medium, 600 semibold, 700 bold).
TextStyle partitionTextStyle(double size, int weight = 500, QColor colour = kPartitionTextInk);

// A label of the panels in that style; keyed when `key` is given, wrapping when asked.
QLabel* partitionLabel(const QString& text, double size, int weight, const QColor& colour,
                       QWidget* parent, const QString& key = {}, bool wordWrap = false);

}  // namespace quillmark::kit
