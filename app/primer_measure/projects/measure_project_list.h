#pragma once
// The advanced editor's saved projects outside its start panel: the full page that lists the
// project documents of the storage folder (open one with a tap, select several and delete them
// after a confirmation), the editor's command that shows it, and the reload of the editor's
// saved-project list after anything that may have changed the folder.

#include <QString>
#include <functional>
#include <memory>

#include "framework/future.h"
#include "shell/panels/saved_projects.h"
#include "storage/primer_store/measure_saving.h"
#include "storage/primer_store/measure_start.h"

class QWidget;

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr const char* kSavedProjectsPageTitle = "প্রজেক্ট";
inline constexpr const char* kProjectListTitle = "প্রজেক্ট তালিকা";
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

// Loads the editor's saved-project list again (the start panel follows the raised revision).
// Nothing once the editor has left the screen.
void reloadMeasureSavedProjects(MeasureEditorState& state);

struct MeasureProjectListServices {
    // The listed projects (measureProjectsOf when empty).
    std::shared_ptr<SavedProjectSource> source;
    // Opens a chosen project (openMeasureSavedProject with `start` when empty).
    std::function<framework::Future<bool>(const SavedProjectItem&)> openProject;
    MeasureStartServices start;
};

// "প্রজেক্ট তালিকা": the saved-projects page over the editor; a chosen project opens in the
// editor (asking first when a drawing is open, then behind "প্রজেক্ট খোলা হচ্ছে…"). When the
// page has closed, chosen or not, the editor's saved-project list loads again.
framework::Future<void> openMeasureProjectList(MeasureEditorState& state,
                                               MeasureProjectListServices services = {});

}  // namespace quillmark::primer
