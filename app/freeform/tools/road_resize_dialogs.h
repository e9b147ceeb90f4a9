#pragma once
// The two prompts of the road edit sheet that change a road by a typed value: how many feet to
// cut off its open end ("road-sheet.shorten") and its new width ("road-sheet.width"). Both are
// workspace commands run with the road's item index.

#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "freeform/workspace/workspace_types.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kRoadWidthNeeded = "রাস্তার প্রস্থ ০-এর বেশি লিখুন।";

// Asks how many feet to cut off the first open end of item `itemIndex` and cuts them; a road
// without an open end gets the info toast before anything is asked.
framework::Future<void> showRoadShortenDialog(QWidget* context, FreeformWorkspace& workspace,
                                              int itemIndex);
// Asks for the new width of road `itemIndex` (and its network) and sets it; a road whose corners
// no longer pair up gets the info toast instead.
framework::Future<void> showRoadWidthDialog(QWidget* context, FreeformWorkspace& workspace,
                                            int itemIndex);

// "road-sheet.width" and "road-sheet.shorten" with their handlers.
std::vector<std::pair<std::string, CommandHandler>> roadResizeCommands();

}  // namespace quillmark::freeform
