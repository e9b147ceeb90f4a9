#pragma once
// The editor's print and export menu "প্রিন্ট ও এক্সপোর্ট": one sheet gathering every way the work
// leaves the editor (the whole project, Print Desk, the plot DXF and coordinate reports, the
// model print, the lossless copy of a source map and the drawing export kinds). The sheet only
// chooses: a row closes the sheet, then starts its command. A row is shown only for an output
// this program can produce.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/export/drawing_export.h"
#include "primer_measure/export/drawing_render.h"
#include "primer_measure/handoff/pm_handoff_services.h"

namespace quillmark::primer {

class MeasureEditorState;

// Row texts; the sheet title and the hint are the drawing export sheet's.
inline constexpr const char* kMenuSourceMapTitle = "মূল ম্যাপ · Lossless TIFF";
inline constexpr const char* kMenuSourceMapSubtitle =
    "আসল রেজোলিউশন · আঁকা মাপ ছাড়া · TIFF হলে সব পাতা অপরিবর্তিত";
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
    // The lossless copy of a source map; shown only while a map layer still holds its source.
    std::function<void()> saveSourceMap;
    // The drawing export kinds that can run, in menu order, and what runs one.
    std::vector<std::string> drawingKinds;
    std::function<void(const std::string& kind)> exportDrawing;
};

struct ExportMenuRow {
    std::string key;  // the row's object name
    std::string title;
    std::string subtitle;
    std::function<void()> run;
    std::string icon;     // the font glyph in front of the title
    bool accent = false;  // drawn in the accent colour rather than the row's ink
};

// The rows in menu order: project, Print Desk, plot DXF, coordinate report, model print, source
// map TIFF, then each drawing export kind.
std::vector<ExportMenuRow> exportMenuRows(const ExportMenuActions& actions);

// A map layer whose open map source can be copied losslessly: its index in the layer list, the
// source's name and its size in pixels.
struct SourceMapChoice {
    std::size_t layer = 0;
    std::string name;
    double width = 0;
    double height = 0;
};
// The size line of a source map: whole pixels, "7016 × 4961 px".
std::string sourceMapSizeText(double width, double height);

// What the editor's rows need from the editor's wiring: the export writers and render services
// of the drawing exports and the model print, the Print Desk hand-off, and the source map copy
// (the qualifying layers and what saves one); a row whose service is missing is left out.
struct ExportMenuServices {
    DrawingExportWriters writers;
    DrawingRenderServices render;
    std::optional<HandoffCommandServices> handoff;
    std::function<std::vector<SourceMapChoice>(const MeasureEditorState&)> sourceMaps;
    std::function<framework::Future<void>(MeasureEditorState&, std::size_t layer)>
        saveSourceMapTiff;
};

// The editor's own commands for every row this program has.
ExportMenuActions editorExportMenuActions(MeasureEditorState& state,
                                          const ExportMenuServices& services = {});

// The qualifying map layers (two or more) in a bottom sheet, one row per layer ("measure-source-
// map-" + the layer index) with the source's name over its size; the chosen layer, or none when
// the sheet is dismissed.
framework::Future<std::optional<std::size_t>> chooseSourceMapLayer(
    MeasureEditorState& state, const std::vector<SourceMapChoice>& choices);
// The source map copy: one qualifying layer is taken at once, more are offered first; nothing
// without one.
framework::Future<void> saveSourceMapOf(
    MeasureEditorState& state, const std::vector<SourceMapChoice>& choices,
    const std::function<framework::Future<void>(MeasureEditorState&, std::size_t)>& save);

// Opens the menu as the editor's tool sheet "প্রিন্ট ও এক্সপোর্ট" (hint "measure-output-hint"
// first); completes when the sheet has closed (the chosen command is started, not awaited).
framework::Future<void> showExportMenu(MeasureEditorState& state, ExportMenuActions actions);
framework::Future<void> showExportMenu(MeasureEditorState& state,
                                       const ExportMenuServices& services = {});

}  // namespace quillmark::primer
