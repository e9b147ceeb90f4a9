#pragma once
// The plot schedule table element: serial, dag number and land amount under a header row, every
// cell wrapped to its column and every row as tall as its tallest cell.

#include <string>
#include <vector>

#include "export/drawing/pd_vector_canvas.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_document.h"

namespace quillmark::print_page {

// The three header texts (the stored "columns", or the default headers).
std::vector<std::string> plotTableHeaders(const PdElement& element);
// The header row's height first, then one height per row.
std::vector<double> plotTableRowHeights(const PdElement& element);
// The table as it is painted: its stored left, top and width, as tall as its rows together (the
// stored height may be more). The editor outlines it and turns and flips it within this box.
PdRect plotTableBox(const PdElement& element);
void paintPlotTable(VectorCanvas& canvas, const PdElement& element);

}  // namespace quillmark::print_page
