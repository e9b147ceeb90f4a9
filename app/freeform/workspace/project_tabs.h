#pragma once
// The project tabs of one Freeform workspace: each open project keeps its title and, while it is
// not the active one, the written document it will resume with.

#include <optional>
#include <string>
#include <vector>

#include "freeform/document/id_generator.h"
#include "shell/common/json_field_reader.h"

namespace quillmark::freeform {

// Title of work that has not been named.
extern const char* const kUntitledProjectTitle;

struct ProjectTab {
    std::string id;
    std::string title;
    std::optional<Json> snapshot;
};

// What closing a tab leaves: the kept project of the tab that became active (none when no tab
// became active or it kept none) and whether the last tab went.
struct TabRemoval {
    std::optional<Json> snapshot;
    bool noTabsLeft = false;
};

class ProjectTabs {
  public:
    explicit ProjectTabs(IdGenerator& ids) : ids_(&ids) {}

    const std::vector<ProjectTab>& tabs() const { return tabs_; }
    const std::optional<std::string>& activeId() const { return activeId_; }
    ProjectTab* active();
    const ProjectTab* active() const;

    // Keeps the current work in the active tab (creating an untitled one when none is active)
    // when a tab is active or there is work; otherwise drops every tab. Then opens a new active
    // tab with `title` and answers it.
    ProjectTab& open(const std::string& title, bool hasWork, std::optional<Json> snapshot);
    // Makes the last tab `id` active. The tab left behind keeps `current`; the entered tab's kept
    // project is handed out and cleared. None (and nothing changes) when `id` is already active;
    // none with the old tab stashed when no tab has that id.
    std::optional<Json> activate(const std::string& id, Json current);
    // Removes the first tab `id`. Closing the active tab enters the tab before it (the new first
    // tab when the first one closed) and hands out its kept project.
    TabRemoval remove(const std::string& id);
    // Every open tab titled `oldTitle` takes `newTitle`; answers how many did.
    int renameTabs(const std::string& oldTitle, const std::string& newTitle);
    // "tab_" + epoch milliseconds + "_" + 4 random base-36 characters.
    std::string newTabId();

  private:
    IdGenerator* ids_;
    std::vector<ProjectTab> tabs_;
    std::optional<std::string> activeId_;
};

}  // namespace quillmark::freeform
