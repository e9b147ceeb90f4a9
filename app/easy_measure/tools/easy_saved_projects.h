#pragma once
// The saved projects of the easy workspace on its start card: the project ZIPs the workspace
// saved into the user's project folder, listed newest first by the project folder itself, each
// opened with a tap. The offer to continue the work the autosave kept on this device stands
// above the list.

#include <QString>
#include <memory>
#include <vector>

#include "framework/future.h"
#include "shell/panels/saved_projects.h"
#include "storage/saved_projects/start_panel.h"

class QWidget;

namespace quillmark::easy {

class EasyWorkspace;

inline constexpr const char* kEasySavedProjectsEmpty =
    "এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।";
inline constexpr const char* kEasyProjectUnreadable = "প্রজেক্ট ফাইল পড়া যায়নি";

// The project folder's easy projects ("PrimerEasy-" ZIP files).
std::shared_ptr<SavedProjectSource> easySavedProjectSource();

// The list's height on a screen `screenHeight` high: 0.45 × height − 52, at least 150.
int easySavedProjectsListHeight(int screenHeight);

// Reads the listed project and opens it in the workspace (its entry kept as the project's
// place on the device); a file that cannot be read gives the hint "প্রজেক্ট ফাইল পড়া যায়নি".
framework::Future<void> openHandedProjectFile(EasyWorkspace& workspace,
                                             const SavedProjectItem& project);

// The block "সংরক্ষিত প্রজেক্ট" ("easy-saved-projects") with `leadingRows` above the list.
StartPanel* buildEasySavedProjects(EasyWorkspace& workspace, std::vector<QWidget*> leadingRows,
                                   int screenHeight);

}  // namespace quillmark::easy
