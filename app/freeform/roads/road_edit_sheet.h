#pragma once
// The road edit sheet: the short menu of actions for one road (rename and recolour, extend or
// edit its network, display mode and guided text size, re-draw its centre line, width,
// shortening, delete), shown in the anchored panel. Also the three actions that start another
// road tool from it.

#include <QPoint>
#include <optional>
#include <string>

#include "framework/future.h"
#include "freeform/roads/road_edit_sheet_panel.h"

namespace quillmark::freeform {

// The dialogs of the width and shortening actions come with their own feature, as workspace
// commands run with the item index; without them the two rows are disabled.
inline constexpr const char* kRoadWidthDialogCommand = "road-sheet.width";
inline constexpr const char* kRoadShortenDialogCommand = "road-sheet.shorten";

inline constexpr const char* kNoEditableCenterline =
    "এই পুরনো রাস্তায় editable centerline নেই; নতুন Road tool দিয়ে পুনরায় আঁকুন।";

// The sheet of road `itemIndex`, or none when the item is not a road. Building it selects the
// road (the tool becomes "road-edit").
std::optional<WorkspaceMenu> roadEditSheet(FreeformWorkspace& workspace, int itemIndex);

// Builds the sheet of road `itemIndex` and shows it docked; completes when the panel closes
// (at once when the item is not a road).
framework::Future<void> openRoadMenu(QWidget* context, FreeformWorkspace& workspace, int itemIndex,
                                     std::optional<QPoint> anchor = std::nullopt);

// Places an extension of network `group` (nothing without a road of that group): the road
// extension tool with the group's first road's width (8 when it has none or 0), no active item.
void startRoadExtension(FreeformWorkspace& workspace, const std::string& group);
// Edits the network `group` as a whole (nothing without a road of that group), keeping copies of
// every sub-plot and road record to go back to on cancel; no active item.
void startRoadNetworkEdit(FreeformWorkspace& workspace, const std::string& group);
// Re-draws road `itemIndex` with the road pen from its stored centre line; a road without one
// (fewer than 2 points) gets the info toast instead.
void startCenterlineEdit(FreeformWorkspace& workspace, int itemIndex);

}  // namespace quillmark::freeform
