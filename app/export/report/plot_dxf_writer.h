#pragma once
// The plot DXF: one small AutoCAD R12 (AC1009) ASCII drawing in feet with, per plot, its closed
// outline (curved sides as vertex bulges), a point and a letter at every corner, every side's
// length, a title and the area; per circle the circle, its diameter, title and area. Layers
// PLOT, SIDES, VERTEX and AREA; every text centred in the "BENGALI" style and escaped to ASCII.

#include <functional>
#include <string>
#include <vector>

#include "export/report/plot_report_data.h"
#include "export/report/report_export_file.h"

namespace quillmark::plotreport {

using ReportValueText = std::function<std::string(double)>;

// Every real value of the file: 4 decimals, trailing zeros and point cut, "0" for minus zero
// and for values that are not finite.
std::string formatDxfNumber(double value);

// Name, " · দাগ " and dag number; either alone when the other is empty.
std::string plotDxfLabel(const PlotReportEntry& entry);

// The whole file, lines joined by CR LF, no line end after "EOF". `areaText` gets square feet,
// `lengthText` feet.
std::string writePlotDxfR12(const std::vector<PlotReportEntry>& entries,
                            const ReportValueText& areaText, const ReportValueText& lengthText);

// stem + "-plot.dxf", "application/dxf".
ReportExportFile plotDxfFile(std::vector<PlotReportEntry> entries, const std::string& stem,
                             ReportValueText areaText, ReportValueText lengthText);

}  // namespace quillmark::plotreport
