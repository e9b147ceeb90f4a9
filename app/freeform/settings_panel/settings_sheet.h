#pragma once
// The workspace's settings sheet: the "settings.open" command opens a workspace dialog holding
// the sheet "settings-sheet" ("সেটিংস", with a tune icon) whose body is the settings panel.

#include "framework/future.h"
#include "freeform/workspace/workspace_types.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kOpenSettingsCommand = "settings.open";

// The share of the window's height the sheet may take: 0.88 on windows wider than 640 logical
// pixels, else 0.82.
double settingsSheetHeightFactor(double windowWidth);

// The sheet itself (header and scrolling panel), for the dialog or any other holder.
QWidget* buildSettingsSheet(FreeformWorkspace& workspace, QWidget* parent);

// Opens the sheet over `context`; completes when it is closed.
framework::Future<void> openWorkspaceSettings(QWidget* context, FreeformWorkspace& workspace);

// The handler of "settings.open".
CommandHandler openSettingsCommand();

}  // namespace quillmark::freeform
