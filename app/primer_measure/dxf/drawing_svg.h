#pragma once
// The measuring drawing as one SVG document in canvas pixels: hatch fills, plot and line outlines
// with their dash styles, circles, symbols, arrow heads, side dimensions and every label as the
// canvas shows it. No survey points, maps or CAD drawing; nothing is mapped. Elements follow each
// other without line breaks; there is no XML declaration. Painting the label texts needs a Qt
// GUI application.

#include <string>

#include "primer_measure/document/measure_document.h"

namespace quillmark::primer {

// The SVG text. A stored number of the wrong type (item widths, offsets, sizes, rotation, the
// settings' dimension line width) or a circle without its "circleData" throws MeasureTypeError.
std::string writeDrawingSvg(const MeasureDocument& document);

}  // namespace quillmark::primer
