#include "freeform/workspace/project_tabs.h"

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
