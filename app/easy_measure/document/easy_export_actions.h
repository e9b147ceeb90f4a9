#pragma once
// The easy workspace's output actions by key, as the main menu and the print and export hub call
// them: the Print Desk hand-off, the A4 report preview, the SVG, PNG, JPG and DXF files. Each
// action runs to its end or its first failure and shows its outcome as a workspace hint; none
// changes the drawing.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "easy_measure/document/easy_report_outputs.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"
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

// The actions in menu order: "desk", "pdf", "svg", "png-transparent", "png-white", "jpg", "dxf".
// The plot DXF and coordinate report need the coordinate report sheet, which this build lacks;
// their keys are left out. `saver` replaces the app's export save (tests).
EasyExportActions exportActions(EasyWorkspace& workspace, ReportSaver saver = {});
// The action of a key, or none.
const EasyExportAction* findExportAction(const EasyExportActions& actions, const std::string& key);

}  // namespace quillmark::easy
