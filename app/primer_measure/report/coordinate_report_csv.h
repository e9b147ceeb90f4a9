#pragma once
// The plot coordinate report as a comma-separated table: a heading block, then per figure a
// summary line, the column header, one line per corner and the perimeter line. CR LF between
// lines, none after the last; the file's bytes begin with the byte order mark.

#include <string>
#include <vector>

#include "export/report/plot_report_data.h"
#include "export/report/report_export_file.h"

namespace quillmark::plotreport {

// Quoted (inner quotes doubled) when it holds a quote, comma, CR or LF, or begins with a space.
std::string escapeCsvField(const std::string& field);

// The table's text without the byte order mark.
std::string writePlotCoordinateCsv(const std::vector<PlotReportEntry>& entries,
                                   const std::string& projectName);

// stem + "-coordinates.csv", "text/csv"; the bytes are U+FEFF and the table in UTF-8.
ReportExportFile coordinateCsvFile(std::vector<PlotReportEntry> entries, const std::string& stem,
                                   std::string projectName);

}  // namespace quillmark::plotreport
