#pragma once
// The easy workspace's main menu (the header's "মেনু" control) and its print and export hub: one
// sheet that reaches the project, map, output, display and history functions of the workspace,
// and a guided choice between Print Desk, the A4 report and the plain files.

#include <QColor>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "easy_measure/document/easy_export_actions.h"
#include "framework/future.h"

namespace quillmark::easy {

class EasyWorkspace;

// An entry of the menu: its icon is the name of an icon-font glyph, drawn in the accent colour
// (a dangerous entry has none and is drawn in red).
struct MenuEntry {
    MenuEntry(std::string key, QString icon, QColor accent, QString label, QString subtitle = {},
              bool danger = false, QString badge = {})
        : key(std::move(key)),
          icon(std::move(icon)),
          accent(accent),
          label(std::move(label)),
          subtitle(std::move(subtitle)),
          danger(danger),
          badge(std::move(badge)) {}

    std::string key;
    QString icon;
    QColor accent;
    QString label;
    QString subtitle;
    bool danger = false;
    QString badge;
};

struct EasyMenuGroup {
    QString title;
    std::vector<MenuEntry> entries;
};

// The menu's groups in order.
std::vector<EasyMenuGroup> easyMainMenuGroups();

// The warning logged when a key without an action reaches the menu.
inline constexpr const char* kUnknownMenuEntryWarning = "easy main menu: no action for";

// Runs the entry of `key` (an unknown key only logs kUnknownMenuEntryWarning and does nothing);
// completes when its action did. "toolbar" moves the tool rail between the bottom and the top.
framework::Future<void> runMainMenuEntry(EasyWorkspace& workspace, const std::string& key,
                                         ReportSaver saver = {});

// Opens the menu sheet and runs the chosen entry.
framework::Future<void> openMainMenu(EasyWorkspace& workspace);

// The hub's summary of what will be used ("সব ৩টি প্লট ও ১টি লাইন ব্যবহার হবে", or the selected
// counts) and its guidance line.
QString printHubSummary(const EasyWorkspaceModel& model);
QString printHubGuidance(const EasyWorkspaceModel& model);

// An action card of the print and export hub: the icon is the name of an icon-font glyph, drawn
// in the accent colour; the recommended card's badge is teal.
struct PrintHubAction {
    std::string key;
    QString icon;
    QColor accent;
    QString title;
    QString description;
    QString badge;
    bool recommended = false;
};

// The hub's cards in order; each is shown when its key is in the export actions.
std::vector<PrintHubAction> printHubActions();

// The hub: without anything to print, the hint "প্রিন্ট বা এক্সপোর্ট করার মতো কোনো drawing
// নেই!"; otherwise a sheet with the Print Desk and A4 report cards and the file chips of the
// actions present; the chosen action runs after the sheet closed.
framework::Future<void> openPrintExportHub(EasyWorkspace& workspace, EasyExportActions actions);

// The "images" entry: SVG, transparent PNG, white PNG or JPG.
framework::Future<void> openImageExport(EasyWorkspace& workspace, EasyExportActions actions);

}  // namespace quillmark::easy
