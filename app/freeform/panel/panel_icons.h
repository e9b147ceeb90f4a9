#pragma once
// The line icons of the measuring panel's buttons and its steps, drawn here so that they take the
// colour of the button that shows them.

#include <QColor>
#include <QIcon>

namespace quillmark::freeform {

// The section steps' glyphs (mosaic, polyline, plus, undo, restart) follow the buttons' ones.
enum class PanelIcon {
    check,
    chevronRight,
    chevronLeft,
    pen,
    mosaic,
    polyline,
    plus,
    undo,
    restart,
    close,
    note,
    tune,
    lockClosed,
    lockOpen,
    list
};

// A square icon of `glyph` stroked in `color`.
QIcon panelIcon(PanelIcon glyph, const QColor& color);

}  // namespace quillmark::freeform
