#pragma once
// The six destinations of the home shell's navigation, shared by the bottom dock and the rail:
// home, tools, search, tabs, services, profile. Search and tabs open panels and are never shown
// as selected; tabs carries the count of running tool sessions.

#include <QString>
#include <functional>
#include <vector>

#include "framework/listenable.h"
#include "shell/enums/home_enums.h"

namespace quillmark {

struct NavDestination {
    QString key;
    QString label;
    DockGlyphKind glyph = DockGlyphKind::home;
    std::function<void()> action;
    bool selected = false;
    // When set, the badge rebuilds whenever it notifies and shows `badgeCount()`.
    framework::ChangeNotifier* badgeSource = nullptr;
    std::function<int()> badgeCount;
};

// What the destinations do.
struct NavActions {
    std::function<void(int section)> selectSection;
    std::function<void()> openSearch;
    std::function<void()> openTabs;
    framework::ChangeNotifier* tabsBadgeSource = nullptr;
    std::function<int()> tabsCount;
};

// The six destinations in dock order for the shell's current section (0 to 3).
std::vector<NavDestination> navDestinations(int currentSection, const NavActions& actions);

}  // namespace quillmark
