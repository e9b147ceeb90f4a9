#pragma once
// The coordinate report's export sheet and the delivery of the chosen file: a modal bottom sheet
// that summarises the plots and offers each file (CSV and PDF of the coordinate report, or the
// plot DXF) to save into Downloads or to share. The bytes are produced only after the sheet has
// closed with a choice. The measuring editor's command builds the entries and opens the sheet;
// other producers open the same sheet with their own entries, label functions and palette.

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/future.h"
#include "export/report/plot_dxf_writer.h"
#include "export/report/plot_report_data.h"
#include "export/report/report_export_file.h"

class QWidget;

namespace quillmark::primer {
class MeasureEditor;
}

namespace quillmark::plotreport {

enum class CoordinateExportKind { coordinates, dxf };

struct ExportFileChoice {
    std::string id;  // "csv", "pdf" or "dxf"
    char32_t icon = 0;
    const char* iconName = "";
    std::string title;
    std::string subtitle;
    ReportExportFile file;
};

struct ExportSheetPalette {
    QColor background;
    QColor surface;
    QColor border;
    QColor text;
    QColor secondaryText;
    QColor heading;
    QColor accent;
    QColor error;
};
// The editor's palette.
ExportSheetPalette lightExportSheetPalette();

// Text and error flag.
using ExportMessage = std::function<void(const std::string&, bool)>;

// The files the kind offers, in order: CSV then PDF for the coordinate report, one DXF file.
std::vector<ExportFileChoice> plotExportChoices(CoordinateExportKind kind,
                                                const std::vector<PlotReportEntry>& entries,
                                                const std::string& stem,
                                                const std::string& projectName,
                                                const ReportValueText& areaText,
                                                const ReportValueText& lengthText);

// The summary line of one figure: "• name · দাগ dag · area শতক · rowsটি বিন্দু".
std::string figureSummaryLine(const ReportFigure& figure);

// The sheet's content. Its buttons ("plot-export-<id>-save" / "-share") close the modal that
// holds them with a `PlotExportChoice`.
struct PlotExportChoice {
    std::size_t choice = 0;
    bool share = false;
};
QWidget* buildPlotExportSheet(QWidget* parent, CoordinateExportKind kind,
                              const std::vector<ExportFileChoice>& choices,
                              const std::vector<ReportFigure>& figures,
                              const std::string& countLabel, const ExportSheetPalette& palette);

// Shows the sheet over `context`; completes once it is closed and the chosen file, if any, has
// been delivered. A dismissed sheet produces nothing and says nothing.
framework::Future<void> showPlotExportSheet(QWidget* context, ReportValueText areaText,
                                            const std::string& stem, CoordinateExportKind kind,
                                            const std::vector<PlotReportEntry>& entries,
                                            const std::string& countLabel,
                                            ReportValueText lengthText,
                                            const std::string& projectName, ExportMessage message,
                                            ExportSheetPalette palette = lightExportSheetPalette());

// Produces the bytes, then shares or saves them. Any failure: "শেয়ার করা যায়নি" or
// "ফাইল সেভ করা যায়নি" through `message` with the error flag; the future itself never fails.
framework::Future<void> deliverExportFile(const ReportExportFile& file, bool share,
                                          ExportMessage message);

// The measuring editor's command: checks the scale and that there is something to report,
// builds the entries and opens the sheet.
framework::Future<void> exportPlotCoordinates(const std::shared_ptr<primer::MeasureEditor>& editor,
                                              CoordinateExportKind kind);

// A toast over the editor's screen; nothing when the editor is no longer on screen.
void editorToast(const primer::MeasureEditor& editor, const std::string& text, bool error);

}  // namespace quillmark::plotreport
