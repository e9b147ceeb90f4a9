#pragma once
// The printed furniture of a pad: frame rectangles, stripe bands, the inch ruler around the page
// border, the inch scale bar with its feet labels and the compass rose. All sizes are page units;
// the size factor "k" scales every line width, tick and text of a decoration.

#include <string>

#include "export/drawing/pd_vector_canvas.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_json_names.h"

namespace quillmark::print_page {

void paintDecoElement(VectorCanvas& canvas, const PdElement& element);

// The rectangle of a list of exactly four numbers (left, top, right, bottom; unreadable entries
// read 0), or `fallback`.
PdRect decoRect(const PdJson& value, const PdRect& fallback);

// The whole number when x lies strictly within 0.05 of it, else x with one decimal (ASCII
// digits).
std::string scaleFeetText(double feet);

}  // namespace quillmark::print_page
