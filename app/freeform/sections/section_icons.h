#pragma once
// The line icons of the section steps that the measuring panel's own set lacks, drawn in the
// colour of the button or card that shows them.

#include <QColor>
#include <QIcon>

namespace quillmark::freeform {

enum class SectionIcon { mosaic, polyline, plus, undo, restart };

// A square icon of `glyph` stroked in `color`.
QIcon sectionIcon(SectionIcon glyph, const QColor& color);

}  // namespace quillmark::freeform
