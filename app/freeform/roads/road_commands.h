#pragma once
// The seven "roads." commands of the road group: each is called with the screen context, the
// workspace and one optional argument, and completes when its work is done. An argument of the
// wrong kind (not an integer index, not a number) makes a command do nothing.

#include <any>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "freeform/workspace/workspace_types.h"

namespace quillmark::freeform {

inline constexpr const char* kStartDrawingCommand = "roads.startDrawing";
inline constexpr const char* kEmptySpaceToRoadCommand = "roads.emptySpaceToRoad";
inline constexpr const char* kSelectRoadCommand = "roads.selectRoad";
inline constexpr const char* kOpenRoadMenuCommand = "roads.openMenu";
inline constexpr const char* kSetRoadDisplayModeCommand = "roads.setDisplayMode";
inline constexpr const char* kToggleRoadDisplayModeCommand = "roads.toggleDisplayMode";
inline constexpr const char* kSetGuidedFontPercentCommand = "roads.setGuidedFontPercent";

// An item index: an integer, or a text of one.
std::optional<int> integerCommandArgument(const std::any& argument);
// A number, or a text read as a decimal number (Bengali or Latin digits).
std::optional<double> numberCommandArgument(const std::any& argument);
// The text form of an argument (a text, or a number written out); none for anything else.
std::optional<std::string> textCommandArgument(const std::any& argument);

// The commands with their handlers. "roads.emptySpaceToRoad" turns the main plot's empty space
// into gap road records of one new network (in the partition phase only).
std::vector<std::pair<std::string, CommandHandler>> roadCommands();

}  // namespace quillmark::freeform
