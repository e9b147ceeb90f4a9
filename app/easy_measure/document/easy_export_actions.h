#pragma once
// The easy workspace's output actions by key, as the main menu and the print and export hub call
// them: the Print Desk hand-off, the A4 report preview, the SVG, PNG, JPG and DXF files, and the
// plot coordinate report and plot DXF. Each
// action runs to its end or its first failure and shows its outcome as a workspace hint; none
// changes the drawing.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "easy_measure/document/easy_report_outputs.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"
#include "primer_measure/report/plot_export_sheet.h"
#include "export/report/plot_report_data.h"
#include "storage/handoffs/print_desk_pick.h"

namespace quillmark::easy {

class EasyWorkspace;

// The save step of every file export: a failure shows "ফাইল সেভ করা যায়নি!".
framework::Future<void> saveEasyExport(EasyWorkspaceModel& model, ReportBytes bytes,
                                       std::string fileName, std::string mime,
                                       ReportSaver saver = {});

// The whole drawing as R12 DXF ("কোনো এক্সপোর্টযোগ্য ডাটা নেই!" when there is nothing).
framework::Future<void> exportDxf(EasyWorkspaceModel& model, ReportSaver saver = {});
// The drawing as "Primer_Measure.svg" ("কোনো সম্পন্ন প্লট নেই!" without plots).
framework::Future<void> exportSvg(EasyWorkspaceModel& model, ReportSaver saver = {});

// The Print Desk hand-off. With `fromSelection` the selected plots and lines go as they are;
// otherwise the user ticks the items (no picker for a single item). Completes when Print Desk
// opened or the action ended.
framework::Future<void> sendToPrintDesk(EasyWorkspace& workspace, bool fromSelection = false);

// The items the hand-off offers when it asks: visible plots with circle data or three corners
// ("plot:" ids), then visible lines with two points ("line:" ids), ticked when the selection is
// empty or names them.
std::vector<PrintDeskPickItem> printDeskPickItems(const EasyWorkspaceModel& model);

using EasyExportAction = std::function<framework::Future<void>()>;
using EasyExportActions = std::vector<std::pair<std::string, EasyExportAction>>;

// The plots the plot DXF and the coordinate report receive, in drawing order: the plots the
// selection names ("plot:" and "circle:" ids), whatever their visibility or role, or, with none
// named, every visible plot that is not a road. Points in feet with north up; a circle carries
// its centre and radius instead of corners, a polygon its area. The flag: the selection was used.
std::pair<std::vector<plotreport::PlotReportEntry>, bool> reportPlotEntries(
    const EasyWorkspaceModel& model);

// The plot coordinate report (kind `coordinates`: CSV or PDF table) or the plot DXF (kind `dxf`)
// of those plots, in the coordinate report's sheet with the workspace's dark palette and its
// length and area units; "কোনো সম্পন্ন প্লট নেই!" without a plot.
framework::Future<void> exportPlots(EasyWorkspace& workspace, plotreport::CoordinateExportKind kind);

// The actions in menu order: "desk", "pdf", "svg", "png-transparent", "png-white", "jpg", "dxf",
// "plot-dxf", "coords". `saver` replaces the app's export save (tests).
EasyExportActions exportActions(EasyWorkspace& workspace, ReportSaver saver = {});
// The action of a key, or none.
const EasyExportAction* findExportAction(const EasyExportActions& actions, const std::string& key);

}  // namespace quillmark::easy
