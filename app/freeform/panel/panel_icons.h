#pragma once
// The few line icons of the measuring panel's buttons, drawn here so that they take the colour
// of the button that shows them.

#include <QColor>
#include <QIcon>

namespace quillmark::freeform {

enum class PanelIcon { check, chevronRight, chevronLeft, pen };

// A square icon of `glyph` stroked in `color`.
QIcon panelIcon(PanelIcon glyph, const QColor& color);

}  // namespace quillmark::freeform
