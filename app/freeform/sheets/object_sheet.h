#pragma once
// Object edit sheets: what a long press on the Freeform canvas opens for the object under the
// pointer (a title, a few information lines and a list of actions), the providers through which
// the workspace's groups offer them, and the way a sheet reaches the canvas.
//
// A sheet is the workspace menu of the road sheets (`WorkspaceMenu`), shown in the same anchored
// panel. A provider is registered with its group as one of the group's context-menu providers,
// so the canvas asks sheet providers and plain menu providers in one order (highest priority
// first, the group order among equals).

#include <QPoint>
#include <any>
#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"
#include "freeform/roads/road_edit_sheet_panel.h"
#include "freeform/workspace/workspace_types.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The sheet content: title (optional), information lines and the action rows.
using ObjectSheet = WorkspaceMenu;
// One row: label, optional glyph, the action, red when destructive, whether the panel stays
// open (and is rebuilt) after it ran, and the row's control key.
using SheetAction = WorkspaceMenuAction;

// Offers the sheet of the object at a pointer event; none when it has nothing there. Some
// providers change the selection or the tool state when they answer with a sheet.
struct ObjectSheetProvider {
    std::string id;
    int priority = 0;
    std::function<std::optional<ObjectSheet>(FreeformWorkspace&, const CanvasPointerEvent&)> sheetFor;
};

// A pick radius given in screen pixels (mouse / touch) in canvas units at the event's zoom.
double sheetPickRadius(const CanvasPointerEvent& event, double mousePixels, double touchPixels);

// Runs `open` with the live canvas a sheet was opened from; nothing when there is none (the
// actions that open a dialog or a second panel go through this).
void withCanvasContext(QWidget* context, const std::function<void(QWidget*)>& open);

// The long-press menu the canvas shows for a sheet: the title (with the information lines after
// it), and one entry per action (its key, label, glyph name and red flag).
CanvasMenu canvasMenuOf(const ObjectSheet& sheet);
// A plain long-press menu as a sheet: its title and its actions.
ObjectSheet objectSheetOf(const CanvasMenu& menu);
// The glyph's name as the canvas menu carries it.
std::string sheetGlyphName(MenuGlyph glyph);

// The context-menu provider (same priority) through which the canvas asks `provider`.
ContextMenuProvider objectSheetMenuProvider(ObjectSheetProvider provider);

// Asks the workspace's providers in their order and answers the first sheet with at least one
// action; none when no provider answers so. A plain menu provider's menu counts as a sheet.
std::optional<ObjectSheet> firstObjectSheet(FreeformWorkspace& workspace,
                                            const CanvasPointerEvent& event);

// Shows a sheet in the anchored panel over the screen of `canvas`, anchored at `at` (canvas
// pixels); completes when the panel closes.
framework::Future<std::any> presentObjectSheet(QWidget* canvas, FreeformWorkspace& workspace,
                                               ObjectSheet sheet, std::optional<CanvasPoint> at);

}  // namespace quillmark::freeform
