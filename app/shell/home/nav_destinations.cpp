/*
 * Builds a fresh list of navigation entries from the current section and a set of callbacks,
 * keeping no state between calls. Entries that switch section carry an action bound to a section
 * number and are selected when that number equals `currentSection`; the ones that open panels
 * carry a guarded copy of their callback. The result is a snapshot, so moving the selection takes
 * another call with the new section.
 */
#include "shell/home/nav_destinations.h"

namespace quillmark {

std::vector<NavDestination> navDestinations(int currentSection, const NavActions& actions) {
    // Captures `actions` by value, and the inner lambda copies it again, so a stored entry still
    // works after the caller's NavActions is gone. The check matters because calling an empty
    // std::function throws.
    auto select = [actions](int section) {
        return [actions, section] {
            if (actions.selectSection) actions.selectSection(section);
        };
    };
    auto run = [](const std::function<void()>& action) {
        return [action] {
            if (action) action();
        };
    };
    std::vector<NavDestination> list;
    list.push_back({QStringLiteral("dock-home"),
                    QStringLiteral("হোম"),
                    DockGlyphKind::home,
                    select(0),
                    currentSection == 0,
                    nullptr,
                    {}});
    list.push_back({QStringLiteral("dock-tools"),
                    QStringLiteral("টুলস"),
                    DockGlyphKind::tools,
                    select(1),
                    currentSection == 1,
                    nullptr,
                    {}});
    list.push_back({QStringLiteral("dock-search"),
                    QStringLiteral("খুঁজুন"),
                    DockGlyphKind::search,
                    run(actions.openSearch),
                    false,
                    nullptr,
                    {}});
    list.push_back({QStringLiteral("dock-tabs"), QStringLiteral("ট্যাব"), DockGlyphKind::tabs,
                    run(actions.openTabs), false, actions.tabsBadgeSource, actions.tabsCount});
    // List position and section number differ from here on, because search and tabs take places
    // without being sections: with `currentSection` 2 it is the entry at index 4 that is selected.
    list.push_back({QStringLiteral("dock-services"),
                    QStringLiteral("কাজ দিন"),
                    DockGlyphKind::services,
                    select(2),
                    currentSection == 2,
                    nullptr,
                    {}});
    list.push_back({QStringLiteral("dock-profile"),
                    QStringLiteral("প্রোফাইল"),
                    DockGlyphKind::profile,
                    select(3),
                    currentSection == 3,
                    nullptr,
                    {}});
    return list;
}

}  // namespace quillmark
