#pragma once
// The advanced editor's header menus: the workspace menu (sections of entries that start the
// editor's commands; an entry whose command is not part of the editor is left out), the usage
// help, the insert sheet that adds a map to the current drawing, and the question asked when the
// user leaves the editor with a drawing open.

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/screen/measure_editor_parts.h"
#include "shell/registry/tool_catalog.h"

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr const char* kWorkspaceMenuTitle = "ওয়ার্কস্পেস মেনু";

struct WorkspaceMenuEntry {
    std::string key;
    QString title;
    QString subtitle;  // none when empty
    QString badge;     // none when empty
};

struct WorkspaceMenuSection {
    QString title;
    ToolIcon icon;
    std::vector<WorkspaceMenuEntry> entries;
};

// The command of each menu key.
using MeasureMenuHandlers = std::map<std::string, MeasureCommand>;

// The handlers this screen carries out itself: save and save as, the storage folder (after which
// the saved-project list loads again), the panels and tools of the map section, the view reset,
// the history and the help; from `commands`, the insert sheet (with a map command) and the style
// sheet.
MeasureMenuHandlers builtInMenuHandlers(const MeasureEditorCommands& commands);

// The menu's sections in order: project; survey points here when the project holds a survey
// point list; map and scale, division, and print and export while a drawing is open; display and
// settings; others; survey points last when the project holds none. An entry is listed only when
// its condition holds and `handlers` has its key; a section left without entries is left out.
std::vector<WorkspaceMenuSection> measureWorkspaceMenuSections(const MeasureEditorState& state,
                                                               const MeasureMenuHandlers& handlers,
                                                               bool surveyLabelsVisible = false);

// The menu's entries to a row: three on a window at least 600 wide, else two.
int measureMenuColumns(int windowWidth);

// Shows the menu (sheet "measure-menu-sheet", entries "measure-menu-" + key, close button
// "measure-menu-close") and runs the chosen entry's handler, the help for a key without one.
// Nothing when dismissed, closed or the screen is gone.
void openMeasureWorkspaceMenu(MeasureEditorState& state, MeasureMenuHandlers handlers,
                              bool surveyLabelsVisible = false);

// The usage help ("measure-help-sheet").
void showMeasureHelpSheet(MeasureEditorState& state);
// The insert sheet ("measure-insert-sheet"): a map from the device or the cloud, added to the
// current drawing as a further layer. Entries whose command is not given are left out.
void showMeasureInsertSheet(MeasureEditorState& state, const MeasureEditorCommands& commands);

// The back handler while a drawing is open: writes a pending autosave, then asks whether to
// leave. Staying (or dismissing) keeps everything; leaving with a save saves the project first
// and stays when that does not succeed. Leaving closes the drawing (the start panel shows) and
// then pops the screen's page. Answers whether it left.
framework::Future<bool> confirmMeasureLeave(MeasureEditorState& state);

}  // namespace quillmark::primer
