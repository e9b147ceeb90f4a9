#pragma once
// The coordinate report's entries of a measuring drawing: the selected plots and circles (or,
// without such a selection, every visible one), in feet with north up.

#include <cstddef>
#include <vector>

#include "primer_measure/document/measure_document.h"
#include "export/report/plot_report_data.h"

namespace quillmark::plotreport {

struct PlotReportEntries {
    std::vector<PlotReportEntry> entries;
    // The selection held at least one plot or circle.
    bool fromSelection = false;
};

// The document's feet-per-pixel factor must be greater than 0 (the caller checks). Map pixels
// (y down) become feet (y up); bulges change sign with the flipped axis. Over a CAD drawing the
// points are the drawing's own coordinates (in feet), where the plot lies on it.
PlotReportEntries buildPlotReportEntries(const primer::MeasureDocument& document,
                                         const std::vector<std::size_t>& selection);

}  // namespace quillmark::plotreport
