#pragma once

// Enumerations of the home screen, the tool tabs and the tool launcher.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// Caption buttons of the custom title bar; by position they send "minimize", "toggleMaximize" and
/// "close" on the title-bar channel.
enum class TitleBarButton { minimize, maximize, close };
QM_ENUM_NAMES(TitleBarButton, "TitleBarButton", "minimize", "maximize", "close")

/// Fixed data of each TitleBarButton value.
struct TitleBarButtonData {
    std::string_view channelMethod;  ///< method sent on the title-bar channel
};
const TitleBarButtonData& dataOf(TitleBarButton value);

/// Tabs of the home tool list.
enum class HomeTab { all, pinned, tutorials };
QM_ENUM_NAMES(HomeTab, "HomeTab", "all", "pinned", "tutorials")

/// Badge shown on a tool tile; by position the labels "রক্ষণাবেক্ষণ", "শুধু অ্যাডমিন", "নতুন"; the
/// badge's control key is "tool-status-" followed by the value name.
enum class ToolStatusBadge { maintenance, adminOnly, isNew };
QM_ENUM_NAMES(ToolStatusBadge, "ToolStatusBadge", "maintenance", "adminOnly", "isNew")

/// Fixed data of each ToolStatusBadge value.
struct ToolStatusBadgeData {
    std::string_view label;
    std::string_view controlKey;  ///< control key of the badge
};
const ToolStatusBadgeData& dataOf(ToolStatusBadge value);

/// Glyph of each entry of the main navigation dock; the dock glyph painter draws by position.
enum class DockGlyphKind { home, tools, search, tabs, services, profile };
QM_ENUM_NAMES(DockGlyphKind, "DockGlyphKind", "home", "tools", "search", "tabs", "services",
              "profile")

namespace home {
/// State of the update check shown on the home screen.
/// Its text form keeps the leading underscore: _CheckState.idle.
enum class CheckState { idle, checking, upToDate, failed };
}  // namespace home
QM_ENUM_NAMES(home::CheckState, "_CheckState", "idle", "checking", "upToDate", "failed")

}  // namespace quillmark
