#pragma once
// The QR code element: the symbol of its text recorded as vector rectangles, so that it stays
// sharp in PDFs.

#include <optional>
#include <string>
#include <vector>

#include "export/drawing/pd_vector_canvas.h"
#include "export/drawing/qr_matrix.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_document.h"

namespace quillmark::print_page {

void paintQrElement(VectorCanvas& canvas, const PdElement& element);

}  // namespace quillmark::print_page
