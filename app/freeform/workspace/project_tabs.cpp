#include "freeform/workspace/project_tabs.h"

#include <algorithm>

namespace quillmark::freeform {

const char* const kUntitledProjectTitle = "শিরোনামহীন";

ProjectTab* ProjectTabs::active() {
    if (!activeId_) return nullptr;
    for (auto& tab : tabs_) {
        if (tab.id == *activeId_) return &tab;
    }
    return nullptr;
}

const ProjectTab* ProjectTabs::active() const {
    return const_cast<ProjectTabs*>(this)->active();
}

std::string ProjectTabs::newTabId() {
    return "tab_" + std::to_string(ids_->nowMilliseconds()) + "_" + randomBase36(ids_->random(), 4);
}

ProjectTab& ProjectTabs::open(const std::string& title, bool hasWork,
                              std::optional<Json> snapshot) {
    if (active() != nullptr || hasWork) {
        ProjectTab* current = active();
        if (current == nullptr) {
            tabs_.push_back(ProjectTab{newTabId(), kUntitledProjectTitle, std::nullopt});
            activeId_ = tabs_.back().id;
            current = &tabs_.back();
        }
        current->snapshot = std::move(snapshot);
    } else {
        tabs_.clear();
        activeId_.reset();
    }
    tabs_.push_back(ProjectTab{newTabId(), title, std::nullopt});
    activeId_ = tabs_.back().id;
    return tabs_.back();
}

std::optional<Json> ProjectTabs::activate(const std::string& id, Json current) {
    if (activeId_ && *activeId_ == id) return std::nullopt;
    if (ProjectTab* left = active()) left->snapshot = std::move(current);
    for (auto tab = tabs_.rbegin(); tab != tabs_.rend(); ++tab) {
        if (tab->id != id) continue;
        activeId_ = id;
        std::optional<Json> entered = std::move(tab->snapshot);
        tab->snapshot.reset();
        return entered;
    }
    return std::nullopt;
}

TabRemoval ProjectTabs::remove(const std::string& id) {
    const auto found = std::find_if(tabs_.begin(), tabs_.end(),
                                    [&id](const ProjectTab& tab) { return tab.id == id; });
    if (found == tabs_.end()) return {};
    const bool wasActive = activeId_ && *activeId_ == id;
    const auto index = static_cast<std::size_t>(found - tabs_.begin());
    tabs_.erase(found);
    if (!wasActive) return {};
    if (tabs_.empty()) {
        activeId_.reset();
        return {std::nullopt, true};
    }
    ProjectTab& neighbour = tabs_[index == 0 ? 0 : index - 1];
    activeId_ = neighbour.id;
    TabRemoval removal{std::move(neighbour.snapshot), false};
    neighbour.snapshot.reset();
    return removal;
}

int ProjectTabs::renameTabs(const std::string& oldTitle, const std::string& newTitle) {
    int renamed = 0;
    for (ProjectTab& tab : tabs_) {
        if (tab.title != oldTitle) continue;
        tab.title = newTitle;
        ++renamed;
    }
    return renamed;
}

}  // namespace quillmark::freeform
