#pragma once
// The page header both sheet tools show above the landing panel and the workspace alike: the
// tool's icon box, title and subtitle, and the project menu. The header keeps no state of its
// own; each tool binds the entries to its state and rebuilds the header with the page.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "shell/enums/sheet_tool_enums.h"
#include "tools/sheet_common/sheet_project_flows.h"
#include "tools/sheet_common/sheet_text_presets.h"

class QWidget;

namespace quillmark::sheets {

// One entry of a project menu.
struct ToolbarMenuEntry {
    QString icon;   // the icon's role ("save", "open-folder", "restart")
    QString label;  // the Bengali label
    QString key;    // the key of the entry's control in the shown menu
    std::function<void()> action;
    bool destructive = false;  // shown in the warning style (start over only)
    bool disabled = false;
};

// The project menu both tools start from, in its order: save ZIP, open ZIP, print or save (when
// given), measure in Primer Measure (when given), start over; each entry keyed `keyPrefix` +
// "-menu-…". Each tool adds its own entries before the start-over entry, which stays last.
std::vector<ToolbarMenuEntry> sheetProjectMenu(const QString& keyPrefix,
                                               std::function<SheetProjectFlowHost()> flows,
                                               std::function<void()> startOver,
                                               std::function<void()> printOrSave = nullptr,
                                               std::function<void()> measure = nullptr);

// A tool's header (a tool header bar keyed "sheet-tool-header"): the icon box with `symbol`, the
// title and subtitle, the print-or-save button when `printOrSave` is given, the tools guide of
// `tool`, and `entries` behind the bar's menu button.
QWidget* buildSheetToolHeaderBar(QWidget* parent, const QString& title, const QString& subtitle,
                                 const QString& symbol, std::vector<ToolbarMenuEntry> entries,
                                 std::function<void()> printOrSave, SheetToolKind tool);

// Shows `entries` as the anchored menu of `anchor`, the destructive ones in the warning style,
// and starts the chosen entry's action.
void showSheetToolMenu(QWidget* anchor, const std::vector<ToolbarMenuEntry>& entries);

// "প্রিন্ট / সেভ": one card per offered flow, in the order full, partialSave, print,
// partialPrint; a card answers its flow, "বাতিল" or a tap outside none.
framework::Future<std::optional<SplExportFlow>> showExportChoiceDialog(
    QWidget* context, const std::vector<SplExportFlow>& offered);

}  // namespace quillmark::sheets
