#pragma once
// The editor's print and export menu: one sheet gathering every way the work leaves the editor
// (the whole project, Print Desk, the plot DXF and coordinate reports, the model print and the
// drawing export kinds). The sheet only chooses: a row closes the sheet, then starts its
// command. A row is shown only for an output this program can produce.

#include <functional>
#include <string>
#include <vector>

#include "framework/future.h"

namespace quillmark::primer {

class MeasureEditorState;

// Row texts; the sheet title and the hint are the drawing export sheet's.
inline constexpr const char* kMenuProjectTitle = "QMK · সম্পূর্ণ প্রজেক্ট";
inline constexpr const char* kMenuProjectSubtitle = "মূল ছবি, CAD, মাপ ও সেটিংস সংরক্ষণ";
inline constexpr const char* kMenuDeskTitle = "Print Desk-তে সাজান";
inline constexpr const char* kMenuDeskSubtitle = "header, footer, template ও layout সম্পাদনা";
inline constexpr const char* kMenuPlotDxfTitle = "প্লট DXF";
inline constexpr const char* kMenuPlotDxfSubtitle =
    "নির্বাচিত বা সব প্লট · PLOT/SIDES/VERTEX/AREA লেয়ার";
inline constexpr const char* kMenuCoordinatesTitle = "কো-অর্ডিনেট বিবরণ · CSV / PDF";
inline constexpr const char* kMenuCoordinatesSubtitle = "X/Y ফুট, বাহু, কোণ ও ক্ষেত্রফল";
inline constexpr const char* kMenuModelTitle = "মডেল · PDF / প্রিন্ট";
inline constexpr const char* kMenuModelSubtitle = "সম্পূর্ণ মডেল বা নির্দিষ্ট অংশ · A4 / A3 / A1";

// The commands the rows start; a row whose command is missing is not shown.
struct ExportMenuActions {
    std::function<void()> saveProject;
    std::function<void()> sendToPrintDesk;
    std::function<void()> plotDxf;
    std::function<void()> coordinateReport;
    std::function<void()> modelPrint;
    // The drawing export kinds that can run, in menu order, and what runs one.
    std::vector<std::string> drawingKinds;
    std::function<void(const std::string& kind)> exportDrawing;
};

struct ExportMenuRow {
    std::string key;  // the row's object name
    std::string title;
    std::string subtitle;
    std::function<void()> run;
};

// The rows in menu order: project, Print Desk, plot DXF, coordinate report, model print, then
// each drawing export kind.
std::vector<ExportMenuRow> exportMenuRows(const ExportMenuActions& actions);

// The editor's own commands for every row this program has.
ExportMenuActions editorExportMenuActions(MeasureEditorState& state);

// Opens the menu as the editor's tool sheet (hint "measure-output-hint" first); completes when
// the sheet has closed (the chosen command is started, not awaited).
framework::Future<void> showExportMenu(MeasureEditorState& state, ExportMenuActions actions);
framework::Future<void> showExportMenu(MeasureEditorState& state);

}  // namespace quillmark::primer
