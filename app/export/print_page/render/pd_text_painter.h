#pragma once
// The text box element: an optional rounded background, then its wrapped lines and underlines.

#include "export/drawing/pd_vector_canvas.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_document.h"

namespace quillmark::print_page {

void paintTextBoxElement(VectorCanvas& canvas, const PdElement& element);

}  // namespace quillmark::print_page
