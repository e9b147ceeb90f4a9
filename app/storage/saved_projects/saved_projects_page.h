#pragma once
// The full page of a tool's saved projects, outside its start panel: an app bar over the list of
// the project documents (open one with a tap, select several and delete them after a
// confirmation). The measuring editor and the sheet tools push it from their project menus.

#include <QString>
#include <functional>
#include <memory>

#include "framework/future.h"
#include "shell/panels/saved_projects.h"

class QWidget;

namespace quillmark {

inline constexpr const char* kSavedProjectsPageTitle = "প্রজেক্ট";
inline constexpr const char* kSavedProjectsHeading = "সংরক্ষিত প্রজেক্ট";
inline constexpr const char* kSavedProjectsEmptyText =
    "এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।";
// The page's list is never wider than this.
inline constexpr int kSavedProjectsPageWidth = 620;

// Pushes the saved-projects page ("saved-projects-page") over the navigator of `context`: an app
// bar with `title` and a back button, and, centred and at most 620 wide, the list of `source`
// ("saved-projects-page-list") headed "সংরক্ষিত প্রজেক্ট". Choosing a project closes the page
// first and then runs `open` with it. Completes when the page has closed (after `open` started
// for a chosen project); at once without a navigator.
framework::Future<void> showSavedProjectsPage(
    QWidget* context, std::function<void(const SavedProjectItem&)> open,
    std::shared_ptr<SavedProjectSource> source,
    const QString& title = QString::fromUtf8(kSavedProjectsPageTitle));

}  // namespace quillmark
