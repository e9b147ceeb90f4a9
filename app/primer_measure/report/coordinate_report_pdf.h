#pragma once
// The plot coordinate report as vector pages of A4 portrait: a title block, then per figure a
// card (name, dag number, area, perimeter and a small north-up drawing with lettered corners)
// followed by the table of its corners and sides and a total row; page footers with "page p / N".
// Numbers on the pages are written with Bengali digits.

#include <QDate>
#include <string>
#include <vector>

#include "export/drawing/drawing_recording.h"
#include "export/report/plot_report_data.h"
#include "export/report/report_export_file.h"

namespace quillmark::plotreport {

namespace coordinate_page {
inline constexpr double width = 595.2756;
inline constexpr double height = 841.8898;
inline constexpr double left = 36;
inline constexpr double right = 559.2756;
inline constexpr double contentBottom = 791.8898;
inline constexpr double footerRuleY = 807.8898;
inline constexpr double footerTextY = 819.8898;
inline constexpr double rowHeight = 17;
}  // namespace coordinate_page

// "dd-MM-yyyy".
std::string reportDateText(const QDate& date);

// The pages of the report, dated `today`.
std::vector<DrawingRecording> drawCoordinateReportPages(const std::vector<PlotReportEntry>& entries,
                                                        const std::string& projectName,
                                                        const QDate& today = QDate::currentDate());

// stem + "-coordinates.pdf", "application/pdf"; the bytes come from the native PDF writer.
ReportExportFile coordinatePdfFile(std::vector<PlotReportEntry> entries, const std::string& stem,
                                   std::string projectName);

}  // namespace quillmark::plotreport
