#pragma once
// The page header both sheet tools show above the landing panel and the workspace alike: the
// tool's icon box, title and subtitle, and the project menu. The header keeps no state of its
// own; it binds its entries to the tool's state and is rebuilt with the page.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "shell/enums/sheet_tool_enums.h"

class QWidget;

namespace quillmark::sheets {

class RescalerState;
class MapSpliceState;

// One entry of a project menu.
struct ToolbarMenuEntry {
    QString icon;   // the icon's role ("save", "open-folder", "restart")
    QString label;  // the Bengali label
    QString key;    // the key of the entry's control in the shown menu
    std::function<void()> action;
    bool destructive = false;  // shown in the warning style (start over only)
    bool disabled = false;
};

// The project menus, in their order: save ZIP, open ZIP, print or save, measure in Primer Measure,
// (Map Splice: seam check, sheet list,) start over.
std::vector<ToolbarMenuEntry> sheetToolMenuEntries(RescalerState& state);
std::vector<ToolbarMenuEntry> sheetToolMenuEntries(MapSpliceState& state);

// The header of each tool (a tool header bar keyed "sheet-tool-header"), its menu behind the
// bar's menu button.
QWidget* buildSheetToolHeader(RescalerState& state, QWidget* parent);
QWidget* buildSheetToolHeader(MapSpliceState& state, QWidget* parent);

// Shows `entries` as the anchored menu of `anchor`, the destructive ones in the warning style,
// and starts the chosen entry's action.
void showSheetToolMenu(QWidget* anchor, const std::vector<ToolbarMenuEntry>& entries);

// "প্রিন্ট / সেভ": one card per offered flow, in the order full, partialSave, print,
// partialPrint; a card answers its flow, "বাতিল" or a tap outside none.
framework::Future<std::optional<SplExportFlow>> showExportChoiceDialog(
    QWidget* context, const std::vector<SplExportFlow>& offered);

// Map Splice's save-image action: refuses without a loaded map, then the choice of the whole
// image or printing, the export dialog and the export itself. Completes when the export has
// finished or the user has stopped.
framework::Future<void> startFullImageExport(MapSpliceState& state);

}  // namespace quillmark::sheets
